// The scene's camera driver: the view it chooses, the roll of the up vector, the field of
// view, the replayed camera and what it records, on the race harness over a Game whose
// recorder is a spy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CFG.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Replay/RaceRecorder.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CarSceneObject.h"
#include "Scripting/CGameResource.h"
#include "support/CameraHarness.h"

namespace {

using kvtest::CameraHarness;

// One RecordCamera call as the scene made it. kind tells the entries of a camera apart; a single
// value, such as the field of view (kind 3) or the view (kind 5), is read from x alone.
struct CameraRecord {
  int kind;
  float x, y, z;
};

// Works in both directions: the overrides note in call order what the scene records, and hand back
// to a replay whatever the test put into replayed, so no recorded race is needed.
class SpyRecorder : public RaceRecorder {
 public:
  void RecordCamera(int kind, float x, float y, float z) override { recorded.push_back({kind, x, y, z}); }
  // The range check keeps the index inside the six entries of replayed; any other kind yields a
  // default vector.
  Vector3d GetCamera(int kind) override { return kind >= 0 && kind < 6 ? replayed[kind] : Vector3d(); }
  Vector4s GetReplayPosition(int) override { return replayedCar; }
  void AddEventToFrame(int type, int value) override { events.push_back({type, value}); }
  std::vector<CameraRecord> recorded;
  std::vector<std::pair<int, int>> events;
  Vector3d replayed[6];
  Vector4s replayedCar;
};

// Recorder() returns a reference to the member, so the spy lives exactly as long as the game and
// the tests read the same object the scene writes to.
class SpyGame : public Game {
 public:
  SpyGame() : Game(const_cast<char*>("Droid"), 854, 480, 0, 0) {}
  RaceRecorder& Recorder() override { return spy; }
  SpyRecorder spy;
};

// A plain function, so that its address can be given to the harness, which then builds its game
// through it.
Game* MakeSpyGame() { return new SpyGame; }

class CameraDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(c.Ready());
    scene = c.h.scene();
    // The cast holds only because the harness c is built with MakeSpyGame; with another factory
    // the type would be wrong.
    game = static_cast<SpyGame*>(c.h.game());
    scene->m_startPhase = 6;  // racing
    g_pLib3D->SetFOV(48.0f, g_pLib3D->GetAspectRatio());
  }
  SpyRecorder& spy() { return game->spy; }
  // Reduces the records to their kinds in call order, so one comparison checks which entries were
  // recorded, how many and in what sequence.
  std::vector<int> RecordedKinds() const {
    std::vector<int> kinds;
    for (const CameraRecord& r : game->spy.recorded) kinds.push_back(r.kind);
    return kinds;
  }
  // Gives the game the shared pad manager and returns its pad 0, so the keys a test writes are
  // those the scene finds during UpdateCamera. The keys stay set until the test clears them.
  GamePad* Pad() {
    game->m_padManager = GamePadManager::GetInstance();
    return game->m_padManager->GetGamePad(0);
  }
  CameraHarness c{nullptr, &MakeSpyGame};
  Scene* scene = nullptr;
  SpyGame* game = nullptr;
};

// One race walked through in order: each step starts from the view and flags the last one left, so
// moving a block changes what the later ones prove.
TEST_F(CameraDriver, TheViewFollowsTheRace) {
  CGameCamera& cam = *c.camera;
  scene->m_startPhase = 0;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 0) << "before the countdown";
  scene->m_startPhase = 1;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 5) << "the player's view once it runs";
  // The keys of the frame ask for the next and the previous view.
  GamePad* pad = Pad();
  // 0x400 steps forward, from view 5 to 6, and 0x800 steps back, from 6 to 5.
  pad->m_keysPressed = 0x400;
  // Put back before each key press, so that the blend state left by the last view change has no
  // part in whether the key is taken.
  cam.m_blendSteps = -1;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 6);
  pad->m_keysPressed = 0x800;
  cam.m_blendSteps = -1;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 5);
  // Without this the previous-view key would still be down in the updates that follow and could
  // move the view away from 5.
  pad->m_keysPressed = 0;
  // The player's crash, unless a fade runs; another car's crash only when the player hit it.
  scene->m_slowMoCar = c.car;
  c.car->m_crashFrame = 3;
  scene->m_fadeSteps = 4;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 5);
  // The crash is unchanged and only the fade is gone, so the move from view 5 to 2 shows that the
  // fade alone held it back.
  scene->m_fadeSteps = 0;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 2);
  c.car->m_crashFrame = -1;
  CCar* other = c.h.AddRacer(1, CameraHarness::kStartSection + 4);
  other->m_flags |= CarFlag::kCrashed;
  scene->m_slowMoCar = other;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 5);
  // The contact car is the one thing that differs from the update before, which stayed in view 5
  // for the same crashed car.
  other->m_contactCar = c.car;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 2);
  // Ends the crash view's claim, so that the script's view below is tested on its own.
  scene->m_slowMoCar = nullptr;
  // A script keeps its view while the player's view is not restored.
  scene->m_cameraFollowsPlayerView = 0;
  cam.SetView(3);
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 3);
  scene->m_cameraFollowsPlayerView = 1;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 5);
  // The race's end.
  scene->m_raceOver = 1;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 3);
}

