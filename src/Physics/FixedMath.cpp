#include "Physics/FixedMath.h"

#include <cstdint>

#include "Physics/Vector4s.h"

namespace Lib3D_NameSpace {

int ISqrt(unsigned n) {
  if (n < 4096u) return SqrtTab[n] >> 10;
  if (n < 65536u) return SqrtTab[n >> 4] >> 8;
  if (n < (1u << 24)) return SqrtTab[n >> 12] >> 4;
  return SqrtTab[n >> 20];
}

int ISqrt4(unsigned n) {
  if (n < 4096u) return SqrtTab[n] >> 6;
  if (n < 65536u) return SqrtTab[n >> 4] >> 4;
  if (n < (1u << 24)) return SqrtTab[n >> 12];
  return SqrtTab[n >> 20] << 4;
}

int ISqrt8(unsigned n) {
  if (n < 4096u) return SqrtTab[n] >> 2;
  if (n < 65536u) return SqrtTab[n >> 4];
  if (n < (1u << 24)) return SqrtTab[n >> 12] << 4;
  return SqrtTab[n >> 20] << 8;
}

namespace {
// The entry of n >> s moved toward the next one by the bits of n below s. The index is at
// most 4095, so the next entry exists; the product stays below 2^31 for every index that
// each range reaches.
int InterpolatedEntry(unsigned n, int s) {
  unsigned k = n >> s;
  int low = (int)(n & ((1u << s) - 1u));
  return SqrtTab[k] + ((low * (SqrtTab[k + 1] - SqrtTab[k])) >> s);
}
}  // namespace

int ISqrtI(unsigned n) {
  if (n < 4096u) return SqrtTab[n] >> 10;
  if (n < 65536u) return InterpolatedEntry(n, 4) >> 8;
  if (n < (1u << 24)) return InterpolatedEntry(n, 12) >> 4;
  return InterpolatedEntry(n, 20);
}

namespace {
// AtanTab index 512 small / large (small <= large, large > 0): at most 512. The direct
// 32-bit form holds while 512 times the values fits; larger ones (beyond what the physics
// passes) take the 64-bit form so the index never leaves the table.
inline int AtanIndex(unsigned small, unsigned large) {
  if (large < (1u << 22)) return (int)((512u * small) / large);
  return (int)((512ull * small) / large);
}
}  // namespace

int Atan2i(int x, int y) {
  if (x == 0) return y < 0 ? 1536 : 512;
  unsigned ax = x < 0 ? 0u - (unsigned)x : (unsigned)x;
  unsigned ay = y < 0 ? 0u - (unsigned)y : (unsigned)y;
  if (y >= 0) {
    if (x > 0) return ax < ay ? 512 - AtanTab[AtanIndex(ax, ay)] : AtanTab[AtanIndex(ay, ax)];
    return ax < ay ? 512 + AtanTab[AtanIndex(ax, ay)] : 1024 - AtanTab[AtanIndex(ay, ax)];
  }
  if (x < 0) return ax < ay ? 1536 - AtanTab[AtanIndex(ax, ay)] : 1024 + AtanTab[AtanIndex(ay, ax)];
  return ax < ay ? 1536 + AtanTab[AtanIndex(ax, ay)] : 2048 - AtanTab[AtanIndex(ay, ax)];
}

int GetYOrient(const Vector4s& a, const Vector4s& b) { return Atan2i(b.z - a.z, b.x - a.x); }

int GroundDistance(const Vector4s& a, const Vector4s& b) {
  const int64_t dx = (static_cast<int64_t>(a.x) - b.x) / 16, dz = (static_cast<int64_t>(a.z) - b.z) / 16;
  const int64_t sum = dx * dx + dz * dz;
  return 16 * ISqrt(static_cast<unsigned>(sum > UINT32_MAX ? UINT32_MAX : sum));
}

int GetXOrient(const Vector4s& a, const Vector4s& b) {
  int dx = b.x - a.x;
  int dz = b.z - a.z;
  return Atan2i(ISqrt((unsigned)(dx * dx + dz * dz)), b.y - a.y);
}

int AngleDiff(int a, int b) { return ((b - a + 1023) & 2047) - 1023; }

int InterpolateInt(int a, int b, int t) { return a + ((t * (b - a) * 10) >> 10); }

int InterpolateInt(int from, int to, int tFrom, int t, int tTo) {
  if (tFrom == tTo) return tFrom;
  if (from > to) {
    t = tTo + tFrom - t;
    int swap = from;
    from = to;
    to = swap;
  }
  return from + FixDiv((to - from) * (t - tFrom), tTo - tFrom);
}

int InterpolateIntLimited(int from, int to, int tFrom, int t, int tTo) {
  int mirrored = from > to ? tTo + tFrom - t : t;
  if (mirrored < tFrom) return from < to ? from : to;
  if (mirrored > tTo) return from > to ? from : to;
  return InterpolateInt(from, to, tFrom, t, tTo);
}

float InterpolateFloat(float from, float to, float tFrom, float t, float tTo) {
  if (tFrom == tTo) return tFrom;
  if (from > to) {
    t = tTo + tFrom - t;
    float swap = from;
    from = to;
    to = swap;
  }
  return from + ((to - from) * (t - tFrom)) / (tTo - tFrom);
}

float InterpolateFloatLimited(float from, float to, float tFrom, float t, float tTo) {
  float mirrored = from > to ? tTo + tFrom - t : t;
  if (mirrored < tFrom) return from < to ? from : to;
  if (mirrored > tTo) return from > to ? from : to;
  return InterpolateFloat(from, to, tFrom, t, tTo);
}

int Log2(int n) {
  int bits = 0;
  for (unsigned v = n > 0 ? (unsigned)n : 0u; v != 0; v >>= 1) ++bits;
  return bits;
}

namespace {
// v in 4096ths of the magnitude m (m >= |v|, m > 0).
inline int ToScale(int v, int m) {
  return FixMag(v) >= 524288 ? FixShl(FixDiv(v, m), 12) : FixDiv(v * 4096, m);
}
}  // namespace

int PositiveQuadraticRoot12(int a, int b, int c) {
  if (a == 0) {
    if (b == 0) return -1;
    // A linear equation: -c / b in 4096ths, whatever its sign.
    return FixMag(c) < 524288 ? FixDiv(-c * 4096, b) : FixShl(FixDiv(-c, b), 12);
  }
  int m = FixMag(a);
  if (FixMag(b) > m) m = FixMag(b);
  if (FixMag(c) > m) m = FixMag(c);
  int A = ToScale(a, m);
  int B = ToScale(b, m);
  int C = ToScale(c, m);
  int d = B * B - 4 * A * C;
  if (d < 0) return -1;
  int s = ISqrt((unsigned)d);
  int root;
  if (FixMag(s) > 46340)
    root = m * (s >> 12);
  else if (m <= 46340)
    root = (m * s) >> 12;
  else
    root = (m >> 12) * s;
  if ((a < 0) == (A * C < 0)) root = -root;
  int n = root - b;
  if ((n < 0) != (a < 0)) return -1;
  int twoA = 2 * a;
  if (twoA == 0) return -1;  // a = INT_MIN wraps to 0: no finite root to report
  return FixMag(n) >= 524288 ? FixShl(FixDiv(n, twoA), 12) : FixDiv(n * 4096, twoA);
}

}  // namespace Lib3D_NameSpace
