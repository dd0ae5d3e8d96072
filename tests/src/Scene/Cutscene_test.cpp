// Cut-scenes read from sub-file 13 as the content writer lays it out: the table, the keys
// of the camera and a car, the actions in frame and list order, the reset and the skip,
// and what bad tables and records give.
#include <gtest/gtest.h>

#include <cmath>

#include "CutsceneFixture.h"
#include "Physics/CCar.h"
#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"

namespace {

using content::Cutscene;
using kvtest::CameraTrack;
using kvtest::CutsceneTest;

// The track holds one key per frame, and key f stands at (f, 2f, 3f) looking at x = f + 100, so a
// test can tell from the camera's position or look-at which frame was played last.
Cutscene WithCamera(uint16_t id, int frames) {
  Cutscene c;
  c.id = id;
  c.frames = frames;
  c.camera = CameraTrack(frames);
  return c;
}

TEST_F(CutsceneTest, ATableOfOneEntryHoldsNoCutscene) {
  // With no records given, the writer still adds the closing entry. The library therefore
  // initialises normally but counts nothing, and every id is refused, 0 included.
  Serve(content::WriteIndexedSubFile({}, true));
  EXPECT_EQ(libResult, 0);
  EXPECT_EQ(scene->m_cutsceneLib->m_count, 0);
  for (int id : {0, 1, 7}) EXPECT_EQ(scene->m_cutsceneLib->Open(id), 0) << id;
  scene->m_cutsceneLib->Close();
}

TEST_F(CutsceneTest, TheTableListsEveryCutsceneButTheClosingEntry) {
  Serve(std::vector<Cutscene>{WithCamera(4, 3), WithCamera(9, 5)});
  CGameObjectAnimLib* lib = scene->m_cutsceneLib;
  // The sub-file's table has three entries here, and m_count leaves out the closing one.
  ASSERT_EQ(lib->m_count, 2);
  EXPECT_EQ(lib->Open(9), 1);
  lib->Close();
  EXPECT_EQ(lib->Open(0), 0) << "the closing entry's id is not a cut-scene";
  lib->Close();
  // The constructor opens the library, reads its record and closes it again by itself. Bit 0 of
  // the track mask is the camera; the car tracks follow from bit 1.
  CGameObjectAnim nine(9, scene);
  EXPECT_EQ(nine.m_frameCount, 5);
  EXPECT_EQ(nine.m_trackMask, 1);
  EXPECT_EQ(lib->m_file, nullptr) << "the sub-file is closed after reading";
}

TEST_F(CutsceneTest, ASceneWithoutTheSubFileRefusesTheLibrary) {
  // Sub-file 13 stays empty in the archive, which is an error of its own. A sub-file that is
  // present but lists nothing makes Init return 0.
  Serve({}, false);
  EXPECT_EQ(libResult, CGameObjectAnimLib::kNoSubFile);
}

// Counts below one, tables the sub-file cannot hold, records that leave it or carry
// negative counts: no cut-scene, or the empty one of a missing id.
TEST_F(CutsceneTest, BadTablesAndRecordsGiveEmptyCutscenes) {
  // The bytes serve as the whole of sub-file 13, and count is the m_count expected from them, not
  // the count they declare.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int count;
  };
  auto table = [](int16_t n, std::vector<uint8_t> rest) {
    content::ByteWriter w;
    w.i16(n);
    w.bytes(rest);
    return w.data();
  };
  // Writes a record's header (a 32-bit zero, then frames, actions and track mask in 16 bits each)
  // followed by a payload of zeros, whose size need not match what the header promises.
  auto record = [](int16_t frames, int16_t actions, int16_t mask, size_t payload) {
    content::ByteWriter w;
    w.i32(0);
    w.i16(frames);
    w.i16(actions);
    w.i16(mask);
    w.zeros(payload);
    return w.data();
  };
  // The record gets id 3 because the loop below plays cut-scene 3 in each case.
  auto oneRecord = [&](std::vector<uint8_t> r) { return content::WriteIndexedSubFile({{3, r}}, true); };
  // A bad count empties the table, while a bad record stays listed and fails only when it is read,
  // hence the count of 1. For example, mask 3 with 4 frames asks for eight keys, but only 128
  // bytes follow.
  const Case cases[] = {
      {"count 0", table(0, {}), 0},
      {"count -5", table(-5, {}), 0},
      {"count past the sub-file", table(400, std::vector<uint8_t>(12)), 0},
      {"negative frames", oneRecord(record(-2, 0, 1, 64)), 1},
      {"negative actions", oneRecord(record(1, -1, 1, 64)), 1},
      {"keys past the end", oneRecord(record(4, 0, 3, 4 * 32)), 1},
      {"actions past the end", oneRecord(record(0, 9, 0, 8)), 1},
      {"a record starting past the end", table(2, {0xFF, 0xFF, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Serve makes a new Game and registers the package again, so the previous case's game, scene
    // and package data must go first. On the first pass there is no game yet.
    if (m_game) TearDown();
    Serve(c.bytes);
    EXPECT_EQ(libResult, 0);
    EXPECT_EQ(scene->m_cutsceneLib->m_count, c.count);
    CGameObjectAnim anim(3, scene);
    EXPECT_EQ(anim.m_frameCount, 0);
    EXPECT_EQ(anim.m_actionCount, 0);
    EXPECT_EQ(anim.m_trackMask, 0);
    anim.Update();  // plays nothing
    EXPECT_TRUE(scene->placements.empty());
  }
}

TEST_F(CutsceneTest, FrameZeroActionsRunAfterItsKeysAndInListOrder) {
  Cutscene c = WithCamera(1, 3);
  c.cars[0].resize(3);
  // An action is {frame, type, a, b}. For type 3, a is the number of frames and b the amplitude;
  // for type 1, a is the number of fade steps. Frame 1's action is listed first to show that the
  // frame decides when an action runs, and the list order only breaks ties.
  c.actions = {{1, 3, 10, 600}, {0, 3, 5, 100}, {0, 1, 20, 0}, {0, 3, 0, 7}};
  Serve(std::vector<Cutscene>{c});
  CGameObjectAnim anim(1, scene);
  anim.SetCamera(scene->m_camera);
  anim.SetCar(1, Car(0));
  anim.Update();
  // The camera and the car are placed first, then frame 0's actions as listed.
  ASSERT_EQ(scene->log.size(), 3u);
  EXPECT_EQ(scene->log[0], "place");
  EXPECT_EQ(scene->log[1], "shake 100 5");
  EXPECT_EQ(scene->log[2], "shake 7 0");
  EXPECT_FLOAT_EQ(scene->m_fadeAlpha, 255.0f) << "type 1 fades from full";
  EXPECT_FLOAT_EQ(scene->m_fadeStep, -255.0f / 20.0f);
  EXPECT_EQ(scene->m_fadeSteps, 20);
  EXPECT_FLOAT_EQ(scene->m_camera->GetPosition()->x, 0.0f);
  // The second update plays frame 1: z = 3 * 1 and look-at x = 1 + 100.
  anim.Update();
  EXPECT_EQ(scene->log.back(), "shake 600 10");
  EXPECT_FLOAT_EQ(scene->m_camera->GetPosition()->z, 3.0f);
  EXPECT_FLOAT_EQ(scene->m_camera->GetLookAt()->x, 101.0f);
  EXPECT_EQ(anim.m_crtFrame, 2);
}

TEST_F(CutsceneTest, ACarKeySetsSteeringAndTheInverseRotationNormalised) {
  Cutscene c;
  c.id = 2;
  c.frames = 2;
  c.cars[2].resize(2);
  content::CarKey& k = c.cars[2][0];
  k.position[0] = 10, k.position[1] = 20, k.position[2] = 30;
  k.rotation[0] = 0, k.rotation[1] = 0, k.rotation[2] = 3, k.rotation[3] = 4;  // norm 5
  k.steering = 6;
  c.cars[2][1].rotation[3] = 0;  // a key of norm 0
  Serve(std::vector<Cutscene>{c});
  CGameObjectAnim anim(2, scene);
  // Car slot n is track n + 1, so slot 2 sets bit 3, and without a camera track bit 0 stays clear.
  EXPECT_EQ(anim.m_trackMask, 1 << 3);
  CarSceneObject* car = Car(2);
  anim.SetCar(3, car);
  anim.Update();
  anim.Update();
  ASSERT_EQ(scene->placements.size(), 2u);
  const kvtest::Placement& p = scene->placements[0];
  EXPECT_EQ(p.car, car);
  EXPECT_FLOAT_EQ(p.position.y, 20.0f);
  // The key (0, 0, 3, 4) divided by its norm 5 is (0, 0, 0.6, 0.8), and the inverse negates the
  // vector part.
  EXPECT_FLOAT_EQ(p.rotation.z, -0.6f);
  EXPECT_FLOAT_EQ(p.rotation.w, 0.8f);
  EXPECT_FLOAT_EQ(car->m_cutsceneSteer, 0.0f) << "the second key's steering";
  const Quat& none = scene->placements[1].rotation;
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
  EXPECT_EQ(none.w, 1.0f) << "a key of norm 0 holds no rotation";
  scene->placements.clear();
  // The second key has overwritten the steering, so the animation is wound back to play key 0
  // again: 6 / 15 = 0.4.
  anim.m_crtFrame = 0;
  anim.Update();
  EXPECT_FLOAT_EQ(car->m_cutsceneSteer, 6.0f / 15.0f);
}

TEST_F(CutsceneTest, CameraOnlyLeavesTheCarsButRunsTheActions) {
  Cutscene c = WithCamera(5, 2);
  c.cars[0].resize(2);
  // Type 7 switches the head lights: a = 1 turns them on, and b = 0 is the car's slot.
  c.actions = {{0, 7, 1, 0}};
  Serve(std::vector<Cutscene>{c});
  CGameObjectAnim anim(5, scene);
  CarSceneObject* car = Car(0);
  anim.SetCamera(scene->m_camera);
  anim.SetCar(1, car);
  anim.m_cameraOnly = 1;
  anim.Update();
  EXPECT_TRUE(scene->placements.empty());
  EXPECT_TRUE(car->m_cutsceneHeadLights);
  EXPECT_FLOAT_EQ(scene->m_camera->GetLookAt()->x, 100.0f);
}

TEST_F(CutsceneTest, ActionsOnTheCarsOfTheirSlots) {
  Serve(std::vector<Cutscene>{WithCamera(1, 1)});
  CGameObjectAnim anim(1, scene);
  CarSceneObject* car = Car(1);
  anim.SetCar(2, car);  // slot 1
  CCar physics(1);
  // The scene only borrows this local car; DropScene empties the slots before it deletes the
  // scene.
  scene->m_cars[1] = &physics;
  scene->SetCarList(2, 0);
  // The arguments are type, value and slot. Types 8, 12 and 10 set the three switches checked
  // below, type 11 stores its value as the nitro level, and type 6 picks the car to look at.
  anim.DoAction(8, 1, 1);
  anim.DoAction(12, 1, 1);
  anim.DoAction(10, 1, 1);
  anim.DoAction(11, 3, 1);
  anim.DoAction(6, 1, 1);
  EXPECT_TRUE(car->m_cutsceneBrakeLights);
  EXPECT_TRUE(car->m_cutsceneTyreMarks);
  EXPECT_TRUE(car->GetFollowGroundRotation());
  EXPECT_EQ(physics.m_cutsceneNitroLevel, 3);
  EXPECT_EQ(anim.m_lookAtCar, 1) << "the camera looks at the car of slot 1: car list place 1";
  // Slots with no car, and slots outside 0-5 from the file, act on nothing.
  for (int b : {0, 6, -1, 300}) {
    // The camera already looks at car 1, so a type 6 that accepted one of these slots would show
    // as a changed m_lookAtCar.
    anim.DoAction(7, 1, b);
    anim.DoAction(6, 1, b);
    EXPECT_EQ(anim.m_lookAtCar, 1) << b;
  }
  EXPECT_FALSE(car->m_cutsceneHeadLights);
  // Value 0 releases the look-at even though slot 4 has no car; -1 means none.
  anim.DoAction(6, 0, 4);
  EXPECT_EQ(anim.m_lookAtCar, -1);
  // Types 4 and 9 do nothing; others assert.
  const int before = m_log.Count("ASSERT");
  anim.DoAction(4, 1, 1);
  anim.DoAction(9, 1, 1);
  EXPECT_EQ(m_log.Count("ASSERT"), before);
  anim.DoAction(13, 1, 1);
  EXPECT_EQ(m_log.Count("ASSERT"), before + 1);
  // Counted over the whole test, so the slots out of range above were ignored without an assertion
  // from DoAction.
  EXPECT_EQ(m_log.Count("ASSERT", "DoAction"), 1);
}

// While the race camera plays its intro a car's nitro flames show the cut-scene's value,
// afterwards the car's own level.
TEST_F(CutsceneTest, TheIntrosNitroValueFeedsTheFlames) {
  Serve(std::vector<Cutscene>{WithCamera(1, 1)});
  CCar car(0);
  // The two levels differ, so the flames show which one was read.
  car.m_nitroLevel = 0;
  car.m_cutsceneNitroLevel = 2;
  camera->m_animating = true;
  car.UpdateNitroEmitters();
  EXPECT_EQ(car.m_nitroEffects[0].level, 2);
  EXPECT_EQ(car.m_nitroEffects[1].level, 2);
  camera->m_animating = false;
  car.UpdateNitroEmitters();
  EXPECT_EQ(car.m_nitroEffects[0].level, 0);
}

TEST(CutsceneVisibility, TypeFiveTurnsTheListsOnOnlyWhenTheTableAllowsThem) {
  // Both the action's value and the table's value must be nonzero.
  EXPECT_TRUE(CGameObjectAnim::VisibilityAfter(1, 1.0f));
  EXPECT_FALSE(CGameObjectAnim::VisibilityAfter(1, 0.0f)) << "PRECOMPUTED_CAMERA_VISIBILITY 0 keeps it off";
  EXPECT_FALSE(CGameObjectAnim::VisibilityAfter(0, 1.0f));
}

TEST_F(CutsceneTest, ResetFadesBackOverThreeStepsAndSwitchesTheLightsOff) {
  Cutscene c = WithCamera(1, 4);
  c.cars[0].resize(4);
  Serve(std::vector<Cutscene>{c});
  CGameObjectAnim anim(1, scene);
  CarSceneObject* car = Car(0);
  anim.SetCar(1, car);
  car->m_cutsceneHeadLights = car->m_cutsceneBrakeLights = true;
  // Reset starts from this level: 90 over three steps is -30 a step. The other fields set here
  // also hold values Reset has to change, so none of the checks passes by default.
  scene->m_fadeAlpha = 90.0f;
  anim.m_lookAtCar = 0;
  scene->m_precomputedVisibility = false;
  camera->m_animating = true;
  anim.m_crtFrame = 3;
  anim.m_cameraOnly = 1;
  anim.Reset();
  EXPECT_EQ(anim.m_crtFrame, 0);
  EXPECT_EQ(anim.m_cameraOnly, 0);
  EXPECT_EQ(scene->m_fadeSteps, 3);
  EXPECT_FLOAT_EQ(scene->m_fadeAlpha, 90.0f) << "from the level it has";
  EXPECT_FLOAT_EQ(scene->m_fadeStep, -30.0f);
  EXPECT_FALSE(car->m_cutsceneHeadLights);
  EXPECT_FALSE(car->m_cutsceneBrakeLights);
  EXPECT_EQ(anim.m_lookAtCar, -1) << "no car to look at";
  EXPECT_TRUE(scene->m_precomputedVisibility);
  EXPECT_FALSE(camera->m_animating) << "the intro flag is cleared";
}

TEST_F(CutsceneTest, SkipToEndPlaysEveryFrameToTheCount) {
  Cutscene c = WithCamera(1, 6);
  // Frame 5 is the last of six, so its shake is logged only if the skip plays through to the end.
  c.actions = {{5, 3, 1, 2}};
  Serve(std::vector<Cutscene>{c});
  CGameObjectAnim anim(1, scene);
  anim.SetCamera(scene->m_camera);
  anim.SkipToEnd();
  EXPECT_EQ(anim.m_crtFrame, 6);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(scene->log.back(), "shake 2 1") << "the last frame's action ran";
  EXPECT_FLOAT_EQ(scene->m_camera->GetPosition()->x, 5.0f);
}

}  // namespace
