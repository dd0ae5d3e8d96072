// The nitro speed stripes on the 854 x 480 layout, the high-speed field of view, the lens
// flare's colours and the camera bobbing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Random.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::RaceHarness;

class SpeedEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    player = h.AddRacer(0, 10);
    scene = h.scene();
    scene->InitSpeedEffectStrips();
    setRand(12345);  // the stripes' places and rings come from the general stream
  }
  int Active() const {
    int n = 0;
    for (int p : scene->m_stripeProgress) n += p != -2;
    return n;
  }
  RaceHarness h;
  CCar* player = nullptr;
  Scene* scene = nullptr;
};

TEST_F(SpeedEffects, TheRingsAndQuadsOfTheScreen) {
  EXPECT_EQ(scene->m_stripeRingHalfW[0], 106);
  EXPECT_EQ(scene->m_stripeRingHalfH[0], 60);
  EXPECT_EQ(scene->m_stripeRingHalfW[31], 427);
  EXPECT_EQ(scene->m_stripeRingHalfH[31], 240);
  EXPECT_EQ(scene->m_activeStripes, 0);
  EXPECT_EQ(Active(), 0);
  // Stripe 0 points right: its inner corner at angle 0 on ring 0 lies on the ring's right
  // side, 40 pixels above the centre line; the outer one on ring 0 + 50 (held to 31).
  const int16_t* q = scene->m_stripeQuads[0][0];
  EXPECT_EQ(q[6], 427 + 106);
  EXPECT_EQ(q[7], 240 - 40);
  EXPECT_EQ(q[4], 427 + 427);
  EXPECT_EQ(q[5], 240 - 40);
  // A quarter turn up (stripe 16, angle pi / 2): the ring's top side, 40 higher.
  short x = 0, y = 0;
  scene->GetIntersectionWithRectangle(0, 3.14159265f / 2, x, y);
  EXPECT_EQ(x, 427);
  EXPECT_EQ(y, 240 - 60 - 40);
  scene->GetIntersectionWithRectangle(0, 2.0f, x, y);  // 427 + 60 tan(pi / 2 - 2)
  EXPECT_EQ(x, 399);
  scene->GetIntersectionWithRectangle(0, 3.14159265f, x, y);
  EXPECT_EQ(x, 427 - 106);
  EXPECT_EQ(y, 240);
  scene->GetIntersectionWithRectangle(0, 3 * 3.14159265f / 2, x, y);
  EXPECT_EQ(x, 427);
  EXPECT_EQ(y, 240 + 60);
  // A stripe just born (-1) starts on the innermost ring; stripes past 79 have no quad.
  EXPECT_EQ(scene->GetBoostStripeCoords(5, -1, 10), scene->m_stripeQuads[5][0]);
  EXPECT_EQ(scene->GetBoostStripeCoords(80, 3, 10), nullptr);
}

TEST_F(SpeedEffects, WithoutNitroNoStripeStartsAndTheRunningOnesLeave) {
  scene->m_stripeProgress[7] = 20;
  scene->m_activeStripes = 1;
  player->m_nitroLevel = 0;
  player->m_driveSpeed = 130;
  scene->UpdateHighSpeedEffect();
  EXPECT_EQ(scene->m_stripeProgress[7], 22);
  EXPECT_EQ(Active(), 1);
  for (int i = 0; i < 5; ++i) scene->UpdateHighSpeedEffect();
  EXPECT_EQ(scene->m_stripeProgress[7], -2) << "past ring 30";
  EXPECT_EQ(scene->m_activeStripes, 0);
}

TEST_F(SpeedEffects, AtNitroLevelThreeAStripeMovesFiveRingsAStep) {
  scene->m_raceOver = 1;  // no new stripes
  scene->m_stripeProgress[3] = -1;
  scene->m_activeStripes = 1;
  player->m_nitroLevel = 3;
  scene->UpdateHighSpeedEffect();
  EXPECT_EQ(scene->m_stripeProgress[3], 4);
  scene->UpdateHighSpeedEffect();
  EXPECT_EQ(scene->m_stripeProgress[3], 9);
}

