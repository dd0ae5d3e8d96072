// The race camera's view choice, its blends and its views other than the chase, on the race
// harness with the demo loop and the player's car (a harness car: its record values are set
// where a case needs them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/GameCameras/CameraCarValues.h"
#include "Physics/FixedMath.h"
#include "Scene/CGameObjectAnim.h"
#include "Scripting/CGameResource.h"
#include "support/CameraHarness.h"

namespace {

using kvtest::CameraHarness;

CGameSettings* Settings() { return CSingleton<CGameSettings>::GetInstance(); }

int Count(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

int Ground(const Vector4s& a, const Vector4s& b) { return Vector2s(a.x - b.x, a.z - b.z).Length(); }

// How far p lies ahead of the car along its heading.
int Ahead(const CCar& car, const Vector4s& p) {
  return ((p.x - car.m_pos.x) * car.m_forward.x + (p.z - car.m_pos.z) * car.m_forward.z) >> 12;
}

class CameraViews : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(c.Ready()); }
  CameraHarness c;
  CGameCamera& cam() { return *c.camera; }
};

TEST_F(CameraViews, ConstructionTakesTheProfilesViewAndIdleChannels) {
  Settings()->SetIngameCameraView(6);
  CGameCamera fresh;
  EXPECT_EQ(fresh.m_view, 6);
  EXPECT_EQ(fresh.m_baseView, 6);
  EXPECT_EQ(fresh.m_prevView, -1);
  EXPECT_EQ(fresh.m_chaseView, -1);
  EXPECT_EQ(fresh.m_fixedPointFovDistance, 200);
  for (float v : fresh.m_movePitch) EXPECT_EQ(v, -1.0f);
  EXPECT_EQ(fresh.m_moveZoom[CGameCamera::kMoveCurrent], 100.0f);
  EXPECT_EQ(fresh.m_moveZoom[CGameCamera::kMoveTarget], -1.0f);
}

TEST_F(CameraViews, RequestsStepThroughTheChaseAndInteriorViews) {
  struct Case {
    int view, request, expected;
  } cases[] = {
      {3, CGameCamera::kRequestNext, 4},     {3, CGameCamera::kRequestPrevious, 6},
      {6, CGameCamera::kRequestNext, 4},     {4, CGameCamera::kRequestPrevious, 6},
      {4, CGameCamera::kRequestNext, 5},     {5, CGameCamera::kRequestPrevious, 4},
      {5, 0, 5},                             {5, 1, 5},
  };
  for (const Case& k : cases) {
    cam().m_view = cam().m_prevView = k.view;
    cam().m_blendSteps = -1;
    c.Update(k.request);
    EXPECT_EQ(cam().m_view, k.expected) << k.view << " request " << k.request;
    const bool moved = k.expected != k.view;
    // The request starts a blend; the update already took its first step.
    EXPECT_EQ(cam().m_blendSteps, moved ? CGameCamera::kBlendUpdates - 1 : -1) << k.view << " request " << k.request;
  }
  // While a blend runs (0 counts as running) nothing is queued.
  for (int running : {0, 5}) {
    cam().m_view = cam().m_prevView = 5;
    cam().m_blendSteps = running;
    c.Update(CGameCamera::kRequestNext);
    EXPECT_EQ(cam().m_view, 5) << running;
    c.Update();
    EXPECT_EQ(cam().m_view, 5) << running;
  }
  // A replay ignores the player.
  cam().m_blendSteps = -1;
  c.h.game()->m_isReplay = 1;
  c.Update(CGameCamera::kRequestNext);
  EXPECT_EQ(cam().m_view, 5);
  c.h.game()->m_isReplay = 0;
}

