// The scene's cut-scene control, message, climbing number, fade, tunnel test, thunder and
// the reload after a lost context.
#include <gtest/gtest.h>

#include "CutsceneFixture.h"
#include "GameStates/GamePad.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Physics/CCar.h"
#include "Scripting/CGameResource.h"

namespace {

using content::Cutscene;
using kvtest::CameraTrack;
using kvtest::CutsceneTest;

// Builds n cut-scenes with consecutive ids from 100, each with a camera track and a first car
// track of the same length. Numbered(2) serves 100 and 101, so an id such as 55 is known to be
// unserved.
std::vector<Cutscene> Numbered(int n, int frames = 4) {
  std::vector<Cutscene> all;
  for (int i = 0; i < n; ++i) {
    Cutscene c;
    c.id = static_cast<uint16_t>(100 + i);
    c.frames = frames;
    c.camera = CameraTrack(frames);
    c.cars[0].resize(frames);
    all.push_back(c);
  }
  return all;
}

TEST_F(CutsceneTest, ACutsceneLoadsOnceAndAnEleventhIsRefused) {
  Serve(Numbered(11));
  const int asserts = m_log.Count("ASSERT");  // registering a package without sprites logs its own
  EXPECT_EQ(scene->LoadCamAnim(100), 1);
  EXPECT_EQ(scene->LoadCamAnim(100), 1);
  EXPECT_EQ(scene->m_camAnimCount, 1) << "the same id twice keeps one copy";
  // Ids 101 to 109 join 100 and fill the table to its limit of ten, so the next new id has no
  // place.
  for (int i = 1; i < 10; ++i) scene->LoadCamAnim(100 + i);
  EXPECT_EQ(scene->m_camAnimCount, 10);
  EXPECT_EQ(m_log.Count("ASSERT"), asserts);
  // The refused load still returns 1. The return value can't tell a caller that the table was
  // full; only the count, the failed lookup and the logged assert show it.
  EXPECT_EQ(scene->LoadCamAnim(110), 1);
  EXPECT_EQ(scene->m_camAnimCount, 10);
  EXPECT_EQ(scene->FindCamAnim(110), nullptr);
  EXPECT_EQ(m_log.Count("ASSERT", "src/Scene/Scene: LoadCamAnim: 17470"), 1);
  ASSERT_NE(scene->FindCamAnim(104), nullptr);
  EXPECT_EQ(scene->FindCamAnim(104)->m_camera, scene->m_camera) << "the race camera plays track 0";
}

// A racer plays the track its spawn waypoint numbers; numbers outside 1-6 bind nothing.
TEST_F(CutsceneTest, RacersBindByTheirSpawnWaypointsNumbers) {
  Serve(Numbered(1));
  WAYPOINT spawns[6] = {};
  // Racers 0 and 1 take tracks 1 and 6, while 0, 7 and -1 fall just outside the range. The last
  // number, 3, is valid, so track 3 can stay empty only because that racer loses its waypoint
  // below.
  const int16_t numbers[6] = {1, 6, 0, 7, -1, 3};
  std::vector<std::unique_ptr<CCar>> cars;
  for (int i = 0; i < 6; ++i) {
    cars.push_back(std::make_unique<CCar>(i));
    spawns[i].id = numbers[i];
    cars[i]->m_startWaypoint = &spawns[i];
    scene->m_cars[i] = cars[i].get();
    scene->m_racerObjects[i] = Car(i);
  }
  scene->m_cars[5]->m_startWaypoint = nullptr;  // no spawn waypoint: not bound
  scene->m_racerCount = 6;
  // Binding happens during the load, so the cars, their waypoints, the car objects and the racer
  // count must be in place before it.
  scene->LoadCamAnim(100);
  const CGameObjectAnim* a = scene->FindCamAnim(100);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Car(1), scene->m_racerObjects[0]);
  EXPECT_EQ(a->Car(6), scene->m_racerObjects[1]);
  for (int t : {2, 3, 4, 5}) EXPECT_EQ(a->Car(t), nullptr) << t;
  EXPECT_EQ(a->m_camera, scene->m_camera);
  // The cars belong to this test's local vector, while the scene belongs to the fixture and
  // outlives them, so its pointers are cleared before the cars go.
  for (CCar*& c : scene->m_cars) c = nullptr;
}

