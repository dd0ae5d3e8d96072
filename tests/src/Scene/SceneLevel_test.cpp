// The race scene on writer-made level libs: loading and its refusals, the restart in place,
// the reset's calls in order, and the teardown of a scene whose loading stopped anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CollisionBody.h"
#include "Physics/Map.h"
#include "Scene/NavLine.h"
#include "Scene/PowerUp.h"
#include "Scene/StaticSceneObject.h"
#include "IO/File_CNT.h"
#include "IO/ItemReader.h"
#include "content/ByteWriter.h"
#include <algorithm>

namespace {

using kvtest::LevelTest;
using kvtest::Placed;

// Every call of the reset into later parts, in order.
class CallOrderScene : public Scene {
 public:
  // These overrides replace the Scene's own work instead of adding to it: nothing but the name is
  // recorded, so the reset can run here without ghost, strips, messages, cars or traffic being set
  // up.
  void DestroyBlockingCars() override { calls.push_back("DestroyBlockingCars"); }
  void InitGhost() override { calls.push_back("InitGhost"); }
  void InitSpeedEffectStrips() override { calls.push_back("InitSpeedEffectStrips"); }
  void ClearPointMessages() override { calls.push_back("ClearPointMessages"); }
  // The 0 is what the real grid returns when it has no map; no car exists after this call, so the
  // rest of the reset has to manage without cars.
  int InitCarPhysiscs() override {
    calls.push_back("InitCarPhysiscs");
    return 0;
  }
  void TraficDeinit() override { calls.push_back("TraficDeinit"); }
  // The argument goes into the record so that a restart (false) can be told from a first set-up
  // (true).
  void TraficInit(bool first) override { calls.push_back(first ? "TraficInit(true)" : "TraficInit(false)"); }
  std::vector<std::string> calls;
};

// Writes into the scene's own list through a borrowed pointer, so that camera calls and scene
// calls end up in one sequence whose order can be compared.
class CallOrderCamera : public CGameCamera {
 public:
  explicit CallOrderCamera(std::vector<std::string>* calls) : m_calls(calls) {}
  void ResetMovement() override { m_calls->push_back("ResetMovement"); }
  void RestoreBaseView() override { m_calls->push_back("RestoreBaseView"); }
  // Unlike the two overrides above, this one still passes the call on, so the view really changes.
  void SetView(int view) override {
    m_calls->push_back("SetView(" + std::to_string(view) + ")");
    CGameCamera::SetView(view);
  }
  std::vector<std::string>* m_calls;
};

// The game holds this object, not the scene whose list it writes to, so m_calls may be set to
// null; ClearEvents then records nothing.
class CallOrderPoints : public PointSystem {
 public:
  explicit CallOrderPoints(std::vector<std::string>* calls) : m_calls(calls) {}
  void ClearEvents() override {
    if (m_calls) m_calls->push_back("ClearEvents");
  }
  std::vector<std::string>* m_calls;
};

TEST_F(LevelTest, ALoadedLevelHoldsItsObjectsLightsListsAndEmitters) {
  // Added behind the fixture's three objects, so it gets index 3, which the checks below rely on.
  scene.objects.push_back(Placed(kvtest::kAnimated, 0, 1500, 0, "sounds=150\n"));
  Serve();
  // Drops the lines logged so far, so that the closing check for zero ASSERT lines speaks of the
  // loading alone.
  m_log.Clear();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  ASSERT_EQ(s->LoadVisibility(1), 0);
  EXPECT_EQ(s->m_staticObjectCount, 4);
  EXPECT_EQ(s->m_lightCount, 1);
  EXPECT_EQ(s->m_visSectionCount, 40);
  EXPECT_EQ(s->m_levelEmitterCount, 1);
  ASSERT_NE(s->m_navLine, nullptr);
  EXPECT_EQ(s->m_navLine->m_segmentCount, 1);
  EXPECT_EQ(s->m_sceneAnimatedObjectCount, 1);
  EXPECT_EQ(s->m_sceneAnimatedObjects[0], s->m_staticObjects[3]);
  EXPECT_EQ(s->m_staticObjects[3]->m_attributes.m_sounds[0], 150);
  EXPECT_EQ(s->m_staticObjects[1]->m_renderKind, 1);
  // The cone is a knock-away body at rest where it stands.
  ASSERT_EQ(s->m_map->m_collidableCount, 1);
  EXPECT_EQ(s->m_map->m_collidableBodies[0]->m_objectIndex, 2);
  // Bodies use road coordinates, (-x, z, y) of the drawing ones: the cone is drawn at x 200, y
  // 2000, which gives x -200 and z 2000 here.
  EXPECT_EQ(s->m_map->m_collidableBodies[0]->m_restPos.x, -200);
  EXPECT_EQ(s->m_map->m_collidableBodies[0]->m_restPos.z, 2000);
  EXPECT_EQ(m_game->m_loadedScene, 1);
  EXPECT_EQ(s->m_startCountdown, 68);
  EXPECT_NE(s->m_weather, nullptr);
  EXPECT_NE(s->m_moneyQueue, nullptr);
  EXPECT_NE(s->m_miniMap, nullptr);
  EXPECT_NE(s->m_cutsceneLib, nullptr);
  EXPECT_EQ(m_log.Count("ASSERT"), 0);
}

TEST_F(LevelTest, ObjectKindsAndHiddenModelsEndAsTheLevelFileRules) {
  scene.objects = {Placed(kvtest::kBox, 0, 0, 5), Placed(kvtest::kCone, 0, 0, 4, "invisible=true\n"),
                   Placed(kvtest::kForcedHidden, 0, 0, 0), Placed(kvtest::kListedHidden, 0, 0, 1),
                   Placed(kvtest::kBox, 0, 0, 6), Placed(kvtest::kCone, 0, 0, 4),
                   Placed(kvtest::kBox, 0, 0, 0, "collision=static\n")};
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  struct Want {
    int kind, hidden, collisionType;
  };
  // Rows follow scene.objects. A hidden object ends with render kind 0 whatever kind it was placed
  // with: the cones of rows 1 and 5 are both placed with 4, but the invisible one loses it while
  // both keep collision type 3.
  const Want want[] = {{0, 1, 2}, {0, 1, 3}, {0, 1, 1}, {0, 1, 0}, {0, 1, 1}, {4, 0, 3}, {0, 0, 0}};
  for (int i = 0; i < 7; ++i) {
    const StaticSceneObject* o = s->m_staticObjects[i];
    EXPECT_EQ(o->m_renderKind, want[i].kind) << i;
    EXPECT_EQ(o->m_hidden, want[i].hidden) << i;
    EXPECT_EQ(o->m_collisionType, want[i].collisionType) << i;
  }
  // Only the visible cone is a knock-away body; the static box has its box.
  ASSERT_EQ(s->m_map->m_collidableCount, 1);
  // Index 5 is the second cone. The one at index 1 has the same model and kind, but being hidden
  // it gets no body.
  EXPECT_EQ(s->m_map->m_collidableBodies[0]->m_objectIndex, 5);
  EXPECT_TRUE(s->m_staticObjects[6]->m_flags & StaticSceneObject::FLAG_STATIC_COLLISION);
  EXPECT_NE(s->m_staticObjects[6]->m_collisionBody, nullptr);
}

TEST_F(LevelTest, PowerUpsOfTheCareerBonusTypesOnlyInCareerRaces) {
  Serve();
  std::vector<WAYPOINT> wps(3, WAYPOINT{});
  // Type 11 gives a power-up in both kinds of race, type 12 in career races alone, and type 3 in
  // neither, so the counts are 1 and 2.
  wps[0].type = 11;
  wps[1].type = 12;
  wps[2].type = 3;
  for (int career : {0, 1}) {
    m_game->m_careerRace = career;
    Scene* s = NewScene();
    s->m_missionResource.m_waypoints = wps.data();
    s->m_missionResource.m_waypointCount = 3;
    ASSERT_EQ(s->LoadScene(1), 0);
    ASSERT_EQ(s->m_powerupCount, career ? 2 : 1) << career;
    EXPECT_EQ(s->m_powerups[career ? 1 : 0]->m_type, career ? 12 : 11);
    // The waypoints belong to the test's vector, so they are detached before the delete and the
    // scene's teardown cannot reach them.
    s->m_missionResource.m_waypoints = nullptr;
    s->m_missionResource.m_waypointCount = 0;
    delete s;
    // The game would otherwise keep pointing at the deleted scene while the next one is made.
    m_game->m_scene = nullptr;
  }
}

TEST_F(LevelTest, TheMapOffsetRecordGivesTheRoadItsStartOrNone) {
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  // Floats 1, 2, 3 of the record (150, 250, 350 units) as (-x, z, y).
  EXPECT_TRUE(s->m_hasMapStart);
  EXPECT_EQ(s->m_mapStart.x, -150);
  EXPECT_EQ(s->m_mapStart.y, 350);
  EXPECT_EQ(s->m_mapStart.z, 250);
  // The same libs load into a scene made without NewScene. Loading still succeeds but sets no
  // start, so m_hasMapStart has to be asked before m_mapStart is used.
  Scene* bare = new Scene;
  m_game->m_scene = bare;
  delete s;
  ASSERT_EQ(bare->LoadScene(1), 0);
  EXPECT_FALSE(bare->m_hasMapStart);
}

TEST_F(LevelTest, TheNoPoliceFlagLeavesOnlyTheRacersMatrices) {
  Serve();
  for (int noPolice : {0, 1}) {
    m_game->m_noPolice = static_cast<unsigned char>(noPolice);
    Scene* s = NewScene();
    ASSERT_EQ(s->LoadScene(1), 0);
    // 15 is the 8 racers plus the 7 police cars; without police the racers' 8 remain.
    EXPECT_EQ(s->m_displayListA.Count(), noPolice ? 8 : 15);
    EXPECT_EQ(s->m_displayListB.Count(), noPolice ? 8 : 15);
    EXPECT_EQ(s->m_displayListA[0], s->m_displayMatricesA[0]);
    delete s;
    m_game->m_scene = nullptr;
  }
}

TEST_F(LevelTest, TheLastItemIsFoundByItsOwnEntry) {
  // Scene 1's item is the last of lib 9, after a longer one for item 0.
  std::vector<content::IndexedItem> items(2);
  // Filler that is no valid scene: reading from the wrong entry would meet 0xEE bytes instead of
  // the object count. The last item also has no neighbour behind it whose start could mark its
  // end.
  items[0].data.assign(500, 0xEE);
  items[1].data = content::WriteSceneFileItem(scene);
  // An entry set by hand in libs takes the place of the item that Serve would otherwise write from
  // scene.
  libs[9] = content::WriteIndexedSubFile(items);
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  EXPECT_EQ(s->m_staticObjectCount, 3);
}

// Each refusal of the loading, and the teardown of what it left.
TEST_F(LevelTest, EveryRefusalGivesItsCodeAndTheScenesTeardownIsClean) {
  struct Case {
    const char* what;
    int lib;
    std::vector<uint8_t> bytes;
    int code;
  };
  content::SceneFileItem none;
  content::SceneFileItem longText = scene;
  std::vector<uint8_t> cut = content::WriteSceneFileItem(scene);
  cut.resize(cut.size() - 10);  // the guide line's segment is cut short
  // One object record by hand: the count, the model, 28 zero bytes, one more byte and a text
  // length of 400 with no text behind it.
  content::ByteWriter badText;
  badText.u16(1);
  badText.u16(kvtest::kBox);
  badText.zeros(28);
  badText.u8(0);
  badText.i16(400);  // the text runs past the item
  content::SceneFileItem badLight = scene;
  std::vector<uint8_t> withBadLight = content::WriteSceneFileItem(badLight);
  content::SceneFileItem missingModel = scene;
  missingModel.objects.push_back(Placed(4321, 0, 0, 0));
  content::SceneFileItem longAttr = scene;
  longAttr.objects[0].attributes = std::string(700, 'x') + "\ninvisible=true\n";
  // The codes tell the stages apart: -1 when there is no usable scene item or it has no objects,
  // -5 for trouble in the object records, -9 for the guide line. An empty byte vector stands for a
  // lib that is not there.
  const Case cases[] = {
      {"no lib 9", 9, {}, -1},
      {"no item 1", 9, content::WriteIndexedSubFile(std::vector<content::IndexedItem>(1)), -1},
      {"no objects", 9, LevelTest::Items(content::WriteSceneFileItem(none)), -1},
      {"attribute text past the item", 9, LevelTest::Items(badText.data()), -5},
      {"guide line cut short", 9, LevelTest::Items(cut), -9},
      {"a model the library lacks", 9, LevelTest::Items(content::WriteSceneFileItem(missingModel)), -5},
  };
  for (const Case& c : cases) {
    libs.clear();
    libs[c.lib] = c.bytes;
    Serve();
    Scene* s = NewScene();
    EXPECT_EQ(s->LoadScene(1), c.code) << c.what;
    // Deleting a scene whose loading stopped halfway is part of the test: the destructor has to
    // cope with members that were not filled yet.
    delete s;
    m_game->m_scene = nullptr;
    // The fixture is run again by hand so that no case sees the files or the game state of the one
    // before. The framework's own TearDown then matches the last SetUp.
    TearDown();
    SetUp();
  }
  // A light type beyond 2: the block cannot be followed, -5.
  {
    std::vector<uint8_t> bytes = content::WriteSceneFileItem(scene);
    // The light block follows the three objects: count 1, then its type byte.
    size_t at = 2;
    // A record has 33 fixed bytes (model 2, placement data 28, one byte, text length 2) and then
    // its text. Three objects with empty texts would put the light count at 101 and the type at
    // 102. This sum has to change together with the writer's layout.
    for (const auto& o : scene.objects) at += 2 + 28 + 1 + 2 + o.attributes.size();
    bytes[at + 1] = 7;
    libs.clear();
    libs[9] = LevelTest::Items(bytes);
    Serve();
    Scene* s = NewScene();
    EXPECT_EQ(s->LoadScene(1), -5);
    // The code -5 is shared with the object records, so the log line is what shows that the lights
    // caused the refusal.
    EXPECT_GE(m_log.Count("ASSERT", "loadLights"), 1);
    delete s;
    m_game->m_scene = nullptr;
    TearDown();
    SetUp();
  }
  // An attribute text over 511 bytes keeps its first 511 and loads.
  libs.clear();
  scene = longAttr;
  Serve();
  Scene* s = NewScene();
  EXPECT_EQ(s->LoadScene(1), 0);
  // The first 511 bytes are all 'x', so the invisible=true behind the 700 of them is cut off and
  // the object stays visible.
  EXPECT_EQ(s->m_staticObjects[0]->m_hidden, 0);
}

TEST_F(LevelTest, MissingLightmapAndEmittersAreEmptyAndLoadingGoesOn) {
  // Lib 4 holds the lightmap and lib 10 the emitters. Unlike a missing lib 9, neither stops the
  // loading.
  libs[4] = {};
  libs[10] = {};
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  EXPECT_EQ(s->m_lightmapData, nullptr);
  // Without a lightmap the colour is 0, so callers need no check of their own.
  EXPECT_EQ(s->GetLightmapColor(0, 0), 0);
  EXPECT_EQ(s->m_levelEmitterCount, 0);
  // Loading went on: the weather and the countdown are there.
  EXPECT_NE(s->m_weather, nullptr);
  EXPECT_EQ(s->m_startCountdown, 68);
  EXPECT_EQ(s->LoadVisibility(1), 0);
  libs.clear();
  libs[11] = {};
}

TEST_F(LevelTest, NoVisibilityListsIsMinusOne) {
  libs[11] = {};
  Serve();
  Scene* s = NewScene();
  EXPECT_EQ(s->LoadVisibility(1), -1);
}

TEST_F(LevelTest, ARestartPutsTheLevelBackAsBeforeTheStart) {
  Serve();
  std::vector<WAYPOINT> wps(2, WAYPOINT{});
  for (WAYPOINT& w : wps) {
    w.type = 2;
    // initialFlags is the value a restart copies back; flags is the one that changes during the
    // race. Both start at 5 so that the cleared flags below can be seen to return.
    w.initialFlags = 5;
    w.flags = 5;
  }
  Scene* s = NewScene();
  s->m_missionResource.m_waypoints = wps.data();
  s->m_missionResource.m_waypointCount = 2;
  ASSERT_EQ(s->LoadScene(1), 0);
  // What scripts and the race changed.
  s->m_fogColor[0] = 10;
  s->m_fogColorFull[2] = 11;
  s->m_fogDensity = 3.0f;
  s->m_skyBoxModel = 1234;
  s->m_shadowColor[0] = 1.0f;
  s->m_shadowColor[3] = 2.0f;
  m_game->m_stepsPerSecond = 12;
  s->m_spawnedObjects.Append(new StaticSceneObject(kvtest::kBox, 0));
  s->m_spawnedObjects.Append(new StaticSceneObject(kvtest::kBox, 1));
  s->m_startCountdown = 0;
  s->m_raceOver = 4;
  wps[0].flags = 0;
  wps[1].state = 1;
  s->m_delayedScripts[3] = {5, 7};
  CCollidableBody* body = s->m_map->m_collidableBodies[0];
  // The body is put into the state of a cone that was hit, has flown off and is gone.
  body->m_notHit = 0;
  body->m_active = 0;
  body->m_flightOffset = Vector4s(5, 6, 7);
  StaticSceneObject* cone = s->m_staticObjects[2];
  // During a race PreRenderCollidable places or hides the object from its body. Here both are
  // displaced by hand, so the reset has to restore the object as well as the body.
  cone->SetTranslation(9, 9, 9);
  cone->m_hidden = 1;

  s->ResetScene();
  EXPECT_EQ(s->m_fogColor[0], 200);
  EXPECT_EQ(s->m_fogColorFull[2], 80);
  EXPECT_EQ(s->m_fogDensity, 1.0f);
  EXPECT_EQ(s->m_skyBoxModel, 999);
  EXPECT_EQ(s->m_shadowColor[0], 128.0f);
  EXPECT_EQ(s->m_shadowColor[3], 170.0f);
  EXPECT_EQ(m_game->m_stepsPerSecond, 25);
  EXPECT_EQ(s->m_startCountdown, 68);
  EXPECT_EQ(s->m_raceOver, 0);
  EXPECT_EQ(s->m_spawnedObjects.Count(), 0);
  EXPECT_EQ(s->m_delayedScripts[3].steps, 0);
  EXPECT_EQ(wps[0].flags, 5);
  EXPECT_EQ(wps[1].state, 0);
  EXPECT_EQ(body->m_notHit, 1);
  EXPECT_EQ(body->m_active, 1);
  EXPECT_EQ(body->m_flightOffset.y, 0);
  Vector3d at;
  cone->GetTranslation(at);
  EXPECT_EQ(at.x, 200.0f);
  EXPECT_EQ(at.y, 2000.0f);
  EXPECT_EQ(cone->m_hidden, 0);
  // The level stays.
  EXPECT_EQ(s->m_staticObjectCount, 3);
  // The vector dies at the end of this test body, before the fixture's TearDown runs, so the scene
  // must let go of it here.
  s->m_missionResource.m_waypoints = nullptr;
  s->m_missionResource.m_waypointCount = 0;
}

TEST_F(LevelTest, TheResetCallsTheRacesLaterPartsInOrder) {
  Serve();
  std::vector<std::string> calls;
  auto* s = new CallOrderScene;
  m_game->m_scene = s;
  ASSERT_EQ(s->LoadScene(1), 0);
  // The recording camera and point system are put in after LoadScene, replacing the objects held
  // until then, which are deleted first because the pointers are overwritten.
  delete s->m_camera;
  s->m_camera = new CallOrderCamera(&s->calls);
  delete m_game->m_pointSystem;
  m_game->m_pointSystem = new CallOrderPoints(&s->calls);
  m_game->m_raceType = 2;
  // Loading makes some of the same calls; they are dropped so that the list holds the reset's
  // alone.
  s->calls.clear();
  s->ResetScene();
  const std::vector<std::string> want = {"DestroyBlockingCars", "InitGhost", "InitSpeedEffectStrips", "ClearPointMessages",
                                         "ResetMovement", "RestoreBaseView", "SetView(0)", "InitCarPhysiscs",
                                         "TraficDeinit", "TraficInit(false)", "ClearEvents"};
  EXPECT_EQ(s->calls, want);
  EXPECT_EQ(s->m_map->m_raceCarCount, 4);
  // Without traffic the traffic is left alone.
  m_game->m_noTraffic = 1;
  s->calls.clear();
  s->ResetScene();
  EXPECT_EQ(std::count(s->calls.begin(), s->calls.end(), "TraficDeinit"), 0);
  // The point system stays with the game while its list belongs to the scene. Without this, a
  // ClearEvents after the scene's end would write into freed memory.
  static_cast<CallOrderPoints*>(m_game->m_pointSystem)->m_calls = nullptr;
}

TEST_F(LevelTest, AScriptsSkyBoxIsTheOneStep56Loads) {
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  // Set between LoadScene and the sky box step, because that step is where the model number is
  // turned into an object.
  s->m_skyBoxModel = kvtest::kSkyOther;  // as script command 205 sets it
  ASSERT_EQ(s->InitSkyboxAndRoadReflection(), 0);
  // The low 16 bits of m_ids are the model number. The road reflection keeps its model 900
  // although the sky was changed.
  EXPECT_EQ(s->m_skyBox->m_ids & 0xFFFF, kvtest::kSkyOther);
  EXPECT_EQ(s->m_roadReflection->m_ids & 0xFFFF, 900u);
  s->m_skyBoxModel = 4444;
  EXPECT_EQ(s->InitSkyboxAndRoadReflection(), -212);
}

TEST_F(LevelTest, ALightmapRowIsReadRunByRun) {
  // Row 0: a literal run of 3 (1, 2, 3), then 5 repeats of 9; row 1 repeats 4 eight times.
  lightmap.width = 8;
  lightmap.height = 2;
  // A control byte below 0x80 announces that many literal bytes; with the top bit set, its low
  // seven bits say how often the next byte repeats. 0x85 is 5 times and 0x88 is 8 times, so each
  // row fills the width of 8.
  const std::vector<std::vector<uint8_t>> rows = {{3, 1, 2, 3, 0x85, 9}, {0x88, 4}};
  libs[4] = LevelTest::Items(content::WriteLightmapItem(lightmap, &rows));
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  const int want[8] = {1, 2, 3, 9, 9, 9, 9, 9};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(s->GetLightmapColor(c, 0), want[c]) << c;
  EXPECT_EQ(s->GetLightmapColor(5, 1), 4);
  // One step outside on each side of the 8 by 2 map: column 8 and row 2 are already past the end,
  // and all four give 0 instead of reading beyond the data.
  for (auto [c, r] : {std::pair{8, 0}, {-1, 0}, {0, 2}, {0, -1}}) EXPECT_EQ(s->GetLightmapColor(c, r), 0);
}

TEST_F(LevelTest, ALightmapRowLeavingItsDataLeavesNoLightmap) {
  lightmap.width = 8;
  lightmap.height = 1;
  const std::vector<std::vector<uint8_t>> rows = {{3, 1, 2}};  // the literal run ends past the data
  libs[4] = LevelTest::Items(content::WriteLightmapItem(lightmap, &rows));
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  // One bad row discards the whole lightmap instead of leaving it half filled, and the level still
  // loads.
  EXPECT_EQ(s->m_lightmapData, nullptr);
  EXPECT_EQ(s->GetLightmapColor(0, 0), 0);
}

TEST_F(LevelTest, VisibilityListsMarkTheCandidatesOfTheCamerasSection) {
  scene.objects = {Placed(kvtest::kBox, 0, 1000, 0), Placed(kvtest::kBox, 0, 2000, 0), Placed(kvtest::kCone, 0, 3000, 4)};
  // Section 0 lists object 1 and indices outside the objects; section 1 none; section 2 -2.
  content::ByteWriter w;
  // The layout is the number of sections, then for each a count followed by that many object
  // indices. Section 0 has 3 entries (1, -1, 99), of which just 1 names an object; -2 stands in
  // the place of a count.
  w.u16(3);
  w.i16(3);
  w.i16(1);
  w.i16(-1);
  w.i16(99);
  w.i16(0);
  w.i16(-2);
  libs[11] = LevelTest::Items(w.data());
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  ASSERT_EQ(s->LoadVisibility(1), 0);
  s->m_precomputedVisibility = true;
  for (int section = 0; section < 4; ++section) {
    // Sections lie 256 units apart along z, so 100 past the section's own centre point is still
    // before the next one.
    s->m_camera->m_pos = s->m_map->m_roadData.m_sections[section].m_points[4] + Vector4s(0, 0, 100);
    ASSERT_EQ(s->GetCurrentVisibilitySection(), section);
    s->SortObjectsDrawOrder();
    // An empty list and -2 both leave no candidates. Section 3 has no list at all, as the file
    // covers three sections, and there all objects become candidates so that nothing vanishes.
    const int want[4][3] = {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->m_staticObjects[i]->m_candidate, want[section][i]) << section << " " << i;
  }
  // The draw lists stay empty.
  EXPECT_EQ(s->m_drawLists[0].m_head, nullptr);
  s->m_precomputedVisibility = false;
  s->SortObjectsDrawOrder();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->m_staticObjects[i]->m_candidate, 1);
}

