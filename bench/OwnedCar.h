// The menu harness started on the demo content, the garage loaded and the car table's first
// car owned: where the garage and customisation benchmarks begin.
#pragma once
#include <benchmark/benchmark.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace kvbench {

// The game, or null with the benchmark skipped when there is no context or no content.
inline Game* StartWithFirstCarOwned(benchmark::State& state, kvtest::MenuHarness& menu) {
  if (!kvtest::EnsureGLContext() || !menu.Start()) {
    state.SkipWithError("no headless context or demo content");
    return nullptr;
  }
  Game* game = menu.game();
  game->LoadGarage();
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  if (!profile->IsInitialised()) profile->Init();
  profile->m_ownedCars[game->GetCarModel(0)] = 1;
  return game;
}

}  // namespace kvbench
