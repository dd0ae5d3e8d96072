// A race without the race scene's own parts: a Game with its configuration tables, the
// general package served from memory (lib 0 the scene records, lib 2 collision meshes,
// lib 12 the road, all from the content writers), a recording scene over the real Scene
// members with its road map, car slots and car list, a recording point system, the race
// camera's calls and the virtual clock advanced per step. Roads come from the generators
// below.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "content/CarRecord.h"
#include "content/CollisionMesh.h"
#include "content/RoadGenerator.h"
#include "support/CallLog.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"
#include "support/SoundHostFake.h"

namespace kvtest {

// Generated roads (sections every 256 units, road 640 wide, walls at points 1 and 7).
namespace roads {
// Flat and straight along +z from z = 0.
content::TrackRoad Straight(int sections = 40);
// A flat circle of the given radius.
content::TrackRoad Loop(int sections = 120, float radius = 6000.0f);
// Straight with a smooth bump of `height` centred on section `at`.
content::TrackRoad Crest(int sections, int at, float height);
// Straight, dropping by `drop` between sections `at` and `at + 1`.
content::TrackRoad DropOff(int sections, int at, float drop);
// Straight, climbing `rise` per section from section `from` on.
content::TrackRoad Steep(int sections, int from, float rise);
// Straight, its cross profile tilted by `bank` units from point 0 to point 8 (a banked road).
content::TrackRoad Banked(int sections, float bank);
// Straight with a ramp: from section `at` the road climbs `rise` per section for `length`
// sections, then falls back to 0 at once.
content::TrackRoad Ramp(int sections, int at, int length, float rise);
}  // namespace roads

// Every call the cars make of the scene and the camera, as "Name(a,b)" (SceneCallLog).
class RecordingScene : public Scene {
 public:
  void ChangeLogicalFPS(int a, int b) override { Note("ChangeLogicalFPS", a, b); }
  void StopCamAnim() override { Note("StopCamAnim"); }
  void PlayCamAnim(int id, int flag) override { Note("PlayCamAnim", id, flag); }
  void RunScript(int id) override { Note("RunScript", id); }
  void ResetCamera() override { Note("ResetCamera"); }
  int SpawnCopBehind(CCar*, int n, int lateral, CCar::CopType type) override {
    Note("SpawnCopBehind", n, lateral, static_cast<int>(type));
    return 0;
  }
  int GetActiveCopsByType(int type) override {
    Note("GetActiveCopsByType", type);
    if (type >= 0 && type < 4 && m_activeByType[type] >= 0) return m_activeByType[type];
    return m_activeCops;
  }
  bool IsRaceOver() override { return m_raceOver != 0; }
  bool IsRainActiveOnLevel() override { return m_rain; }
  void UpdateEngineSound2(int a, int b) override { Note("UpdateEngineSound2", a, b); }
  void RespawnPowerups() override { Note("RespawnPowerups"); }
  void SetFade(float from, float to, int frames) override {
    Note("SetFade", static_cast<int>(from), static_cast<int>(to), frames);
  }
  void ResetCarsQuadrant() override { Note("ResetCarsQuadrant"); }
  // The race step's calls into later parts and the screens it opens: each noted, then
  // run as the scene runs it (the harness's races keep their traffic, strategy and blocks).
  void TraficGenerate(int section, const RoadStruct& road) override {
    Note("TraficGenerate", section);
    Scene::TraficGenerate(section, road);
  }
  void UpdateAIStrategy() override {
    Note("UpdateAIStrategy");
    Scene::UpdateAIStrategy();
  }
  void UpdateAICopsStrategy() override {
    Note("UpdateAICopsStrategy");
    Scene::UpdateAICopsStrategy();
  }
  void UpdateBlockages() override {
    Note("UpdateBlockages");
    Scene::UpdateBlockages();
  }
  void UpdateFOG() override {
    Note("UpdateFOG");
    Scene::UpdateFOG();
  }
  int UpdateCarsMatrices(unsigned char unused = 1) override {
    Note("UpdateCarsMatrices");
    return Scene::UpdateCarsMatrices(unused);
  }
  void UpdateTrafficCarsMatrices(unsigned char unused) override {
    Note("UpdateTrafficCarsMatrices");
    Scene::UpdateTrafficCarsMatrices(unused);
  }
  void UpdateBlockingCarsMatrices(unsigned char unused) override {
    Note("UpdateBlockingCarsMatrices");
    Scene::UpdateBlockingCarsMatrices(unused);
  }
  void UpdateCarsInSlowMotion() override {
    Note("UpdateCarsInSlowMotion");
    Scene::UpdateCarsInSlowMotion();
  }
  void UpdateCarsConstFPS() override {
    Note("UpdateCarsConstFPS");
    Scene::UpdateCarsConstFPS();
  }
  void PushEndRaceScreen() override { Note("PushEndRaceScreen"); }
  void PushRaceSummary(int timing, int rank) override { Note("PushRaceSummary", timing, rank); }
  // A test's own drawable cars for the cars' loading (the scene's when unset).
  std::function<CarSceneObject*(int model, int slot)> carObjects;
  std::function<TrafficSceneObject*(int model)> trafficObjects;
  CarSceneObject* NewCarObject(int model, int slot) override {
    return carObjects ? carObjects(model, slot) : Scene::NewCarObject(model, slot);
  }
  TrafficSceneObject* NewTrafficObject(int model) override {
    return trafficObjects ? trafficObjects(model) : Scene::NewTrafficObject(model);
  }
  // The traffic's car count when set (CFG's otherwise).
  int TrafficCarMax() const override { return m_trafficCarMax >= 0 ? m_trafficCarMax : Scene::TrafficCarMax(); }
  int m_trafficCarMax = -1;

