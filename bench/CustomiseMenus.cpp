// The customisation screens on the demo content: one body-part paint slider update that
// re-tints the saturation strip (the hue moved every time), one paint-screen frame with the
// part of it spent inside the GL driver, and the heap over 500 decal steps, each applied to
// the 3D car with its decal texture swapped.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "DriverTime.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Menu/GS_SelectCarBodypartPaintMenu.h"
#include "Menu/GS_SelectCarDecalsMenu.h"
#include "SpriteManager.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace {

// The screen over the main menu, active, on the table's first car, owned.
template <class T>
T* OpenOnGarageCar(benchmark::State& state, kvtest::MenuHarness& menu, T* screen) {
  if (!kvtest::EnsureGLContext() || !menu.Start()) {
    state.SkipWithError("no headless context or demo content");
    delete screen;
    return nullptr;
  }
  Game* game = menu.game();
  game->LoadGarage();
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  if (!profile->IsInitialised()) profile->Init();
  profile->m_ownedCars[game->GetCarModel(0)] = 1;
  game->m_garageCarIndex = 0;
  game->m_currentCar = 0;
  game->RefreshLoadedCar(0);
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(56, true, 0);
  sprites->Refresh_GeneralPackage(true);
  menu.Push(new GS_MainMenu);
  menu.Open(screen);
  if (screen->GetMenuState() != 1) {
    state.SkipWithError("the screen did not open");
    return nullptr;
  }
  return screen;
}

void BM_PaintSliderRetint(benchmark::State& state) {
  kvtest::MenuHarness menu;
  auto* paint = OpenOnGarageCar(state, menu, new GS_SelectCarBodypartPaintMenu(0, true));
  if (!paint) return;
  CTouchScreen::s_mouseCount = 1;
  CTouchScreen::s_tMouseY = OS_SCREEN_H - 30;
  int k = 0;
  double totalMs = 0;
  for (auto _ : state) {
    // Two hue positions far apart: every update moves the hue and tints strip and car.
    CTouchScreen::s_tMouseX = OS_SCREEN_W / 2 - 100 + 200 * (k++ & 1);
    const auto t0 = kvbench::Clock::now();
    paint->UpdateColorSlider();
    totalMs += std::chrono::duration<double, std::milli>(kvbench::Clock::now() - t0).count();
  }
  CTouchScreen::s_mouseCount = 0;
  state.counters["update_ms"] = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0;
  state.counters["budget_ms"] = 2;
}
BENCHMARK(BM_PaintSliderRetint)->Unit(benchmark::kMicrosecond);

void BM_PaintFrame(benchmark::State& state) {
  kvtest::MenuHarness menu;
  auto* paint = OpenOnGarageCar(state, menu, new GS_SelectCarBodypartPaintMenu(0, true));
  if (!paint) return;
  kvbench::FrameShare share;
  for (auto _ : state) share.Frame([paint] { paint->Render(); });
  state.counters["driver_share_pct"] = share.SharePct();
  state.counters["frame_us"] = share.FrameUs(state.iterations());
}
BENCHMARK(BM_PaintFrame)->Unit(benchmark::kMicrosecond);

// 500 steps of the next arrow, each past the tap interval and applied by a frame: the heap
// in use after 100 steps, 300 and 500 (a leak grows both halves alike).
void BM_DecalStepsMemory(benchmark::State& state) {
  kvtest::MenuHarness menu;
  auto* decals = OpenOnGarageCar(state, menu, new GS_SelectCarDecalsMenu(true));
  if (!decals) return;
  const auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) {
      menu.AdvanceClock(GS_CarLookStepMenu::kTapInterval);
      decals->DoAction(decals->m_barCount + 1, 0);
      menu.Frames(1);
      glFinish();
      menu.ClearRecords();
    }
  };
  double early = 0, late = 0;
  for (auto _ : state) {
    steps(100);
    const double at100 = static_cast<double>(mallinfo2().uordblks);
    steps(200);
    const double at300 = static_cast<double>(mallinfo2().uordblks);
    steps(200);
    const double at500 = static_cast<double>(mallinfo2().uordblks);
    early = at300 - at100;
    late = at500 - at300;
  }
  state.counters["heap_growth_early_bytes"] = early;
  state.counters["heap_growth_late_bytes"] = late;
}
BENCHMARK(BM_DecalStepsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
