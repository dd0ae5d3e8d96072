/*
 * Holds the fixed-point maths to exact results, from the lookup tables up to the routines built on
 * them. The sine, square root and arc tangent tables are compared with floating-point rules first,
 * so a wrong entry shows there before it blurs the later tests. The routines are then checked
 * against literal cases that include range ends and overflow, and the interpolated root and the
 * arc tangent are also swept against the C library within a tolerance. Angles have 2048 units to a
 * turn; sine entries are scaled by 16384, and FixSin and FixCos return them scaled by 4096.
 */
#include "Physics/FixedMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Physics/Vector4s.h"

using namespace Lib3D_NameSpace;

namespace {
const double kPi = 3.14159265358979323846;

struct Entry {
  int index;
  int value;
};
// Sine entries one unit off the rounding rule.
const Entry kSinExceptions[] = {
    {740, 12536},   {814, 9840},    {969, 2751},   {1010, 703},  {1175, -7321},
    {1764, -12535}, {1838, -9839}, {1993, -2750}, {2034, -702},
};
}  // namespace

TEST(FixedTables, SineFollowsTheRoundingRuleExceptNineEntries) {
  int exceptions = 0;
  for (int i = 0; i < 2048; ++i) {
    // Adding 0.5 and truncating rounds positive values to the nearest, but pulls negative ones
    // towards zero: -100.2 gives -99, where plain rounding gives -100.
    int rule = (int)std::trunc(16384.0 * std::sin(2.0 * kPi * i / 2048.0) + 0.5);
    const Entry* ex = nullptr;
    for (const Entry& e : kSinExceptions)
      if (e.index == i) ex = &e;
    if (ex) {
      EXPECT_EQ(TSIN[i], ex->value) << i;
      // A listed entry must differ from the rule by exactly one, so the list cannot hide a larger
      // error.
      EXPECT_EQ(std::abs(TSIN[i] - rule), 1) << i;
      ++exceptions;
    } else {
      EXPECT_EQ(TSIN[i], rule) << i;
    }
  }
  EXPECT_EQ(exceptions, 9);
  EXPECT_EQ(TSIN[0], 0);
  EXPECT_EQ(TSIN[512], 16384);
  // trunc(-16384 + 0.5): the rule itself makes the negative peak one short.
  EXPECT_EQ(TSIN[1536], -16383);
}

TEST(FixedTables, SquareRootAndArcTangentFollowTheirRules) {
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(SqrtTab[i], (int)std::floor(1024.0 * std::sqrt((double)i) + 0.5)) << i;
  // The rule would give 1024 * 64 = 65536 here; the table stops at 65535, the largest 16-bit
  // value. ISqrtI needs this extra entry as the upper neighbour of entry 4095.
  EXPECT_EQ(SqrtTab[4096], 65535);
  EXPECT_EQ(SqrtTab[1168], 34996);
  EXPECT_EQ(SqrtTab[1525], 39988);
  for (int i = 0; i < 512; ++i)
    ASSERT_EQ(AtanTab[i], (int)std::trunc(2048.0 / (2.0 * kPi) * std::atan(i / 512.0))) << i;
  EXPECT_EQ(AtanTab[511], 255);
  // Index 512 is a ratio of 1, where the rule gives 256. The table holds 255, which is why exact
  // diagonals come out as 255 and not 256 in the Atan2i cases.
  EXPECT_EQ(AtanTab[512], 255);
}

TEST(FixedTables, SineAndCosineReadEntriesAsQuartersTowardZero) {
  EXPECT_EQ(FixSin(512), 4096);
  EXPECT_EQ(FixCos(0), 4096);
  EXPECT_EQ(FixCos(1024), -4095);
  EXPECT_EQ(FixSin(512 + 2048 * 3), 4096);
  // Angles wrap, so -512 reads entry 1536, and -16383 / 4 truncates to -4095. The negative peak is
  // therefore one short of the positive one.
  EXPECT_EQ(FixSin(-512), -4095);
  // -7321 / 4 truncates to -1830 (a floor would give -1831).
  EXPECT_EQ(FixSin(1175), -1830);
  // Cosine is sine a quarter turn further on, so this reads entry 1175 again.
  EXPECT_EQ(FixCos(1175 - 512), -1830);
}