TEST_F(CutsceneTest, PlayingRewindsReleasesTheKeysAndStopsTheNitroSound) {
  Serve(Numbered(2));
  m_game->m_padManager = GamePadManager::GetInstance();
  CCar player(0);
  player.m_nitroLevel = 2;
  player.m_nitroSoundOn = true;
  scene->m_cars[0] = &player;
  scene->SetCarList(1, 0);
  scene->LoadCamAnim(100);
  scene->LoadCamAnim(101);
  CGameObjectAnim* a = scene->FindCamAnim(100);
  // A frame other than 0 makes the rewind visible.
  a->m_crtFrame = 3;
  scene->PlayCamAnim(100, 1);
  EXPECT_EQ(scene->m_cutscene, a);
  EXPECT_EQ(a->m_crtFrame, 0);
  EXPECT_EQ(a->m_cameraOnly, 1);
  EXPECT_FALSE(player.m_nitroSoundOn);
  // In the car step's input table these bits are accelerate (8), nitro (0x4000) and brake (4). The
  // exact match also shows that the steering bits 1 and 2 are not released.
  EXPECT_EQ(m_game->m_padManager->m_pad->m_keyboardReleased, 8u | 0x4000u | 4u);
  // An id never loaded drops the playing one without resetting it.
  a->m_crtFrame = 2;
  scene->PlayCamAnim(55, 0);
  EXPECT_EQ(scene->m_cutscene, nullptr);
  EXPECT_EQ(a->m_crtFrame, 2);
  // Stopping resets the playing one and forgets it.
  scene->PlayCamAnim(101, 0);
  // Playing has just set the frame to 0, so it is moved on again to tell a reset on stopping from
  // the rewind on starting.
  scene->FindCamAnim(101)->m_crtFrame = 2;
  scene->StopCamAnim();
  EXPECT_EQ(scene->m_cutscene, nullptr);
  EXPECT_EQ(scene->FindCamAnim(101)->m_crtFrame, 0);
  scene->StopCamAnim();  // nothing plays: nothing happens
}

TEST_F(CutsceneTest, ResetCameraMovesBackThenRestoresTheView) {
  Serve(Numbered(1));
  camera->SetCameraMovementPY(300, 200, 10, 50);  // a script's move under way
  camera->UpdateCameraMovement();
  scene->ResetCamera();
  ASSERT_EQ(scene->log.size(), 1u);
  EXPECT_EQ(scene->log[0], "base view after moves to 0 0 100") << "the move back is set first";
  // Back at rest in the one step it was given.
  camera->UpdateCameraMovement();
  // Pitch 0 and zoom 100 are the resting values that the log line names as the move's target.
  EXPECT_EQ(camera->m_movePitch[CGameCamera::kMoveCurrent], 0.0f);
  EXPECT_EQ(camera->m_moveZoom[CGameCamera::kMoveCurrent], 100.0f);
}

TEST_F(CutsceneTest, AMessageGoesWhenItsStepsRunOut) {
  Serve(Numbered(1));
  scene->m_messageShown = true;
  scene->m_messageSteps = 2;
  scene->Message_Update();
  EXPECT_TRUE(scene->m_messageShown);
  scene->Message_Update();
  EXPECT_FALSE(scene->m_messageShown) << "hidden as its time goes from 1 to 0";
  EXPECT_EQ(scene->m_messageSteps, 0);
  scene->m_messageShown = true;  // a message of no time stays until disabled
  // The count already stands at 0, so the change from 1 to 0 that hides a message can't occur
  // here.
  scene->Message_Update();
  EXPECT_TRUE(scene->m_messageShown);
}

TEST_F(CutsceneTest, TheNumberClimbsOverItsCalls) {
  Serve(Numbered(1));
  const int want[] = {0, 25, 50, 75, 100, 100};
  // Each call advances a counter kept in the scene: 0 + 100 x 1 / 4 gives 25 on the second call,
  // and the sixth call holds the target.
  for (int v : want) EXPECT_EQ(scene->increaseNr(0, 100, 4), v);
  // With no steps the target comes back at once, with no division by zero.
  EXPECT_EQ(scene->increaseNr(10, 20, 0), 20);
  // The pair -1, -1 rewinds the shared counter to -1 and returns 0. Without it the next climb
  // would not begin at its first value.
  EXPECT_EQ(scene->increaseNr(-1, -1, 3), 0);
  EXPECT_EQ(scene->m_counterAnim[0], -1);
  EXPECT_EQ(scene->increaseNr(0, 3, 3), 0);
  EXPECT_EQ(scene->increaseNr(0, 3, 3), 1);
  EXPECT_EQ(scene->increaseNr(0, 3, 3), 2) << "3 x 2 / 3 is 2, not 1.9999";
}

