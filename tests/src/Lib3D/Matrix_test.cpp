/*
 * Checks CMatrix against double-precision products, hand-worked points and longer ways of building
 * the same matrix. The expectations fix its conventions: elements are stored row by row, points
 * are column vectors with the translation in elements 3, 7 and 11, and Mult and the Rotate,
 * Translate and Scale calls put the new transform on the right. Transpose and Inverse hand back a
 * scratch matrix that belongs to the object and is reused by later calls, so a result has to be
 * used before the next such call.
 */
#include "Lib3D/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Game.h"
#include "Lib3D/Vector.h"

namespace {

constexpr float kPi = 3.14159265f;

// Passing the address of x as an array of three floats relies on x, y and z lying side by side in
// Vector3d.
Vector3d Apply(const CMatrix& m, const Vector3d& p) {
  Vector3d out;
  m.TransformVector(&out.x, &p.x);
  return out;
}

// Reference product in double precision, independent of the engine's loop.
void RefMult(const float* l, const float* r, double* out) {
  // Row i of l meets column j of r, so out is l x r with both stored row by row.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += double(l[4 * i + k]) * r[4 * k + j];
      out[4 * i + j] = s;
    }
}

void ExpectNear(const CMatrix& m, const double* expect, double tol) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], expect[i], tol) << "element " << i;
}

void ExpectIdentity(const CMatrix& m, float tol = 0.0f) {
  // Elements 0, 5, 10 and 15 form the diagonal, hence the multiples of 5. The default tolerance of
  // 0 asks for exact values.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f, tol) << "element " << i;
}

// A full matrix with a non-trivial bottom row, so projections are covered too.
CMatrix Sample(float seed) {
  CMatrix m;
  // The diagonal ends up between 1 and 7 and the rest between -3 and 3, and a given seed yields
  // the same matrix on each run.
  for (int i = 0; i < 16; ++i) m.m[i] = std::sin(seed + 1.7f * i) * 3.0f + (i % 5 == 0 ? 4.0f : 0.0f);
  return m;
}

}  // namespace

TEST(CMatrix, NewZeroAndLoadIdentityAreTheIdentity) {
  CMatrix m;
  ExpectIdentity(m);
  EXPECT_EQ(m.GetScratch(), nullptr);
  // Filling the matrix first proves that Zero writes each element itself; despite its name it
  // leaves ones on the diagonal.
  for (float& v : m.m) v = 7.0f;
  m.Zero();
  ExpectIdentity(m);
  for (float& v : m.m) v = -3.0f;
  EXPECT_EQ(m.LoadIdentity(), &m);
  ExpectIdentity(m);
}

TEST(CMatrix, PostMultiplyingAddsTransformsInTheLocalFrame) {
  // Rotate 90 degrees about z, then translate along local x: the origin lands on +y.
  CMatrix m;
  m.RotateZ(kPi / 2);
  m.Translate(1.0f, 0.0f, 0.0f);
  Vector3d o = Apply(m, Vector3d(0, 0, 0));
  EXPECT_NEAR(o.x, 0.0f, 1e-6f);
  EXPECT_NEAR(o.y, 1.0f, 1e-6f);
  EXPECT_NEAR(o.z, 0.0f, 1e-6f);

  // Mult(n) applies n first.
  CMatrix a, n;
  a.DefScale(2.0f, 3.0f, 4.0f);
  n.DefTranslate(1.0f, 1.0f, 1.0f);
  a.Mult(&n);
  // (1, 2, 3) moves to (2, 3, 4) and is then scaled to (4, 9, 16); the other order would give (3,
  // 7, 13).
  Vector3d p = Apply(a, Vector3d(1, 2, 3));
  EXPECT_FLOAT_EQ(p.x, 4.0f);
  EXPECT_FLOAT_EQ(p.y, 9.0f);
  EXPECT_FLOAT_EQ(p.z, 16.0f);

  // Scale and RotateX/Y go through the scratch the same way.
  CMatrix s;
  s.Scale(2.0f, 2.0f, 2.0f);
  s.RotateX(kPi / 2);
  s.RotateY(kPi / 2);
  Vector3d q = Apply(s, Vector3d(1, 0, 0));  // Ry: x -> -z; Rx: -z -> y; scale 2
  EXPECT_NEAR(q.x, 0.0f, 1e-6f);
  EXPECT_NEAR(q.y, 2.0f, 1e-6f);
  EXPECT_NEAR(q.z, 0.0f, 1e-6f);
}

