/*
 * Folds and derives angles, and answers trigonometric queries from 4096-entry tables in float and
 * in fixed point. CMath and CMathInt share the templates that allocate, finish and free their
 * tables. Init runs these in a fixed order: free the old tables, allocate, fill, then set the
 * constants. The table lookups return 0 while their table is absent. The integer square root
 * stands apart: it uses the static SqrtTab and needs no Init.
 */
#include "Lib3D/MathUtil.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "Assert.h"
#include "Lib3D/Vector.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kDegToRad = 0.017453292f;
constexpr int kCount = 4096;

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// round(sqrt(n)) in integers: sqrt(n) >= r + 0.5 exactly when n > r * r + r.
constexpr uint32_t RoundSqrt(uint64_t n) {
  // Finds the root one binary digit at a time: bit walks down the powers of four, v is what
  // remains of n and r the root so far. For n = 7 the loop ends with r = 2, and since 7 > 2 * 2 +
  // 2 the result is 3.
  uint64_t r = 0, bit = uint64_t{1} << 62;
  while (bit > n) bit >>= 2;
  uint64_t v = n;
  while (bit) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<uint32_t>(n > r * r + r ? r + 1 : r);
}

constexpr std::array<uint16_t, 4097> MakeSqrtTab() {
  std::array<uint16_t, 4097> t{};
  for (uint32_t i = 0; i <= 4096; ++i) {
    const uint32_t v = RoundSqrt(uint64_t{1024} * 1024 * i);
    // Entry 4096 works out as 1024 * 64 = 65536, one more than uint16_t holds, hence the clamp.
    t[i] = static_cast<uint16_t>(v > 65535 ? 65535 : v);
  }
  return t;
}

// The float square-root table shared by both table sets.
void FillSqrtTable(int32_t* t) {
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t exponent = i < 128 ? 128u : 127u;  // that of 2.0, that of 1.0
    // Bit 15 is half of one index step, so each entry is the root at the middle of its interval.
    const float v = BitsFloat((exponent << 23) | ((i & 127u) << 16) | (1u << 15));
    const uint32_t mant = FloatBits(std::sqrt(v)) & 0x7FFFFFu;
    // Both roots lie in [1, 2), whose biased exponent is 127. Halving exponent 128 gives 64 and
    // the first constant adds 63; halving 127 gives 63 and the second adds 64.
    t[i] = static_cast<int32_t>(mant + (i < 128 ? 0x1F800000u : 0x20000000u));
  }
}

// The limits are tested before the cast, because converting an out-of-range double to an integer
// is undefined.
int32_t ToFixed(double v) {
  const double r = std::round(v);
  if (!(r > INT_MIN)) return INT_MIN;  // also NaN
  if (r > INT_MAX) return INT_MAX;
  return static_cast<int32_t>(r);
}

// Clearing the pointer lets Cleanup run repeatedly, as it does when Init is followed by the
// destructor.
template <typename T>
void FreeTable(T*& p) {
  delete[] p;
  p = nullptr;
}

// CMath and CMathInt hold the same tables, in float and in fixed point.
template <typename Tables>
bool AllocTables(Tables& m) {
  using T = std::remove_pointer_t<decltype(m.m_sin)>;
  m.m_count = kCount;
  m.m_sin = new (std::nothrow) T[kCount];
  m.m_cos = new (std::nothrow) T[kCount];
  m.m_tan = new (std::nothrow) T[kCount];
  m.m_asin = new (std::nothrow) T[kCount];
  m.m_acos = new (std::nothrow) T[kCount];
  m.m_atan = new (std::nothrow) T[kCount];
  m.m_sqrt = new (std::nothrow) int32_t[256];
  // After a partial failure the arrays that were obtained still belong to m, so the caller has to
  // run Cleanup.
  return m.m_sin && m.m_cos && m.m_tan && m.m_asin && m.m_acos && m.m_atan && m.m_sqrt;
}

// CMath's AngleIndex divides by m_2pi and both of its index functions add m_round, so no lookup
// may come before this.
template <typename Tables>
void FinishTables(Tables& m) {
  m.m_2pi = static_cast<float>(2.0 * kPi);
  m.m_8pi = static_cast<float>(8.0 * kPi);
  m.m_round = 12582912.0f;
  m.m_reserved = 0;
  FillSqrtTable(m.m_sqrt);
}

template <typename Tables>
void FreeTables(Tables& m) {
  FreeTable(m.m_sin);
  FreeTable(m.m_cos);
  FreeTable(m.m_tan);
  FreeTable(m.m_asin);
  FreeTable(m.m_acos);
  FreeTable(m.m_atan);
  FreeTable(m.m_sqrt);
}

}  // namespace

