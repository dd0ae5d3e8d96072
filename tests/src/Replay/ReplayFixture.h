// A fake race for the recorder: a Game with its recorder set up for 30,000 frames over a
// fresh data folder, and a Scene whose racers, police cars, road-block cars and traffic are
// plain cars the test moves by hand. The countdown runs while m_startCountdown > 0; a step
// is the replay hook around the race step as the Game's frame runs it.
#pragma once
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "IO/SaveFile.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Replay/RaceRecorder.h"
#include "Scene/Scene.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/ReplayFileWriter.h"
#include "support/TestDirs.h"

namespace kvtest {

class FakeRace {
 public:
  // racers 0-8, police slots (0-6) with a car, road-block entries with a car, traffic cars.
  FakeRace(int racers, std::vector<int> police = {}, std::vector<int> blocking = {}, int traffic = 0) {
    m_dir = MakeTempDir("kvreplay");
    platform_SetDataDir(m_dir.c_str());
    m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game;
    m_game->m_recorder.Init(30000, false, nullptr);
    m_scene = new Scene;
    m_game->m_scene = m_scene;
    m_scene->m_trafficEnabled = traffic > 0;
    for (int i = 0; i < racers; ++i) m_scene->m_cars[i] = Make(i, 1000 * (i + 1));
    for (int slot : police) m_scene->m_cars[Scene::kRacerSlots + slot] = Make(Scene::kRacerSlots + slot, -500 * (slot + 1));
    for (int e : blocking) m_scene->m_blockingCars[e] = Make(0, 7000 + 100 * e);
    m_scene->SetCarList(racers, static_cast<int>(police.empty() ? 0 : Scene::kPoliceSlots));
    m_scene->m_trafficCars.Init(traffic);
    for (int t = 0; t < traffic; ++t) {
      CTrafficCar& car = m_scene->m_trafficCars[t];
      car.m_pos = Vector4s(20000 + 64 * t, 0, 300);
      car.m_displayPosInt = car.m_pos;
    }
    m_scene->m_startCountdown = 0;
  }
  ~FakeRace() {
    for (CCar*& c : m_scene->m_cars) c = nullptr;
    for (CCar*& c : m_scene->m_blockingCars) c = nullptr;
    m_scene->m_trafficCars.Free();
    m_game->m_recorder.EndRecordRace();
    m_game->m_recorder.EndReplay();
    delete m_game;  // and the scene with it
    g_pMainGameClass = nullptr;
    platform_SetDataDir(nullptr);
  }
  FakeRace(const FakeRace&) = delete;
  FakeRace& operator=(const FakeRace&) = delete;

  Game* game() const { return m_game; }
  Scene* scene() const { return m_scene; }
  RaceRecorder& recorder() const { return m_game->m_recorder; }
  CCar* racer(int i) const { return m_scene->m_cars[i]; }
  CCar* police(int slot) const { return m_scene->m_cars[Scene::kRacerSlots + slot]; }
  CTrafficCar& traffic(int i) const { return m_scene->m_trafficCars[i]; }
  std::string Path() const { return m_dir + "/replay.sav"; }

  // Moves a car by hand: physics and display positions alike.
  static void Put(CCarBase& car, Vector4s p) {
    car.m_pos = p;
    car.m_displayPosInt = p;
  }

  // One logic step: the replay hook before, the race step (the countdown counts down, then
  // the caller's callback moves the cars and makes the display steps' calls), the hook
  // after, the positions saved.
  template <class StepFn>
  void Step(StepFn&& step) {
    m_game->InitFrame();
    m_scene->updateReplay(false);
    if (m_scene->m_startCountdown > 0) --m_scene->m_startCountdown;
    step();
    m_scene->updateReplay(true);
    m_scene->SaveCarPositionsConstFPS();
  }
  void Step() {
    Step([] {});
  }

  std::vector<uint8_t> FileBytes() const {
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(Path().c_str(), "rb")) {
      uint8_t buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
      std::fclose(f);
    }
    return out;
  }

 private:
  CCar* Make(int slot, int x) {
    m_owned.push_back(std::make_unique<CCar>(slot));
    CCar* car = m_owned.back().get();
    Put(*car, Vector4s(x, 10, 2000));
    car->m_rank = slot + 1;
    return car;
  }

  EngineGlobals m_globals;
  std::string m_dir;
  Game* m_game = nullptr;
  Scene* m_scene = nullptr;
  std::vector<std::unique_ptr<CCar>> m_owned;
};

}  // namespace kvtest