TEST(CMatrix, ProductsAreCorrectWhenTheDestinationIsAnOperand) {
  const CMatrix a = Sample(0.3f), b = Sample(1.9f);
  double ab[16], ba[16], aa[16];
  RefMult(a.m, b.m, ab);
  RefMult(b.m, a.m, ba);
  RefMult(a.m, a.m, aa);
  const double tol = 1e-4;

  CMatrix m = a;
  m.Mult(&b);
  ExpectNear(m, ab, tol);

  m = a;
  m.PreMult(&b);
  ExpectNear(m, ba, tol);

  m = a;
  // Here m is both operands and the destination. Writing elements straight into it would feed
  // finished results into sums still to come, so this fails if the product is not built apart from
  // its inputs.
  m.Mult(&m);  // squares
  ExpectNear(m, aa, tol);

  m = a;
  // The overloads taking references are tried as well as those taking pointers.
  m.PreMult(m);
  ExpectNear(m, aa, tol);

  m = a;
  m.SetMult(&m, &b);
  ExpectNear(m, ab, tol);

  m = b;
  m.SetMult(&a, &m);
  ExpectNear(m, ab, tol);

  m = a;
  m.SetMult(m, m);
  ExpectNear(m, aa, tol);
}

TEST(CMatrix, TransposeAndInverseLiveInTheOwnedScratch) {
  const CMatrix src = Sample(0.7f);
  CMatrix m = src;
  CMatrix* t = m.Transpose();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t, m.GetScratch());
  EXPECT_EQ(m.Transpose(), t);  // same object every call
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t->m[4 * c + r], src.m[4 * r + c]);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], src.m[i]);

  // Translate reuses the scratch instead of making another.
  m.Translate(1, 2, 3);
  EXPECT_EQ(m.GetScratch(), t);

  // The assignment replaces the elements but leaves m its own scratch, which is why Inverse is
  // expected to answer t again.
  m = src;
  CMatrix* inv = m.Inverse();
  EXPECT_EQ(inv, t);
  CMatrix prod;
  prod.SetMult(&m, inv);
  ExpectIdentity(prod, 1e-4f);

  // The transposed inverse lives one level deeper, in the scratch of the scratch, so that m's own
  // scratch can go on holding the plain inverse.
  CMatrix* ixp = m.InverseXPose();
  EXPECT_EQ(m.GetScratch(), t);
  EXPECT_EQ(ixp, t->GetScratch());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(ixp->m[4 * c + r], t->m[4 * r + c]);
  prod.SetMult(&m, t);  // the scratch still holds the inverse
  ExpectIdentity(prod, 1e-4f);

  // Copies carry the elements only.
  CMatrix copy = m;
  // A copied pointer would leave two matrices owning the same scratch.
  EXPECT_EQ(copy.GetScratch(), nullptr);
}

TEST(CMatrix, DetIJIsTheMinorWithoutRowAndColumn) {
  CMatrix m;
  m.DefScale(2, 3, 5);
  m.SetTranslation(7, 11, 13);
  // 2 x 3 x 5 = 30 here, and 3 x 5 x 1 = 15 without row and column 0. The result is the bare
  // minor, without the cofactor sign, which would turn the 105 below into -105.
  EXPECT_FLOAT_EQ(m.DetIJ(3, 3), 30.0f);
  EXPECT_FLOAT_EQ(m.DetIJ(0, 0), 15.0f);
  // Removing row 0 and column 3: rows 1, 2, 3 over columns 0, 1, 2 = [0 3 0; 0 0 5; 0 0 0].
  EXPECT_FLOAT_EQ(m.DetIJ(0, 3), 0.0f);
  // Removing row 3 and column 0: [0 0 7; 3 0 11; 0 5 13] -> 7 * 15.
  EXPECT_FLOAT_EQ(m.DetIJ(3, 0), 105.0f);
}

