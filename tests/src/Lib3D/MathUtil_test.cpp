#include "Lib3D/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Lib3D/Vector.h"

namespace {
constexpr float kPi = 3.14159265f;
}

TEST(MathUtil, NormAngleDEG) {
  struct Case { float in, out; } cases[] = {
      {540, 180}, {-190, 170}, {-180, -180}, {180, 180}, {181, -179},
      {720, 0}, {-540, -180}, {10, 10}, {1000090, 10}, {-1000250, -170},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(MathUtil::NormAngleDEG(c.in), c.out) << c.in;
  EXPECT_FLOAT_EQ(MathUtil::AddAngleDEG(170, 20), -170);
  // Returns rather than loops forever.
  EXPECT_TRUE(std::isnan(MathUtil::NormAngleDEG(INFINITY)));
}

TEST(MathUtil, AngleDiffInDegreesFoldsDownOnly) {
  struct Case { float y, x, ref, out; } cases[] = {
      {0, 1, 300, -210},  // no wrap below -180
      {0, 1, 0, 90},
      {1, 0, 0, 180},     // 180 stays
      {0, -1, -400, 310 - 360},  // 670: less 360, then less 360 again
      {-1, 0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(MathUtil::AngleDiffInDegrees(c.y, c.x, c.ref), c.out, 1e-3f);
}

TEST(MathUtil, YawOfTheDirectionBetweenTwoPoints) {
  struct Case { Vector3d a, b; float yaw; } cases[] = {
      {{0, 0, 0}, {0, -5, 7}, 0},
      {{0, 0, 0}, {3, 0, 0}, kPi / 2},
      {{1, 1, 0}, {-2, 1, 4}, -kPi / 2},
      {{0, 0, 0}, {0, 5, 0}, kPi},
      {{0, 0, 0}, {1, -1, 0}, kPi / 4},
  };
  for (const auto& c : cases) EXPECT_NEAR(MathUtil::YawAngle(c.a, c.b), c.yaw, 1e-5f);
}

TEST(MathUtil, Pitch) {
  struct Case { Vector3d v; float pitch; } cases[] = {
      {{1, 0, 1}, kPi / 4},
      {{1, 0, -1}, -kPi / 4},
      {{0, 0, 2}, kPi / 2},
      {{0, 0, -2}, -kPi / 2},
      {{1.48f, 1.44f, 0}, 0},  // its unit dot with itself rounds above 1
  };
  for (const auto& c : cases) EXPECT_NEAR(MathUtil::PitchAngle(c.v), c.pitch, 1e-5f);
  EXPECT_NEAR(MathUtil::PitchAngle(Vector3d(1, 1, 1), Vector3d(2, 1, 2)), kPi / 4, 1e-5f);
}

TEST(CMath, StartUpTables) {
  CMath math;
  math.Init();
  ASSERT_NE(math.m_sin, nullptr);
  EXPECT_EQ(math.m_count, 4096);
  EXPECT_FLOAT_EQ(math.m_round, 12582912.0f);
  EXPECT_FLOAT_EQ(math.m_2pi, 2 * kPi);
  EXPECT_FLOAT_EQ(math.m_8pi, 8 * kPi);
  EXPECT_EQ(math.m_sin[0], 0.0f);
  EXPECT_FLOAT_EQ(math.m_sin[1024], 1.0f);
  EXPECT_FLOAT_EQ(math.m_cos[2048], -1.0f);
  EXPECT_FLOAT_EQ(math.m_asin[0], -kPi / 2);
  EXPECT_FLOAT_EQ(math.m_acos[2048], kPi / 2);
  EXPECT_FLOAT_EQ(math.m_atan[2048], std::atan(0.5f));

  // Lookups round to the nearest step and wrap whole turns.
  EXPECT_FLOAT_EQ(math.Sin(kPi / 2), 1.0f);
  EXPECT_FLOAT_EQ(math.Sin(-kPi / 2), -1.0f);
  EXPECT_FLOAT_EQ(math.Sin(4 * kPi + kPi / 2), 1.0f);
  EXPECT_FLOAT_EQ(math.Cos(kPi), -1.0f);
  EXPECT_NEAR(math.Asin(0.5f), std::asin(0.5f), 1e-3f);
  EXPECT_NEAR(math.Asin(1.0f), kPi / 2, 0.05f);  // held at the top, not wrapped to -1
  EXPECT_NEAR(math.Acos(-1.0f), kPi, 1e-6f);

  // Square root by table: the entry for the lowest exponent bit and top seven mantissa bits,
  // plus half the exponent, is the root to within its bucket.
  for (float v : {1.0f, 2.0f, 3.7f, 0.01f, 12345.6f, 1e-20f, 7e30f}) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    const uint32_t exponent = bits >> 23;
    const uint32_t index = ((exponent & 1u) << 7) | ((bits >> 16) & 127u);
    const uint32_t root = static_cast<uint32_t>(math.m_sqrt[index]) + ((exponent >> 1) << 23);
    float r;
    std::memcpy(&r, &root, 4);
    EXPECT_NEAR(r / std::sqrt(v), 1.0f, 1.0f / 256) << v;
  }

  math.Cleanup();
  EXPECT_EQ(math.m_sin, nullptr);
  EXPECT_EQ(math.m_sqrt, nullptr);
}

TEST(CMathInt, SqrtTableAndIntegerRoot) {
  const auto& t = CMathInt::SqrtTab;
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(t[i], static_cast<int>(std::floor(1024 * std::sqrt(double(i)) + 0.5))) << i;
  EXPECT_EQ(t[4096], 65535);
  EXPECT_EQ(t[1168], 34996);
  EXPECT_EQ(t[1525], 39988);

  struct Case { unsigned n, root; } exact[] = {
      {0, 0}, {1, 1}, {4095, 63}, {4096, 64}, {65536, 256}, {1u << 24, 4096},
  };
  for (const auto& c : exact) EXPECT_EQ(FSqrtI(c.n), c.root) << c.n;
  // Between table steps the root is interpolated, within a few parts per thousand.
  for (unsigned n : {5000u, 65535u, 99999u, 3000000u, 16777217u, 123456789u, 4000000000u, 4294967295u}) {
    const double r = std::sqrt(double(n));
    EXPECT_NEAR(FSqrtI(n), r, r * 0.004 + 1) << n;
    EXPECT_EQ(CMathInt::Sqrt(n), FSqrtI(n));
  }
}

TEST(CMathInt, FixedPointTablesStayInRange) {
  CMathInt math;
  math.Init();
  EXPECT_EQ(math.Sin(1024), 65536);
  EXPECT_EQ(math.Sin(1024 + 4096), 65536);
  EXPECT_EQ(math.Cos(-2048), -65536);
  EXPECT_EQ(math.Tan(512), 65536);
  EXPECT_EQ(math.Tan(1024), INT_MAX);  // quarter turn: held at the int range
  EXPECT_EQ(math.Asin(0), 0);
  EXPECT_EQ(math.Asin(-65536), -1024);
  // 1.0 and beyond read the last entry, never past the table.
  EXPECT_NEAR(math.Asin(65536), 1024, 30);
  EXPECT_NEAR(math.Asin(10 * 65536), 1024, 30);
  EXPECT_EQ(math.Acos(-65536), 2048);
  EXPECT_EQ(math.m_atan[4095] <= 512, true);
  math.Cleanup();
  EXPECT_EQ(math.m_sin, nullptr);
}
