// Integer scalar layer of the physics: look-up tables, integer square roots, angles in
// 2048ths of a turn and the interpolation helpers. Fractions are in 4096ths.
//
// The physics is built with -fwrapv: products and sums wrap at 32 bits on purpose, `>>`
// floors and `/` truncates, and results depend on that difference.
#pragma once

#include <climits>

struct Vector4s;

namespace Lib3D_NameSpace {

// sin(2 pi i / 2048) in 16384ths. Read an entry as 16 bits and divide by 4 (toward zero).
extern const int TSIN[2048];
// 1024 sqrt(i), rounded; the last entry is 65535 so every entry fits 16 bits.
extern const int SqrtTab[4097];
// The angle (2048ths of a turn) whose tangent is i / 512, over the first eighth of a turn.
extern const unsigned char AtanTab[513];

// Sine and cosine of an angle in 2048ths of a turn, in 4096ths.
inline int FixSin(int a) { return (short)TSIN[a & 2047] / 4; }
inline int FixCos(int a) { return (short)TSIN[(a + 512) & 2047] / 4; }

// Table square roots; precision falls with size (above 2^24 only the top 12 bits count).
int ISqrt(unsigned n);
int ISqrt4(unsigned n);  // 16 sqrt(n)
int ISqrt8(unsigned n);  // 256 sqrt(n)
int ISqrtI(unsigned n);  // ISqrt with the entry interpolated toward the next one

// Distance of a and b in the ground plane as the AI and the traffic measure it: 16 x the
// root of the squared differences divided by 16 (the sum held to 32 bits).
int GroundDistance(const Vector4s& a, const Vector4s& b);

// Direction angle of (x, y), 0..2048 (2048 itself for a tiny negative y); x is the
// cosine side.
int Atan2i(int x, int y);
// Heading from a to b in the ground plane: 0 along +z, 512 along +x.
int GetYOrient(const Vector4s& a, const Vector4s& b);
// Climb angle from a to b: 0 level, small positive values climb.
int GetXOrient(const Vector4s& a, const Vector4s& b);
// Signed turn from a to b, -1023..1024.
int AngleDiff(int a, int b);

int InterpolateInt(int a, int b, int t);
// Maps t from [tFrom, tTo] onto [from, to], unclamped; an empty input range gives tFrom.
int InterpolateInt(int from, int to, int tFrom, int t, int tTo);
int InterpolateIntLimited(int from, int to, int tFrom, int t, int tTo);
float InterpolateFloat(float from, float to, float tFrom, float t, float tTo);
float InterpolateFloatLimited(float from, float to, float tFrom, float t, float tTo);

// Significant bits of n (0 for n <= 0).
int Log2(int n);

// Smallest non-negative root of a x^2 + b x + c = 0 in 4096ths, or -1.
int PositiveQuadraticRoot12(int a, int b, int c);

// Helpers of the fixed-point code.
// |v| with INT_MIN kept positive (saturated), so a magnitude is never negative.
inline int FixMag(int v) { return v >= 0 ? v : (v == INT_MIN ? INT_MAX : -v); }
// v << s on the bit pattern: negative values shift like positive ones.
inline int FixShl(int v, int s) { return (int)((unsigned)v << s); }
// a / b with the one quotient that traps (INT_MIN / -1) wrapped instead; b is not 0.
inline int FixDiv(int a, int b) { return b == -1 ? (int)(0u - (unsigned)a) : a / b; }
// A float as an int, truncated toward zero; outside the int range (values from files, or
// positions far off) it is held at the range's ends, and not a number gives 0, rather than
// converted out of range.
inline int FixFromFloat(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return (int)v;
}

}  // namespace Lib3D_NameSpace
