// The help section and the language choice on the demo content: one frame of the credits
// (texts, emblems and clipping over the menu background) with the part of it spent inside
// the GL driver, and one change of language as the language screen carries it out (the
// packs, the profile saved, and for the wide-font language the seven fonts swapped).
#include <benchmark/benchmark.h>
#include <platform/Platform.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "DriverTime.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_AboutMenu.h"
#include "Menu/GS_SelectLanguageMenu.h"
#include "SpriteManager.h"
#include "MenuStart.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"
#include "support/TestDirs.h"

namespace {

// The menus started, with the credits' emblems loaded as the front-end loader loads them.
bool StartMenus(benchmark::State& state, kvtest::MenuHarness& menu) {
  if (!kvbench::StartMenus(state, menu)) return false;
  CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(8, true, 0);
  CSingleton<SpriteManager>::GetInstance()->Refresh_GeneralPackage(true);
  return true;
}

void BM_CreditsFrame(benchmark::State& state) {
  kvtest::MenuHarness menu;
  if (!StartMenus(state, menu)) return;
  auto* credits = new GS_AboutMenu(1031, 1452, 1459);
  menu.Push(credits);
  menu.Frames(60);  // the column well inside the screen
  kvbench::MeasureFrames(state, [credits] { credits->Render(); });
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMicrosecond);

// Argument 0: between languages 2 and 3 (the packs only); 1: between 0 and 5 (the fonts too).
void BM_LanguageChange(benchmark::State& state) {
  kvtest::MenuHarness menu;
  if (!StartMenus(state, menu)) return;
  const std::string data = kvtest::MakeTempDir("kvbenchlang");
  platform_SetDataDir(data.c_str());
  Game* game = menu.game();
  game->m_profileLoaded = 1;
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  if (!profile->IsInitialised()) profile->Init();
  const bool fonts = state.range(0) == 1;
  const int a = fonts ? 0 : 2, b = fonts ? 5 : 3;
  game->m_stringManager->SetLanguage(a);
  game->m_stringManager->RefreshPacks(1);
  profile->SetLanguage(a);
  auto* screen = new GS_SelectLanguageMenu(true, false);
  menu.Push(screen);
  menu.Frames(3);
  int language = a;
  double ms = 0;
  for (auto _ : state) {
    language = language == a ? b : a;
    // The row choosing it (rows 0-5 are languages 0-5, after the five tabs).
    const auto t0 = kvbench::Clock::now();
    screen->DoAction(screen->m_barCount + language, 0);
    screen->Update();
    ms += std::chrono::duration<double, std::milli>(kvbench::Clock::now() - t0).count();
  }
  state.counters["change_ms"] = state.iterations() ? ms / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(BM_LanguageChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