TEST_F(LevelTest, ObjectsAreFoundByIdAndModel) {
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  EXPECT_EQ(s->GetObjectById(2), s->m_staticObjects[2]);
  EXPECT_EQ(s->GetObjectById(77), nullptr);
  EXPECT_EQ(s->GetObjectByType(kvtest::kCone), s->m_staticObjects[2]);
  // When several objects share a model, the lookup by type gives the one with the lowest index.
  EXPECT_EQ(s->GetObjectByType(kvtest::kBox), s->m_staticObjects[0]);
  EXPECT_EQ(s->GetObjectByType(4321), nullptr);
  Vector3d a, b, hit;
  EXPECT_EQ(s->RayIntersect(&a, &b, &hit, nullptr, nullptr, nullptr, nullptr), 0);  // empty first list
}

TEST(ObjectList, InsertionsKeepTheListLinkedAndEqualsInOrder) {
  StaticSceneObject o[5] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
  const float d[5] = {5, 3, 5, 9, 5};
  for (int i = 0; i < 5; ++i) o[i].m_camDist2 = d[i];
  auto order = [](const ObjectList& l) {
    // The ids are gathered by following m_next from the head, so a broken link would show as a
    // short or wrong list.
    std::vector<int> ids;
    for (StaticSceneObject* p = l.m_head; p; p = p->m_next) ids.push_back(p->m_sceneIndex);
    return ids;
  };
  ObjectList up;
  for (auto& x : o) up.InsertObjectWithSort(&x, true);
  // Ascending distances are 3, then the three 5s, then 9. Objects 0, 2 and 4 share the 5 and keep
  // the order of their insertion, which holds for the descending list too.
  EXPECT_EQ(order(up), (std::vector<int>{1, 0, 2, 4, 3}));
  EXPECT_EQ(up.m_tail, &o[3]);
  // The links are stored in the objects themselves, so filling this list takes them out of the
  // first; nothing may walk that one from here on.
  ObjectList down;
  for (auto& x : o) down.InsertObjectWithSort(&x, false);
  EXPECT_EQ(order(down), (std::vector<int>{3, 0, 2, 4, 1}));
  ObjectList l;
  l.InsertObjectAtListEnd(&o[0]);
  l.InsertObjectAtListEnd(&o[1]);
  l.InsertObjectAtListStart(&o[2]);
  // The insertion by position compares with m_size, so the size is set by hand to the three
  // elements present.
  l.m_size = 3;
  // The list is 2, 0, 1 at this point. Position 2 puts object 3 behind object 0, and position 9
  // exceeds the size, so object 4 becomes the new tail.
  l.InsertObjectInListOnPosition(&o[3], 2);  // after the second element
  l.InsertObjectInListOnPosition(&o[4], 9);  // past the size: at the end
  EXPECT_EQ(order(l), (std::vector<int>{2, 0, 3, 1, 4}));
  EXPECT_EQ(l.m_tail, &o[4]);
}

