// The chase views, the scripted moves and the shake, on the race harness with the player's
// car (its record's chase values set here).
#include <gtest/gtest.h>

#include <cmath>

#include "CFG.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/GameCameras/CameraCarValues.h"
#include "Lib3D/Lib3D.h"
#include "Physics/FixedMath.h"
#include "support/CameraHarness.h"

namespace {

using kvtest::CameraHarness;
using namespace camera_car;

constexpr int kDistance = 400, kHeight = 120;

// Distance on the ground plane; the height difference is left out so that the camera's height does
// not count.
int Ground(const Vector4s& a, const Vector4s& b) { return Vector2s(a.x - b.x, a.z - b.z).Length(); }
// Signed distance along the car's heading, negative behind it. The heading is fixed point with
// 4096 for one, so the shift by 12 brings the dot product back to world units: 400 behind gives
// -400 * 4096 >> 12 = -400.
int Ahead(const CCar& car, const Vector4s& p) {
  return ((p.x - car.m_pos.x) * car.m_forward.x + (p.z - car.m_pos.z) * car.m_forward.z) >> 12;
}

// Gives the player's car known chase values for both views, the second set twice the first, and
// starts each test in view 5 at the reference field of view, where the distance is used unscaled.
class Chase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(c.Ready());
    CCar& car = *c.car;
    car.m_camera[kView5Distance] = kDistance;
    car.m_camera[kView5Height] = kHeight;
    car.m_camera[kView6Distance] = 2 * kDistance;
    car.m_camera[kView6Height] = 2 * kHeight;
    g_pLib3D->SetFOV(48.0f, g_pLib3D->GetAspectRatio());
    c.camera->SetView(5);
  }
  // A fresh chase (no averaging with the last one) at the field of view.
  int DistanceAt(float fov) {
    g_pLib3D->SetFOV(fov, g_pLib3D->GetAspectRatio());
    c.camera->m_chaseView = -1;
    c.Update();
    return c.camera->m_chaseDist;
  }
  CameraHarness c;
  CGameCamera& cam() { return *c.camera; }
};

TEST_F(Chase, TheDistanceKeepsTheCarsSizeAtEveryFieldOfView) {
  EXPECT_NEAR(DistanceAt(48.0f), kDistance, 1) << "the reference field of view";
  const int wider = DistanceAt(60.0f), widest = DistanceAt(72.0f);
  EXPECT_LT(wider, kDistance - 50);
  EXPECT_LT(widest, wider);
  const float f48 = 48.0f * 3.1415f / 180.0f, f60 = 60.0f * 3.1415f / 180.0f;
  // The distance scales with the tangent of the whole angle, not half of it: 400 * tan 48 / tan 60
  // is about 256. The same shortened pi is used on both angles.
  EXPECT_NEAR(wider, std::tan(f48) * kDistance / std::tan(f60), 1.0);
  // Standing still the camera is the distance behind along the car's heading, the view
  // height above, and looks 600 ahead.
  DistanceAt(48.0f);
  const CCar& car = *c.car;
  EXPECT_NEAR(Ahead(car, cam().m_pos), -cam().m_chaseDist, 2);
  // Together with the check above this rules out a sideways offset: the full ground distance is no
  // longer than the part behind the car.
  EXPECT_LE(Ground(cam().m_pos, car.m_pos), cam().m_chaseDist + 2);
  EXPECT_EQ(cam().m_pos.y, car.m_pos.y + kHeight);
  EXPECT_NEAR(Ahead(car, cam().m_target), 600, 2);
  // View 6 uses the second set and looks 7000 ahead.
  cam().SetView(6);
  c.Update();
  EXPECT_NEAR(cam().m_chaseDist, 2 * kDistance, 1);
  EXPECT_EQ(cam().m_pos.y, car.m_pos.y + 2 * kHeight);
  EXPECT_NEAR(Ahead(car, cam().m_target), 7000, 4);
}

