// The race summary on the demo content: its creation (the earnings rows, the reward and the
// unlock tallies of both trees, for a first win that raises the completion level), and one
// frame of its complete earnings page, of which driver_share_pct is the part spent inside
// the GL driver (DriverTime.h).
#include <benchmark/benchmark.h>

#include "CGameSettings.h"
#include "DriverTime.h"
#include "Game.h"
#include "Menu/GS_RaceSummary.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace {

class WonScene : public Scene {
 public:
  void isGameFinished(bool& finished, bool& won, int&) override { finished = won = true; }
};

// A won career race of city 0's first event with some of every kind of event scored.
void WonRace(Game* game) {
  auto* scene = new WonScene;
  delete game->m_scene;
  game->m_scene = scene;
  scene->SetRoadMap(new CMap);
  auto* car = new CCar(0);
  car->m_flags |= CarFlag::kHuman;
  car->m_rank = 1;
  for (int e = 0; e < CCar::kEventCount; ++e) car->m_eventCounts[e] = e % 4;
  car->m_penalties = -300;
  scene->m_cars[0] = car;
  scene->m_playerFinalRank = 1;
  scene->m_totalSkillPoints = 800;
  for (int c = 0; c < game->m_sceneCount; ++c)
    for (int k = 0; k < 4; ++k) game->m_scenes[c].eventSlots[k][0] = (4 * c + k) % 12 + 1;
  game->m_raceType = 1;
  game->m_city = 0;
  game->m_sceneNumber = 1;
  game->m_careerRace = 1;
  const int prizes[8] = {2500, 1500, 1000, 800, 600, 400, 200, 0};
  for (int i = 0; i < 8; ++i) game->m_configSlots[i] = prizes[i];
}

// The profile before the race: a new career.
void NewCareer() {
  CGameSettings* p = Profile();
  p->m_money = 1000;
  p->m_totalPoints = 0;
  p->m_completionLevel = 0;
  p->m_eventsWon = 0;
  for (auto& b : p->m_eventWonBits) b = 0;
  for (auto& w : p->m_wins) w = 0;
}

void BM_RaceSummaryCreate(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  kvtest::MenuHarness menu;
  if (!menu.Start()) return state.SkipWithError("the demo content cannot be built");
  Game* game = menu.game();
  WonRace(game);
  CCarTiming timing;
  timing.SetFramesFromMilliSeconds(95000);
  int cars = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NewCareer();
    state.ResumeTiming();
    GS_RaceSummary summary(timing, 1);
    summary.SetGame(game);
    summary.InitSprites();
    summary.ApplyMenuSettings();
    cars = summary.m_newCars;
    benchmark::DoNotOptimize(summary.m_earned);
  }
  if (Profile()->m_completionLevel <= 0) state.SkipWithError("the race raised no level");
  state.counters["new_cars"] = cars;
}

BENCHMARK(BM_RaceSummaryCreate)->Unit(benchmark::kMicrosecond);

void BM_RaceSummaryFrame(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  kvtest::MenuHarness menu;
  if (!menu.Start()) return state.SkipWithError("the demo content cannot be built");
  Game* game = menu.game();
  WonRace(game);
  NewCareer();
  CCarTiming timing;
  auto* screen = new GS_RaceSummary(timing, 1);
  menu.Push(screen);
  menu.Frames(2);
  screen->m_pageTimer = screen->LastRevealFrame();  // every row complete
  kvbench::MeasureFrames(state, [screen] { screen->Render(); });
}

BENCHMARK(BM_RaceSummaryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
