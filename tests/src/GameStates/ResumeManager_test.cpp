// The resume after a lost graphics context over a scene double: its phases from the
// textures to restore and the scene's reload steps, what it leaves on top (the race's
// pause, a loader started over), and the garage car kept, refreshed or left alone.
#include <gtest/gtest.h>

#include "GameStates/GS_Run.h"
#include "RaceFixture.h"
#include "Scene/CarSceneObject.h"
#include "Scene/StaticSceneObject.h"
#include "app.h"

namespace {

using kvtest::RaceTest;

class ResumeManager : public RaceTest {
 protected:
  GS_ResumeManager* PushResume() {
    mbOGLLostContext = 1;
    auto* resume = new GS_ResumeManager;
    game->PushState(resume);
    return resume;
  }
  // Updates until the resume state has gone; the number of updates.
  int RunResume(GS_ResumeManager* resume) {
    int updates = 0;
    while (game->CurrentState() == resume && updates < 1000) {
      Update();
      ++updates;
    }
    return updates;
  }
  void NewRace() {
    int step = 33, count = 0;
    ASSERT_EQ(game->LoadGame(step, 100, count, 122, 0), 0);
  }
};

TEST_F(ResumeManager, NothingToRestoreIsGoneOnTheThirdUpdate) {
  Start(1);
  auto* below = new GS_Error;
  game->PushState(below);
  GS_ResumeManager* resume = PushResume();
  EXPECT_EQ(resume->FinalStep(), 2);
  EXPECT_EQ(RunResume(resume), 3);
  EXPECT_EQ(game->CurrentState(), below);
  EXPECT_EQ(mbOGLLostContext.load(), 0);
  EXPECT_EQ(game->m_resumed, 1);
  EXPECT_EQ(game->m_pauseRequest, 0);
}

TEST_F(ResumeManager, TexturesThenTheScenesReloadStepsThenSoundsAndSprites) {
  Start(120);
  WantTextures(120);
  NewRace();
  game->script.reloadSteps = 10;
  game->PushState(new GS_Run(false));
  GS_ResumeManager* resume = PushResume();
  EXPECT_EQ(resume->TexturePhaseEnd(), 121);
  EXPECT_EQ(resume->ReloadPhaseEnd(), 131);
  EXPECT_EQ(resume->FinalStep(), 132);
  EXPECT_EQ(game->script.Count("interrupt"), 1);
  ASSERT_EQ(texlib().GetRestoreTexNum(), 120);

  Update();  // step 0: the screen's own sheet and font
  for (int s = 1; s <= 120; ++s) Update();
  EXPECT_EQ(texlib().GetRestoreTexNum(), 0);
  EXPECT_EQ(game->script.Count("reload"), 0);
  for (int s = 121; s <= 130; ++s) Update();
  EXPECT_EQ(game->script.Count("reload"), 10);
  EXPECT_EQ(resume->Step(), 131);
  Update();  // 131: sounds, garage car, sprites
  EXPECT_EQ(game->CurrentState(), resume);
  EXPECT_TRUE(game->refreshed.empty()) << "no garage car is built in a race";
  Update();  // 132: finished
  ASSERT_NE(game->CurrentState(), nullptr);
  EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_RUN));
  EXPECT_EQ(game->m_pauseRequest, 1) << "the race opens its pause menu";
}

TEST_F(ResumeManager, DuringTheEndSequenceTheRaceIsNotPaused) {
  Start(1);
  NewRace();
  game->m_scene->m_raceOver = 1;
  game->PushState(new GS_Run(false));
  RunResume(PushResume());
  EXPECT_EQ(game->m_pauseRequest, 0);
}

TEST_F(ResumeManager, ALoadingBelowStartsAgainFromStepZero) {
  Start(3);
  GS_LoadGame* loader = PushLoader();
  for (int i = 0; i < 40; ++i) Update();
  ASSERT_EQ(loader->Step(), 40);
  RunResume(PushResume());
  ASSERT_EQ(game->CurrentState(), loader);
  EXPECT_EQ(loader->Step(), 0);
  EXPECT_EQ(loader->ProgressCount(), 0);
  EXPECT_EQ(loader->ProgressMax(), 0);
  EXPECT_EQ(loader->LastStep(), 61 + 4);  // three textures and the sizes
}

TEST_F(ResumeManager, TheGarageCarStaysWithoutARoomAndIsRebuiltWithOne) {
  Start(1);
  game->m_garageCarIndex = 3;
  // Without a garage room (a menu showing the car): it stays and is refreshed.
  auto* car = new CarSceneObject(0, 0);
  game->m_loadedCar = car;
  GS_ResumeManager* resume = PushResume();
  EXPECT_EQ(game->m_loadedCar, car);
  resume->Render();  // the car is drawn under the screen
  RunResume(resume);
  EXPECT_EQ(game->m_loadedCar, car);
  EXPECT_EQ(game->refreshed, std::vector<int>{3});

  // With the room: the car goes at once and is rebuilt near the end.
  game->refreshed.clear();
  game->m_garageRoom = new StaticSceneObject(0, 0);
  RunResume(PushResume());
  EXPECT_EQ(game->m_loadedCar, nullptr) << "the test's refresh builds nothing";
  EXPECT_EQ(game->refreshed, std::vector<int>{3});
}

}  // namespace