// Each update keeps seven tenths of the old roll and adds three tenths of the target: with target
// 0, 1000 becomes 700 and then 490. An angle of exactly zero skips the filter and takes the target
// whole.
TEST_F(CameraDriver, TheRollFilterRestartsAtExactlyZero) {
  scene->m_tiltRoll = 1000;
  scene->UpdateCamera(false);
  EXPECT_EQ(scene->m_cameraRoll, 1000) << "taken at once";
  // 0.00024414062 is 1 / 4096, so 4096 roll units make a quarter turn and 1000 units about 0.3835
  // radians.
  EXPECT_FLOAT_EQ(scene->m_cameraRollAngle, 1000 * 1.5707964f * 0.00024414062f);
  scene->m_tiltRoll = 0;
  scene->UpdateCamera(false);
  EXPECT_EQ(scene->m_cameraRoll, 700);
  scene->UpdateCamera(true);
  EXPECT_EQ(scene->m_cameraRoll, 490) << "per frame too";
  // Only the angle is zeroed while m_cameraRoll still holds 490, which shows that the restart
  // depends on the angle. A filtered step would give 0.7 * 490 + 0.3 * 200 = 403, not 200.
  scene->m_cameraRollAngle = 0.0f;
  scene->m_tiltRoll = 200;
  scene->UpdateCamera(false);
  EXPECT_EQ(scene->m_cameraRoll, 200);
}

TEST(CameraDriverBank, DrivingTheWrongWayFlipsTheRoadsBank) {
  // Declared before the harness, which is given its address, so that the road is destroyed after
  // it.
  const content::TrackRoad banked = kvtest::roads::Banked(40, 120.0f);
  CameraHarness c(&banked);
  ASSERT_TRUE(c.Ready());
  Scene* scene = c.h.scene();
  scene->m_startPhase = 6;
  // Takes the car's own roll out of the sum, so that the bank read below comes from the road
  // alone.
  c.car->m_targetAngles[1] = 0.0f;
  scene->UpdateCamera(false);
  EXPECT_EQ(scene->m_cameraBank, 0.0f) << "without the script's road bank";
  scene->m_cameraFollowsRoadBank = 1;
  scene->UpdateCamera(false);
  const float bank = scene->m_cameraBank;
  EXPECT_GT(std::fabs(bank), 0.05f);
  c.car->m_flags |= CarFlag::kWrongWay;
  scene->UpdateCamera(false);
  EXPECT_FLOAT_EQ(scene->m_cameraBank, -bank);
  // The reset clears the script's flag.
  scene->ResetCameraDriver();
  EXPECT_EQ(scene->m_cameraFollowsRoadBank, 0);
  // Two thirds of the car's roll target are added.
  scene->m_cameraBankSmoothed = 0.0f;
  // Two thirds of 30 is 20 units of 2048 to a turn, about 0.0614 radians. The wrong-way flag is
  // still set, yet the car's share keeps its sign; with the road's bank off, nothing else is
  // added.
  c.car->m_targetAngles[1] = 30.0f;
  scene->UpdateCamera(false);
  EXPECT_FLOAT_EQ(scene->m_cameraBank, 20.0f * 6.2831855f / 2048.0f);
  // Smoothing starts from the zero set above, so one update brings it three eighths of the way, to
  // about 0.023.
  EXPECT_FLOAT_EQ(scene->m_cameraBankSmoothed, scene->m_cameraBank * 3.0f * 0.125f);
}

