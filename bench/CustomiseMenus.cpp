// The customisation screens on the demo content: one body-part paint slider update that
// re-tints the saturation strip (the hue moved every time), one paint-screen frame with the
// part of it spent inside the GL driver, and the heap over 500 decal steps, each applied to
// the 3D car with its decal texture swapped.
#include <benchmark/benchmark.h>

#include <chrono>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "DriverTime.h"
#include "HeapGrowth.h"
#include "MenuStart.h"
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
  Game* game = kvbench::StartWithFirstCarOwned(state, menu);
  if (!game) {
    delete screen;
    return nullptr;
  }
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
  kvbench::MeasureFrames(state, [paint] { paint->Render(); });
}
BENCHMARK(BM_PaintFrame)->Unit(benchmark::kMicrosecond);

// 500 steps of the next arrow, each past the tap interval and applied by a frame: the heap
// in use after 100 steps, 300 and 500.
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
  kvbench::HeapGrowth(state, steps, 100, 200);
}
BENCHMARK(BM_DecalStepsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
