// One engine-sound model step per car: a 7 + 7-sample setting with rumble, clutch and turbo,
// revs sweeping the range, on callbacks that answer "playing" and do nothing else (the host's
// cost is not the model's). Eight cars share one 40 ms logic step.
#include <benchmark/benchmark.h>

#include "BaseSoundManager_Android.h"
#include "CarSounds.h"

namespace {

bool Playing(int, int instance) { return instance >= 0; }
int Play(int, bool, float, float) { return 1; }
void Stop(int, int) {}
void Pitch(int, int, float) {}
void Volume(int, int, float) {}

int* Ints(int n, int first, int step) {
  int* v = new int[n];
  for (int i = 0; i < n; ++i) v[i] = first + i * step;
  return v;
}

void Layer(CarSoundLayerSettings& l, int firstId) {
  l.count = 7;
  l.gain = 0.8f;
  l.ids = Ints(7, firstId, 1);
  l.referenceRPM = Ints(7, 1000, 1000);
  l.fadeInStart = Ints(7, 0, 1000);
  l.fadeOutEnd = Ints(7, 1500, 1000);
}

void BM_CarSoundsUpdate(benchmark::State& state) {
  CarSounds::RegisterCallbacks(new CarSoundCallbacks{Playing, Play, Stop, Pitch, Volume});
  CarSoundSettings s;
  s.maxRPM = 8000;
  s.idleRPM = 800;
  s.excludedGear[0] = -1;
  Layer(s.on, 20);
  Layer(s.off, 30);
  s.rumbleEnabled = 1;
  s.rumbleMaxRPM = 8000;
  s.rumbleFullGainRPM = 3000;
  s.clutchEnabled = 1;
  s.turbo.enabled = 1;
  s.turbo.secondEnabled = 1;
  s.turbo.blowOffCount = 4;
  s.turbo.blowOffIds = Ints(4, 80, 1);
  s.rpmFilterEnabled = 1;
  CarSounds model;
  model.Init(&s);
  CarSoundParameters p{};
  p.state = 1;
  p.volume = 0.5f;
  int step = 0;
  for (auto _ : state) {
    p.rpm = 800 + (step * 37) % 7200;
    p.throttleState = (step / 50) % 2;
    p.gear = 1 + (step / 120) % 5;
    p.turboValue = p.rpm;
    model.Update(&p);
    ++step;
  }
  state.SetItemsProcessed(state.iterations());
  CarSounds::Clean();
}
BENCHMARK(BM_CarSoundsUpdate);

}  // namespace