TEST(FixedMath, SquareRootFormsOverTheirFourRanges) {
  struct Case {
    unsigned n;
    // root4 and root8 carry 4 and 8 fraction bits. For 15 the entry 3966 is divided by 1024, 64
    // and 4, which gives 3, 61 and 991.
    int root, root4, root8;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {15, 3, 61, 991},                      // SqrtTab[15] = 3966
      {4095, 63, 1023, 16382},               // SqrtTab[4095] = 65528
      {4096, 64, 1024, 16384},               // SqrtTab[256] = 16384
      {65535, 255, 4095, 65528},             // SqrtTab[4095]
      {65536, 256, 4096, 65536},             // SqrtTab[16] = 4096
      {26214400, 5120, 81920, 1310720},      // 2^24 and above: SqrtTab[25]
      {1225000000, 34996, 559936, 8958976},  // only the top 12 bits count: SqrtTab[1168]
      {1600000000, 39988, 639808, 10236928}, // SqrtTab[1525]
      {0xFFFFFFFFu, 65528, 1048448, 16775168},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ISqrt(c.n), c.root) << c.n;
    EXPECT_EQ(ISqrt4(c.n), c.root4) << c.n;
    EXPECT_EQ(ISqrt8(c.n), c.root8) << c.n;
  }
}

TEST(FixedMath, InterpolatedSquareRootStaysCloseAndNeverFalls) {
  EXPECT_EQ(ISqrtI(15), 3);
  // Between SqrtTab[4095] and SqrtTab[4096] by the 20 low bits.
  EXPECT_EQ(ISqrtI(0xFFFFFFFFu), 65534);
  // The plain root reads entry 1525 and gives 39988; interpolating towards the next entry adds 12
  // and reaches the true root, 40000.
  EXPECT_EQ(ISqrtI(1600000000), ISqrt(1600000000) + 12);
  int prev = 0;
  // The step grows with n, by about 0.2 percent, so the whole range takes under ten thousand
  // rounds. The counter has 64 bits because the last step can pass 2^32, where a 32-bit one would
  // wrap and start again.
  for (unsigned long long n = 1; n < 0xFFF00000ull; n += 1 + (n >> 9)) {
    int r = ISqrtI((unsigned)n);
    ASSERT_GE(r, prev) << n;
    double exact = std::sqrt((double)n);
    ASSERT_LE(r, exact + 0.5) << n;
    ASSERT_GE(r, exact * 0.995 - 1.0) << n;
    prev = r;
  }
}

TEST(FixedMath, Atan2iQuadrantsAndAxes) {
  struct Case {
    int x, y, angle;
  };
  // Results run from 0 to 2048 inclusive: just below the positive x axis the table gives 0 and the
  // result is 2048 - 0, so a caller that needs 0..2047 has to mask. The origin gives 512.
  const Case cases[] = {
      {1, 0, 0},         {0, 1, 512},       {-1, 0, 1024},      {0, -1, 1536},      {0, 0, 512},
      {100, 100, 255},   {-100, 100, 769},  {-100, -100, 1279}, {100, -100, 1793},  {1000, -1, 2048},
      {1000, 500, 151},  {500, 1000, 361},  {-1000, 500, 873},  {-500, -1000, 1385},
      // Beyond 512 x |v| in 32 bits the index is still in the table.
      {1 << 30, 1 << 30, 255}, {INT_MIN, 0, 1024}, {INT_MIN, INT_MIN, 1279}, {INT_MAX, -1, 2048},
  };
  for (const Case& c : cases) EXPECT_EQ(Atan2i(c.x, c.y), c.angle) << c.x << ", " << c.y;
}

TEST(FixedMath, Atan2iFollowsTheTrueAngle) {
  for (int deg10 = 0; deg10 < 3600; deg10 += 7) {
    double a = deg10 / 10.0 * kPi / 180.0;
    int x = (int)std::lround(100000 * std::cos(a));
    int y = (int)std::lround(100000 * std::sin(a));
    double expect = std::atan2((double)y, (double)x) * 2048.0 / (2.0 * kPi);
    if (expect < 0) expect += 2048.0;
    int got = Atan2i(x, y);
    int diff = std::abs(got - (int)std::lround(expect));
    // Differences are taken round the circle, so 2048 against an expected 0 counts as 0.
    if (diff > 1024) diff = 2048 - diff;
    EXPECT_LE(diff, 2) << deg10 << " " << got << " " << expect;
  }
}

TEST(FixedMath, OrientationsBetweenPoints) {
  Vector4s a(0, 0, 0);
  EXPECT_EQ(GetYOrient(a, Vector4s(0, 0, 10)), 0);
  EXPECT_EQ(GetYOrient(a, Vector4s(10, 0, 0)), 512);
  EXPECT_EQ(GetYOrient(a, Vector4s(0, 0, -10)), 1024);
  EXPECT_EQ(GetYOrient(Vector4s(5, 0, 5), Vector4s(-5, 9, 5)), 1536);
  // The horizontal distance from (0,0) to (6,8) is 10, so a rise of 10 is a ratio of 1 and gives
  // 255, and a fall of 10 gives 2048 - 255 = 1793.
  EXPECT_EQ(GetXOrient(a, Vector4s(6, 0, 8)), 0);
  EXPECT_EQ(GetXOrient(a, Vector4s(6, 10, 8)), 255);
  EXPECT_EQ(GetXOrient(a, Vector4s(6, -10, 8)), 1793);
}

