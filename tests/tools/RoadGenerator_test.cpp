// The road generator's rounded polygon, against the rounded rectangle built apart, and the
// night loop it draws: evenly spaced, turning once round, never running into itself.
#include "content/RoadGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "demo/DemoRoad.h"

namespace {

constexpr float kPi = 3.14159265358979f;

TEST(RoadGenerator, ARoundedPolygonOfFourRightAnglesIsTheRoundedRectangle) {
  const float m = content::kUnitsPerMetre;
  const std::vector<content::CentrePoint> corners = {
      {-550 * m, 0, -300 * m}, {550 * m, 0, -300 * m}, {550 * m, 0, 300 * m}, {-550 * m, 0, 300 * m}};
  const auto polygon = content::RoundedPolygon(corners, 80 * m, 320);
  const auto rectangle = content::RoundedRectangle(1100 * m, 600 * m, 80 * m, 320);
  ASSERT_EQ(polygon.size(), rectangle.size());
  for (size_t i = 0; i < polygon.size(); ++i) {
    EXPECT_NEAR(polygon[i].x, rectangle[i].x, 2.0f) << i;
    EXPECT_NEAR(polygon[i].z, rectangle[i].z, 2.0f) << i;
  }
  // Too few corners or no sections: no line.
  EXPECT_TRUE(content::RoundedPolygon({corners[0], corners[1]}, 80 * m, 320).empty());
  EXPECT_TRUE(content::RoundedPolygon(corners, 80 * m, 0).empty());
}

TEST(RoadGenerator, TheNightLoopIsEvenTurnsOnceAndStaysClearOfItself) {
  const content::TrackRoad road = demo::NightLoop();
  const auto& main = road.main;
  ASSERT_EQ(static_cast<int>(main.size()), demo::kNightLoopSections);
  const int n = static_cast<int>(main.size());
  auto centre = [&](int i) { return main[static_cast<size_t>((i + n) % n)].points[4]; };
  // The start line on the start straight's middle, heading +x, as the city loop's.
  EXPECT_EQ(centre(0).x, demo::CityLoop().main[0].points[4].x);
  EXPECT_EQ(centre(0).z, demo::CityLoop().main[0].points[4].z);
  EXPECT_GT(centre(1).x, centre(0).x);
  float turned = 0, shortest = 1e9f, longest = 0;
  for (int i = 0; i < n; ++i) {
    const float ax = static_cast<float>(centre(i).x - centre(i - 1).x), az = static_cast<float>(centre(i).z - centre(i - 1).z);
    const float bx = static_cast<float>(centre(i + 1).x - centre(i).x), bz = static_cast<float>(centre(i + 1).z - centre(i).z);
    const float step = std::atan2(ax * bz - az * bx, ax * bx + az * bz);
    // No kink: at most the turn of an 80 m arc over one section (with the points' rounding).
    EXPECT_LT(std::fabs(step), 0.16f) << i;
    turned += step;
    const float len = std::hypot(bx, bz);
    shortest = std::fmin(shortest, len), longest = std::fmax(longest, len);
  }
  EXPECT_NEAR(std::fabs(turned), 2 * kPi, 0.01f);
  EXPECT_LT(longest - shortest, 0.05f * longest);
  // Sections more than 10 apart along the loop lie at least two road widths apart.
  const float width = std::hypot(static_cast<float>(main[0].points[8].x - main[0].points[0].x),
                                 static_cast<float>(main[0].points[8].z - main[0].points[0].z));
  for (int i = 0; i < n; ++i)
    for (int j = i + 11; j < n && j - i < n - 10; ++j) {
      const float d = std::hypot(static_cast<float>(centre(i).x - centre(j).x), static_cast<float>(centre(i).z - centre(j).z));
      ASSERT_GT(d, 2 * width) << i << " and " << j;
    }
  // The turn back into the notch: some sections turn against the loop.
  int against = 0;
  for (int i = 0; i < n; ++i) {
    const float ax = static_cast<float>(centre(i).x - centre(i - 1).x), az = static_cast<float>(centre(i).z - centre(i - 1).z);
    const float bx = static_cast<float>(centre(i + 1).x - centre(i).x), bz = static_cast<float>(centre(i + 1).z - centre(i).z);
    against += (ax * bz - az * bx) * turned < -1.0f;
  }
  EXPECT_GE(against, 5);
}

}  // namespace
