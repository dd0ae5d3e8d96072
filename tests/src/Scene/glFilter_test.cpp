// The tilt filter's sections: coefficients at 4 Hz over 30 samples a second, the two samples
// that pass through, and a constant input that settles to itself.
#include "Scene/glFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(glFilter, SectionsOfTheTiltFilterHaveTheirCoefficients) {
  struct Case {
    int section;
    float b0, a1, a2;
  } cases[] = {{0, 0.098089f, -0.79348f, 0.18583f}, {1, 0.12880f, -1.04194f, 0.55716f}};
  for (const Case& c : cases) {
    glFilter f{};
    f.init(4.0f, 30.0f, c.section);
    EXPECT_NEAR(f.m_b0, c.b0, 5e-6) << c.section;
    EXPECT_EQ(f.m_b1, 2.0f * f.m_b0);
    EXPECT_EQ(f.m_b2, f.m_b0);
    EXPECT_NEAR(f.m_a1, c.a1, 5e-5) << c.section;
    EXPECT_NEAR(f.m_a2, c.a2, 5e-6) << c.section;
    // Unit gain at rest.
    EXPECT_NEAR(f.m_b0 + f.m_b1 + f.m_b2, 1.0f + f.m_a1 + f.m_a2, 1e-6);
    EXPECT_EQ(f.m_count, 0);
  }
}

TEST(glFilter, TheFirstTwoSamplesPassAndLaterOnesAreFiltered) {
  glFilter f{};
  f.init(4.0f, 30.0f, 0);
  EXPECT_EQ(f.filter(3.25f), 3.25f);
  EXPECT_EQ(f.filter(-1.5f), -1.5f);
  const float y = f.filter(2.0f);
  EXPECT_EQ(y, f.m_b1 * -1.5f + f.m_b0 * 2.0f + f.m_b2 * 3.25f - f.m_a1 * -1.5f - f.m_a2 * 3.25f);
  EXPECT_EQ(f.m_x1, 2.0f);
  EXPECT_EQ(f.m_x2, -1.5f);
  EXPECT_EQ(f.m_y1, y);
  // Retuning restarts the pass-through but keeps the history.
  f.init(4.0f, 30.0f, 1);
  EXPECT_EQ(f.filter(7.0f), 7.0f);
  EXPECT_EQ(f.m_x2, 2.0f);
}

TEST(glFilter, AConstantTiltSettlesToItselfThroughBothSections) {
  glFilter first{}, second{};
  first.init(4.0f, 30.0f, 0);
  second.init(4.0f, 30.0f, 1);
  float y = 0;
  for (int i = 0; i < 200; ++i) y = second.filter(first.filter(0.6f));
  EXPECT_NEAR(y, 0.6f, 1e-5);
}

TEST(glFilter, WithoutInitTheFilterPassesTwoSamplesThenGivesZero) {
  glFilter f{};
  EXPECT_EQ(f.filter(1.0f), 1.0f);
  EXPECT_EQ(f.filter(2.0f), 2.0f);
  EXPECT_EQ(f.filter(3.0f), 0.0f);
}

}  // namespace