TEST(FixedMath, AngleDiffIsTheSignedShortTurn) {
  struct Case {
    int a, b, diff;
  };
  // The result lies in -1023..1024: 10 - 2000 = -1990 gains a turn and becomes 58, while an exact
  // half turn stays positive.
  const Case cases[] = {
      {2000, 10, 58}, {10, 2000, -58}, {0, 0, 0},          {0, 1024, 1024},
      {0, 1025, -1023}, {5, 5 + 3 * 2048, 0}, {-100, 100, 200}, {1536, 0, 512},
  };
  for (const Case& c : cases) EXPECT_EQ(AngleDiff(c.a, c.b), c.diff) << c.a << " -> " << c.b;
}

TEST(FixedMath, IntegerInterpolation) {
  EXPECT_EQ(InterpolateInt(100, 0, 0, 25, 100), 75);   // from > to mirrors t
  EXPECT_EQ(InterpolateInt(0, 100, 0, 25, 100), 25);
  EXPECT_EQ(InterpolateInt(5, 9, 3, 7, 3), 3);         // an empty range gives tFrom itself
  EXPECT_EQ(InterpolateInt(0, 100, 0, 150, 100), 150); // unclamped
  // 10 * -3 / 7 truncates to -4, so the result is 6; a floor would give 5.
  EXPECT_EQ(InterpolateInt(10, 20, 0, -3, 7), 6);      // truncating division
  EXPECT_EQ(InterpolateIntLimited(0, 100, 0, 150, 100), 100);
  EXPECT_EQ(InterpolateIntLimited(0, 100, 0, -5, 100), 0);
  EXPECT_EQ(InterpolateIntLimited(255, 0, 1, 0, 7), 255);
  // With from above to, the value is built up from the lower end: 0 + 255 * 3 / 6 = 127. Working
  // down from 255 would truncate to 128.
  EXPECT_EQ(InterpolateIntLimited(255, 0, 1, 4, 7), 127);
  EXPECT_EQ(InterpolateIntLimited(255, 0, 1, 9, 7), 0);
  // The three-argument form floors.
  EXPECT_EQ(InterpolateInt(100, 200, 1024), 1100);
  EXPECT_EQ(InterpolateInt(0, -1, 1), -1);
}

TEST(FixedMath, FloatInterpolation) {
  EXPECT_FLOAT_EQ(InterpolateFloat(0.0f, 1.3089968f, 0.0f, 50.0f, 100.0f), 0.6544984f);
  EXPECT_FLOAT_EQ(InterpolateFloat(10.0f, 0.0f, 0.0f, 2.5f, 10.0f), 7.5f);
  EXPECT_FLOAT_EQ(InterpolateFloat(5.0f, 9.0f, 3.0f, 7.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(InterpolateFloat(0.0f, 1.0f, 0.0f, 2.0f, 1.0f), 2.0f);
  // The limited form stops at the ends: t = 2 gives the to value and t = -2 the from value, also
  // when from is the larger.
  EXPECT_FLOAT_EQ(InterpolateFloatLimited(0.0f, 1.0f, 0.0f, 2.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(InterpolateFloatLimited(1.0f, 0.0f, 0.0f, 2.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(InterpolateFloatLimited(1.0f, 0.0f, 0.0f, -2.0f, 1.0f), 1.0f);
}

TEST(FixedMath, Log2CountsSignificantBits) {
  const int cases[][2] = {{0, 0}, {-5, 0}, {INT_MIN, 0}, {1, 1}, {2, 2}, {3, 2},
                          {4, 3}, {7, 3},  {8, 4},       {1 << 29, 30}, {INT_MAX, 31}};
  for (const auto& c : cases) EXPECT_EQ(Log2(c[0]), c[1]) << c[0];
}

TEST(FixedMath, PositiveQuadraticRoot) {
  struct Case {
    int a, b, c, root;
  };
  // Roots have 12 fraction bits, so 1 is 4096. -1 means no usable root, but the linear case
  // returns negative roots as they are (-4 is -16384), so a caller must not take every negative
  // result for a failure.
  const Case cases[] = {
      {1, -3, 2, 4096},     // roots 1 and 2: the smaller
      {-1, 3, -2, 4096},    // the same equation negated
      {2, -6, 4, 4096},     // and doubled
      {1, -1, -2, 8192},    // roots -1 and 2: the non-negative one
      {1, 3, 2, -1},        // both roots negative
      {1, 0, 1, -1},        // no real root
      {0, 2, -4, 8192},     // linear
      {0, 1, 4, -16384},    // linear, whatever its sign
      {0, 2, -1000000, 2048000000},
      {0, 0, 5, -1},
      // Inputs whose quotients would trap: INT_MIN / -1 and a doubled a that wraps to 0.
      {0, -1, INT_MIN, 0},
      {INT_MIN, 5, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PositiveQuadraticRoot12(c.a, c.b, c.c), c.root) << c.a << " " << c.b << " " << c.c;
}