TEST_F(CutsceneTest, TheFadeSpreadsOverItsFramesOrJumpsWithNone) {
  Serve(Numbered(1));
  struct Case {
    float start, from, to;
    int frames;
    float value, step;
    int left;
  };
  // The step is the distance to the target over the frames: (0 - 255) / 5 = -51. A start of 0 or
  // below means the current level, so 80 to 120 in 4 frames gives 10. Zero or negative frames set
  // the target directly and leave no steps.
  const Case cases[] = {
      {10, 255, 0, 5, 255, -51, 5},  // from a level
      {80, 0, 120, 4, 80, 10, 4},    // from the current level
      {80, -1, 0, 3, 80, -80.0f / 3, 3},
      {80, 0, 200, 0, 200, 0, 0},  // no frames: at once
      {80, 255, 30, -2, 30, 0, 0},
  };
  for (const Case& c : cases) {
    scene->m_fadeAlpha = c.start;
    scene->SetFade(c.from, c.to, c.frames);
    EXPECT_FLOAT_EQ(scene->m_fadeAlpha, c.value) << c.frames;
    EXPECT_FLOAT_EQ(scene->m_fadeStep, c.step) << c.frames;
    EXPECT_EQ(scene->m_fadeSteps, c.left) << c.frames;
  }
}

TEST_F(CutsceneTest, ThePlayerIsInATunnelByItsAreaAndHeight) {
  Serve(Numbered(1));
  CCar player(0);
  player.m_pos = Vector4s(300, 1000, 700);
  scene->m_cars[0] = &player;
  WAYPOINT area = {};
  // With flag bit 0 set the limit lies 400 above this height: 999 - 600 = 399 is inside, 1000 -
  // 600 = 400 is not.
  area.position[2] = 600;
  scene->m_tunnelWaypoints[0] = &area;
  scene->m_tunnelCount = 1;
  struct Case {
    int flags;
    int height;
    bool inside;
    bool tunnel;
  };
  const Case cases[] = {
      {1, 999, true, true},     // 399 below the flag's limit
      {1, 1000, true, false},   // 400 is not
      {1, 201, true, true},
      {0, 5000, true, true},    // without flag bit 0 the height is not asked
      {0, 1000, false, false},
  };
  for (const Case& c : cases) {
    area.flags = c.flags;
    player.m_pos.y = c.height;
    // The fixture's scene answers the area test with this value and logs the point asked about, so
    // the height rule is tested apart from the area's shape.
    scene->inside = {c.inside};
    scene->areaTests.clear();
    // The return value follows the area test alone, while m_playerInTunnel also needs the height
    // to fit. In the second case the call returns 1 and the flag is false.
    EXPECT_EQ(scene->CheckPlayerCarInTunnel(), c.inside ? 1 : 0);
    EXPECT_EQ(scene->m_playerInTunnel, c.tunnel) << c.flags << " " << c.height;
    ASSERT_EQ(scene->areaTests.size(), 1u);
    // The car's x is negated and its z becomes the drawing y, so (300, 700) is asked as (-300,
    // 700).
    EXPECT_EQ(scene->areaTests[0], std::make_pair(-300, 700)) << "the car's drawing x and y";
  }
  scene->m_cars[0] = nullptr;
}

TEST_F(CutsceneTest, AResetEmptiesTheWheelDustSlots) {
  Serve(Numbered(1));
  ParticleEmitterGroup dust;
  // The group is a local object, so the test relies on the reset dropping the pointer without
  // deleting it.
  scene->m_wheelDust[2] = &dust;
  scene->ResetScene();
  for (ParticleEmitterGroup* d : scene->m_wheelDust) EXPECT_EQ(d, nullptr);
}

TEST_F(CutsceneTest, ThunderFlashesForItsCountOrBriefly) {
  Serve(Numbered(1));
  scene->StartThunderEffect(4);
  EXPECT_EQ(scene->m_thunderStep, 6);
  EXPECT_EQ(scene->m_thunderValue, 4);
  // The second call comes while the first flash is still set, and its shorter step count replaces
  // the 6.
  scene->StartThunderEffect(0);
  EXPECT_EQ(scene->m_thunderStep, 3);
}

// Four racers: the reload runs through all sixteen steps, skipping the empty slots.
TEST_F(CutsceneTest, TheReloadWalksItsStepsOverTheRacersThereAre) {
  Serve(Numbered(1));
  for (int i = 0; i < 4; ++i) scene->m_racerObjects[i] = Car(i);
  scene->m_carLoadSteps = 4;
  EXPECT_EQ(scene->ReloadSteps(), 4);
  // Starting from -1 shows that PrepareInterrupt itself puts the walk at step 0.
  scene->m_reloadStep = -1;
  scene->PrepareInterrupt();
  EXPECT_EQ(scene->m_reloadStep, 0);
  // Each call advances one step whether or not its slot holds a racer, so sixteen calls end at 16
  // with only four racers.
  for (int step = 0; step < 16; ++step) scene->ReloadNextStep();
  EXPECT_EQ(scene->m_reloadStep, 16);
  scene->m_carLoadSteps = 20;  // more steps than slots: only the eight slots are cleaned
  // No value is checked afterwards: the call has only to return with a step count larger than the
  // slot array.
  scene->PrepareInterrupt();
}

}  // namespace
