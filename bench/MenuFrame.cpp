// One frame of a menu screen on the demo content: five tabs, two list rows, a title and a
// slide bar over the menu car view (the car object and the turntable), the main menu itself
// or the garage with its stat bars; one browsing step of the garage with its saves and the
// new car it loads; and the heap over 2,000 whole main-menu frames. Frames are drawn between the
// drawing layer's begin and end of frame and finished by glFinish as a phone's surface
// would. The heavy driver entry points (draws, clears, finish) are timed where they are
// called, so driver_share_pct is the part of the frame spent inside the driver.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <platform/Platform.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Menu/GS_CarGarageMenu.h"
#include "Menu/GS_MainMenu.h"
#include "Scene/CarSceneObject.h"
#include "SpriteManager.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"
#include "support/TestDirs.h"

namespace {

double g_driverNs = 0;

using Clock = std::chrono::steady_clock;

void* Next(const char* name) {
  void* p = dlsym(RTLD_NEXT, name);
  if (!p) {
    fprintf(stderr, "menu bench: the driver has no %s\n", name);
    std::abort();
  }
  return p;
}

struct DriverTime {
  Clock::time_point t0 = Clock::now();
  ~DriverTime() { g_driverNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }
};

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

// The garage in shop mode on an owned car: the car view, the name plate, the four stat bars
// (each clipped), the three list rows, the tab bar, title, money and level.
GS_CarGarageMenu* OpenGarage(kvtest::MenuHarness& menu) {
  Game* game = menu.game();
  game->LoadGarage();
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  if (!profile->IsInitialised()) profile->Init();
  profile->m_ownedCars[game->GetCarModel(0)] = 1;
  profile->m_money = 50000;
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(68, true, 0);
  sprites->Refresh_GeneralPackage(true);
  menu.Push(new GS_MainMenu);
  auto* garage = new GS_CarGarageMenu(true, 1205, 1210, true);
  menu.Push(garage);
  menu.Frames(14);  // through the intro; the garage car is built by its update
  return garage;
}

void BM_GarageFrame(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  kvtest::MenuHarness menu;
  if (!menu.Start()) return state.SkipWithError("the demo content cannot be built");
  GS_CarGarageMenu* garage = OpenGarage(menu);
  if (garage->GetMenuState() != 1) return state.SkipWithError("the garage did not open");
  TimeFrames(state, garage);
}

BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

// One step to the next car, the car left marked new so that the step saves twice (the
// profile with the results, then the profile), and the update that loads the new car.
void BM_GarageBrowseStep(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  kvtest::MenuHarness menu;
  if (!menu.Start()) return state.SkipWithError("the demo content cannot be built");
  const std::string dir = kvtest::MakeTempDir("kvbrowse");
  platform_SetDataDir(dir.c_str());
  Game* game = menu.game();
  game->m_profileLoaded = 1;
  GS_CarGarageMenu* garage = OpenGarage(menu);
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  double total = 0;
  for (auto _ : state) {
    profile->m_newCarMarks[game->GetCarModel(game->m_garageCarIndex)] = 1;
    const auto t0 = Clock::now();
    garage->DoAction(garage->m_barCount + GS_CarGarageMenu::kRowNext, 0);
    garage->Update();
    total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    menu.ClearRecords();
  }
  state.counters["step_ms"] = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["frame_budget_ms"] = 40;
  platform_SetDataDir(nullptr);
}

BENCHMARK(BM_GarageBrowseStep)->Unit(benchmark::kMillisecond);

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
  double early = 0, late = 0;
  for (auto _ : state) {
    frames(100);
    const double at100 = static_cast<double>(mallinfo2().uordblks);
    frames(950);
    const double at1050 = static_cast<double>(mallinfo2().uordblks);
    frames(950);
    const double at2000 = static_cast<double>(mallinfo2().uordblks);
    early = at1050 - at100;
    late = at2000 - at1050;
  }
  // Frames 100-1050 and 1050-2000: a leak grows both alike.
  state.counters["heap_growth_early_bytes"] = early;
  state.counters["heap_growth_late_bytes"] = late;
}

BENCHMARK(BM_MainMenuMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The timed entry points: the engine's calls land here first, then go to the driver.
extern "C" {
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static auto real = reinterpret_cast<decltype(&glDrawArrays)>(Next("glDrawArrays"));
  DriverTime t;
  real(mode, first, count);
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static auto real = reinterpret_cast<decltype(&glDrawElements)>(Next("glDrawElements"));
  DriverTime t;
  real(mode, count, type, indices);
}
void glClear(GLbitfield mask) {
  static auto real = reinterpret_cast<decltype(&glClear)>(Next("glClear"));
  DriverTime t;
  real(mask);
}
void glFinish() {
  static auto real = reinterpret_cast<decltype(&glFinish)>(Next("glFinish"));
  DriverTime t;
  real();
}
void glFlush() {
  static auto real = reinterpret_cast<decltype(&glFlush)>(Next("glFlush"));
  DriverTime t;
  real();
}
}