TEST_F(CameraViews, SetViewKeepsThePlayersViewInTheProfile) {
  cam().SetView(4);
  EXPECT_EQ(cam().m_baseView, 4);
  EXPECT_EQ(Settings()->GetIngameCameraView(), 4);
  cam().SetView(3);
  EXPECT_EQ(cam().m_view, 3);
  EXPECT_EQ(cam().m_baseView, 4);
  c.h.game()->m_isReplay = 1;
  cam().SetView(6);
  EXPECT_EQ(cam().m_baseView, 6);
  EXPECT_EQ(Settings()->GetIngameCameraView(), 4) << "a replay never writes the profile";
  c.h.game()->m_isReplay = 0;
}

TEST_F(CameraViews, LeavingTheCrashViewBlendsAndRampsTheSlowMotionOutsideAReplay) {
  auto& log = c.h.scene()->log;
  const auto Ramps = [&] { return Count(log, "ChangeLogicalFPS(9,10)"); };
  cam().SetView(5);
  c.Updates(3);
  cam().SetView(2);
  c.Updates(3);
  EXPECT_EQ(Ramps(), 0);
  EXPECT_EQ(cam().m_blendSteps, -1) << "entering the crash view does not blend";

  // The displayed camera starts where the crash camera stood and reaches the chase in 10.
  const Vector4s crashOffset = cam().m_displayPos - c.car->m_pos;
  cam().SetView(5);
  EXPECT_EQ(Ramps(), 1);
  c.Update();
  EXPECT_EQ(cam().m_displayPos, c.car->m_pos + crashOffset);
  int last = Ground(cam().m_displayPos, cam().m_pos);
  for (int i = 1; i < CGameCamera::kBlendUpdates; ++i) {
    c.Update();
    const int gap = Ground(cam().m_displayPos, cam().m_pos);
    EXPECT_LT(gap, last) << i;
    EXPECT_GT(gap, 0) << i;
    last = gap;
  }
  c.Update();
  EXPECT_EQ(cam().m_displayPos, cam().m_pos);
  EXPECT_EQ(cam().m_blendSteps, -1);

  // In a replay the same change asks for no ramp.
  cam().SetView(2);
  c.h.game()->m_isReplay = 1;
  cam().SetView(5);
  c.h.game()->m_isReplay = 0;
  EXPECT_EQ(Ramps(), 1);

  // Back through RestoreBaseView: the blend still starts, no ramp.
  cam().SetView(2);
  c.Update();
  cam().RestoreBaseView();
  EXPECT_EQ(cam().m_view, 5);
  c.Update();
  EXPECT_EQ(cam().m_blendSteps, CGameCamera::kBlendUpdates - 1);
  EXPECT_EQ(Ramps(), 1);
}

TEST_F(CameraViews, RestoreBaseViewRepairsAProfileViewOutsideTheChaseAndInterior) {
  for (int stored : {0, 1, 2, 3, 7, 9, -1, 4, 5, 6}) {
    Settings()->SetIngameCameraView(stored);
    cam().m_baseView = 6;
    cam().m_view = 0;
    cam().RestoreBaseView();
    const bool valid = stored >= 4 && stored <= 6;
    EXPECT_EQ(Settings()->GetIngameCameraView(), valid ? stored : 5) << stored;
    EXPECT_EQ(cam().m_baseView, valid ? 6 : 5) << stored;
    EXPECT_EQ(cam().m_view, cam().m_baseView) << stored;
  }
}

