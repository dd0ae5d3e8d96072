// The in-race menus on the menu harness over a real race: the Game keeps the demo's tables,
// the demo level is loaded with its grid (racers and police, the race camera), the in-race
// state runs it, and the pause menu is opened the way the race opens it (the pause request
// read by the in-race state's step). Confirmation panels are answered by tapping their
// buttons, as a player does.
#pragma once
#include <gtest/gtest.h>

#include "GameStates/GS_Run.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Menu/GS_IngameMenu.h"
#include "Panel.h"
#include "ScreenTest.h"
#include "support/MenuRace.h"

namespace racemenu {

constexpr int kMenuKeyCode = 82;

class RaceMenuTest : public menutest::ScreenTest {
 protected:
  RaceMenuTest() { m_demoTables = true; }
  void SetUp() override {
    menutest::ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The confirmation panel's box, as the race's loading has it.
    CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(15, true, 0);
    ASSERT_EQ(CSingleton<SpriteManager>::GetInstance()->Refresh_GeneralPackage(true), 0);
    scene = kvtest::StartMenuRace(menu, &run);
    ASSERT_NE(scene, nullptr);
    menu.Frames(3);
    menu.ClearRecords();
  }
  void TearDown() override {
    if (game) {
      game->ClearStateStack(false);
      if (game->m_scene) game->m_scene->DeleteCars();
    }
    menutest::ScreenTest::TearDown();
  }

  // The pause as the race asks for it; the pause menu (active after its first update).
  GS_IngameMenu* Pause() {
    // (The first frame of a new race state only starts its timer.)
    for (int i = 0; i < 3 && menu.TopId() == STATE_RUN; ++i) {
      game->m_pauseRequest = 1;
      menu.Frames(1);
    }
    auto* pause = dynamic_cast<GS_IngameMenu*>(menu.Top());
    if (!pause) {
      ADD_FAILURE() << "no pause menu on top (top " << menu.TopId() << ")";
      return nullptr;
    }
    for (int i = 0; i < 6 && pause->GetMenuState() != 1; ++i) menu.Frames(1);
    menu.ClearRecords();
    return pause;
  }
  // The device's menu key, pressed and released.
  void MenuKey() {
    game->InputKeyBoard(kMenuKeyCode, false);
    game->InputKeyBoard(kMenuKeyCode, true);
  }
  // The yes/no panel on top once it has opened, or null.
  CPanel* OpenPanel() {
    auto* panel = dynamic_cast<CPanel*>(menu.Top());
    if (!panel) return nullptr;
    menu.Frames(12);
    return panel;
  }
  // Taps yes (answer 2) or no (answer 1) and runs the frames until the panel is gone.
  void Answer(CPanel* panel, bool yes) {
    const RectEntry& b = panel->m_buttons[yes ? 1 : 2];
    menu.Tap(static_cast<int>((b.m_left + b.m_right) / 2), static_cast<int>((b.m_top + b.m_bottom) / 2));
    for (int i = 0; i < 30 && menu.Top() == panel; ++i) menu.Frames(1);
  }

  kvtest::CarsDoubleScene* scene = nullptr;
  GS_Run* run = nullptr;
};

}  // namespace racemenu
