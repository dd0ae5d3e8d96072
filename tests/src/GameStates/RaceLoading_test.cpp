// Race loading step by step over a scene double: the step count from the texture tables,
// the race-type bytes, each failing step's code, one texture a frame, the prompt and the
// tap that starts the race, the loading screen's hints, a restart in place and the scene
// sprites of another package.
#include <gtest/gtest.h>

#include "CSingleton.h"
#include "GameStates/GS_Run.h"
#include "PointsSystem/PointSystem.h"
#include "Random.h"
#include "../Lib3D/RenderGroupFixture.h"
#include "RaceFixture.h"
#include "SpriteManager.h"

namespace {

using kvtest::RaceTest;

class RaceLoading : public RaceTest {
 protected:
  // Runs LoadGame from `from` up to (not including) `to`; the first failure's code.
  int Steps(int from, int to, int last) {
    int count = 0;
    for (int step = from; step < to; ++step) {
      const int rc = game->LoadGame(step, last, count, 122, 0);
      if (rc < 0) return rc;
    }
    return 0;
  }
};

TEST_F(RaceLoading, LastStepCountsTheTexturesAndStep60SetsTheTotalToThoseStillToLoad) {
  Start(199);  // and the table of sizes: 200 slots
  GS_LoadGame* loader = PushLoader();
  EXPECT_EQ(loader->LastStep(), 261);
  EXPECT_EQ(loader->Step(), 0);
  EXPECT_EQ(loader->ProgressTotal(), 122);
  // The screen at step 60 takes the textures still waiting + 59 as its total.
  while (loader->Step() < 60) Update();
  WantTextures(30);  // 170 still need a load
  loader->Render();
  EXPECT_EQ(loader->ProgressTotal(), 170 + 59);
  EXPECT_EQ(loader->ProgressCount(), 60);
}

TEST_F(RaceLoading, SceneNumberOutsideTheTableFailsAtTheSceneStep) {
  Start(4);
  game->m_sceneNumber = 9;
  GS_LoadGame* loader = PushLoader();
  EXPECT_EQ(loader->LastStep(), 61 + 5);  // package 0 (four textures and the sizes): no second range
  EXPECT_EQ(Steps(0, 33, loader->LastStep()), 0);
  int step = 33, count = 0;
  EXPECT_EQ(game->LoadGame(step, loader->LastStep(), count, 122, 0), -204);
  EXPECT_EQ(game->m_scene, nullptr);
}

TEST_F(RaceLoading, RaceTypesSetTheirBytesBeforeTheSceneLoads) {
  Start(2);
  struct Case {
    int raceType;
    int opponents, noTraffic, noLaps, noPolice;
  } cases[] = {{1, 5, 0, 0, 0}, {7, 5, 0, 0, 1}, {8, 5, 1, 1, 0}, {9, 0, 0, 1, 0}, {12, 5, 1, 1, 0}};
  for (const Case& c : cases) {
    game->m_raceType = c.raceType;
    game->m_opponentCount = 5;
    game->m_noTraffic = game->m_noLapCounting = game->m_noPolice = 1;  // cleared first
    EXPECT_EQ(Steps(0, 1, 100), 0);
    EXPECT_EQ(game->m_opponentCount, c.opponents) << "type " << c.raceType;
    EXPECT_EQ(game->m_noTraffic, c.noTraffic) << "type " << c.raceType;
    EXPECT_EQ(game->m_noLapCounting, c.noLaps) << "type " << c.raceType;
    EXPECT_EQ(game->m_noPolice, c.noPolice) << "type " << c.raceType;
  }
}

TEST_F(RaceLoading, EachFailingStepLeavesTheLoaderUnderTheErrorState) {
  Start(2);
  struct Case {
    const char* what;
    int answer;
    int step;
    int code;
  } cases[] = {{"scripts", -1, 33, -209}, {"scripts", -2, 33, -209}, {"scene", -1, 34, -210},
               {"visibility", -1, 34, -212}, {"car0", -7, 35, -211}, {"car19", 1, 54, -211},
               {"startup", -2, 55, -213}, {"skybox", -212, 56, -214}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->ClearStateStack(false);
    game->script = kvtest::SceneScript();
    game->script.answers[c.what] = c.answer;
    GS_LoadGame* loader = PushLoader();
    int frames = 0;
    while (game->CurrentState() == loader && frames++ < 300) Update();
    EXPECT_EQ(loader->Step(), c.step);
    EXPECT_EQ(game->CurrentState(), game->m_errorState);
    EXPECT_EQ(game->ParentState(), loader) << "the loader stays below the error state";
    int step = c.step, count = 0;
    EXPECT_EQ(game->LoadGame(step, loader->LastStep(), count, 122, 0), c.code);
  }
}

TEST_F(RaceLoading, StepsOutsideTheRangeAndTheLastStep) {
  Start(2);
  int count = 0;
  for (int bad : {-1, 64}) {
    int step = bad;
    EXPECT_EQ(game->LoadGame(step, 63, count, 122, 0), -1);
  }
  int step = 63;
  EXPECT_EQ(game->LoadGame(step, 63, count, 122, 0), 0);
  EXPECT_TRUE(game->script.calls.empty());
}

TEST_F(RaceLoading, TheStepsReachTheSceneInOrderAndStartTheRecording) {
  Start(2);
  const int last = 61 + 2;
  ASSERT_EQ(Steps(0, 57, last), 0);
  std::vector<std::string> expected = {"models", "scripts", "scene", "colors", "visibility"};
  for (int slot = 0; slot < 20; ++slot) expected.push_back("car" + std::to_string(slot));
  expected.push_back("startup");
  expected.push_back("skybox");
  EXPECT_EQ(game->script.calls, expected);
  EXPECT_TRUE(game->IsRecordingRace());
  // A replay keeps the recorded models and colours.
  game->script.calls.clear();
  game->m_isReplay = 1;
  ASSERT_EQ(Steps(33, 35, last), 0);
  EXPECT_EQ(game->script.calls, (std::vector<std::string>{"scripts", "scene", "visibility"}));
}

TEST_F(RaceLoading, NoTextureToLoadRunsTheFinalStepInTheFirstTextureFrame) {
  Start(5);
  GS_LoadGame* loader = PushLoader();
  ASSERT_EQ(loader->LastStep(), 67);
  while (loader->Step() < 61) Update();
  WantTextures(5);  // all loaded already
  EXPECT_EQ(game->script.Count("camera0"), 0);
  Update();
  EXPECT_EQ(loader->Step(), loader->LastStep());
  EXPECT_EQ(game->script.Count("camera0"), 1);
}

TEST_F(RaceLoading, OneTextureAFrameSkippingLoadedOnesUpToTheLast) {
  Start(5);
  GS_LoadGame* loader = PushLoader();
  while (loader->Step() < 61) Update();
  WantTextures(0);
  SlotInfo(1).m_state = 0;  // not wanted: no load
  SlotInfo(5).m_state = 0;  // the table of sizes
  auto waiting = [&] { return game->GetTexturesCountToLoad(); };
  ASSERT_EQ(waiting(), 4);
  std::vector<int> after;
  while (loader->Step() != loader->LastStep()) {
    Update();
    after.push_back(waiting());
  }
  // Textures 0, 2, 3 and 4 a frame each, then the final step.
  EXPECT_EQ(after, (std::vector<int>{3, 2, 1, 0, 0}));
  EXPECT_EQ(game->script.Count("camera0"), 1);
  EXPECT_EQ(loader->ProgressCount(), 60 + 4);
}

TEST_F(RaceLoading, AFailingTextureStopsTheLoading) {
  std::vector<content::TextureTableEntry> textures = kvtest::SolidTextures({1000, 1001});
  textures[1].stream = kvtest::BrokenStream();
  ASSERT_EQ(Register(kvtest::PackageWithTextures(textures)), 0);
  game = new kvtest::RaceGame;
  g_pMainGameClass = game;
  game->m_errorState = new GS_Error;
  game->m_scenes = new SceneInfo[1]();
  game->m_sceneCount = 1;
  int count = 0;
  ASSERT_EQ(Steps(0, 61, 64), 0);
  WantTextures(0);
  SlotInfo(2).m_state = 0;
  int step = 61;
  EXPECT_EQ(game->LoadGame(step, 64, count, 122, 0), 0);
  step = 62;
  EXPECT_EQ(game->LoadGame(step, 64, count, 122, 0), -201);
  EXPECT_EQ(count, 1);
}

TEST_F(RaceLoading, ATapBeforeTheLastStepChangesNothingAfterItTheRaceStarts) {
  Start(1);
  GS_LoadGame* loader = PushLoader();
  game->m_tapFrames = 2;
  while (loader->Step() < 60) {
    Update();
    ASSERT_EQ(game->CurrentState(), loader);
  }
  game->m_tapFrames = 0;
  while (loader->Step() != loader->LastStep()) Update();  // then the prompt
  ASSERT_EQ(game->CurrentState(), loader);
  ASSERT_EQ(loader->Step(), loader->LastStep());
  // Blinking over 15 frames, and the scenes' music drawn anew each frame.
  std::vector<int> prompt;
  for (int i = 0; i < 15; ++i) {
    game->m_frameCount = i - 1;
    Update();
    prompt.push_back(loader->PromptShown());
    EXPECT_GE(game->m_scenes[0].musicTrack, 4);
    EXPECT_LE(game->m_scenes[1].musicTrack, 17);
  }
  EXPECT_EQ(prompt, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  game->m_tapFrames = 1;
  Update();
  ASSERT_NE(game->CurrentState(), nullptr);
  EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_RUN));
  EXPECT_EQ(game->m_stateTop, 0);
}