TEST_F(CameraDriver, TheRoadsideZoomNarrowsOnlyBeyondItsDistance) {
  CGameCamera& cam = *c.camera;
  scene->m_fixedViewZoom = true;
  scene->m_cameraFollowsPlayerView = 0;
  // A point 100 units from the car: closer than the view's distance, the plain 48.
  WAYPOINT near = {};
  // Waypoints hold drawing coordinates, (-x, z, y) of the physics ones: hence the negated x, and
  // the height in the third element.
  near.position[0] = static_cast<float>(-(c.car->m_pos.x + 100));
  near.position[1] = static_cast<float>(c.car->m_pos.z);
  near.position[2] = static_cast<float>(c.car->m_pos.y + 200);
  // The camera keeps a pointer to this local, so it is cleared again before the test ends.
  cam.m_fixedPosWaypoint = &near;
  cam.SetView(3);
  scene->UpdateCamera(false);
  EXPECT_NEAR(scene->m_fov, 48.0f, 1e-3);
  EXPECT_NEAR(g_pLib3D->m_fov, 48.0f, 1e-3);
  // The view's own point, more than 3000 away: narrower, keeping the car's size.
  cam.m_fixedPosWaypoint = nullptr;
  cam.m_prevView = 5;
  scene->UpdateCamera(false);
  // The distance is measured on the ground plane, without the height, and cut to a whole number;
  // the expected angle must use the same value.
  const int d = Vector2s(c.car->m_pos.x - cam.m_displayPos.x, c.car->m_pos.z - cam.m_displayPos.z).Length();
  ASSERT_GT(d, 3000);
  // The tangent shrinks in proportion to the distance. At m_fixedPointFovDistance itself the
  // result would be 48 degrees; at twice that distance atan(1.1106 / 2) gives about 29.
  const float expected =
      std::atan(std::tan(48.0f * 0.017453292f) * static_cast<float>(cam.m_fixedPointFovDistance) / static_cast<float>(d)) *
      57.29578f;
  EXPECT_FLOAT_EQ(scene->m_fov, expected);
  EXPECT_LT(scene->m_fov, 10.0f);
  // Without the zoom the plain field of view.
  scene->m_fixedViewZoom = false;
  scene->UpdateCamera(false);
  EXPECT_EQ(scene->m_fov, 48.0f);
}

// A request is good for one update: it moves the field of view by at most its step and is then
// reset to -1. Afterwards the view goes back to 48 at its own rates, which differ by direction.
TEST_F(CameraDriver, AScriptRequestMovesOneStepThenTheViewReturnsAtItsRates) {
  scene->UpdateCamera(false);
  ASSERT_EQ(scene->m_fov, 48.0f);
  scene->m_fovOverride = 60.0f;
  scene->m_fovOverrideStep = 2.0f;
  scene->UpdateCamera(false);
  EXPECT_FLOAT_EQ(scene->m_fov, 50.0f);
  EXPECT_EQ(scene->m_fovOverride, -1.0f);
  // Back down by 0.8 an update, stopping at the target: from 48.4 only 0.4 is left, so it lands on
  // 48 and stays.
  for (float expected : {49.2f, 48.4f, 48.0f, 48.0f}) {
    scene->UpdateCamera(false);
    EXPECT_NEAR(scene->m_fov, expected, 1e-4);
  }
  scene->m_fovOverride = 40.0f;
  scene->UpdateCamera(false);
  EXPECT_FLOAT_EQ(scene->m_fov, 46.0f);
  // Back up by only 0.2 an update, a quarter of the rate downward.
  for (float expected : {46.2f, 46.4f, 46.6f}) {
    scene->UpdateCamera(false);
    EXPECT_NEAR(scene->m_fov, expected, 1e-4);
  }
  // Relative: added to the base target.
  scene->m_fovOverride = 3.0f;
  scene->m_fovOverrideAdds = true;
  // Large enough to arrive in a single update. From the current 46.6 an addition would give 49.6;
  // the expected 51 is 48 + 3, which shows the base target is used.
  scene->m_fovOverrideStep = 100.0f;
  scene->UpdateCamera(false);
  EXPECT_FLOAT_EQ(scene->m_fov, 51.0f);
}

