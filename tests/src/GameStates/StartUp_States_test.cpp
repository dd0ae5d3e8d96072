// The first screen on the demo content: the logo on black, through a real start-up.
#include "GameStates/StartUp_States.h"

#include <gtest/gtest.h>
#include <platform/Platform.h>

#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Packages/GamePackageMgr.h"
#include "SpriteManager.h"
#include "CSingleton.h"
#include "src/Lib3D/TexLibFixture.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/TestDirs.h"

namespace {

int Channel(uint32_t rgba, int i) { return static_cast<int>(rgba >> (24 - 8 * i) & 255); }

class LogoScreen : public kvtest::GLTest {};

TEST_F(LogoScreen, DrawsTheLogoSpriteCentredOnBlack) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  Game* game = demo.game();
  ASSERT_EQ(game->StartGame(), 0);
  ASSERT_NE(game->CurrentState(), nullptr);
  ASSERT_TRUE(game->CurrentState()->isKindOf(STATE_BVLOGO));
  ASSERT_NE(CSingleton<SpriteManager>::GetInstance()->GetSprite(GS_BVLogo::kLogoSprite, 0), nullptr);

  demo.Frame();
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("logo_screen");
  EXPECT_EQ(mErrorOnSDCard, 0);
  for (auto [x, y] : {std::pair{5, 5}, {848, 5}, {5, 474}, {848, 474}, {427, 60}, {427, 420}})
    EXPECT_EQ(kvtest::PixelAt(s, x, y), 0x000000ffu) << x << "," << y;
  // The badge sits just above the centre: orange on its left half, white on its right.
  const uint32_t left = kvtest::PixelAt(s, 405, 197), right = kvtest::PixelAt(s, 448, 197);
  EXPECT_GT(Channel(left, 0), 200);
  EXPECT_LT(Channel(left, 2), 80);
  EXPECT_GT(Channel(right, 0), 200);
  EXPECT_GT(Channel(right, 2), 200);
}

}  // namespace
