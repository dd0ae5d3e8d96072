/*
 * Builds and combines fixed-point transforms in which 4096 stands for 1.0. The Def functions
 * overwrite the whole matrix, while Mult, the rotations, Scale and Translate compose onto it, so a
 * point meets the new operation before the old transform. Product does the general multiplication;
 * the rotations and Translate work out shorter forms themselves. Sums of products are formed in
 * 32-bit ints before the shift by 12, which limits how large the operands may be.
 */
#include "Physics/CMatrix44.h"

#include "Physics/FixedMath.h"

using namespace Lib3D_NameSpace;

namespace {
void Set(CMatrix44& m, int e0, int e1, int e2, int e3, int e4, int e5, int e6, int e7, int e8) {
  m.e[0] = e0;
  m.e[1] = e1;
  m.e[2] = e2;
  m.e[3] = e3;
  m.e[4] = e4;
  m.e[5] = e5;
  m.e[6] = e6;
  m.e[7] = e7;
  m.e[8] = e8;
  m.e[9] = m.e[10] = m.e[11] = 0;
}

// r = m applied first, then t (rows multiply from the left). r may alias either.
void Product(const int* t, const int* m, int* r) {
  // The result is built apart because r may be t or m: Mult passes e as both t and r, and writing
  // in place would change factors still to be read.
  int out[12];
  for (int row = 0; row < 3; ++row) {
    const int* mr = m + 3 * row;
    for (int j = 0; j < 3; ++j) out[3 * row + j] = (mr[0] * t[j] + mr[1] * t[3 + j] + mr[2] * t[6 + j]) >> 12;
  }
  // The translation of m goes through t's rows, and t's own is added as it is. With t scaling by
  // 8192 (2.0) and moving x by 100, an m that moves x by 50 gives 100 + (50 * 8192 >> 12) = 200.
  for (int j = 0; j < 3; ++j) out[9 + j] = t[9 + j] + ((m[9] * t[j] + m[10] * t[3 + j] + m[11] * t[6 + j]) >> 12);
  for (int i = 0; i < 12; ++i) r[i] = out[i];
}
}  // namespace

CMatrix44& CMatrix44::LoadIdentity() {
  Set(*this, 4096, 0, 0, 0, 4096, 0, 0, 0, 4096);
  return *this;
}

CMatrix44& CMatrix44::Load(const CMatrix44& m) {
  for (int i = 0; i < 12; ++i) e[i] = m.e[i];
  return *this;
}

bool CMatrix44::operator==(const CMatrix44& m) const {
  for (int i = 0; i < 12; ++i)
    if (e[i] != m.e[i]) return false;
  return true;
}

CMatrix44& CMatrix44::DefTranslate(int x, int y, int z) {
  LoadIdentity();
  e[9] = x;
  e[10] = y;
  e[11] = z;
  return *this;
}

CMatrix44& CMatrix44::DefScale(int s) {
  Set(*this, s, 0, 0, 0, s, 0, 0, 0, s);
  return *this;
}

CMatrix44& CMatrix44::DefRotateY(int a) {
  int c = FixCos(a), s = FixSin(a);
  // With c = 0 and s = 4096 the x axis goes to -z and the z axis to +x.
  Set(*this, c, 0, -s, 0, 4096, 0, s, 0, c);
  return *this;
}

CMatrix44& CMatrix44::DefRotateX(int a) {
  int c = FixCos(a), s = FixSin(a);
  Set(*this, 4096, 0, 0, 0, c, s, 0, -s, c);
  return *this;
}

CMatrix44& CMatrix44::DefRotateZ(int a) {
  int c = FixCos(a), s = FixSin(a);
  Set(*this, c, s, 0, -s, c, 0, 0, 0, 4096);
  return *this;
}

CMatrix44& CMatrix44::Mult(const CMatrix44& m) {
  Product(e, m.e, e);
  return *this;
}

// The rotations are the product with DefRotateX/Y/Z's matrix with its zero terms left out
// (in wrap-around integers they add nothing): two rows of two terms, one of one, and the
// translation kept.
CMatrix44& CMatrix44::RotateY(int a) {
  const int c = FixCos(a), s = FixSin(a);
  for (int j = 0; j < 3; ++j) {
    // The three old values of the column are read before a write, since two of the new ones mix
    // two old ones.
    const int t0 = e[j], t1 = e[3 + j], t2 = e[6 + j];
    e[j] = (c * t0 + -s * t2) >> 12;
    // Leaves the value as it is while its size stays below 524288 (2^31 / 4096), exactly as
    // Product would.
    e[3 + j] = (4096 * t1) >> 12;
    e[6 + j] = (s * t0 + c * t2) >> 12;
  }
  return *this;
}