TEST_F(CameraDriver, NitroWidensTheViewAtItsOwnRate) {
  scene->UpdateCamera(false);
  c.car->m_nitroLevel = 2;
  scene->UpdateCamera(false);
  EXPECT_FLOAT_EQ(scene->m_nitroFov, 0.5f);
  // The library gets the sum, 48 + 0.5, while the nitro part is kept apart from m_fov.
  EXPECT_FLOAT_EQ(g_pLib3D->m_fov, 48.5f);
  for (int i = 0; i < 30; ++i) scene->UpdateCamera(true);
  EXPECT_FLOAT_EQ(scene->m_nitroFov, CFG::Get(17));
  c.car->m_nitroLevel = 0;
  for (int i = 0; i < 30; ++i) scene->UpdateCamera(false);
  EXPECT_EQ(scene->m_nitroFov, 0.0f);
}

TEST_F(CameraDriver, AReplayShowsTheRecordedCameraExceptInTheIntro) {
  CGameCamera& cam = *c.camera;
  // The entries by kind: 0 is the eye, 1 the target, 2 the up vector, 3 the field of view and 5
  // the view, with single values in x.
  spy().replayed[0] = Vector3d(-1000.0f, 2000.0f, 300.5f);
  spy().replayed[1] = Vector3d(-1500.0f, 2600.0f, 100.0f);
  spy().replayed[2] = Vector3d(0.0f, 0.0f, 1.0f);
  spy().replayed[3] = Vector3d(55.0f, 0.0f, 0.0f);
  spy().replayed[5] = Vector3d(6.0f, 0.0f, 0.0f);
  game->m_isReplay = 1;
  cam.m_view = 5;
  scene->UpdateCamera(true);
  CCamera* render = g_pLib3D->m_camera;
  EXPECT_EQ(render->GetPosition().x, -1000.0f);
  EXPECT_EQ(render->GetPosition().z, 300.5f);
  EXPECT_EQ(render->GetTarget().y, 2600.0f);
  EXPECT_EQ(g_pLib3D->m_fov, 55.0f);
  // The game camera is set from the replay too, turned back from drawing to physics coordinates:
  // (-1000, 2000, 300.5) becomes (1000, 300, 2000), the fraction dropped.
  EXPECT_EQ(cam.m_pos, Vector4s(1000, 300, 2000));
  // The intro is worked out live from the replayed cars.
  scene->m_startPhase = 0;
  cam.m_view = 0;
  scene->UpdateCamera(false);
  EXPECT_EQ(cam.m_view, 0);
  EXPECT_NE(render->GetPosition().x, -1000.0f);
  // In the race the replay's base view is taken back.
  scene->m_startPhase = 6;
  cam.m_view = 5;
  cam.m_animating = true;  // a cut-scene: live too
  scene->UpdateCamera(false);
  // 6 is the value replayed as kind 5. It replaces the view 5 set above even though the
  // cut-scene's camera itself is live.
  EXPECT_EQ(cam.m_view, 6);
  EXPECT_EQ(cam.m_baseView, 6);
  game->m_isReplay = 0;
}

// Of the two kinds of call, only one records at a time: the step's at full speed and the frame's
// in slow motion. This keeps one camera for each picture shown, without duplicates.
TEST_F(CameraDriver, RecordingKeepsTheCameraPerStepOrPerFrameInSlowMotion) {
  game->m_isRecording = 1;
  scene->m_startCountdown = 0;
  scene->UpdateCamera(true);
  EXPECT_TRUE(spy().recorded.empty()) << "a frame's call records nothing at full speed";
  scene->UpdateCamera(false);
  EXPECT_EQ(RecordedKinds(), (std::vector<int>{0, 1, 2, 3}));
  const CameraRecord& fov = spy().recorded[3];
  // The recorded value includes the nitro widening, so a replay can hand it to the library as it
  // is.
  EXPECT_EQ(fov.x, scene->m_fov + scene->m_nitroFov);
  const CameraRecord& eye = spy().recorded[0];
  EXPECT_EQ(eye.x, g_pLib3D->m_camera->GetPosition().x);

  spy().recorded.clear();
  game->m_slowMotionDivisor = 4;
  scene->UpdateCamera(false);
  EXPECT_TRUE(spy().recorded.empty()) << "in slow motion the step's call records nothing";
  scene->UpdateCamera(true);
  EXPECT_EQ(RecordedKinds(), (std::vector<int>{0, 1, 2, 3}));
  game->m_slowMotionDivisor = 0;

  // Before the start the player's view is kept too, and every view change is an event.
  spy().recorded.clear();
  spy().events.clear();
  scene->m_startCountdown = 20;
  scene->UpdateCamera(false);
  ASSERT_FALSE(spy().recorded.empty());
  EXPECT_EQ(spy().recorded[0].kind, 5);
  EXPECT_EQ(spy().recorded[0].x, 5.0f);
  EXPECT_EQ(RecordedKinds(), (std::vector<int>{5, 0, 1, 2, 3}));
  EXPECT_EQ(spy().events, (std::vector<std::pair<int, int>>{{1, 5}}));
  // A cut-scene's camera is not recorded.
  spy().recorded.clear();
  scene->m_startCountdown = 0;
  CGameObjectAnim anim;
  anim.m_frameCount = 10;
  scene->m_cutscene = &anim;
  // The animation is a local that dies before the fixture's scene, so the scene's pointer to it
  // must be cleared before the test returns.
  scene->UpdateCamera(false);
  EXPECT_TRUE(c.camera->m_animating);
  EXPECT_TRUE(spy().recorded.empty());
  scene->m_cutscene = nullptr;
  game->m_isRecording = 0;
}

