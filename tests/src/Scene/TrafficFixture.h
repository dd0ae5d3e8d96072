// The traffic, road blocks and race strategy on the race harness: a closed road of 300
// sections about 1000 units apart (the sections' centres are whole sixteenths apart), a game
// whose recorder is a spy, and the player's car standing on the road.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "Lib3D/Lib3D.h"
#include "Physics/CTrafficCar.h"
#include "Scene/CarSceneObject.h"
#include "support/RaceHarness.h"

namespace kvtest {

// What the traffic display and the road blocks record, and what a replay gives back.
class TrafficSpyRecorder : public RaceRecorder {
 public:
  struct Rotation {
    int car, a, b, c, set;
    bool traffic;
  };
  void AddEventToFrame(int type, int value) override { events.push_back({type, value}); }
  void RecordTrafficRotation(int car, int a, int b, int c, int set) override {
    rotations.push_back({car, a, b, c, set, true});
  }
  void RecordRotation(int car, int a, int b, int c, int set) override { rotations.push_back({car, a, b, c, set, false}); }
  void RecordTrafficParameter(int car, int type, int value) override { parameters.push_back({car, type, value}); }
  void SaveCrashQuat(int car, bool traffic) override { crashQuats.push_back({car, traffic}); }
  Vector4s GetTrafficReplayRotation(int car, int set) override { return replayedRotation[{car, set}]; }
  Vector4s GetTrafficReplayPosition(int car) override { return replayedPosition[car]; }
  int GetTrafficReplayParameter(int, int) override { return replayedPreset; }
  bool IsReplayCrashing(int, bool) override { return replayCrashing; }
  Quat4s GetCrashQuat(int, bool) override { return replayedQuat; }

  std::vector<std::pair<int, int>> events;
  std::vector<Rotation> rotations;
  struct Parameter {
    int car, type, value;
  };
  std::vector<Parameter> parameters;
  std::vector<std::pair<int, bool>> crashQuats;
  std::map<std::pair<int, int>, Vector4s> replayedRotation;
  std::map<int, Vector4s> replayedPosition;
  int replayedPreset = 0;
  bool replayCrashing = false;
  Quat4s replayedQuat{0, 0, 0, 65536};
};

class TrafficSpyGame : public Game {
 public:
  TrafficSpyGame() : Game(const_cast<char*>("Droid"), 854, 480, 0, 0) {}
  RaceRecorder& Recorder() override { return spy; }
  TrafficSpyRecorder spy;
};

inline Game* MakeTrafficSpyGame() { return new TrafficSpyGame; }

// A closed road of n sections whose centres lie `spacing` apart along a circle.
inline content::TrackRoad TrafficLoop(int n = 300, float spacing = 1000.0f) {
  const float radius = spacing / (2.0f * std::sin(3.14159265358979f / static_cast<float>(n)));
  return roads::Loop(n, radius);
}

// A traffic object that counts what the scene asks it to draw.
class SpyTrafficObject : public TrafficSceneObject {
 public:
  SpyTrafficObject() : TrafficSceneObject(51, 51) {}
  using CarSceneObject::RenderCar;
  void RenderCar(int flags, float) override { drawn.push_back(flags); }
  void RenderTrafficShadow(Vector3d, int) override { ++shadows; }
  std::vector<int> drawn;
  int shadows = 0;
};

class TrafficRace {
 public:
  static constexpr int kPlayerSection = 100;

  explicit TrafficRace(const content::TrackRoad& road = TrafficLoop(), int playerSection = kPlayerSection)
      : m_road(road), h(&m_road, &MakeTrafficSpyGame) {
    if (!h.Ready()) return;
    player = h.AddRacer(0, playerSection);
  }
  bool Ready() const { return h.Ready() && player; }
  Scene& scene() { return *h.scene(); }
  TrafficSpyGame& game() { return *static_cast<TrafficSpyGame*>(h.game()); }
  TrafficSpyRecorder& spy() { return game().spy; }
  const RoadStruct& road() { return *h.road(); }
  int sections() { return road().m_mainSectionCount; }
  TRAFFIC_DISTRIB& Entry(int dir, int s) { return scene().m_trafficDistrib[dir][s]; }
  CTrafficCar& Car(int i) { return scene().m_trafficCars[i]; }
  bool Placed(int i) { return (Car(i).m_trafficFlags & Scene::kTrafficOutOfPlay) == 0; }

  // Every entry emptied: the tests put the ones they need.
  void ClearEntries() {
    for (int dir = 0; dir < 2; ++dir)
      for (int s = 0; s < sections(); ++s) Entry(dir, s) = TRAFFIC_DISTRIB{};
  }
  // The generation's step around `reference` (the player's section - 10 unless given).
  void Generate(int reference = -1) {
    if (reference < 0) reference = (player->m_section - 10 + sections()) % sections();
    scene().TraficGenerate(reference, road());
  }
  // The sections holding car i's entries in direction dir, in order.
  std::vector<int> EntriesOf(int dir, int car) {
    std::vector<int> at;
    for (int s = 0; s < sections(); ++s)
      if (Entry(dir, s).car == car + 1) at.push_back(s);
    return at;
  }
  // Spy objects for the traffic cars, and the drawing layer's matrix stacks.
  void GiveObjects() {
    if (!g_pLib3D) g_pLib3D = new Lib3D;  // the Game deletes it with itself
    for (int i = 0; i < scene().m_trafficArrayCount; ++i) {
      delete scene().m_trafficObjects[i];
      auto* o = new SpyTrafficObject;
      o->m_visible = 1;
      o->m_camDist2 = 1000.0f;
      scene().m_trafficObjects[i] = o;
    }
  }
  SpyTrafficObject& Object(int i) { return *static_cast<SpyTrafficObject*>(scene().m_trafficObjects[i]); }

  content::TrackRoad m_road;
  RaceHarness h;
  CCar* player = nullptr;
};

}  // namespace kvtest