TEST_F(Chase, ZoomScalesDistanceAndAdvanceAndZeroLooksDownFromAbove) {
  const CCar& car = *c.car;
  c.Updates(3);
  const int full = Ground(cam().m_pos, car.m_pos);
  // The arguments are pitch, yaw, steps and zoom percent. One step is complete after one update,
  // so 50 halves both the distance and the 600 look-ahead, to 300.
  cam().SetCameraMovementPY(0, 0, 1, 50);
  c.Update();
  EXPECT_EQ(cam().m_moveZoom[CGameCamera::kMoveCurrent], 50.0f);
  EXPECT_NEAR(Ground(cam().m_pos, car.m_pos), full / 2, 2);
  EXPECT_NEAR(Ahead(car, cam().m_target), 300, 2);
  // Straight above by the view height (higher than the car's dome), looking down at it.
  c.car->m_camera[kView5Height] = 300;
  cam().SetCameraMovementPY(0, 0, 1, 0);
  c.Update();
  EXPECT_EQ(cam().m_pos, car.m_pos + Vector4s(0, 300, 0));
  EXPECT_EQ(cam().m_target, car.m_pos);
}

TEST_F(Chase, APitchMoveHoldsUntilAMoveBackToZeroEndsIdle) {
  // A full turn is 2048 units, so 30 degrees is 61440 / 360 = 170 after truncation.
  const int pitch30 = 30 * 2048 / 360;
  cam().SetCameraMovementPY(pitch30, 0, 10, 100);
  c.Updates(10);
  EXPECT_EQ(cam().m_movePitch[CGameCamera::kMoveCurrent], static_cast<float>(pitch30));
  c.Updates(20);
  EXPECT_EQ(cam().m_movePitch[CGameCamera::kMoveTarget], static_cast<float>(pitch30)) << "held";
  EXPECT_EQ(cam().m_rot[0], pitch30);
  // A target of -1 marks a channel as idle, which is different from holding at 0.
  EXPECT_EQ(cam().m_moveYaw[CGameCamera::kMoveTarget], -1.0f) << "a yaw move to 0 from 0 is idle at once";

  cam().SetCameraMovementPY(0, 0, 10, 100);
  c.Updates(9);
  EXPECT_GT(cam().m_rot[0], 0);
  c.Update();
  EXPECT_EQ(cam().m_rot[0], 0) << "arrived in 10";
  // Arrival and going idle are two separate updates: the tenth reaches 0, and the next one clears
  // the move and hands the pitch back to the road.
  c.Update();
  EXPECT_EQ(cam().m_movePitch[CGameCamera::kMoveStart], -1.0f);
  EXPECT_EQ(cam().m_movePitch[CGameCamera::kMoveTarget], -1.0f);
  EXPECT_EQ(cam().m_rot[0], cam().m_roadPitch) << "the road pitch in charge again";
}

TEST_F(Chase, ZeroStepsAreLoggedAndArriveAtTheNextUpdate) {
  kvtest::LogCapture log;
  cam().SetCameraMovementPY(100, -40, 0, 80);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/GameCameras/CGameCamera: SetCameraMovementPY: 838"), 1);
  cam().UpdateCameraMovement();
  EXPECT_EQ(cam().m_movePitch[CGameCamera::kMoveCurrent], 100.0f);
  EXPECT_EQ(cam().m_moveYaw[CGameCamera::kMoveCurrent], -40.0f);
  EXPECT_EQ(cam().m_moveZoom[CGameCamera::kMoveCurrent], 80.0f);
  // A negative count arrives at the next update too instead of moving away for ever.
  cam().SetCameraMovementPY(0, 0, -5, 100);
  cam().UpdateCameraMovement();
  EXPECT_EQ(cam().m_movePitch[CGameCamera::kMoveCurrent], 0.0f);
  EXPECT_EQ(cam().m_moveYaw[CGameCamera::kMoveCurrent], 0.0f);
  EXPECT_EQ(cam().m_moveZoom[CGameCamera::kMoveCurrent], 100.0f);
  // The values arrived at are neutral (pitch 0, yaw 0, zoom 100), so one further update sets the
  // channels idle.
  cam().UpdateCameraMovement();
  EXPECT_EQ(cam().m_movePitch[CGameCamera::kMoveTarget], -1.0f) << "idle at the neutral values";
  EXPECT_EQ(cam().m_moveZoom[CGameCamera::kMoveTarget], -1.0f);
}