TEST_F(CameraViews, SkipIntroActsOnlyInTheIntro) {
  auto& log = c.h.scene()->log;
  log.clear();
  Scene* scene = c.h.scene();
  scene->m_startCountdown = 40;
  cam().SetShake(100.0f, 1);
  for (int view : {1, 2, 3, 4, 5, 6, 7}) {
    cam().m_view = view;
    cam().SkipIntro();
  }
  EXPECT_EQ(scene->m_startCountdown, 40);
  EXPECT_EQ(cam().m_shakeAmp, 100.0f);
  EXPECT_EQ(cam().m_noBlendSteps, 0);
  EXPECT_TRUE(log.empty());

  cam().m_view = 0;
  cam().m_animating = true;
  c.h.sounds().Clear();
  cam().SkipIntro();
  EXPECT_EQ(scene->m_startCountdown, 1);
  EXPECT_EQ(cam().m_shakeAmp, 0.0f);
  EXPECT_EQ(cam().m_noBlendSteps, 25);
  EXPECT_FALSE(cam().m_animating);
  EXPECT_EQ(log, (kvtest::SceneCallLog{"SetFade(-1,0,5)", "ResetCarsQuadrant()"}));
  EXPECT_EQ(c.h.sounds().Count("stopAllPool"), 1);
  EXPECT_EQ(c.h.Started(150), 0) << "no cut-scene to end";
  EXPECT_EQ(cam().m_view, 0) << "the driver gives the player's view back";
}

TEST_F(CameraViews, SkipIntroEndsAPlayingCutScene) {
  CGameObjectAnim anim;
  anim.m_frameCount = 30;
  anim.m_crtFrame = 4;
  anim.m_lookAtCar = 0;
  c.h.scene()->m_cutscene = &anim;
  cam().m_view = 0;
  cam().SkipIntro();
  EXPECT_EQ(c.h.scene()->m_cutscene, nullptr);
  EXPECT_EQ(anim.m_crtFrame, 0) << "run to its end, then reset";
  EXPECT_EQ(anim.m_lookAtCar, -1);
  EXPECT_EQ(c.h.Started(150), 1);
}

TEST_F(CameraViews, IntroGlidesInFrontThenSwingsBehindThenStays) {
  CCar& car = *c.car;
  car.m_camera[camera_car::kChaseHeightOffset] = 10;
  car.m_camera[camera_car::kChaseDistanceOffset] = 20;
  car.m_extentMax = Vector4s();  // a dome of r alone, which the glide stays out of
  cam().SetView(0);
  cam().m_side = 1;
  std::vector<Vector4s> pos, target;
  std::vector<int> yaw;
  for (int i = 0; i < 80; ++i) {
    c.Update();
    pos.push_back(cam().m_pos);
    target.push_back(cam().m_target);
    yaw.push_back(cam().m_rot[1]);
  }
  const Vector4s F = CGameCamera::Forward(car.m_pitch, car.m_roll, car.m_yaw);
  // Update 0: 1500 ahead, 145 + 10 up; the target 5000 behind at the car's height.
  const Vector4s at0 = CGameCamera::Along(car.m_pos, F, 1500);
  EXPECT_EQ(pos[0], Vector4s(at0.x, car.m_pos.y + 155, at0.z));
  const Vector4s back = CGameCamera::Along(car.m_pos, F, -5000);
  EXPECT_EQ(target[0], Vector4s(back.x, car.m_pos.y, back.z));
  // Update 16 ends the glide d + 150 ahead, 70 + 10 up.
  const Vector4s at16 = CGameCamera::Along(car.m_pos, F, 170);
  EXPECT_EQ(pos[16], Vector4s(at16.x, car.m_pos.y + 80, at16.z));
  for (int i = 0; i <= 16; ++i) {
    EXPECT_GT(Ahead(car, pos[i]), 0) << i;
    EXPECT_LT(Ahead(car, target[i]), 0) << i;
    EXPECT_EQ(yaw[i], car.m_yaw) << i;
  }
  // Updates 17 to 69 swing round: the yaw moves every update and the camera ends behind.
  for (int i = 17; i <= 69; ++i) EXPECT_NE(yaw[i], yaw[i - 1]) << i;
  EXPECT_LT(Ahead(car, pos[69]), 0);
  EXPECT_GT(Ahead(car, target[69]), 0);
  EXPECT_EQ(yaw[69], (car.m_yaw + 1024 - static_cast<int>(53.0f / 50.0f * 1024.0f)) & 2047);
  // Then still.
  for (int i = 70; i < 80; ++i) {
    EXPECT_EQ(pos[i], pos[69]) << i;
    EXPECT_EQ(target[i], target[69]) << i;
  }
  EXPECT_EQ(cam().m_introStep, 80);
}

