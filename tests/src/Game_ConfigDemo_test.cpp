// The demo content's configuration as the game starts on it: lib 0 at the package's
// registration and Game::InitGame, neither with an assertion.
#include "PointsSystem/PointSystem.h"
#include "support/DemoGame.h"
#include "support/LogCapture.h"

namespace {

TEST(DemoConfiguration, StartUpAndInitGameReadEverythingWithoutAnAssertion) {
  kvtest::LogCapture log;
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  Game* game = demo.game();
  EXPECT_EQ(log.Count("ASSERT"), 0);

  // Lib 0: 4 to 12 cities, each with its map offsets. Their events are all of types the race
  // can finish (the circuit, the ghost run and the free ride never end), and the first
  // region's four cities offer each of those.
  const int cities = game->GetSceneCount();
  EXPECT_GE(cities, 4);
  EXPECT_LE(cities, 12);
  EXPECT_EQ(game->m_cityCount, cities);
  EXPECT_EQ(game->m_regionCountEU + game->m_regionCountUS, cities);
  bool firstRegion[13] = {};
  for (int n = 1; n <= cities; ++n) {
    ASSERT_NE(game->GetSceneMapOffsets(n), nullptr) << n;
    for (auto& slot : game->GetScene(n)->eventSlots) {
      ASSERT_GE(slot[0], 1) << n;
      ASSERT_LE(slot[0], 12) << n;
      EXPECT_TRUE(slot[0] != 3 && slot[0] != 4 && slot[0] != 11) << "city " << n << " type " << slot[0];
      if (n <= 4) firstRegion[slot[0]] = true;
    }
  }
  for (int t : {1, 2, 5, 6, 7, 8, 9, 10, 12}) EXPECT_TRUE(firstRegion[t]) << t;
  bool kinds[7] = {}, model11 = false;
  for (int i = 0; i < game->GetCarCount(); ++i) {
    if (game->m_cars[i].engineSound >= 0 && game->m_cars[i].engineSound <= 6) kinds[game->m_cars[i].engineSound] = true;
    model11 |= game->m_cars[i].model == 11;
  }
  for (bool k : kinds) EXPECT_TRUE(k);
  EXPECT_TRUE(model11);
  EXPECT_EQ(game->GetCar_GenericCount(), game->GetCarCount());
  EXPECT_EQ(game->GetPoliceCarCount(), 3);
  EXPECT_GE(game->GetTrafficCarCount(), 2);

  ASSERT_EQ(game->InitGame(), 0);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  ASSERT_NE(game->m_pointSystem, nullptr);
  EXPECT_EQ(game->m_tuningKitCount, 30);
  EXPECT_GT(game->m_unlockTreeACount, 1);
  EXPECT_GT(game->m_unlockTreeBCount, 0);
  for (int v = 40; v <= 44; ++v) EXPECT_NE(game->m_aiTiming[v], -1) << v;
  for (int t = 1; t < 49; ++t) EXPECT_GT(game->m_completionThresholds[t], game->m_completionThresholds[t - 1]);
  EXPECT_GT(game->m_activeAiProfile[13], 0);
  EXPECT_GT(game->m_activeAiProfile[18], 0);
}

}  // namespace
