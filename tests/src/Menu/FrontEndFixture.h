// The front end's screens on the menu harness: the career fixture's tables with event types
// and the locks a test names, screens opened to their active phase, taps on rectangles.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Menu/GS_MainMenu.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace frontend {

class FrontEndTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(menu.Start());
    game = menu.game();
    profile = CSingleton<CGameSettings>::GetInstance();
    // Race types 1-12 over the cities' slots: city c, slot k holds (4c + k) mod 12 + 1.
    for (int c = 0; c < game->m_sceneCount; ++c)
      for (int k = 0; k < 4; ++k) game->m_scenes[c].eventSlots[k][0] = (4 * c + k) % 12 + 1;
  }

  // Every event locked, then these (city, slot) pairs opened.
  void OpenOnly(std::initializer_list<std::pair<int, int>> events) {
    std::memset(game->m_cityEventLocks, 1, sizeof game->m_cityEventLocks);
    for (const auto& [city, slot] : events) game->m_cityEventLocks[4 * city + slot] = 0;
  }

  // Pushes the screen and runs its intro until it is active.
  template <class T>
  T* Open(T* screen) {
    return menu.Open(screen);
  }

  void TapRect(GS_MainMenu* s, int id) { ASSERT_TRUE(menu.TapRect(s, id)) << id; }

  // Frames until the top state answers the id (at most n); the frames it took, or -1.
  int FramesUntilTop(int id, int n = 60) {
    for (int i = 1; i <= n; ++i) {
      menu.Frames(1);
      if (menu.TopId() == id) return i;
    }
    return -1;
  }

  kvtest::MenuHarness menu;
  Game* game = nullptr;
  CGameSettings* profile = nullptr;
};

}  // namespace frontend