TEST_F(CameraViews, CrashViewWatchesTheCarOrTheMidpointWithItsPartner) {
  cam().m_chaseView = 5;
  const Vector4s P = c.car->m_pos;
  cam().UpdateCamera_Crash(false, c.car);
  EXPECT_EQ(cam().m_pos, P + Vector4s(300, 300, 500));
  EXPECT_EQ(cam().m_target, P);
  EXPECT_EQ(cam().m_chaseView, -1) << "a chase view starts afresh after it";

  CCar* other = c.h.AddRacer(1, CameraHarness::kStartSection + 3);
  other->m_displayPosInt = other->m_pos + Vector4s(11, 0, -7);
  c.car->m_contactCar = other;
  cam().UpdateCamera_Crash(false, c.car);
  EXPECT_EQ(cam().m_target, (P + other->m_pos) / 2);
  // The frame's call takes both display positions.
  c.car->m_displayPosInt = P + Vector4s(40, 0, 0);
  cam().UpdateCamera_Crash(true, c.car);
  EXPECT_EQ(cam().m_target, (c.car->m_displayPosInt + other->m_displayPosInt) / 2);
  EXPECT_EQ(cam().m_pos, c.car->m_displayPosInt + Vector4s(300, 300, 500));

  // Through the update: the same target, the camera above the car.
  c.car->m_displayPosInt = P;
  cam().SetView(2);
  c.Update();
  EXPECT_EQ(cam().m_target, (P + other->m_pos) / 2);
  EXPECT_GE(cam().m_pos.y, P.y + 300);
}

TEST_F(CameraViews, RoadsidePointWaitsAheadAndMovesOnPast3499UnitsAfter50Updates) {
  const RoadStruct& road = *c.road();
  cam().SetView(3);
  c.Update();
  const Vector4s first = cam().m_fixedPoint;
  EXPECT_GT(Ground(first, c.car->m_pos), 3000);
  EXPECT_LT(Ground(first, c.car->m_pos), 3400) << "the first candidate past 3000";
  EXPECT_GT(Ahead(*c.car, first), 2500);
  EXPECT_GE(cam().m_fixedPointFovDistance, 200);
  EXPECT_LE(cam().m_fixedPointFovDistance, 350);
  EXPECT_EQ(cam().m_pos, first);
  EXPECT_EQ(cam().m_target, c.car->m_pos + Vector4s(0, 50, 0));

  // Past the point by more than 3499 but inside the cooldown: it stays.
  int section = CameraHarness::kStartSection;
  c.Updates(10);
  while (Ground(first, c.car->m_pos) <= 3499 || Ahead(*c.car, first) > 0) {
    section = road.GetNextSectionIndex(section, 1);
    c.PlaceCar(section);
  }
  c.Update();
  EXPECT_EQ(cam().m_fixedPoint, first) << "the cooldown holds it";
  int updates = 12;
  while (cam().m_fixedPoint == first && updates < 60) {
    c.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 50);
  EXPECT_GT(Ground(cam().m_fixedPoint, c.car->m_pos), 3000);
  EXPECT_GT(Ahead(*c.car, cam().m_fixedPoint), 0);
}

TEST_F(CameraViews, RoadsideWaypointsReplaceThePointAndTheTarget) {
  WAYPOINT at = {}, look = {};
  at.position[0] = -100.0f, at.position[1] = 200.0f, at.position[2] = 300.0f;
  look.position[0] = 5.5f, look.position[1] = -6.5f, look.position[2] = 7.0f;
  cam().m_fixedPosWaypoint = &at;
  cam().m_fixedTargetWaypoint = &look;
  cam().SetView(3);
  c.Update();
  EXPECT_EQ(cam().m_pos.x, 100);
  EXPECT_EQ(cam().m_pos.z, 200);
  EXPECT_EQ(cam().m_target, Vector4s(-5, 7, -6));
  cam().m_fixedPosWaypoint = cam().m_fixedTargetWaypoint = nullptr;
}

