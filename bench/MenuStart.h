// Where the menu benchmarks begin: the menu harness started on the demo content, and for the
// garage and customisation screens also the garage loaded with the car table's first car
// owned.
#pragma once
#include <benchmark/benchmark.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace kvbench {

// False, with the benchmark skipped, when there is no context or no content.
inline bool StartMenus(benchmark::State& state, kvtest::MenuHarness& menu) {
  if (!kvtest::EnsureGLContext()) {
    state.SkipWithError("no headless context");
    return false;
  }
  if (!menu.Start()) {
    state.SkipWithError("the demo content cannot be built");
    return false;
  }
  return true;
}

// The game, or null with the benchmark skipped when there is no context or no content.
inline Game* StartWithFirstCarOwned(benchmark::State& state, kvtest::MenuHarness& menu) {
  if (!StartMenus(state, menu)) return nullptr;
  Game* game = menu.game();
  game->LoadGarage();
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  if (!profile->IsInitialised()) profile->Init();
  profile->m_ownedCars[game->GetCarModel(0)] = 1;
  return game;
}

}  // namespace kvbench