TEST(CMatrix, OrthoMapsTheScreenWithYDownAndDepthToMinusOneThroughZero) {
  CMatrix m;
  // The vertical range comes first, y from 0 to 480, then x from 0 to 854. Depth 0 maps to -1 and
  // depth -1 to 0.
  m.SetOrtho(0, 480, 0, 854, 0, 1);
  struct Case { Vector3d in, out; } cases[] = {
      {{0, 0, 0}, {-1, 1, -1}},
      {{854, 480, 0}, {1, -1, -1}},
      {{427, 240, -1}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Vector3d o = Apply(m, c.in);
    EXPECT_NEAR(o.x, c.out.x, 1e-6f);
    EXPECT_NEAR(o.y, c.out.y, 1e-6f);
    EXPECT_NEAR(o.z, c.out.z, 1e-6f);
  }
  EXPECT_EQ(m.m[12], 0.0f);
  EXPECT_EQ(m.m[15], 1.0f);
}

TEST(CMatrix, PerspectiveIsThePlainProjectionWithoutSpeed) {
  // The expected numbers hold only while no game object adds extra speed, so the test stops here
  // if one does.
  ASSERT_TRUE(g_pMainGameClass == nullptr || g_pMainGameClass->m_extra_speed == 0.0f);
  CMatrix m;
  m.Translate(5, 5, 5);  // every element is replaced
  const float aspect = 854.0f / 480.0f;
  m.SetPerspective(60, aspect, 32, 20000);
  // The 60 is the full vertical angle, so its half gives 1 / tan 30 = 1.732; divided by the aspect
  // of 1.779 that makes 0.974 for element 0.
  const float f = 1.0f / std::tan(30.0f * kPi / 180.0f);
  EXPECT_NEAR(m.m[5], f, 1e-5f);
  EXPECT_NEAR(m.m[0], f / aspect, 1e-5f);
  EXPECT_NEAR(m.m[10], (20000.0f + 32.0f) / (32.0f - 20000.0f), 1e-6f);
  EXPECT_NEAR(m.m[11], 2.0f * 20000.0f * 32.0f / (32.0f - 20000.0f), 1e-3f);
  EXPECT_EQ(m.m[14], -1.0f);
  EXPECT_EQ(m.m[15], 0.0f);
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13}) EXPECT_EQ(m.m[i], 0.0f) << i;
  // The near plane lands on depth -1 after the divide.
  float p[4] = {0, 0, -32, 1}, clip[4];
  // TransformVector has no room for w, so the product is written out; element 14 makes w equal to
  // -z, 32 here.
  for (int r = 0; r < 4; ++r) clip[r] = m.m[4 * r] * p[0] + m.m[4 * r + 1] * p[1] + m.m[4 * r + 2] * p[2] + m.m[4 * r + 3] * p[3];
  EXPECT_NEAR(clip[2] / clip[3], -1.0f, 1e-5f);
}

TEST(CMatrix, QuaternionRoundTripsAndRotatesAsTheHamiltonProduct) {
  // A quaternion and its negative give the same matrix. Each w here is positive, which lets the
  // round trip expect the same signs back.
  const Quat cases[] = {
      {0, 0, 0, 1},
      {0.5f, 0.5f, 0.5f, 0.5f},
      {-0.2f, 0.7f, 0.1f, 0.3f},
      {0.6f, -0.3f, -0.7f, 0.05f},  // near a half turn
      {0, 0, -0.9f, 0.2f},
  };
  for (Quat q : cases) {
    // Only a unit quaternion stands for a pure rotation, and some cases, such as the last with a
    // length of about 0.92, are not.
    q /= q.Module();
    CMatrix m;
    m.SetQuaternion(q.x, q.y, q.z, q.w);
    Quat back;
    m.GetQuaternion(back);
    EXPECT_NEAR(back.x, q.x, 2e-4f);
    EXPECT_NEAR(back.y, q.y, 2e-4f);
    EXPECT_NEAR(back.z, q.z, 2e-4f);
    EXPECT_NEAR(back.w, q.w, 2e-4f);

    const Vector3d v(1.0f, -2.0f, 0.5f);
    const Vector3d byQuat = q.rotate(v);
    const Vector3d byMatrix = Apply(m, v);
    EXPECT_NEAR(byMatrix.x, byQuat.x, 1e-5f);
    EXPECT_NEAR(byMatrix.y, byQuat.y, 1e-5f);
    EXPECT_NEAR(byMatrix.z, byQuat.z, 1e-5f);
  }
}

TEST(CMatrix, RotationBuildersAgree) {
  const float a = 0.6f;
  CMatrix z, axis, x, xt, y, yt;
  z.DefRotateZ(a);
  axis.DefRot(Vector3d(0, 0, 1), a);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(axis.m[i], z.m[i], 1e-6f);
  x.DefRotateX(a);
  xt.DefRotateX_XPose(a);
  y.DefRotateY(a);
  yt.DefRotateY_XPose(a);
  // Both sides hold the same sines and cosines and differ only in where these stand, so they are
  // compared exactly.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(xt.m[i], x.Transpose()->m[i]);
    EXPECT_EQ(yt.m[i], y.Transpose()->m[i]);
  }
  // RotXYZ is Rz x Ry x Rx.
  CMatrix r, ref;
  r.RotXYZ(0.3f, -0.4f, 1.2f);
  ref.RotateZ(1.2f);
  ref.RotateY(-0.4f);
  ref.RotateX(0.3f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(r.m[i], ref.m[i], 1e-6f);
}