TEST(CameraRoadside, TheWalkEndsOnASmallClosedRoadAtItsFarthestPoint) {
  // A loop 12.5 m across: no point of it is 3000 units from the car.
  const content::TrackRoad small = kvtest::roads::Loop(16, 400.0f);
  CameraHarness c(&small);
  ASSERT_TRUE(c.Ready());
  c.camera->SetView(3);
  c.Update();
  const int d = Ground(c.camera->m_fixedPoint, c.car->m_pos);
  EXPECT_GT(d, 600);
  EXPECT_LT(d, 3000);
  // The farthest point of one cross-point line (the one it walked, 2 to 6).
  bool farthestOfALine = false;
  for (int k = 2; k <= 6; ++k) {
    int farthest = 0;
    for (int s = 0; s < c.road()->m_sectionCount; ++s)
      farthest = std::max(farthest, Ground(c.road()->GetSection(s).m_points[k], c.car->m_pos));
    farthestOfALine = farthestOfALine || std::abs(farthest - d) <= 16;
  }
  EXPECT_TRUE(farthestOfALine) << d;
  EXPECT_EQ(c.camera->m_fixedPointCooldown, 49);
}

TEST_F(CameraViews, InteriorLooksAlongTheCarFromItsEye) {
  CCar& car = *c.car;
  car.m_camera[camera_car::kInteriorEye] = 55;
  cam().SetView(4);
  c.Update();
  const Vector4s F = CGameCamera::Forward(cam().m_rot[0], cam().m_rot[2], cam().m_rot[1]);
  EXPECT_EQ(cam().m_pos, car.m_pos + Vector4s(0, 55, 0));
  EXPECT_EQ(cam().m_target, CGameCamera::Along(car.m_pos, F, 10000));

  // Backing up at the top drive speed looks back half a turn, 150 behind and 60 higher.
  car.m_maxSpeed = 100;
  car.m_driveSpeed = -60.0f;
  cam().m_side = 0;
  c.Update();
  ASSERT_NE(cam().m_side, 0);
  EXPECT_EQ(cam().m_rot[1], (car.m_yaw + cam().m_side * 1024 + 2048) % 2048);
  EXPECT_EQ(cam().m_pos.y, car.m_pos.y + 55 + 60);
  EXPECT_NEAR(Ground(cam().m_pos, car.m_pos), 150, 1);

  // A car without a top drive speed gets no look-back (nothing to divide by).
  car.m_maxSpeed = 0;
  c.Update();
  EXPECT_EQ(cam().m_pos, car.m_pos + Vector4s(0, 55, 0));
}

TEST_F(CameraViews, TheDomeLiftsACameraOnlyInsideItsRadius) {
  CCar& car = *c.car;
  // View 7 leaves the camera where it is, so only the dome moves it.
  cam().m_view = cam().m_prevView = 7;
  cam().m_rot[0] = 0;
  const Vector4s P = car.m_pos;
  const Vector4s& box = car.m_extentMax;
  const int L = Lib3D_NameSpace::ISqrt(static_cast<unsigned>(box.x * box.x + box.z * box.z));
  const int R = 4 * L / 3 + 65;
  cam().m_pos = P + Vector4s(40, 10, 0);
  c.Update();
  const int Q = 40 * 40;
  EXPECT_EQ(cam().m_pos.y, P.y + ((65 + 3 * box.y / 2) * (R - Q / R)) / R);
  EXPECT_GT(cam().m_pos.y, P.y + 100);
  // Outside the radius the dome lies below the car: nothing changes.
  cam().m_pos = P + Vector4s(R + 5, 10, 0);
  c.Update();
  EXPECT_EQ(cam().m_pos.y, P.y + 10);
  // A car that is not a racing car holds the pitch within 64 above its own instead.
  c.h.AddTraffic(1, CameraHarness::kStartSection + 2);
  CTrafficCar& traffic = c.h.Traffic(0);
  cam().m_pos = traffic.m_pos + Vector4s(40, 10, 0);
  cam().m_rot[0] = 300;
  cam().Update(false, c.road(), &traffic, 0, 0, 0, 0);
  EXPECT_EQ(cam().m_pos.y, traffic.m_pos.y + 10);
  EXPECT_EQ(cam().m_rot[0], traffic.GetCarRotation3d().x + 64);
  cam().m_rot[0] = -20;
  cam().Update(false, c.road(), &traffic, 0, 0, 0, 0);
  EXPECT_EQ(cam().m_rot[0], traffic.GetCarRotation3d().x);
}

