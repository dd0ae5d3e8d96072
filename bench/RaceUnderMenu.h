// The demo race (its grid of racers and police) under the pause menu, for the pause
// benchmarks: frames as the phone's surface finishes them, the pause request and the menu key.
#pragma once
#include <GLES/gl.h>

#include "Game.h"
#include "Menu/GS_IngameMenu.h"
#include "support/MenuRace.h"

namespace kvbench {

constexpr int kMenuKeyCode = 82;

struct RaceUnderMenu {
  kvtest::MenuHarness menu;
  kvtest::CarsDoubleScene* scene = nullptr;
  GS_Run* run = nullptr;
  bool Start() {
    if (!menu.Start(true)) return false;
    scene = kvtest::StartMenuRace(menu, &run);
    return scene != nullptr;
  }
  ~RaceUnderMenu() {
    if (Game* g = menu.game()) {
      g->ClearStateStack(false);
      if (g->m_scene) g->m_scene->DeleteCars();
    }
  }
  // Frames, each finished as the phone's surface finishes it; the fake host's record of the
  // sound calls is the harness's, not the engine's: dropped.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      menu.Frames(1);
      glFinish();
      menu.ClearRecords();
    }
  }
  void Pause() {
    menu.game()->m_pauseRequest = 1;
    Frames(1);
  }
  void MenuKey() {
    menu.game()->InputKeyBoard(kMenuKeyCode, false);
    menu.game()->InputKeyBoard(kMenuKeyCode, true);
  }
};

}  // namespace kvbench
