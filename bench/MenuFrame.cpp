// One frame of a menu screen on the demo content: five tabs, two list rows, a title and a
// slide bar over the menu car view (the car object and the turntable), drawn between the
// drawing layer's begin and end of frame and finished by glFinish as a phone's surface
// would. The heavy driver entry points (draws, clears, finish) are timed where they are
// called, so driver_share_pct is the part of the frame spent inside the driver.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "DriverTiming.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Menu/GS_MainMenu.h"
#include "Scene/CarSceneObject.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace {

using Clock = std::chrono::steady_clock;
using kvbench::g_driverNs;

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
  double frameNs = 0, driverNs = 0;
  for (auto _ : state) {
    g_driverNs = 0;
    const auto t0 = Clock::now();
    g_pLib3D->BeginRendering();
    screen->Render();
    g_pLib3D->EndRendering();
    glFinish();
    frameNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    driverNs += g_driverNs;
  }
  if (frameNs > 0) state.counters["driver_share_pct"] = 100.0 * driverNs / frameNs;
  state.counters["frame_us"] = state.iterations() ? frameNs / 1000.0 / static_cast<double>(state.iterations()) : 0;
}

BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