// Half a turn is 1024 units. From 500, a previous 1524 is exactly that far away and stays, while
// 1525 is one too many and becomes 1525 - 2048 = -523. Only the previous angle is rewritten, so
// that averaging the two takes the short way round.
TEST_F(Chase, ConstrainAgleBringsThePreviousAngleWithinHalfATurn) {
  struct Case {
    int current, previous, expected;
  } cases[] = {{10, 2040, -8}, {2040, 10, 2058}, {500, 1524, 1524}, {500, 1525, -523}, {1000, 0, 0}, {0, -1025, 1023}};
  for (const Case& k : cases) {
    int current = k.current, previous = k.previous;
    CGameCamera::ConstrainAgle(current, previous);
    EXPECT_EQ(previous, k.expected) << k.current << " " << k.previous;
    EXPECT_EQ(current, k.current);
  }
}

TEST_F(Chase, ShakeRampsHoldAndEndBelowThree) {
  CCar* car = c.car;
  Vector4s angles, offset;
  // Calls the shake directly, so each pass is exactly one ramp step.
  const auto Run = [&](int n) {
    for (int i = 0; i < n; ++i) cam().UpdateShake(car, angles, offset);
  };
  cam().SetShake(100.0f, 10);
  Run(9);
  EXPECT_FLOAT_EQ(cam().m_shakeAmp, 90.0f);
  Run(1);
  EXPECT_FLOAT_EQ(cam().m_shakeAmp, 100.0f);
  Run(20);
  EXPECT_FLOAT_EQ(cam().m_shakeAmp, 100.0f) << "held";
  // Falling from 100 in 30 steps leaves about 3.33 after 29, still above the switch-off level of
  // 3.
  cam().SetShake(0.0f, 30);
  Run(29);
  EXPECT_GT(cam().m_shakeAmp, 3.0f);
  Run(1);
  EXPECT_EQ(cam().m_shakeAmp, 0.0f);
  // The ramp climbs by 0.25 a step and reaches 2.25 undisturbed, so the limit of 3 is applied when
  // a ramp ends and not on the way.
  cam().SetShake(2.5f, 10);
  Run(9);
  EXPECT_NEAR(cam().m_shakeAmp, 2.25f, 1e-4);
  Run(1);
  EXPECT_EQ(cam().m_shakeAmp, 0.0f) << "a ramp that ends at 3.0 or less switches off";
  // A single step takes effect inside SetShake, with no update needed.
  cam().SetShake(5.0f, 1);
  EXPECT_EQ(cam().m_shakeAmp, 5.0f);
  EXPECT_EQ(cam().m_shakeStepsLeft, 0);
  // Nothing for a car that is not a racing car.
  c.h.AddTraffic(1, CameraHarness::kStartSection + 4);
  cam().SetShake(50.0f, 10);
  // Traffic is turned away before the ramp advances, so all 10 steps are still left.
  cam().UpdateShake(&c.h.Traffic(0), angles, offset);
  EXPECT_EQ(cam().m_shakeStepsLeft, 10);
}

