// The pause menu over the demo race (its grid of racers and police): one frame of the menu,
// the race drawn without its interface, darkened, with the rows and the title, and the share
// of it inside the GL driver (DriverTime.h). The heap over pause cycles is PauseCycles.cpp.
#include <benchmark/benchmark.h>

#include "DriverTime.h"
#include "support/GLFixture.h"
#include "RaceUnderMenu.h"

namespace {

using kvbench::RaceUnderMenu;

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

}  // namespace
