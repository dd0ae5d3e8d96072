// The pause menu over the demo race (its grid of racers and police): one frame of the menu,
// the race drawn without its interface, darkened, with the rows and the title, and the share
// of it inside the GL driver (DriverTime.h); and the heap over 50 pause cycles (pause, a few
// frames of the menu, the menu key, a third of a second of racing).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "DriverTime.h"
#include "HeapGrowth.h"
#include "Game.h"
#include "Menu/GS_IngameMenu.h"
#include "support/GLFixture.h"
#include "support/MenuRace.h"

namespace {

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

void BM_PauseMenuFrame(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  RaceUnderMenu race;
  if (!race.Start()) return state.SkipWithError("the demo race cannot be set up");
  race.Frames(10);
  race.Pause();
  race.Frames(6);  // through the darkening
  gxGameState* pause = race.menu.Top();
  if (!pause || !pause->isKindOf(STATE_INGAME_MENU)) return state.SkipWithError("no pause menu");
  kvbench::MeasureFrames(state, [pause] { pause->Render(); });
}

BENCHMARK(BM_PauseMenuFrame)->Unit(benchmark::kMicrosecond);

// 50 pause cycles: the heap's growth over cycles 10-30 and 30-50, and what it holds after.
void BM_PauseCyclesMemory(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  RaceUnderMenu race;
  if (!race.Start()) return state.SkipWithError("the demo race cannot be set up");
  const auto cycle = [&race] {
    race.Pause();
    race.Frames(6);
    race.MenuKey();
    race.Frames(10);
  };
  // Cycles 10-30 and 30-50.
  kvbench::HeapGrowth(state, [&cycle](int n) { for (int i = 0; i < n; ++i) cycle(); }, 10, 20);
  if (race.menu.Top() != race.run) return state.SkipWithError("the race did not resume");
  // What the process's heap holds at the end (the harness's share included): an upper
  // bound of the engine's own.
  state.counters["heap_in_use_mb"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

BENCHMARK(BM_PauseCyclesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