// Seven stripes at rest up to ten at top speed are kept running: each step tops the count
// up to ten, then moves them out and the outermost leave (about 8 stay at nitro level 1).
TEST_F(SpeedEffects, TenStripesRunAtFullSpeed) {
  player->m_nitroLevel = 1;
  player->m_driveSpeed = 0;
  scene->UpdateHighSpeedEffect();
  EXPECT_LE(scene->m_activeStripes, 7);
  EXPECT_GE(scene->m_activeStripes, 5);
  scene->InitSpeedEffectStrips();
  player->m_driveSpeed = static_cast<float>(player->m_maxSpeed);
  int sum = 0;
  for (int i = 0; i < 200; ++i) {
    int before[Scene::kSpeedStripes];
    std::copy(std::begin(scene->m_stripeProgress), std::end(scene->m_stripeProgress), before);
    scene->UpdateHighSpeedEffect();
    EXPECT_EQ(scene->m_activeStripes, Active());
    // Those that ran out this step were among the ten (with any born on the last rings,
    // which leave at once).
    int left = 0;
    for (int k = 0; k < Scene::kSpeedStripes; ++k) left += before[k] != -2 && scene->m_stripeProgress[k] == -2;
    EXPECT_LE(scene->m_activeStripes + left, 10) << i;
    EXPECT_GE(scene->m_activeStripes + left, 8) << i;
    sum += scene->m_activeStripes;
    for (int p : scene->m_stripeProgress) EXPECT_TRUE(p == -2 || (p >= 2 && p <= 30)) << p;
  }
  EXPECT_NEAR(sum / 200.0, 8.3, 0.8);
}

TEST_F(SpeedEffects, TheViewWidensAboveTheStartSpeedWhileRacing) {
  player->m_driveSpeed = 100;  // well above 1 % of the top speed
  scene->UpdateHighSpeedEffect();
  EXPECT_FLOAT_EQ(scene->m_highSpeedFov, 10.0f);
  player->m_driveSpeed = 0;
  scene->UpdateHighSpeedEffect();
  EXPECT_FLOAT_EQ(scene->m_highSpeedFov, 0.0f);
  player->m_driveSpeed = 100;
  scene->m_raceOver = 1;
  scene->UpdateHighSpeedEffect();
  EXPECT_FLOAT_EQ(scene->m_highSpeedFov, 0.0f) << "not after the finish";
}

TEST(LensFlare, TheColoursAlphaIsScaledByHalfThePercent) {
  EXPECT_EQ(GetLensFlareColor(2, 100).a, 64);
  EXPECT_EQ(GetLensFlareColor(2, 100).r, 204);
  EXPECT_EQ(GetLensFlareColor(0, 100).a, 127);
  EXPECT_EQ(GetLensFlareColor(11, 50).a, 25);
  EXPECT_EQ(GetLensFlareColor(12, 200).b, 230);
  EXPECT_EQ(GetLensFlareColor(13, 100).a, 0) << "no thirteenth colour";
}

TEST_F(SpeedEffects, TheCameraBobsOnlyAtSpeed) {
  CGameCamera* camera = h.camera();
  player->m_driveSpeed = 0;
  camera->m_bob[0] = camera->m_bob[1] = 2;
  scene->UpdateCameraBobbing();
  EXPECT_EQ(camera->m_bob[0], 0);
  EXPECT_EQ(camera->m_bob[1], 0);
  player->m_driveSpeed = 100;
  for (int i = 0; i < 50; ++i) {
    const int before = camera->m_bob[0];
    scene->UpdateCameraBobbing();
    const int after = camera->m_bob[0];
    EXPECT_TRUE(after != 0 && std::abs(after) <= 3) << after;
    if (before > 1) {
      EXPECT_EQ(after, before - 1);
    } else if (before < -1) {
      EXPECT_EQ(after, before + 1);
    }
  }
}

}  // namespace
