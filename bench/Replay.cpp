// The race recorder on the demo race (eight racers, a police car, 20 traffic cars): one
// step's recording (every record call of the scene's replay step and the frame block) and
// one step's playback (the frame read and every car's values), each as a share of the 40 ms
// step ("step_share"); a flush of the whole 204,800-byte stream buffer; and the recorder's
// memory, fixed and flat over a 10-minute race (15,000 steps).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <platform/Platform.h>

#include <string>

#include "Replay/ReplayFile.h"
#include "StepShare.h"
#include "support/RaceSetup.h"
#include "support/TestDirs.h"

namespace {

// The demo race with a recorder over a fresh data folder, run past its first steps.
bool StartRace(kvtest::RaceHarness& h, const std::string& dir) {
  if (!kvtest::SetUpDemoRace(h)) return false;
  platform_SetDataDir(dir.c_str());
  h.game()->m_recorder.Init(ReplayFile::kMaxFrames, false, nullptr);
  return true;
}

// Every car a unit along, so each record call has something to record.
void Nudge(kvtest::RaceHarness& h, int sign) {
  Scene& s = *h.scene();
  for (int i = 0; i < s.m_carList.Count(); ++i) {
    CCar* car = s.m_carList[i];
    car->m_pos.x += sign;
    car->m_displayPosInt = car->m_pos;
    car->m_steer += 100 * sign;
  }
  for (int i = 0; i < s.m_trafficCars.Size(); ++i) {
    s.m_trafficCars[i].m_pos.z += sign;
    s.m_trafficCars[i].m_displayPosInt = s.m_trafficCars[i].m_pos;
  }
}

void BM_RecordOneStep(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!StartRace(h, kvtest::MakeTempDir("kvbenchrec"))) state.SkipWithError("no race");
  Game* game = h.game();
  game->StartRecordRace();
  for (int i = 0; i < 25; ++i) h.RecordedStep();
  int sign = 1;
  kvbench::TimeSteps(
      state,
      [&] {
        // A recording that reached the last frame starts again.
        if (game->m_recorder.GetFrameCounter() >= ReplayFile::kMaxFrames - 1) game->StartRecordRace();
        Nudge(h, sign = -sign);
      },
      [&] { h.scene()->updateReplay(true); });
  game->EndRecordRace();
}
BENCHMARK(BM_RecordOneStep)->Unit(benchmark::kMicrosecond);

void BM_ReplayOneStep(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!StartRace(h, kvtest::MakeTempDir("kvbenchplay"))) state.SkipWithError("no race");
  Game* game = h.game();
  game->StartRecordRace();
  for (int i = 0; i < 500; ++i) h.RecordedStep();
  game->EndRecordRace();
  game->StartReplay();
  kvbench::TimeSteps(
      state,
      [&] {
        if (!game->IsReplayEnded()) return;
        game->EndReplay();
        game->StartReplay();
        h.scene()->updateReplay(true);  // the counter at the first frame
      },
      [&] {
        game->InitFrame();
        h.scene()->updateReplay(false);
        h.scene()->updateReplay(true);
      });
  game->EndReplay();
}
BENCHMARK(BM_ReplayOneStep)->Unit(benchmark::kMicrosecond);

void BM_FlushWholeBuffer(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!StartRace(h, kvtest::MakeTempDir("kvbenchflush"))) state.SkipWithError("no race");
  RaceRecorder& rec = h.game()->m_recorder;
  h.game()->StartRecordRace();
  for (int i = 0; i < ReplayFile::kStreamBytes; ++i) rec.m_stream[i] = static_cast<uint8_t>(i * 31);
  for (auto _ : state) {
    state.PauseTiming();
    std::fseek(rec.m_file, 0, SEEK_SET);  // the same bytes of the file each time
    rec.m_streamPos = ReplayFile::kStreamBytes;
    state.ResumeTiming();
    rec.FlushToReplayFile();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ReplayFile::kStreamBytes);
  h.game()->EndRecordRace();
}
BENCHMARK(BM_FlushWholeBuffer)->Unit(benchmark::kMillisecond);

// The recorder's own memory, and what the heap holds more after 15,000 recorded steps than
// after the first 250. The test doubles' lists of the calls made of the scene and of the
// sound host are emptied every step: they keep every call of any race, recorded or not.
void BM_RecorderMemoryOverTenMinutes(benchmark::State& state) {
  for (auto _ : state) {
    kvtest::RaceHarness h;
    if (!StartRace(h, kvtest::MakeTempDir("kvbenchmem"))) state.SkipWithError("no race");
    Game* game = h.game();
    game->StartRecordRace();
    auto step = [&h] {
      h.RecordedStep();
      h.sounds().Clear();
      h.scene()->log.clear();
    };
    for (int i = 0; i < 250; ++i) step();
    const size_t early = mallinfo2().uordblks;
    for (int i = 250; i < 15000; ++i) step();
    const size_t late = mallinfo2().uordblks;
    const int frames = game->m_recorder.GetFrameCounter();
    game->EndRecordRace();
    const double own = sizeof(RaceRecorder) + ReplayFile::kStreamBytes +
                       2.0 * (ReplayFile::kMaxFrames + 1) * sizeof(int) + 2.0 * RaceRecorder::kSettingsRuns * sizeof(int) +
                       (ReplayFile::kMaxRacers + ReplayFile::kTrafficSlots + ReplayFile::kPoliceSlots) *
                           sizeof(RaceRecorder::CarRecord) +
                       sizeof(RaceRecorder::EventRecord) + sizeof(CameraRecorder::Record);
    state.counters["recorder_bytes"] = own;
    state.counters["heap_growth_bytes"] = static_cast<double>(late) - static_cast<double>(early);
    state.counters["frames"] = frames;
  }
}
BENCHMARK(BM_RecorderMemoryOverTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
