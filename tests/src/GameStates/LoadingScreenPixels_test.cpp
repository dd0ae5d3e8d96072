// The loading screen and the storage-error screen as drawn on the demo content.
#include <gtest/gtest.h>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/StringManager.h"
#include "Random.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/ScreenColours.h"

namespace {

using kvtest::Orange;
using kvtest::WhiteIn;

class LoadingScreenPixels : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.StartWithStrings());
    game = demo.game();
    ASSERT_EQ(game->InitStrings(), 0);
  }
  Sprite* Sheet() { return CSingleton<SpriteManager>::GetInstance()->GetSprite(59, 0); }

  kvtest::DemoGame demo;
  Game* game = nullptr;
};

TEST_F(LoadingScreenPixels, AfterRaceLoaderDrawsHintBoxAndBarWhereTheyBelong) {
  // A seed whose first draw shows hint 3, one line long.
  unsigned seed = 1;
  for (;; ++seed) {
    setRand(seed);
    if (getRand(0, 20) == 3) break;
  }
  setRand(seed);
  auto* loader = new GS_LoadMainMenu(false);
  loader->SetGame(game);
  game->PushState(loader);
  demo.Frame();  // step 0 loads the sheet and the fonts
  demo.Frame();
  demo.Frame();
  ASSERT_NE(Sheet(), nullptr);
  std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("loading_after_race_step3");
  int boxW = 0, boxH = 0, barW = 0, barH = 0;
  Sheet()->ComputeFrameSize(4, &boxW, &boxH);
  Sheet()->ComputeFrameSize(3, &barW, &barH);
  const int boxX = (854 - boxW) / 2;
  EXPECT_EQ(loader->Hint(), 3);
  // The hint's title and lines are white text inside the box, none above or below it.
  EXPECT_GT(WhiteIn(s, boxX + 20, 112, boxX + boxW - 20, 110 + boxH - 2), 200);
  EXPECT_EQ(WhiteIn(s, boxX, 60, boxX + boxW, 106), 0);
  EXPECT_EQ(WhiteIn(s, boxX, 110 + boxH + 4, boxX + boxW, 400), 0);
  // The front-end loader draws no caption.
  EXPECT_EQ(WhiteIn(s, 15, 12, 400, 50), 0);
  // The bar: after step 2 the count is 3, so the fill is w x 4 / 21 from x = 854 / 4.
  const int x = 854 / 4, fill = barW * 4 / 21;
  EXPECT_EQ(loader->ProgressMax(), fill);
  EXPECT_TRUE(Orange(kvtest::PixelAt(s, x + fill - 4, kLOAD_BAR_Y + 6))) << std::hex << kvtest::PixelAt(s, x + fill - 4, kLOAD_BAR_Y + 6);
  EXPECT_FALSE(Orange(kvtest::PixelAt(s, x + fill + 4, kLOAD_BAR_Y + 6)));
  EXPECT_FALSE(Orange(kvtest::PixelAt(s, x - 4, kLOAD_BAR_Y + 6))) << "the fill slides in, clipped at the bar";
  // The loading text sits below the bar.
  EXPECT_GT(WhiteIn(s, 300, 450, 554, 475), 20);

  for (int i = 0; i < 10; ++i) demo.Frame();
  s = kvtest::ReadScreen();
  const int longer = barW * 14 / 21;
  EXPECT_EQ(loader->ProgressMax(), longer);
  EXPECT_TRUE(Orange(kvtest::PixelAt(s, x + longer - 4, kLOAD_BAR_Y + 6)));
}

TEST_F(LoadingScreenPixels, StorageErrorScreenWithItsSheetAndBlackWithout) {
  auto* screen = new GS_SDError;
  screen->SetGame(game);
  game->PushState(screen);
  demo.Frame();
  std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("storage_error_without_sheet");
  for (auto [x, y] : {std::pair{5, 5}, {427, 100}, {848, 474}, {100, 300}})
    EXPECT_EQ(kvtest::PixelAt(s, x, y), 0x000000ffu) << x << "," << y;

  CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(66, true, 0);
  CSingleton<SpriteManager>::GetInstance()->Refresh_GeneralPackage(true);
  ASSERT_NE(Sheet(), nullptr) << "the screen made its sheet needed";
  demo.Frame();
  s = kvtest::ReadScreen();
  kvtest::SaveScreen("storage_error_with_sheet");
  EXPECT_TRUE(Orange(kvtest::PixelAt(s, 100, 2))) << "the sheet's top stripe";
  EXPECT_GT(WhiteIn(s, 40, 225, 814, 255), 100) << "the message across the centre";
  EXPECT_EQ(WhiteIn(s, 0, 100, 854, 200), 0);
}

}  // namespace