// The guide line from its bytes.
class GuideLineTest : public ::testing::Test {
 protected:
  // Serves the bytes as a file and limits the reader to their length, so a read past the end is
  // refused by the reader's count. The optional left reports how many bytes the line did not
  // consume.
  int Load(const std::vector<uint8_t>& bytes, NavLine& line, int64_t* left = nullptr) {
    assets.Add("guide.bin", bytes);
    LZMAFile* f = LZMAFile::Open("guide.bin");
    ItemReader in(f, static_cast<int64_t>(bytes.size()));
    const int rc = line.Load(in, map);
    if (left) *left = in.Left();
    LZMAFile::Close(f);
    return rc;
  }
  kvtest::EngineGlobals globals;
  kvtest::MemoryAssets assets;
  // Stays null: a guide line has to load without a road to find its sections on.
  const CMap* map = nullptr;
};

TEST_F(GuideLineTest, NoSegmentsReadsTwoBytes) {
  NavLine line;
  int64_t left = 0;
  EXPECT_EQ(Load({0, 0, 0xAA, 0xBB}, line, &left), 0);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(line.m_segments, nullptr);
  EXPECT_EQ(line.m_segmentCount, 0);
}

TEST_F(GuideLineTest, CoincidentPointsSampleTheSamePointRaisedBy15) {
  content::ByteWriter w;
  w.i16(1);
  // A segment is four points of three floats, 48 bytes. With all four equal, any point of the
  // curve is that point, so just the lift remains: 7 + 15 = 22.
  for (int p = 0; p < 4; ++p) {
    w.f32(100);
    w.f32(-50);
    w.f32(7);
  }
  NavLine line;
  ASSERT_EQ(Load(w.data(), line), 0);
  ASSERT_EQ(line.m_segmentCount, 1);
  for (const Vector3d& s : line.m_segments[0].m_samples) {
    EXPECT_FLOAT_EQ(s.x, 100);
    EXPECT_FLOAT_EQ(s.y, -50);
    EXPECT_FLOAT_EQ(s.z, 22);
  }
}