// --- MathUtil ---

float MathUtil::NormAngleDEG(float angle) {
  if (angle >= -180.0f && angle <= 180.0f) return angle;
  // fmod is exact; a loop of subtractions would never end on a huge or infinite angle.
  float a = std::fmod(angle, 360.0f);
  // After fmod the angle is less than one turn either way, so a single correction is enough: 270
  // becomes -90, and 540 has already become 180.
  if (a > 180.0f) a -= 360.0f;
  else if (a < -180.0f) a += 360.0f;
  return a;
}

float MathUtil::AddAngleDEG(float a, float b) { return NormAngleDEG(a + b); }

float MathUtil::AngleDiffInDegrees(float y, float x, float ref) {
  float d = static_cast<float>(90.0 + std::atan2(static_cast<double>(y), static_cast<double>(x)) * 57.29578 -
                               static_cast<double>(ref));
  if (d > 360.0f) d -= 360.0f * std::trunc(d / 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The x difference goes in as y, making p = 90 + atan2(dx, dy); the second call turns that into
// 270 - p, folded. For b straight along +x, p is 180 and q is 90, giving pi/2.
float MathUtil::YawAngle(const Vector3d& a, const Vector3d& b) {
  const float p = AngleDiffInDegrees(b.x - a.x, b.y - a.y, 0.0f);
  const float q = AngleDiffInDegrees(0.0f, -1.0f, p);
  return q * kDegToRad;
}

// Measures the angle between the vector and its projection on the xy plane, then takes the sign
// from z: (1, 0, 1) gives pi/4 and (1, 0, -1) gives -pi/4.
float MathUtil::PitchAngle(const Vector3d& dir) {
  Vector3d v = dir;
  Vector3d h(v.x, v.y, 0.0f);
  v.Normalize();
  h.Normalize();
  // Rounding can put the dot of two equal unit vectors just above 1, where acos is NaN.
  float d = v.Dot(h);
  if (d > 1.0f) d = 1.0f;
  if (d < -1.0f) d = -1.0f;
  const float angle = std::acos(d);
  return v.z < 0.0f ? -angle : angle;
}

float MathUtil::PitchAngle(const Vector3d& a, const Vector3d& b) { return PitchAngle(b - a); }

// --- CMath ---

CMath* CMath::g_mathObject = nullptr;

void CMath::Init() {
  Cleanup();
  if (!AllocTables(*this)) {
    GAME_ASSERT(false);
    Cleanup();
    return;
  }
  for (int i = 0; i < kCount; ++i) {
    const float angle = static_cast<float>(2.0 * i * kPi / kCount);
    m_sin[i] = std::sin(angle);
    m_cos[i] = std::cos(angle);
    m_tan[i] = std::tan(angle);
    // Samples run from -1 in steps of 1/2048, so entry 2048 is 0 and the last entry stands for 1 -
    // 1/2048.
    const float x = 2.0f * static_cast<float>(i) / static_cast<float>(kCount) - 1.0f;
    m_asin[i] = std::asin(x);
    m_acos[i] = std::acos(x);
    m_atan[i] = std::atan(static_cast<float>(i) / static_cast<float>(kCount));
  }
  FinishTables(*this);
}

void CMath::Cleanup() { FreeTables(*this); }

// Adding 1.5 x 2^23 rounds to an integer whose low bits (two's complement for negatives)
// sit at the bottom of the sum's mantissa.
int CMath::AngleIndex(float a) const {
  // The mask wraps whole turns: -pi/2 is step -1024, which becomes entry 3072. The rounding trick
  // holds for up to 1024 turns either way, beyond which the sum leaves the range where a float's
  // spacing is 1.
  const float t = a * (static_cast<float>(kCount) / m_2pi) + m_round;
  return static_cast<int>(FloatBits(t) & (kCount - 1));
}

// Held inside the table rather than wrapped: asin(1) must not read the entry of -1.
int CMath::UnitIndex(float x) const {
  const float v = (x + 1.0f) * (kCount / 2);
  // The negated comparison also sends NaN to entry 0.
  if (!(v >= 0.0f)) return 0;
  if (v >= kCount - 1) return kCount - 1;
  return static_cast<int>(FloatBits(v + m_round) & (kCount - 1));
}

float CMath::Sin(float a) const {
  GAME_ASSERT(m_sin);
  return m_sin ? m_sin[AngleIndex(a)] : 0.0f;
}

float CMath::Cos(float a) const {
  GAME_ASSERT(m_cos);
  return m_cos ? m_cos[AngleIndex(a)] : 0.0f;
}

float CMath::Tan(float a) const {
  GAME_ASSERT(m_tan);
  return m_tan ? m_tan[AngleIndex(a)] : 0.0f;
}

float CMath::Asin(float x) const {
  GAME_ASSERT(m_asin);
  return m_asin ? m_asin[UnitIndex(x)] : 0.0f;
}

float CMath::Acos(float x) const {
  GAME_ASSERT(m_acos);
  return m_acos ? m_acos[UnitIndex(x)] : 0.0f;
}

float CMath::Sqrt(float x) const { return std::sqrt(x); }

// --- CMathInt ---

CMathInt* CMathInt::g_mathObject = nullptr;

const std::array<uint16_t, 4097> CMathInt::SqrtTab = MakeSqrtTab();

void CMathInt::Init() {
  Cleanup();
  if (!AllocTables(*this)) {
    GAME_ASSERT(false);
    Cleanup();
    return;
  }
  // Converts radians to table steps, so results of Asin and Acos can be passed straight to Sin and
  // Cos: acos(0) is stored as 1024, a quarter turn.
  const double toSteps = kCount / (2.0 * kPi);
  for (int i = 0; i < kCount; ++i) {
    const double angle = 2.0 * i * kPi / kCount;
    m_sin[i] = ToFixed(std::sin(angle) * 65536.0);
    m_cos[i] = ToFixed(std::cos(angle) * 65536.0);
    // Held at the int range near the quarter turns.
    m_tan[i] = ToFixed(std::tan(angle) * 65536.0);
    const double x = 2.0 * i / kCount - 1.0;
    m_asin[i] = ToFixed(std::asin(x) * toSteps);
    m_acos[i] = ToFixed(std::acos(x) * toSteps);
    m_atan[i] = ToFixed(std::atan(static_cast<double>(i) / kCount) * toSteps);
  }
  FinishTables(*this);
}

void CMathInt::Cleanup() { FreeTables(*this); }

int CMathInt::Sin(int angle) const {
  GAME_ASSERT(m_sin);
  return m_sin ? m_sin[angle & (kCount - 1)] : 0;
}

int CMathInt::Cos(int angle) const {
  GAME_ASSERT(m_cos);
  return m_cos ? m_cos[angle & (kCount - 1)] : 0;
}

int CMathInt::Tan(int angle) const {
  GAME_ASSERT(m_tan);
  return m_tan ? m_tan[angle & (kCount - 1)] : 0;
}

// x / 32 + 2048, held inside the table: 1.0 itself would be one past the end.
int CMathInt::UnitIndex(int x) const {
  // 0.5 is 32768 in 16.16, which gives 1024 + 2048 = 3072. Division truncates toward zero, so
  // inputs from -31 to 31 share entry 2048.
  int i = x / 32 + kCount / 2;
  if (i < 0) i = 0;
  if (i > kCount - 1) i = kCount - 1;
  return i;
}

int CMathInt::Asin(int x) const {
  GAME_ASSERT(m_asin);
  return m_asin ? m_asin[UnitIndex(x)] : 0;
}

int CMathInt::Acos(int x) const {
  GAME_ASSERT(m_acos);
  return m_acos ? m_acos[UnitIndex(x)] : 0;
}

unsigned CMathInt::Sqrt(unsigned n) { return FSqrtI(n); }

// The table must not descend, since b - a is unsigned. Entry k + 1 is read only when low bits
// remain, which is why FSqrtI needs the 4097th entry. FSqrtI uses s = 20 only from k = 16 up,
// where neighbours differ by at most 126, so the product fits 32 bits.
unsigned CMathInt::Interpolate(const uint16_t* table, int s, unsigned n) {
  const unsigned k = n >> s;
  const unsigned low = n & ((1u << s) - 1u);
  if (low == 0) return table[k];
  const unsigned a = table[k], b = table[k + 1];
  return a + ((low * (b - a)) >> s);
}

// Dropping s bits of n divides its root by 2^(s/2), so the table's factor of 1024 is undone by a
// shift of 10 - s/2: 10, 8, 4 and 0. Results are cut, not rounded: 10000 gives 100, but 1000000
// interpolates to 15999 and gives 999.
unsigned FSqrtI(unsigned n) {
  const uint16_t* t = CMathInt::SqrtTab.data();
  if (n < 4096u) return t[n] >> 10;
  if (n < 65536u) return CMathInt::Interpolate(t, 4, n) >> 8;
  if (n < (1u << 24)) return CMathInt::Interpolate(t, 12, n) >> 4;
  return CMathInt::Interpolate(t, 20, n);
}
