// Angle helpers of the race scene (degrees in, radians out for yaw and pitch) and the
// table-driven trigonometry built at start-up.
#pragma once

#include <array>
#include <cstdint>

struct Vector3d;

class MathUtil {
 public:
  // Into [-180, 180]; 180 and -180 stay as they are.
  static float NormAngleDEG(float angle);
  static float AddAngleDEG(float a, float b);
  // 90 + atan2(y, x) in degrees - ref, folded down to at most 180 (not up from -180).
  static float AngleDiffInDegrees(float y, float x, float ref);
  // Yaw of the direction a -> b: +y is pi, +x pi/2, -x -pi/2, -y 0.
  static float YawAngle(const Vector3d& a, const Vector3d& b);
  static float PitchAngle(const Vector3d& v);
  static float PitchAngle(const Vector3d& a, const Vector3d& b);
};

// Float tables, 4096 steps a turn. The game object owns one and builds it at start-up.
class CMath {
 public:
  CMath() = default;
  CMath(const CMath&) = delete;
  CMath& operator=(const CMath&) = delete;
  ~CMath() { Cleanup(); }

  void Init();
  void Cleanup();

  float Sin(float a) const;
  float Cos(float a) const;
  float Tan(float a) const;
  float Asin(float x) const;
  float Acos(float x) const;
  float Atan(float) const { return 0.0f; }
  float Atan2(float, float) const { return 0.0f; }
  float Sqrt(float x) const;

  static CMath* g_mathObject;

  float* m_sin = nullptr;
  float* m_cos = nullptr;
  float* m_tan = nullptr;
  float* m_asin = nullptr;
  float* m_acos = nullptr;
  float* m_atan = nullptr;
  // Square root by table: index = lowest exponent bit and top seven mantissa bits; entry =
  // the root's mantissa plus the exponent offset that halves an exponent.
  int32_t* m_sqrt = nullptr;
  int32_t m_count = 0;
  int32_t m_reserved = 0;
  float m_2pi = 0.0f;
  float m_round = 0.0f;  // 1.5 x 2^23: adding it leaves round(v) in the low mantissa bits
  float m_8pi = 0.0f;

 private:
  int AngleIndex(float a) const;
  int UnitIndex(float x) const;
};

// The same tables in fixed point: sin, cos, tan x 65536 at 4096 steps a turn; asin, acos,
// atan in those steps.
class CMathInt {
 public:
  CMathInt() = default;
  CMathInt(const CMathInt&) = delete;
  CMathInt& operator=(const CMathInt&) = delete;
  ~CMathInt() { Cleanup(); }

  void Init();
  void Cleanup();

  int Sin(int angle) const;
  int Cos(int angle) const;
  int Tan(int angle) const;
  // x in 16.16.
  int Asin(int x) const;
  int Acos(int x) const;
  int Atan(int) const { return 0; }
  int Atan2(int, int) const { return 0; }
  static unsigned Sqrt(unsigned n);

  // round(1024 sqrt(i)), the last entry held at 65535.
  static const std::array<uint16_t, 4097> SqrtTab;
  // table[n >> s], linearly interpolated by the bits of n below s.
  static unsigned Interpolate(const uint16_t* table, int s, unsigned n);

  static CMathInt* g_mathObject;

  int32_t* m_sin = nullptr;
  int32_t* m_cos = nullptr;
  int32_t* m_tan = nullptr;
  int32_t* m_asin = nullptr;
  int32_t* m_acos = nullptr;
  int32_t* m_atan = nullptr;
  int32_t* m_sqrt = nullptr;
  int32_t m_count = 0;
  int32_t m_reserved = 0;
  float m_2pi = 0.0f;
  float m_round = 0.0f;
  float m_8pi = 0.0f;

 private:
  int UnitIndex(int x) const;
};

// Integer square root through CMathInt::SqrtTab; precision falls with size.
unsigned FSqrtI(unsigned n);