TEST_F(CameraDriver, TheGhostRaceLooksAtTheGhostWhileItsKeyIsHeld) {
  auto* ghost = new CarSceneObject(0, 0);
  scene->m_ghostCar = ghost;  // the scene deletes it
  ghost->SetTranslation(1000.0f, 2000.0f, 30.0f);
  scene->m_map->m_raceType = 4;
  GamePad* pad = Pad();
  // The held keys are set here, not m_keysPressed, which the view changes use.
  pad->m_keys = 0x2000;
  scene->UpdateCamera(false);
  CCamera* render = g_pLib3D->m_camera;
  EXPECT_EQ(render->GetTarget().x, 1000.0f);
  EXPECT_EQ(render->GetTarget().y, 2000.0f);
  // The eye stands off the ghost by (-500, -500, 500) in drawing coordinates: 1000 - 500, 2000 -
  // 500 and 30 + 500.
  EXPECT_EQ(render->GetPosition().x, 500.0f);
  EXPECT_EQ(render->GetPosition().y, 1500.0f);
  EXPECT_EQ(render->GetPosition().z, 530.0f);
  // Without the key, or in another race type, the car's own camera.
  pad->m_keys = 0;
  scene->UpdateCamera(false);
  EXPECT_EQ(render->GetTarget().x, static_cast<float>(-c.camera->m_target.x));
  pad->m_keys = 0x2000;
  // The ghost is present and its key held, so the race type alone brings back the car's camera.
  scene->m_map->m_raceType = 1;
  scene->UpdateCamera(false);
  EXPECT_EQ(render->GetTarget().x, static_cast<float>(-c.camera->m_target.x));
  pad->m_keys = 0;
}

TEST_F(CameraDriver, TheRenderCameraLooksFromTheDisplayedPositionWithTheChaseTilt) {
  CGameCamera& cam = *c.camera;
  scene->UpdateCamera(false);
  CCamera* render = g_pLib3D->m_camera;
  EXPECT_EQ(render->GetPosition().x, static_cast<float>(-cam.m_displayPos.x));
  EXPECT_EQ(render->GetPosition().y, static_cast<float>(cam.m_displayPos.z));
  EXPECT_EQ(render->GetPosition().z, static_cast<float>(cam.m_displayPos.y));
  EXPECT_EQ(render->GetTarget().x, static_cast<float>(-cam.m_target.x));
  // A drift tilts the chase's up vector: it is recorded turned.
  game->m_isRecording = 1;
  c.car->m_targetAngles[1] = 0.0f;
  // With no bank left over and no roll target, the drift is the only thing that can tilt the up
  // vector.
  scene->m_cameraBankSmoothed = 0.0f;
  c.car->m_driftAngle = 128;
  scene->UpdateCamera(false);
  ASSERT_EQ(cam.m_tiltPercent, -100);
  const CameraRecord& up = spy().recorded[2];
  // -0.2617994 radians is 15 degrees, the lean at a tilt of -100 percent; atan2 of x over the
  // drawing height z reads it from the recorded vector.
  EXPECT_NEAR(std::atan2(up.x, up.z), -0.2617994f, 0.02f);
  game->m_isRecording = 0;
}

}  // namespace
