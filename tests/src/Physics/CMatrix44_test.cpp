/*
 * Checks the fixed-point transform against hand-worked matrices, double-precision formulas and its
 * own general product. An entry of 4096 is 1.0 and a full turn is 2048; e[0] to e[8] hold the
 * images of the x, y and z axes, three entries each, and e[9] to e[11] the translation. The Def
 * builders overwrite the whole matrix, while Mult, Rotate, Scale and Translate build on what is
 * already there, so a chain has to begin with a known matrix. Two integer routes to one matrix are
 * compared exactly, while results that round differently get a tolerance.
 */
#include "Physics/CMatrix44.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/LogCapture.h"

namespace {
// A default matrix is the identity, so a list shorter than twelve would keep identity values at
// its end; the callers here give all twelve in storage order.
CMatrix44 Make(std::initializer_list<int> v) {
  CMatrix44 m;
  int i = 0;
  for (int x : v) m.e[i++] = x;
  return m;
}

::testing::AssertionResult Same(const CMatrix44& got, const CMatrix44& want) {
  if (got == want) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  // On a mismatch the actual entries are printed in storage order, with a star after each one that
  // differs from the wanted matrix.
  for (int i = 0; i < 12; ++i) r << got.e[i] << (got.e[i] == want.e[i] ? " " : "* ");
  return r;
}

::testing::AssertionResult Is(const Vector4s& v, int x, int y, int z) {
  if (v.x == x && v.y == y && v.z == z) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// Turns built from the three elementary rotations, as the cars and the camera build them.
CMatrix44 Turn(int y, int r, int p) {
  CMatrix44 m;
  // Each Rotate multiplies on the right, so a point is turned about x first, then z, then y.
  // DefRotateY must start the chain because it discards what m held.
  m.DefRotateY(y).RotateZ(r).RotateX(p);
  return m;
}
}  // namespace

TEST(CMatrix44, Builders) {
  CMatrix44 m;
  EXPECT_TRUE(Same(m, Make({4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 0, 0, 0})));
  // The stray 77 shows that LoadIdentity really rewrites the entries.
  m.e[5] = 77;
  EXPECT_TRUE(Same(m.LoadIdentity(), CMatrix44()));
  EXPECT_TRUE(Same(m.DefTranslate(1, -2, 3), Make({4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 1, -2, 3})));
  EXPECT_TRUE(Same(m.DefScale(2048), Make({2048, 0, 0, 0, 2048, 0, 0, 0, 2048, 0, 0, 0})));
  // 512 is a quarter turn: about y, x goes to -z and z to x; about x, y goes to z; about z, x goes
  // to y.
  EXPECT_TRUE(Same(m.DefRotateY(512), Make({0, 0, -4096, 0, 4096, 0, 4096, 0, 0, 0, 0, 0})));
  EXPECT_TRUE(Same(m.DefRotateX(512), Make({4096, 0, 0, 0, 0, 4096, 0, -4096, 0, 0, 0, 0})));
  EXPECT_TRUE(Same(m.DefRotateZ(512), Make({0, 4096, 0, -4096, 0, 0, 0, 0, 4096, 0, 0, 0})));
  EXPECT_TRUE(Same(m.DefRotateY(0), CMatrix44()));
  // sin 1175 is -7321 / 4, truncated to -1830.
  EXPECT_EQ(m.DefRotateY(1175).e[6], -1830);
  CMatrix44 copy;
  EXPECT_TRUE(Same(copy.Load(m), m));
}

TEST(CMatrix44, MultAppliesTheArgumentFirst) {
  CMatrix44 turn, move;
  turn.DefRotateY(512);
  move.DefTranslate(10, 20, 30);
  // turn.Mult(move) is turn * move, so the offset (10, 20, 30) is itself turned: z 30 lands on x
  // and x 10 on -z, giving (30, 20, -10). In the opposite order the offset stays as given.
  CMatrix44 moveThenTurn = turn;
  moveThenTurn.Mult(move);
  EXPECT_TRUE(Same(moveThenTurn, Make({0, 0, -4096, 0, 4096, 0, 4096, 0, 0, 30, 20, -10})));
  CMatrix44 turnThenMove = move;
  turnThenMove.Mult(turn);
  EXPECT_TRUE(Same(turnThenMove, Make({0, 0, -4096, 0, 4096, 0, 4096, 0, 0, 10, 20, 30})));

  Vector4s p;
  // x 1000 turns into z -1000 and the turned offset adds -10, hence -1010.
  moveThenTurn.TransformPoint(Vector4s(1000, 0, 0), p);
  EXPECT_TRUE(Is(p, 30, 20, -1010));

  // The translation of the argument is floored by the shift.
  CMatrix44 half;
  // -1 * 2048 shifted right by 12 is -1, where a division by 4096 would give 0.
  half.DefScale(2048).Mult(CMatrix44().DefTranslate(-1, 0, 0));
  EXPECT_EQ(half.e[9], -1);
}

TEST(CMatrix44, ProductsCompose) {
  std::srand(7);
  for (int i = 0; i < 200; ++i) {
    CMatrix44 a = Turn(std::rand() % 2048, std::rand() % 2048, std::rand() % 2048);
    CMatrix44 b = Turn(std::rand() % 2048, std::rand() % 2048, std::rand() % 2048);
    a.e[9] = std::rand() % 20001 - 10000;
    a.e[10] = std::rand() % 20001 - 10000;
    b.e[11] = std::rand() % 20001 - 10000;
    Vector4s p(std::rand() % 20001 - 10000, std::rand() % 20001 - 10000, std::rand() % 20001 - 10000);

    CMatrix44 ab = a;
    ab.Mult(b);
    Vector4s viaB, twoSteps, oneStep;
    b.TransformPoint(p, viaB);
    a.TransformPoint(viaB, twoSteps);
    ab.TransformPoint(p, oneStep);
    // Both routes round, but at different places: one unit in an entry is worth 10000 / 4096,
    // about 2.4 units, at a coordinate of 10000, and three such terms add up.
    ASSERT_NEAR(oneStep.x, twoSteps.x, 24) << i;
    ASSERT_NEAR(oneStep.y, twoSteps.y, 24) << i;
    ASSERT_NEAR(oneStep.z, twoSteps.z, 24) << i;

    CMatrix44 product;
    EXPECT_TRUE(Same(product.GetProduct(a, b), ab));
    CMatrix44 aliased = a;
    // The destination is also an operand, and in the squared case both operands, so GetProduct
    // must not overwrite an entry it still has to read.
    EXPECT_TRUE(Same(aliased.GetProduct(aliased, b), ab));
    CMatrix44 squared = a;
    EXPECT_TRUE(Same(squared.GetProduct(squared, squared), CMatrix44(a).Mult(a)));
  }
}

TEST(CMatrix44, CameraTurnMatchesTheClosedForm) {
  const double k = 2.0 * 3.14159265358979323846 / 2048.0;
  const int angles[][3] = {{0, 0, 0}, {300, 0, 0}, {0, 200, 100}, {1500, 77, 1900}, {512, 512, 512}};
  for (const auto& a : angles) {
    CMatrix44 m = Turn(a[0], a[1], a[2]);
    double y = a[0] * k, r = a[1] * k, p = a[2] * k;
    // The forward direction is the negated third row.
    double fx = -(std::cos(p) * std::sin(y) + std::sin(p) * std::sin(r) * std::cos(y));
    // With all three angles at 512 each sine is 1 and each cosine 0, so fx and fy are 0 and fz is
    // 1.
    double fy = std::sin(p) * std::cos(r);
    double fz = std::sin(p) * std::sin(r) * std::sin(y) - std::cos(p) * std::cos(y);
    EXPECT_NEAR(-m.e[6], 4096 * fx, 8) << a[0] << " " << a[1] << " " << a[2];
    EXPECT_NEAR(-m.e[7], 4096 * fy, 8) << a[0] << " " << a[1] << " " << a[2];
    EXPECT_NEAR(-m.e[8], 4096 * fz, 8) << a[0] << " " << a[1] << " " << a[2];
  }
}

// The rotations leave out their matrix's zero terms: the same as the whole product at every
// angle, on small entries and on entries whose products wrap round 32 bits.
TEST(CMatrix44, RotationsEqualTheWholeProductAtAnyAngle) {
  const int angles[] = {0, 1, 333, 511, 512, 1024, 1500, 2047, 2048, -700, 5000};
  CMatrix44 wide;
  // Signs alternate and e[0] is 0x7FFF0000, so its product with a factor near 4096 is far beyond
  // 32 bits. Both routes must still wrap to the same bits.
  for (int i = 0; i < 12; ++i) wide.e[i] = (i % 2 ? -1 : 1) * (0x7FFF0000 / (i + 1));
  for (const CMatrix44& base : {Turn(100, 200, 300), wide})
    for (int a : angles) {
      CMatrix44 r;
      // DefRotate rebuilds r on each use, so one r serves all three axes. -700 and 5000 lie
      // outside one turn, and both routes must treat them alike.
      EXPECT_TRUE(Same(CMatrix44(base).RotateY(a), CMatrix44(base).Mult(r.DefRotateY(a)))) << a;
      EXPECT_TRUE(Same(CMatrix44(base).RotateX(a), CMatrix44(base).Mult(r.DefRotateX(a)))) << a;
      EXPECT_TRUE(Same(CMatrix44(base).RotateZ(a), CMatrix44(base).Mult(r.DefRotateZ(a)))) << a;
    }
}

TEST(CMatrix44, RotationsScaleAndMirrorAreMults) {
  CMatrix44 base = Turn(100, 200, 300);
  base.e[9] = 500;
  base.e[10] = -600;
  base.e[11] = 700;
  CMatrix44 r;
  EXPECT_TRUE(Same(CMatrix44(base).RotateY(333), CMatrix44(base).Mult(r.DefRotateY(333))));
  EXPECT_TRUE(Same(CMatrix44(base).RotateX(333), CMatrix44(base).Mult(r.DefRotateX(333))));
  EXPECT_TRUE(Same(CMatrix44(base).RotateZ(333), CMatrix44(base).Mult(r.DefRotateZ(333))));
  EXPECT_TRUE(Same(CMatrix44(base).Scale(256), base));  // 256ths: 1.0
  // Scale counts in 256ths and DefScale in 4096ths, so 160 corresponds to 160 * 16 = 2560.
  EXPECT_TRUE(Same(CMatrix44(base).Scale(160), CMatrix44(base).Mult(r.DefScale(2560))));

  CMatrix44 m = Turn(900, 50, 10);
  m.e[9] = 40;
  m.e[10] = 50;
  m.e[11] = 60;
  CMatrix44 mirrored = m;
  // Mirroring x on both sides of m negates the entries that involve x exactly once, the x
  // translation among them; e[0] involves it twice and keeps its sign.
  for (int i : {1, 2, 3, 6, 9}) mirrored.e[i] = -mirrored.e[i];
  EXPECT_TRUE(Same(CMatrix44(base).MultFlipX(m), CMatrix44(base).Mult(mirrored)));
}

TEST(CMatrix44, TranslateMovesInTheLocalFrame) {
  CMatrix44 m;
  // The matrix turns local x into -z, so moving 100 along local x changes only e[11]. Later moves
  // add to this one: local z 100 arrives as x 100.
  m.DefRotateY(512).Translate(100, 0, 0);
  EXPECT_EQ(m.e[9], 0);
  EXPECT_EQ(m.e[10], 0);
  EXPECT_EQ(m.e[11], -100);
  Vector4s v(0, 5, 100);
  m.Translate(v);
  EXPECT_EQ(m.e[9], 100);
  EXPECT_EQ(m.e[10], 5);
  EXPECT_EQ(m.e[11], -100);
  m.Translate(&v);
  EXPECT_EQ(m.e[9], 200);

  kvtest::LogCapture log;
  CMatrix44 before = m;
  // A null vector leaves the matrix alone and logs one assert; the capture starts just before, so
  // the count covers this call only.
  m.Translate(static_cast<const Vector4s*>(nullptr));
  EXPECT_TRUE(Same(m, before));
  EXPECT_EQ(log.Count("ASSERT"), 1);
}

TEST(CMatrix44, InverseRotationUndoesTheRotation) {
  CMatrix44 m;
  m.DefRotateY(512);
  Vector4s v(0, 5, -100);
  // Input and output are the same vector, so the result must not depend on components already
  // overwritten.
  m.InvRotateVector(v, v);
  EXPECT_TRUE(Is(v, 100, 5, 0));
  CMatrix44 t = Turn(123, 456, 789);
  Vector4s w(3000, -2000, 1000), turned, back;
  t.TransformPoint(w, turned);
  // t has no translation, so turning back is enough to recover w, up to the rounding of both
  // passes.
  t.InvRotateVector(turned, back);
  EXPECT_NEAR(back.x, w.x, 4);
  EXPECT_NEAR(back.y, w.y, 4);
  EXPECT_NEAR(back.z, w.z, 4);
}

TEST(CMatrix44, TransposeAndGroundProjectionKeepTheTranslation) {
  CMatrix44 m = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  EXPECT_TRUE(Same(CMatrix44(m).Transpose(), Make({1, 4, 7, 2, 5, 8, 3, 6, 9, 10, 11, 12})));
  // Transpose swaps entries within the first nine only; the projection clears e[1], e[4] and e[7],
  // the y part of each axis image.
  EXPECT_TRUE(Same(CMatrix44(m).ProjectToXZ(), Make({1, 0, 3, 4, 0, 6, 7, 0, 9, 10, 11, 12})));
  EXPECT_FALSE(m == CMatrix44());
}

TEST(CMatrix44, ComponentWeighsInFourThousandNinetySixths) {
  EXPECT_EQ(Component(4096, 4096, 4096, 0, 4096), 8192);
  // The results agree with first * second * (4096 - fourth) + third * fifth in fixed point: 8192 *
  // 0.5 is 4096, half of that is 2048, and 1000 * 1.0 brings it to 3048.
  EXPECT_EQ(Component(8192, 2048, 1000, 2048, 4096), 3048);
  EXPECT_EQ(Component(-1, 1, 0, 0, 0), -1);  // shifts floor
  EXPECT_EQ(Component(100, 4096, 0, 4096, 0), 0);
}