TEST_F(CameraViews, MovingTowardsASectionNeedsAMove) {
  const RoadStruct& road = *c.road();
  // A section where the road runs across both axes (in a corner).
  int s = 0;
  Vector4s along;
  for (; s < road.m_mainSectionCount - 1; ++s) {
    along = road.GetSection(s + 1).Centre() - road.GetSection(s).Centre();
    if (std::abs(along.x) > 150 && std::abs(along.z) > 150) break;
  }
  ASSERT_LT(s, road.m_mainSectionCount - 1);
  const Vector4s centre = road.GetSection(s).Centre();
  cam().m_prevPos = cam().m_pos = centre;
  EXPECT_EQ(cam().IsCameraMovingTowardsSection(s), 0) << "no move";
  cam().m_pos = centre + along / 8;
  const int forward = cam().IsCameraMovingTowardsSection(s);
  cam().m_pos = centre - along / 8;
  const int backward = cam().IsCameraMovingTowardsSection(s);
  EXPECT_NE(forward, backward);
  EXPECT_EQ(cam().IsCameraMovingTowardsSection(-1), 0);
  EXPECT_EQ(cam().IsCameraMovingTowardsSection(road.m_sectionCount), 0);
}

TEST_F(CameraViews, ACutSceneDrivesTheCameraAndHoldsTheCountdown) {
  Scene* scene = c.h.scene();
  CGameObjectAnim anim;
  anim.m_frameCount = 3;
  scene->m_cutscene = &anim;
  scene->m_startCountdown = 3;
  cam().SetView(0);
  cam().SetPosition(Vector3d(-100.0f, 200.0f, 30.0f));
  cam().SetLookAt(Vector3d(-400.0f, 500.0f, 6.0f));
  c.Update();
  EXPECT_TRUE(cam().m_animating);
  EXPECT_EQ(scene->m_startCountdown, 5);
  EXPECT_EQ(anim.m_crtFrame, 1);
  EXPECT_EQ(cam().m_animRenderPos[0], -100.0f);
  EXPECT_EQ(cam().m_animRenderPos[1], 200.0f);
  EXPECT_EQ(cam().m_pos, Vector4s(100, 30, 200));
  // A frame's call places the camera without advancing the cut-scene.
  c.Update(0, true);
  EXPECT_EQ(anim.m_crtFrame, 1);
  // The car it names is looked at; a name outside the car list is ignored.
  anim.m_lookAtCar = 0;
  c.Update(0, true);
  EXPECT_EQ(cam().m_animRenderTarget[0], static_cast<float>(-c.car->m_pos.x));
  anim.m_lookAtCar = 12;
  c.Update(0, true);
  EXPECT_EQ(cam().m_animRenderTarget[0], -400.0f);
  // Its last frame places the camera once more, then the intro is skipped.
  c.Update();
  c.Update();
  EXPECT_EQ(scene->m_cutscene, nullptr);
  EXPECT_EQ(scene->m_startCountdown, 1);
  EXPECT_TRUE(cam().m_animating) << "placed by the last frame";
  c.Update();
  EXPECT_FALSE(cam().m_animating);
}

}  // namespace