// The race's car matrices are digested, so the rotation shortcuts must give the products'
// elements bit for bit, the signs of zeros included: the identity rotated, and a rotation
// (some with negative zeros inside, from a sine of -0) rotated about each axis.
TEST(CMatrix, RotationShortcutsGiveTheProductsElementsBitForBit) {
  using Rotate = void (CMatrix::*)(float);
  // plain is the reference. set must match plain applied to the identity, rotation must match it
  // on a matrix that is already a rotation, and define only builds the starting matrices.
  struct Axis {
    const char* name;
    Rotate plain, set, rotation, define;
  };
  const Axis axes[] = {
      {"x", &CMatrix::RotateX, &CMatrix::SetRotateX, &CMatrix::RotateRotationX, &CMatrix::DefRotateX},
      {"y", &CMatrix::RotateY, &CMatrix::SetRotateY, &CMatrix::RotateRotationY, &CMatrix::DefRotateY},
      {"z", &CMatrix::RotateZ, &CMatrix::SetRotateZ, &CMatrix::RotateRotationZ, &CMatrix::DefRotateZ},
  };
  const float angles[] = {0.0f, -0.0f, 0.3f, -1.2f, kPi / 2, kPi, -kPi, 1e-30f, 2000.0f};
  auto expectSame = [](const CMatrix& want, const CMatrix& got, const std::string& what) {
    // Comparing bytes tells 0 from -0, which == would treat as equal. The element loop runs only
    // to name the differences.
    if (std::memcmp(want.Data(), got.Data(), 16 * sizeof(float)) == 0) return;
    for (int i = 0; i < 16; ++i)
      EXPECT_TRUE(std::memcmp(&want.m[i], &got.m[i], sizeof(float)) == 0)
          << what << ": element " << i << " is " << got.m[i] << ", the product gives " << want.m[i];
  };
  for (const Axis& axis : axes)
    for (float a : angles) {
      CMatrix plain, shortcut;
      plain.LoadIdentity();
      (plain.*axis.plain)(a);
      (shortcut.*axis.set)(a);
      expectSame(plain, shortcut, std::string("set ") + axis.name + " " + std::to_string(a));
      for (const Axis& first : axes)
        for (float b : angles) {
          CMatrix raw, turned;
          (raw.*first.define)(b);
          turned.Load(raw);
          // A second turn about y gives the shortcuts starting matrices that are not confined to a
          // single axis when the first turn was about x or z.
          turned.RotateY(0.7f);
          for (const CMatrix& from : {raw, turned}) {
            CMatrix p(from), q(from);
            (p.*axis.plain)(a);
            (q.*axis.rotation)(a);
            expectSame(p, q, std::string(first.name) + " " + std::to_string(b) + " then " + axis.name + " " +
                                 std::to_string(a));
          }
        }
    }
}

TEST(CMatrix, EulerAnglesOfRotatingXyzRecoverTheAngles) {
  // y stays within a quarter turn either way, where the three angles have a single answer.
  struct Case { float x, y, z; } cases[] = {{0.3f, -0.5f, 1.1f}, {-1.2f, 0.9f, -2.5f}, {0, 0, 0}};
  for (const auto& c : cases) {
    CMatrix m;
    // The calls build Rx x Ry x Rz, the reverse of the order RotXYZ uses.
    m.RotateX(c.x);
    m.RotateY(c.y);
    m.RotateZ(c.z);
    float a, b, d;
    m.GetEulerAngles(a, b, d, 21);
    EXPECT_NEAR(a, c.x, 1e-5f);
    EXPECT_NEAR(b, c.y, 1e-5f);
    EXPECT_NEAR(d, c.z, 1e-5f);
  }
  // Gimbal lock: y at a quarter turn leaves one degree of freedom; the third angle is 0 and
  // the matrix is still reproduced.
  CMatrix m;
  m.RotateX(0.4f);
  m.RotateY(kPi / 2);
  m.RotateZ(0.3f);
  float a, b, d;
  m.GetEulerAngles(a, b, d, 21);
  // With y at a quarter turn, x and z turn about the same axis, so 0.4 and 0.3 merge into one turn
  // of 0.7 that d carries alone. That is why the matrices are compared and not the angles.
  EXPECT_EQ(a, 0.0f);
  CMatrix back;
  back.RotateX(a);
  back.RotateY(b);
  back.RotateZ(d);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(back.m[i], m.m[i], 1e-5f) << i;
}

