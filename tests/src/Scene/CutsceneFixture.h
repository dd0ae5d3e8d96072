// Cut-scenes from writer-made bytes: the general package with lib 13 as a test gives it, a
// Game over it, and a scene that records the car placements of cut-scene keys and the
// camera's shakes. Cars of tracks are drawable cars made without a model.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Packages/GamePackageMgr.h"
#include "Physics/Map.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "content/CutsceneFile.h"
#include "content/PackageArchive.h"
#include "content/PackageConfig.h"
#include "support/EngineGlobals.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"

namespace kvtest {

struct Placement {
  CarSceneObject* car;
  Vector3d position;
  Quat rotation;
};

class CutsceneScene : public Scene {
 public:
  void UpdateCarMatrices_Forced(CarSceneObject* car, Vector3d p, Quat q) override {
    placements.push_back({car, p, q});
    log.push_back("place");
  }
  int IsInsideWaypointArea(int a, int b, WAYPOINT*) override {
    areaTests.push_back({a, b});
    return inside.empty() ? 0 : (inside[(areaTests.size() - 1) % inside.size()] ? 1 : 0);
  }
  std::vector<Placement> placements;
  std::vector<std::string> log;
  std::vector<std::pair<int, int>> areaTests;
  std::vector<bool> inside;  // answers of the area tests in turn (none: outside)
};

class ShakeCamera : public CGameCamera {
 public:
  explicit ShakeCamera(std::vector<std::string>* log) : m_log(log) {}
  void SetShake(float amplitude, int frames) override {
    m_log->push_back("shake " + std::to_string(static_cast<int>(amplitude)) + " " + std::to_string(frames));
  }
  // The view given back, with the scripted moves' targets at that time (pitch, yaw, zoom).
  void RestoreBaseView() override {
    m_log->push_back("base view after moves to " + std::to_string(static_cast<int>(m_movePitch[kMoveTarget])) + " " +
                     std::to_string(static_cast<int>(m_moveYaw[kMoveTarget])) + " " +
                     std::to_string(static_cast<int>(m_moveZoom[kMoveTarget])));
  }

 private:
  std::vector<std::string>* m_log;
};

// A camera track of n keys at (f, 2f, 3f) looking at (f, 0, 0).
inline std::vector<content::CameraKey> CameraTrack(int n) {
  std::vector<content::CameraKey> keys(n);
  for (int f = 0; f < n; ++f) {
    keys[f].position[0] = static_cast<float>(f);
    keys[f].position[1] = 2.0f * f;
    keys[f].position[2] = 3.0f * f;
    keys[f].lookAt[0] = static_cast<float>(f) + 100.0f;
  }
  return keys;
}

class CutsceneTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (m_game) {
      DropScene();
      delete m_game;
      m_game = nullptr;
    }
    g_pMainGameClass = nullptr;
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
  }

  // The package with lib 13 as given (none when empty) and a Game over it; the scene with
  // its library initialised.
  void Serve(const std::vector<uint8_t>& lib13, bool withLib13 = true) {
    std::vector<content::ArchiveLib> archive(16);
    content::Lib0Content config;
    config.scenes.resize(1);
    archive[0].data = content::WriteLib0(config);
    if (withLib13) archive[13].data = lib13;
    ServeGeneralPackage(m_assets, content::WriteArchive(archive));
    ASSERT_EQ(CSingleton<GamePackageMgr>::GetInstance()->Package_Register("package_general.bar_001.cnk"), 0);
    m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game;
    m_game->Package_LoadConfig(0);
    scene = new CutsceneScene;
    m_game->m_scene = scene;
    delete scene->m_camera;
    camera = new ShakeCamera(&scene->log);
    scene->m_camera = camera;
    scene->SetRoadMap(new CMap);  // no road: the player is slot 0
    scene->m_cutsceneLib = new CGameObjectAnimLib;
    libResult = scene->m_cutsceneLib->Init(0);
  }
  void Serve(const std::vector<content::Cutscene>& cutscenes) { Serve(content::WriteCutsceneLib(cutscenes)); }

  // A drawable car for a track (owned by the fixture).
  CarSceneObject* Car(int slot) {
    m_cars.push_back(std::make_unique<CarSceneObject>(0, slot));
    m_cars.back()->m_slot = slot;
    return m_cars.back().get();
  }

  void DropScene() {
    if (!scene) return;
    for (CCar*& c : scene->m_cars) c = nullptr;
    for (CarSceneObject*& o : scene->m_racerObjects) o = nullptr;
    scene->m_carList.Set(scene->m_cars, 0, scene->m_cars + Scene::kRacerSlots, 0);
    delete scene;
    scene = nullptr;
    m_game->m_scene = nullptr;
  }

  EngineGlobals m_globals;
  LogCapture m_log;
  MemoryAssets m_assets;
  Game* m_game = nullptr;
  CutsceneScene* scene = nullptr;
  ShakeCamera* camera = nullptr;
  int libResult = 0;
  std::vector<std::unique_ptr<CarSceneObject>> m_cars;
};

}  // namespace kvtest