CMatrix44& CMatrix44::RotateX(int a) {
  const int c = FixCos(a), s = FixSin(a);
  for (int j = 0; j < 3; ++j) {
    const int t0 = e[j], t1 = e[3 + j], t2 = e[6 + j];
    e[j] = (4096 * t0) >> 12;
    e[3 + j] = (c * t1 + s * t2) >> 12;
    e[6 + j] = (-s * t1 + c * t2) >> 12;
  }
  return *this;
}

CMatrix44& CMatrix44::RotateZ(int a) {
  const int c = FixCos(a), s = FixSin(a);
  for (int j = 0; j < 3; ++j) {
    const int t0 = e[j], t1 = e[3 + j], t2 = e[6 + j];
    e[j] = (c * t0 + s * t1) >> 12;
    e[3 + j] = (-s * t0 + c * t1) >> 12;
    e[6 + j] = (4096 * t2) >> 12;
  }
  return *this;
}

CMatrix44& CMatrix44::Scale(int s) {
  CMatrix44 r;
  // Turns 256ths into 4096ths: 128, one half, becomes 128 * 4096 >> 8 = 2048.
  return Mult(r.DefScale((s * 4096) >> 8));
}

CMatrix44& CMatrix44::GetProduct(const CMatrix44& a, const CMatrix44& b) {
  Product(a.e, b.e, e);
  return *this;
}

CMatrix44& CMatrix44::MultFlipX(const CMatrix44& m) {
  // Elements with exactly one x index change sign, while e[0], with two, keeps its own, so a
  // rotation stays a rotation. The copy leaves m untouched.
  CMatrix44 f(m);
  f.e[1] = -f.e[1];
  f.e[2] = -f.e[2];
  f.e[3] = -f.e[3];
  f.e[6] = -f.e[6];
  f.e[9] = -f.e[9];
  return Mult(f);
}

CMatrix44& CMatrix44::Translate(int x, int y, int z) {
  int dx = (x * e[0] + y * e[3] + z * e[6]) >> 12;
  int dy = (x * e[1] + y * e[4] + z * e[7]) >> 12;
  int dz = (x * e[2] + y * e[5] + z * e[8]) >> 12;
  e[9] += dx;
  e[10] += dy;
  e[11] += dz;
  return *this;
}

CMatrix44& CMatrix44::Translate(const Vector4s& v) { return Translate(v.x, v.y, v.z); }

CMatrix44& CMatrix44::Translate(const Vector4s* v) {
  GAME_ASSERT(v != nullptr);
  // A null that gets past the assertion leaves the matrix unchanged.
  if (!v) return *this;
  return Translate(v->x, v->y, v->z);
}

void CMatrix44::InvRotateVector(const Vector4s& v, Vector4s& out) const {
  // Copied because out may be v and each result needs all three inputs.
  Vector4s in = v;
  out.x = (e[0] * in.x + e[1] * in.y + e[2] * in.z) >> 12;
  out.y = (e[3] * in.x + e[4] * in.y + e[5] * in.z) >> 12;
  out.z = (e[6] * in.x + e[7] * in.y + e[8] * in.z) >> 12;
}

void CMatrix44::TransformPoint(const Vector4s& p, Vector4s& out) const {
  Vector4s in = p;
  out.x = ((in.x * e[0] + in.y * e[3] + in.z * e[6]) >> 12) + e[9];
  out.y = ((in.x * e[1] + in.y * e[4] + in.z * e[7]) >> 12) + e[10];
  out.z = ((in.x * e[2] + in.y * e[5] + in.z * e[8]) >> 12) + e[11];
}

CMatrix44& CMatrix44::Transpose() {
  int t = e[1];
  e[1] = e[3];
  e[3] = t;
  t = e[2];
  e[2] = e[6];
  e[6] = t;
  t = e[5];
  e[5] = e[7];
  e[7] = t;
  return *this;
}

CMatrix44& CMatrix44::ProjectToXZ() {
  // The height in e[10] is kept.
  e[1] = e[4] = e[7] = 0;
  return *this;
}

// With a = b = 4096, c = 2048 and d = e = 1024 this is 3072 + 512 = 3584.
int Component(int a, int b, int c, int d, int e) { return ((((a * b) >> 12) * (4096 - d)) >> 12) + ((c * e) >> 12); }
