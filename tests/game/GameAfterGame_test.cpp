// Games one after another in one process, as the test and benchmark executables run them on
// the process's one GL context: each the demo race (in its rain) under the pause menu. Each
// game leaves the context's client arrays as on a fresh context, so that the next game's
// drawing layer, which starts believing every array off, is right: an array left on would
// be read through the freed game's pointer by every later draw that does not use it.
#include <gtest/gtest.h>

#include "Game.h"
#include "support/GLFixture.h"
#include "support/MenuRace.h"

namespace {

class GameAfterGame : public kvtest::GLTest {};

TEST_F(GameAfterGame, EachGameLeavesTheClientArraysAsOnAFreshContext) {
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE("game " + std::to_string(n));
    {
      kvtest::MenuHarness menu;
      ASSERT_TRUE(menu.Start(true));
      GS_Run* run = nullptr;
      ASSERT_NE(kvtest::StartMenuRace(menu, &run), nullptr);
      Game* game = menu.game();
      menu.Frames(10);
      game->m_pauseRequest = 1;
      menu.Frames(8);
      ASSERT_FALSE(kvtest::ClientArraysAsFresh()) << "the race under the menu has arrays on";
      game->ClearStateStack(false);
      if (game->m_scene) game->m_scene->DeleteCars();
    }
    EXPECT_TRUE(kvtest::ClientArraysAsFresh()) << "after the game";
  }
}

}  // namespace