  template <class... A>
  void Note(const char* name, A... args) {
    log.push_back(CallText(name, args...));
  }

  SceneCallLog log;
  int m_activeCops = 0;
  // Active police cars of types 1 to 3 when not -1 (m_activeCops otherwise).
  int m_activeByType[4] = {-1, -1, -1, -1};
  bool m_rain = false;
};

class RecordingCamera : public CGameCamera {
 public:
  explicit RecordingCamera(SceneCallLog* log) : m_log(log) {}
  void SetShake(float amplitude, int frames) override {
    m_log->push_back("SetShake(" + std::to_string(static_cast<int>(amplitude)) + "," + std::to_string(frames) + ")");
  }
  int IsCameraMovingTowardsSection(int) override { return m_movingTowards; }
  int m_movingTowards = 0;

 private:
  SceneCallLog* m_log;
};

class RecordingPointSystem : public PointSystem {
 public:
  struct Event {
    int event;
    CCar* car;
    int count;
    int moneyMultiplier;  // as the point system saw it
  };
  void ManageEvent(EEvent event, CCar& car, int count) override {
    events.push_back({static_cast<int>(event), &car, count, m_moneyMultiplier});
  }
  void MarkTimeExpMultiplierCall(int event) override { marks.push_back(event); }
  void ResetTimeExpMultipliers() override { ++resets; }
  void UpdatePointMessage() override { ++pointMessages; }
  int Count(int event) const {
    int n = 0;
    for (const Event& e : events) n += e.event == event;
    return n;
  }
  std::vector<Event> events;
  std::vector<int> marks;
  int resets = 0;
  int pointMessages = 0;
};

class RaceHarness {
 public:
  // Mesh of every car the harness makes: 1.5 m wide, 1.25 m high, 2.2 m ahead of and 2 m
  // behind the position.
  static constexpr int kHalfWidth = 96, kHeight = 80, kFront = 140, kRear = 128;

  // The road becomes entry 1 of lib 12 and scene number 1 (the demo loop when null).
  explicit RaceHarness(const content::TrackRoad* road = nullptr);
  // The same with lib 2 holding these car records (record 0's mesh is the harness mesh).
  RaceHarness(const content::TrackRoad* road, const std::vector<content::CarRecord>& records);
  // Lib 2 of the plain harness: record 0 a six-gear car of class 2, record 1 a four-gear
  // bike (class 0), both with the harness mesh. Lib 0's car table has a row for each
  // (package 0, record index = row, engine sounds 5 and 2).
  static std::vector<content::CarRecord> DefaultCarRecords();
  // The same with lib 2's bytes as given (bad data; record 0's mesh is not read).
  RaceHarness(const content::TrackRoad* road, const std::vector<uint8_t>& lib2);
  // The plain harness over a Game the factory makes (a test's own, for example one with a
  // spy recorder); the harness deletes it.
  RaceHarness(const content::TrackRoad* road, Game* (*makeGame)());
  ~RaceHarness();
  RaceHarness(const RaceHarness&) = delete;
  RaceHarness& operator=(const RaceHarness&) = delete;

  bool Ready() const { return m_ready; }
  Game* game() const { return m_game; }
  RecordingScene* scene() const { return m_scene; }
  RecordingPointSystem* points() const { return m_points; }
  RecordingCamera* camera() const { return m_camera; }
  CMap* map() const { return m_scene->m_map; }
  const RoadStruct* road() const { return &m_scene->m_map->m_roadData; }

  // Centre point of a section, lifted by `up` and moved `side` units toward point 8.
  Vector4s OnSection(int section, int side = 0, int up = 0) const;
  // The heading (2048ths) along the road at a section.
  int HeadingAt(int section) const;

