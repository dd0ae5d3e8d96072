// One frame of a menu screen on the demo content: five tabs, two list rows, a title and a
// slide bar over the menu car view (the car object and the turntable), or the main menu
// itself; and the heap over 2,000 whole main-menu frames. Frames are drawn between the
// drawing layer's begin and end of frame and finished by glFinish as a phone's surface
// would; driver_share_pct is the part of the frame spent inside the driver (DriverTime.h).
#include <benchmark/benchmark.h>

#include "DriverTime.h"
#include "HeapGrowth.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Menu/GS_MainMenu.h"
#include "Scene/CarSceneObject.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace {

// The screen of the menu tests: tabs, rows, title and slide bar.
class BenchScreen : public GS_MainMenu {
 public:
  int isKindOf(int id) override { return id == 100; }
  void ApplyMenuSettings() override {
    static const MenuItem bar[5] = {{0, 1203, 0, -1, -1, 30 | 31 << 8},
                                    {1, 1025, 0, -1, -1, 36 | 37 << 8},
                                    {2, 1027, 0, -1, -1, 32 | 33 << 8},
                                    {3, 1033, 0, -1, -1, 34 | 35 << 8},
                                    {4, 1209, 0, -1, -1, 40 | 41 << 8}};
    static const MenuItem list[2] = {{5, 1024, 0, -1, -1, 1 | 2 << 8}, {6, 1028, 0, -1, -1, 1 | 2 << 8}};
    for (int i = 0; i < 5; ++i) m_bar[i] = bar[i];
    for (int i = 0; i < 2; ++i) m_list[i] = list[i];
    m_barItems = m_bar;
    m_barCount = 5;
    m_listItems = m_list;
    m_listCount = 2;
    m_titleId = 1027;
    m_extraRects = 3;
    UpdateMenuListPositions(m_list, 2, 0);
  }
  void Update() override {
    if (GetMenuState() == 0) UpdateIntro();
  }
  void Render() override {
    GS_MainMenu::Render();
    RenderSlideBar(0, true, 300, 400, 0, 10, m_value);
  }
  MenuItem m_bar[5];
  MenuItem m_list[2];
  int m_value = 5;
};

// Times the screen's drawing, one frame an iteration, and reports the driver's share.
void TimeFrames(benchmark::State& state, GS_MainMenu* screen) {
  kvbench::MeasureFrames(state, [screen] { screen->Render(); });
}

void BM_MenuFrame(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  kvtest::MenuHarness menu;
  if (!menu.Start()) return state.SkipWithError("the demo content cannot be built");
  Game* game = menu.game();
  game->LoadGarage();
  auto* car = new (std::nothrow) CarSceneObject(0, 0);
  delete game->m_loadedCar;
  game->m_loadedCar = car;
  auto* screen = new BenchScreen;
  menu.Push(screen);
  menu.Frames(12);  // through the intro
  TimeFrames(state, screen);
}

BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// The main menu itself over the car view (its car and the turntable), as BM_MenuFrame.
void BM_MainMenuFrame(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  kvtest::MenuHarness menu;
  if (!menu.Start()) return state.SkipWithError("the demo content cannot be built");
  Game* game = menu.game();
  game->LoadGarage();
  auto* screen = new GS_MainMenu;
  menu.Push(screen);
  menu.Frames(12);  // through the intro; the menu car is built by its update
  TimeFrames(state, screen);
}

BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

// 2,000 whole frames of the Game on the main menu (update, car view, drawing): the heap in
// use over two halves after the first 100 frames, which must not grow.
void BM_MainMenuMemory(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  kvtest::MenuHarness menu;
  if (!menu.Start()) return state.SkipWithError("the demo content cannot be built");
  menu.game()->LoadGarage();
  menu.Push(new GS_MainMenu);
  // Each frame finished as the phone's surface finishes it, so the driver queues nothing;
  // the fake host's record of the sound calls is the harness's, not the engine's: dropped.
  const auto frames = [&menu](int n) {
    for (int i = 0; i < n; ++i) {
      menu.Frames(1);
      glFinish();
      menu.ClearRecords();
    }
  };
  // Frames 100-1050 and 1050-2000.
  kvbench::HeapGrowth(state, frames, 100, 950);
}

BENCHMARK(BM_MainMenuMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