TEST_F(RaceLoading, ReloadGameRestartsInPlaceAndFailsWithTheScript) {
  Start(1);
  EXPECT_EQ(game->ReloadGame(), -213);  // no race
  int step = 33, count = 0;
  ASSERT_EQ(game->LoadGame(step, 63, count, 122, 0), 0);
  game->script.calls.clear();
  EXPECT_EQ(game->ReloadGame(), 0);
  EXPECT_EQ(game->script.calls, (std::vector<std::string>{"reset", "startup"}));
  EXPECT_TRUE(game->IsRecordingRace());
  game->script.answers["startup"] = -2;
  EXPECT_EQ(game->ReloadGame(), -213);
}

TEST_F(RaceLoading, ScenesOfPackageZeroRefreshNoSprites) {
  Start(1);
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  game->m_scenes[0].pictureSprite = 5;
  game->m_scenes[1].pictureSprite = 6;
  const bool before5 = sprites->GetSpriteNeeded(5, 0), before6 = sprites->GetSpriteNeeded(6, 0);
  game->Refresh_ScenesSprites(0, 1);
  game->Refresh_ScenesSprites(1, 0);
  game->Refresh_ScenesSprites(0, 7);  // outside the table: nothing either
  EXPECT_EQ(sprites->GetSpriteNeeded(5, 0), before5);
  EXPECT_EQ(sprites->GetSpriteNeeded(6, 0), before6);
}