TEST_F(GuideLineTest, SegmentsPastTheDataAreRefused) {
  content::ByteWriter w;
  w.i16(2);
  // Two segments need 96 bytes and 68 are there. The first would be complete, yet the whole line
  // is refused and the count stays 0.
  w.zeros(48 + 20);
  NavLine line;
  EXPECT_EQ(Load(w.data(), line), -9);
  EXPECT_EQ(line.m_segmentCount, 0);
}

TEST_F(LevelTest, APositionFindsItsGuideSegmentOrSegmentZero) {
  // Segments from sections 2, 10 and 20 of the straight road (along +z, 256 units apart).
  content::GuideSegment a, b, c;
  // Index 1 runs along the road. A segment's section is that of its first point: 600 / 256 gives
  // 2, 2650 / 256 gives 10 and 5200 / 256 gives 20, while the first segment's last point, 900,
  // would give 3.
  for (int k = 0; k < 4; ++k) {
    a.points[k][1] = 600 + 100.0f * k;
    b.points[k][1] = 2650 + 100.0f * k;
    c.points[k][1] = 5200 + 100.0f * k;
  }
  scene.guideLine = {a, b, c};
  Serve();
  Scene* s = NewScene();
  ASSERT_EQ(s->LoadScene(1), 0);
  const NavLine& line = *s->m_navLine;
  ASSERT_EQ(line.m_segmentCount, 3);
  EXPECT_EQ(line.m_segments[0].m_section, 2);
  EXPECT_EQ(line.m_segments[1].m_section, 10);
  EXPECT_EQ(line.m_segments[2].m_section, 20);
  // Along the road, 1500 is section 5, between the segments starting at 2 and 10, and 4000 is
  // section 15, between 10 and 20. 8000 would be section 31, past the start of the last segment,
  // and gets the fallback 0 rather than 2.
  Vector3d inFirst(0, 1500, 0), inSecond(0, 4000, 0), offRoad(0, 8000, 0), wide(5000, 1500, 0);
  EXPECT_EQ(line.GetSegmentForPosition(inFirst, -1), 0);
  EXPECT_EQ(line.GetSegmentForPosition(inSecond, -1), 1);
  // The second argument is a segment index or -1 for none. A wrong one must not change the answer:
  // 2 still gives segment 1.
  EXPECT_EQ(line.GetSegmentForPosition(inSecond, 2), 1);
  EXPECT_EQ(line.GetSegmentForPosition(inFirst, 1), 0);
  EXPECT_EQ(line.GetSegmentForPosition(offRoad, -1), 0);
  EXPECT_EQ(line.GetSegmentForPosition(offRoad, 1), 0);
  // This point is as far along the road as inFirst but 5000 to the side. It counts as inside with
  // a last argument of 0 and as outside with 1, which makes the sideways distance matter.
  EXPECT_TRUE(line.PtInsideSeg(wide, 0, 0));
  EXPECT_FALSE(line.PtInsideSeg(wide, 0, 1));
}

}  // namespace
