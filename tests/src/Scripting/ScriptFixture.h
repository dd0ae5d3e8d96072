// A Game whose current scene is the real script interpreter over a writer-made mission
// resource, with the later parts of the race it calls recorded: the script message, fog,
// car lights, slow motion, cut-scenes, the weather and the objects on spawn waypoints. The
// road map has no road; the player's car stands in slot 0.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "IO/File_CNT.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/CWeatherManager.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "content/MissionFile.h"
#include "support/CallLog.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace kvtest {

class FakeWeather : public CWeatherManager {
 public:
  bool IsActive() const override { return active; }
  void Enable(int duration, int delay) override {
    enables.push_back({duration, delay});
    active = true;
  }
  void Disable(int steps) override { disabled.push_back(steps); }
  bool active = false;
  std::vector<std::pair<int, int>> enables;
  std::vector<int> disabled;
};

class ScriptScene : public Scene {
 public:
  void Message_Set(int a, int frame, int steps) override { Note("Message_Set", a, frame, steps); }
  void Message_Disable() override { Note("Message_Disable"); }
  void ResetRaceDisplayState() override { Note("ResetRaceDisplayState"); }
  void StartFOG(int p) override { Note("StartFOG", p); }
  void StopFOG(int s) override { Note("StopFOG", s); }
  void ChangeLogicalFPS(int a, int b) override { Note("ChangeLogicalFPS", a, b); }
  void PlayCamAnim(int id, int loop) override { Note("PlayCamAnim", id, loop); }
  void StopCamAnim() override { Note("StopCamAnim"); }
  void EnableCarLights(bool on) override { Note("EnableCarLights", on ? 1 : 0); }
  void SetCarMaterial(int i, float r, float g, float b) override { NoteF("SetCarMaterial", {float(i), r, g, b}); }
  void SetCarLight(int l, int t, float r, float g, float b) override { NoteF("SetCarLight", {float(l), float(t), r, g, b}); }
  void SetShadowColor(float r, float g, float b, float a) override { NoteF("SetShadowColor", {r, g, b, a}); }
  // Spawned objects are kept here; none when `spawnFails`.
  StaticSceneObject* SpawnAnimatedObject(int model) override {
    Note("SpawnAnimatedObject", model);
    if (spawnFails) return nullptr;
    objects.push_back(std::make_unique<StaticSceneObject>(model, static_cast<int>(objects.size())));
    return objects.back().get();
  }
  StaticSceneObject* GetObjectBySpawnWaypoint(WAYPOINT* w) override {
    for (auto& o : objects)
      if (o->GetSpawnWaypoint() == w) return o.get();
    return nullptr;
  }
  // The car object of the first car (racers, then police) placed on w.
  CarSceneObject* GetCarSceneObjectBySpawnWaypoint(WAYPOINT* w) override {
    for (int s = 0; s < kCarSlots; ++s) {
      CarSceneObject* o = s < kRacerSlots ? m_racerObjects[s] : m_policeObjects[s - kRacerSlots];
      if (m_cars[s] && m_cars[s]->m_startWaypoint == w && o) return o;
    }
    return nullptr;
  }

  template <class... A>
  void Note(const char* name, A... args) {
    log.push_back(CallText(name, args...));
  }
  void NoteF(const char* name, std::initializer_list<float> v) {
    std::string s = std::string(name) + "(";
    bool first = true;
    for (float f : v) {
      char b[32];
      snprintf(b, sizeof b, "%s%g", first ? "" : ",", f);
      s += b;
      first = false;
    }
    log.push_back(s + ")");
  }
  int Calls(const std::string& prefix) const {
    int n = 0;
    for (const std::string& s : log) n += s.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

  SceneCallLog log;
  std::vector<std::unique_ptr<StaticSceneObject>> objects;
  bool spawnFails = false;
};

// Waypoint k of the default set stands at (1000 k, 0, 0), a circle of radius 100.
inline content::MissionWaypoint Wp(float x, float y, int16_t type = 2, int16_t script = -1, int16_t flags = 4) {
  content::MissionWaypoint w;
  w.pos[0] = x;
  w.pos[1] = y;
  w.type = type;
  w.script = script;
  w.flags = flags;
  w.shape = 1;
  w.size0 = 100;
  return w;
}

inline content::MissionScript Script(std::vector<content::MissionCommand> commands) {
  content::MissionScript s;
  s.commands = std::move(commands);
  return s;
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game;
    scene = new ScriptScene;
    m_game->m_scene = scene;
    scene->SetRoadMap(new CMap);
    weather = new FakeWeather;
    scene->m_weather = weather;
    player = new CCar(0);
    player->m_flags |= CarFlag::kHuman;
    scene->m_cars[0] = player;
    scene->SetCarList(1, 0);
  }
  void TearDown() override {
    delete m_game;  // and the scene with it
    g_pMainGameClass = nullptr;
  }

  // Loads the resource into the scene's mission resource: the loader's result.
  int Load(const content::MissionResource& r) {
    const std::vector<uint8_t> bytes = content::WriteMissionItem(r);
    if (bytes.empty()) return 1000;
    m_assets.Add("mission.bin", bytes);
    LZMAFile* f = LZMAFile::Open("mission.bin");
    const int rc = scene->m_missionResource.Load(f);
    LZMAFile::Close(f);
    return rc;
  }
  // Waypoints 0-3 (1000 apart on x, circles of radius 100) and the scripts given; the first
  // script runs the command.
  int LoadScripts(std::vector<content::MissionScript> scripts) {
    content::MissionResource r;
    for (int k = 0; k < 4; ++k) r.waypoints.push_back(Wp(1000.0f * k, 0));
    r.scripts = std::move(scripts);
    return Load(r);
  }
  void RunCommand(int16_t opcode, std::vector<int16_t> params) {
    ASSERT_EQ(LoadScripts({Script({{opcode, std::move(params)}})}), 0);
    scene->RunScript(0);
  }
  // The player's car at (x, y) in drawing coordinates.
  void PlaceAt(int x, int y) {
    player->m_pos.x = -x;
    player->m_pos.z = y;
  }
  WAYPOINT* W(int i) { return scene->m_missionResource.GetWp(i); }

  EngineGlobals m_globals;
  LogCapture m_log;
  MemoryAssets m_assets;
  Game* m_game = nullptr;
  ScriptScene* scene = nullptr;
  FakeWeather* weather = nullptr;
  CCar* player = nullptr;
};

}  // namespace kvtest