TEST_F(Chase, AirborneCarsShakeNoPositionButStillTheImpactAngles) {
  CCar& car = *c.car;
  car.m_camera[kImpactPitchLimit] = 40;
  car.m_camera[kImpactYawLimit] = 30;
  cam().SetShake(5000.0f, 1);
  int moved = 0, moving = 0;
  for (int step = 0; step < 20; ++step) {
    // Changing the frame count gives each pass another seed; with a fixed one the same offset
    // could repeat and the count would say little.
    car.m_raceTime.frames = step;  // the sequence's seed
    c.Update();
    moved += cam().m_shakeOffset != Vector4s();
  }
  EXPECT_GT(moved, 10) << "a strong shake moves the camera on the ground";

  car.m_flags |= CarFlag::kAirborne;
  car.m_impactCountdown = 18;
  for (int step = 0; step < 20; ++step) {
    car.m_raceTime.frames = 100 + step;
    // Fresh vectors on each pass, so the limits are checked against this call's result alone and
    // not a running sum.
    Vector4s angles(0, 0, 0), offset;
    cam().UpdateShake(&car, angles, offset);
    EXPECT_EQ(offset, Vector4s()) << step;
    EXPECT_LE(std::abs(angles.x), 40);
    EXPECT_LE(std::abs(angles.y), 30);
    moving += angles.x != 0 || angles.y != 0;
    c.Update();
    EXPECT_EQ(cam().m_shakeOffset, Vector4s()) << step;
  }
  EXPECT_GT(moving, 10) << "the impact shake goes on in the air";
}

TEST_F(Chase, TheDriftTiltsTheViewAndDrawsItBack) {
  CCar& car = *c.car;
  c.Updates(2);
  const int dist = cam().m_chaseDist;
  // A drift of 64 sets the tilt to -50 percent and puts the camera 64 units further back. The tilt
  // follows within the same update, both when the drift starts and when it ends.
  car.m_driftAngle = 64;
  c.Update();
  EXPECT_EQ(cam().m_tiltPercent, -50);
  EXPECT_NEAR(Ground(cam().m_pos, car.m_pos), dist + 64, 3);
  car.m_driftAngle = 0;
  c.Update();
  EXPECT_EQ(cam().m_tiltPercent, 0);
}

TEST(ChaseReversing, AtTheTopDriveSpeedTheViewTurnsHalfARoundAndThePitchFlips) {
  const content::TrackRoad steep = kvtest::roads::Steep(60, 0, 30.0f);
  CameraHarness c(&steep);
  ASSERT_TRUE(c.Ready());
  CCar& car = *c.car;
  car.m_camera[kView5Distance] = kDistance;
  c.camera->SetView(5);
  // The road pitch approaches the section's climb over several updates, so it gets time to settle
  // before it is compared.
  c.Updates(60);
  const int climb = CGameCamera::SignedPitch(car.GetSection().m_climb);
  // On a level section the climb and its negative are equal, and the flip could not be seen.
  ASSERT_NE(climb, 0);
  EXPECT_NEAR(c.camera->m_roadPitch, climb, 15);
  EXPECT_EQ(c.camera->m_side, 0);

  car.m_driveSpeed = -static_cast<float>(car.m_maxSpeed);
  c.Updates(60);
  ASSERT_NE(c.camera->m_side, 0);
  EXPECT_NEAR(c.camera->m_roadPitch, -climb, 15);
  // Adding 4096, two whole turns, keeps the sum from going negative before the remainder. With yaw
  // 100, side 1 gives 5220 and side -1 gives 3172; both leave 1124, the opposite heading.
  const int expected = (car.m_yaw + c.camera->m_side * 1024 + 4096) % 2048;
  EXPECT_EQ(c.camera->m_rot[1] % 2048, expected);
  // Without a top drive speed there is nothing to divide by: no turn, no fade.
  car.m_maxSpeed = 0;
  c.Updates(60);
  EXPECT_EQ(c.camera->m_rot[1] % 2048, car.m_yaw % 2048);
  EXPECT_NEAR(c.camera->m_roadPitch, climb, 15);
}

}  // namespace
