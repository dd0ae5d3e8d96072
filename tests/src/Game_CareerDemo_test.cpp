// The demo career as the game starts on it: a progression that opens something at every
// completion level and everything at the end, kits in their categories, 29 base cars, and a
// garage whose texture ranges are all bounded in the table.
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Packages/GamePackageMgr.h"
#include "Scene/CarSceneObject.h"
#include "support/DemoGame.h"
#include "support/LogCapture.h"

namespace {

TEST(DemoCareer, AProgressionThatEndsWithEverythingOpen) {
  kvtest::LogCapture log;
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  Game* game = demo.game();
  ASSERT_EQ(game->InitGame(), 0);
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  profile->Init();

  ASSERT_EQ(game->GetCar_GenericCount(), 29);
  const int rewardModel = game->GetCarModel(Game::kAchievementCarIndex);
  EXPECT_EQ(game->getCarUnlockLevel(rewardModel, 0), 100);
  EXPECT_EQ(game->getCarUnlockLevel(rewardModel, 1), 100);
  for (int t = 0; t < 10; ++t)
    for (int l = 0; l < 3; ++l) EXPECT_EQ(game->GetTuningKitIndex(t < 4 ? 0 : t < 8 ? 1 : 2, t, l), 3 * t + l);
  for (int level = 1; level <= 48; ++level) {
    int entries = 0;
    for (int n = 0; n < game->m_unlockTreeACount; ++n)
      if (game->m_unlockTreeA[n].level == level) entries += game->m_unlockTreeA[n].count;
    EXPECT_GT(entries, 0) << level;
  }
  // A new career can buy its next car with a few races' money; the last one costs more.
  EXPECT_LT(game->GetCarBuyPrice(2), game->GetCarBuyPrice(27));

  profile->m_totalPoints = game->m_completionThresholds[48];
  game->UpdateCompletionLevel();
  profile->m_eventsWon = 24;
  game->UpdateTracksUnlocking(0, 0);
  for (int c = 0; c < game->m_cityCount; ++c)
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(game->isCityEventLocked(c, s)) << c << "/" << s;
  for (int car = 0; car < Game::kAchievementCarIndex; ++car)
    EXPECT_FALSE(game->IsCarLocked(game->GetCarModel(car), 0)) << car;
  EXPECT_TRUE(game->IsCarLocked(rewardModel, 0));
  for (int t = 0; t < 10; ++t)
    for (int l = 0; l < 3; ++l) EXPECT_FALSE(game->IsTuningKitLocked(t < 4 ? 0 : t < 8 ? 1 : 2, t, l)) << t << l;
  for (int d = 0; d < Game::kDecalCount; ++d) EXPECT_FALSE(game->IsDecalLocked(d)) << d;
  for (int r = 0; r < Game::kRimsCount; ++r) EXPECT_FALSE(game->IsRimsLocked(r)) << r;
  EXPECT_EQ(game->GetUnlockedGirlsCount(), 5);

  // The garage's objects and ranges: every bound is in the table, so nothing raises the
  // storage error.
  mErrorOnSDCard = 0;
  game->LoadGarage();
  game->RefreshLoadedCar(3);
  ASSERT_NE(game->m_loadedCar, nullptr);
  EXPECT_EQ(game->m_carPainted, 1);
  game->Load3DTuningBtns();
  game->Clean3DTuningBtns();
  game->CleanLoadedCar();
  EXPECT_EQ(mErrorOnSDCard, 0);
  EXPECT_EQ(game->m_garageRoom, nullptr);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  for (const auto& line : log.Lines())
    if (line.tag == "ASSERT") ADD_FAILURE() << line.text;
}

}  // namespace