TEST(CMatrix, LookAtBuilders) {
  CMatrix cam;
  // The eye is at (3, 4, 10), the target at (3, 4, 0) and up is +y, so the target comes out 10
  // units ahead.
  cam.LookAtForCamera(3, 4, 10, 3, 4, 0, 0, 1, 0);
  Vector3d t = Apply(cam, Vector3d(3, 4, 0));
  EXPECT_NEAR(t.x, 0, 1e-5f);
  EXPECT_NEAR(t.y, 0, 1e-5f);
  EXPECT_NEAR(t.z, -10, 1e-5f);  // in front, along -z
  Vector3d up = Apply(cam, Vector3d(3, 5, 10));
  EXPECT_NEAR(up.y, 1, 1e-5f);
  EXPECT_EQ(cam.m[15], 1.0f);

  CMatrix obj;
  obj.LookAtForObject(1, 2, 3, 11, 2, 3, 0, 0, 1);
  // Rows f, s, u with column 1 negated, placed at the eye.
  const float expect[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(obj.m[i], expect[i], 1e-6f) << i;

  CMatrix keep = Sample(0.1f), before = keep;
  // The points are 0.1 apart on each axis, too close to give a direction, and the matrix must then
  // keep its old contents.
  keep.LookAtForObject(1, 1, 1, 1.1f, 1.1f, 1.1f, 0, 0, 1);  // d.d = 0.03
  for (int i = 0; i < 16; ++i) EXPECT_EQ(keep.m[i], before.m[i]);
}

TEST(CMatrix, VectorTransformsMayWorkInPlace) {
  CMatrix m;
  m.DefRotateZ(kPi / 2);
  m.SetTranslation(10, 0, 0);
  float v[3] = {1, 0, 0};
  // v is input and output, so all three components must be read before one is written: (1, 0, 0)
  // turns to (0, 1, 0) and then moves 10 along x.
  m.TransformVector(v);
  EXPECT_NEAR(v[0], 10, 1e-6f);
  EXPECT_NEAR(v[1], 1, 1e-6f);
  float w[3] = {1, 0, 0};
  // RotateVector leaves out the translation, so x stays 0 where TransformVector gave 10.
  m.RotateVector(w, w);
  EXPECT_NEAR(w[0], 0, 1e-6f);
  EXPECT_NEAR(w[1], 1, 1e-6f);
}

TEST(CMatrix, PartialLoadsAndWeights) {
  const CMatrix src = Sample(2.2f);
  CMatrix m;
  m.DefTranslate(7, 8, 9);
  // Only the upper 3 x 3 block is replaced; the translation set just before has to survive.
  m.LoadScaled_33(&src, 2.0f);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[4 * r + c], src.m[4 * r + c] * 2.0f);
  EXPECT_EQ(m.m[3], 7.0f);
  EXPECT_EQ(m.m[11], 9.0f);
  EXPECT_EQ(m.m[15], 1.0f);

  // A 25/75 blend of two matrices.
  CMatrix a, b, blend;
  a.DefTranslate(4, 0, 0);
  b.DefTranslate(0, 8, 0);
  // SetWeighted has to come first because it overwrites, while AddWeighted adds to what is there:
  // 4 x 0.25 = 1 and 8 x 0.75 = 6. The weights sum to 1, which keeps the diagonal at 1.
  blend.SetWeighted(&a, 0.25f);
  blend.AddWeighted(&b, 0.75f);
  EXPECT_FLOAT_EQ(blend.m[3], 1.0f);
  EXPECT_FLOAT_EQ(blend.m[7], 6.0f);
  EXPECT_FLOAT_EQ(blend.m[0], 1.0f);
  EXPECT_FLOAT_EQ(blend.m[15], 1.0f);

  const float cols[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // Each triple becomes a column, so (1, 2, 3) goes to elements 0, 4 and 8, and the old
  // translation is cleared.
  m.Init(cols[0], cols[1], cols[2]);
  const float expect[16] = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expect[i]);
}