  // A racer (slot 0 is the player's: human-driven) standing on the section, its mesh read
  // from lib 2, with the given speeds.
  CCar* AddRacer(int slot, int section, int topSpeed = 200, int maxSpeed = 130);
  // n traffic cars spread along the road, each with its mesh from lib 2. They stand where
  // they are put (the race step moves only traffic the scene set up).
  void AddTraffic(int n, int firstSection = 0, int spacing = 8);
  // The race's own traffic: the scene's set-up over lib 0's traffic table (CFG's 20 cars on
  // record 0), limited to `count` cars when that is lower, as a level's script may. Whether
  // traffic runs.
  bool SetUpTraffic(int count = -1);
  // Lib 0's traffic and police rows.
  static constexpr int kTrafficRecord = 0, kTrafficModel = 51, kPoliceModel = 41;
  CTrafficCar& Traffic(int i) { return m_scene->m_trafficCars[i]; }

  // A racer built by InitCar from record `record` of lib 2 (car-table row `carIndex`),
  // placed on the section at rest; slot 0 is the player's (human-driven, flag 0x4000 set
  // after InitCar). Null when InitCar refuses the record.
  CCar* AddCar(int slot, int section, int record = 0, int carIndex = 0, bool applyTuning = false);
  // n racers by AddCar in slots 0 to n - 1, `spacing` sections apart from `first`, and the
  // map's car count n: false when one is refused.
  bool AddCarsOnGrid(int n, int first = 20, int spacing = 4) {
    map()->m_carCount = n;
    for (int slot = 0; slot < n; ++slot)
      if (!AddCar(slot, first + spacing * slot)) return false;
    return true;
  }
  // The settings AddCar hands to InitCar (position and rotation point into the harness).
  CCarSettings SettingsFor(int slot, int section, int record);

  // Reads the harness mesh from lib 2 into the car: LoadMesh's result.
  bool LoadHarnessMesh(CCarBase& car);
  // Puts a car on section s (triple, position, heading) at rest.
  void Place(CCarBase& car, int section, int side = 0);

  // One 40 ms step of the race: the traffic moved along the road, each racer's driving step
  // (the player's with m_playerInput, or by the AI with m_playerByAI), the collision state
  // cleared for every vehicle, the collisions, skill points and the after-collision step,
  // the player's crime level, then the engine sounds and the clocks. During a replay the
  // racers run the replay step instead (the player's with the recorded input).
  void Step();
  // The same between the scene's replay steps, as a recorded or replayed race runs it
  // (RunRecordedRaceStep); `before` sees the cars as the replay step placed them.
  template <class Before>
  void RecordedStep(Before&& before);
  void RecordedStep() {
    RecordedStep([] {});
  }
  // A stand-in step for one placed traffic car: it drives `speed` units along its heading,
  // turning toward the road's heading.
  void MoveTraffic(CTrafficCar& car, int speed);
  // The step count, the game clock, the frame time and the virtual clock, by one step.
  void AdvanceClocks();

  // Assertions logged since the harness was set up (registering a package without sprites
  // logs its own).
  // The host's media player behind the real sound manager: what was played, by sample id.
  SoundHostFake& sounds() { return m_host; }
  int Started(int sample) const;

  int Asserts() const { return m_log.Count("ASSERT") - m_setupAsserts; }
  LogCapture& log() { return m_log; }

  // The lib 2 and 12 bytes the harness serves.
  std::vector<uint8_t> m_lib2, m_lib12;

  // --- the whole race step ---
  int m_playerInput = 0;
  bool m_playerByAI = false;
  // The collisions of all vehicles between the driving and the after-collision steps.
  void CollideVehicles();

 private:
  EngineGlobals m_globals;  // first: put back last
  MemoryAssets m_assets;
  LogCapture m_log;
  SoundHostFake m_host;
  Game* m_game = nullptr;
  RecordingScene* m_scene = nullptr;
  RecordingPointSystem* m_points = nullptr;
  RecordingCamera* m_camera = nullptr;
  void Setup(const content::TrackRoad* road, Game* (*makeGame)() = nullptr);
  std::vector<std::unique_ptr<CCar>> m_racers;
  Vector4s m_startPos[Scene::kCarSlots], m_startRot[Scene::kCarSlots];
  uint32_t m_meshOffset0 = 0;  // record 0's mesh, from the start of its lib
  bool m_ready = false;
  int m_setupAsserts = 0;
};

}  // namespace kvtest

#include "support/RaceStep.h"

template <class Before>
void kvtest::RaceHarness::RecordedStep(Before&& before) {
  RunRecordedRaceStep(*m_game, *m_scene, m_playerInput, m_playerByAI, before);
  AdvanceClocks();
}
