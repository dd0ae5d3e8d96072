// The garage on the demo content: one frame in shop mode on an owned car (the car view, the
// name plate, the four clipped stat bars, the list rows, the tab bar, title, money and
// level) with the part of it spent inside the GL driver, and one browsing step with its
// saves and the update that loads the next car.
#include <benchmark/benchmark.h>
#include <platform/Platform.h>

#include <chrono>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "DriverTime.h"
#include "Game.h"
#include "Menu/GS_CarGarageMenu.h"
#include "MenuStart.h"
#include "SpriteManager.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"
#include "support/TestDirs.h"

namespace {

// The garage over the main menu, active, showing the table's first car, owned.
GS_CarGarageMenu* OpenGarage(benchmark::State& state, kvtest::MenuHarness& menu) {
  if (!kvbench::StartWithFirstCarOwned(state, menu)) return nullptr;
  CSingleton<CGameSettings>::GetInstance()->m_money = 50000;
  // The family's sheet, loaded with the others by the front-end loader.
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(68, true, 0);
  sprites->Refresh_GeneralPackage(true);
  menu.Push(new GS_MainMenu);
  auto* garage = new GS_CarGarageMenu(true, 1205, 1210, true);
  menu.Push(garage);
  menu.Frames(14);  // through the intro; the garage car is built by its update
  if (garage->GetMenuState() != 1) {
    state.SkipWithError("the garage did not open");
    return nullptr;
  }
  return garage;
}

void BM_GarageFrame(benchmark::State& state) {
  kvtest::MenuHarness menu;
  GS_CarGarageMenu* garage = OpenGarage(state, menu);
  if (!garage) return;
  kvbench::MeasureFrames(state, [garage] { garage->Render(); });
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

// One step to the next car, the car left marked new so that the step saves twice (the
// profile with the results, then the profile), and the update that loads the new car.
void BM_GarageBrowseStep(benchmark::State& state) {
  kvtest::MenuHarness menu;
  const std::string dir = kvtest::MakeTempDir("kvbrowse");
  platform_SetDataDir(dir.c_str());
  GS_CarGarageMenu* garage = OpenGarage(state, menu);
  if (!garage) return;
  Game* game = menu.game();
  game->m_profileLoaded = 1;
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  double totalMs = 0;
  for (auto _ : state) {
    profile->m_newCarMarks[game->GetCarModel(game->m_garageCarIndex)] = 1;
    const auto t0 = kvbench::Clock::now();
    garage->DoAction(garage->m_barCount + GS_CarGarageMenu::kRowNext, 0);
    garage->Update();
    totalMs += std::chrono::duration<double, std::milli>(kvbench::Clock::now() - t0).count();
    menu.ClearRecords();
  }
  state.counters["step_ms"] = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0;
  state.counters["frame_budget_ms"] = 40;
  platform_SetDataDir(nullptr);
}
BENCHMARK(BM_GarageBrowseStep)->Unit(benchmark::kMillisecond);

}  // namespace