// The hint drawn on the loading screen: random, the race type's, and held for each half of
// a 1,200-frame period.
TEST_F(RaceLoading, HintsFollowTheRaceTypeAndHoldForHalfAPeriod) {
  Start(1);
  GS_LoadGame* loader = PushLoader();
  auto hintFor = [&](int career, int raceType, unsigned seed) {
    game->m_careerRace = career;
    game->m_raceType = raceType;
    setRand(seed);
    changeo = 2;  // a new half period: a new hint
    game->m_frameCount = 0;
    loader->Render();
    return loader->Hint();
  };
  for (unsigned seed = 1; seed < 60; ++seed) {
    setRand(seed);
    const int r = getRand(0, 20);
    const int drawn = r == 1 ? 0 : r;
    EXPECT_EQ(hintFor(1, 7, seed), 14);
    EXPECT_EQ(hintFor(0, 12, seed), 20);
    EXPECT_EQ(hintFor(0, 1, seed), drawn >= 12 ? 12 : drawn) << "r = " << r;
    EXPECT_NE(hintFor(0, 3, seed), 1);
  }
  // Within a half period the hint stays; the next half draws again.
  game->m_careerRace = 0;
  game->m_raceType = 3;
  std::vector<int> seen;
  for (int frame = 0; frame < 1200; frame += 37) {
    game->m_frameCount = frame;
    loader->Render();
    seen.push_back(loader->Hint());
  }
  const int first = seen.front();
  for (size_t i = 0; i * 37 < 600; ++i) EXPECT_EQ(seen[i], first);
  const int second = seen[600 / 37 + 1];
  for (size_t i = 600 / 37 + 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], second);
}

}  // namespace

namespace {

// Two static objects of 33,000 vertices each: more than 16-bit indices reach, so the track's
// render group refuses the level and the final step fails instead of racing on nothing.
TEST_F(RaceLoading, ALevelTheRenderGroupRefusesFailsTheFinalStep) {
  Start(1);
  int count = 0;
  const int last = 61 + 2;
  int step = 33;
  ASSERT_EQ(game->LoadGame(step, last, count, 122, 0), 0);
  std::vector<std::unique_ptr<CAniObjDLists>> meshes;
  auto* objects = new StaticSceneObject*[2];
  for (int i = 0; i < 2; ++i) {
    kvtest::MeshSpec spec = kvtest::Quad(0, 0, 10, 10, 0);
    for (int v = 4; v < 33000; ++v) {
      spec.xyz.insert(spec.xyz.end(), {float(v), 0, 0});
      spec.uv.insert(spec.uv.end(), {0, 0});
    }
    meshes.push_back(kvtest::MakeMesh(spec));
    objects[i] = kvtest::MakeObject(meshes.back().get(), 0, i).release();
  }
  game->m_scene->m_staticObjects = objects;
  game->m_scene->m_staticObjectCount = 2;
  step = last - 1;
  EXPECT_EQ(game->LoadGame(step, last, count, 122, 0), -215);
  delete game->m_scene;  // before the meshes its objects draw
  game->m_scene = nullptr;
}

}  // namespace
