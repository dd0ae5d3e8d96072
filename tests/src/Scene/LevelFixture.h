// A level of writer-made libs in the general package (lib 0 one scene, lib 5 small models,
// lib 12 a straight road, libs 9, 4, 10, 11 and 13 scene 1's items from the level writers)
// with a Game over it, its drawing layer and objects library; a test changes the items
// before Serve().
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "content/AnimModelFile.h"
#include "content/IndexedSubFile.h"
#include "content/LevelFiles.h"
#include "content/MeshFile.h"
#include "content/ObjectTable.h"
#include "content/PackageArchive.h"
#include "content/PackageConfig.h"
#include "content/ParticleSystemFile.h"
#include "content/TrackWriter.h"
#include "support/EngineGlobals.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/RaceHarness.h"

namespace kvtest {

// Model ids of the fixture's objects library.
enum LevelModel : uint16_t { kBox = 10, kCone = 11, kAnimated = 20, kSmoke = 30801, kForcedHidden = 2380, kListedHidden = 6140,
                             kSky = 999, kReflection = 900, kSkyOther = 1234 };

inline std::vector<uint8_t> BoxMesh(float half) {
  content::QuadMeshBuilder b;
  const uint8_t white[4] = {255, 255, 255, 255};
  b.Group(1, {{100, 0}}, false);
  const float lo[3] = {-half, -half, 0}, hi[3] = {half, half, 2 * half};
  b.Box(lo, hi, false, white);
  return content::WriteType97(b.Build());
}

inline content::PlacedObject Placed(uint16_t model, float x, float y, uint8_t kind, const std::string& text = {}) {
  content::PlacedObject o;
  o.model = model;
  o.pos[0] = x;
  o.pos[1] = y;
  o.kind = kind;
  o.attributes = text;
  return o;
}

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_lib = std::make_unique<Lib3D>();
    g_pLib3D = m_lib.get();
    m_objects = std::make_unique<ObjectsLibrary>();
    g_pObjLib = m_objects.get();
    // Scene 1: three boxes along the road, the last one knocked away.
    scene.objects = {Placed(kBox, 0, 1000, 0), Placed(kBox, 0, 3000, 1), Placed(kCone, 200, 2000, 4)};
    content::LightRecord sun;
    scene.lights = {sun};
    content::GuideSegment seg;
    scene.guideLine = {seg};
    lightmap.width = 4;
    lightmap.height = 2;
    lightmap.cells = {1, 1, 2, 2, 2, 2, 1, 1};
    visibility.assign(40, std::vector<int16_t>{0, 1});
    emitters = {content::LevelEmitter{}};
    emitters[0].particle = kSmoke;
  }
  void TearDown() override {
    if (m_game) {
      delete m_game->m_scene;
      m_game->m_scene = nullptr;
      // The fixture owns the drawing layer and the objects library, not the game.
      g_pObjLib = nullptr;
      g_pLib3D = nullptr;
      delete m_game;
      m_game = nullptr;
    }
    g_pMainGameClass = nullptr;
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    g_pObjLib = nullptr;
    g_pLib3D = nullptr;
  }

  // Lib bytes by number; a lib set here replaces the one built from the items.
  std::map<int, std::vector<uint8_t>> libs;
  content::SceneFileItem scene;
  content::LightmapItem lightmap;
  std::vector<std::vector<int16_t>> visibility;
  std::vector<content::LevelEmitter> emitters;
  bool withMapOffsets = true;

  static std::vector<uint8_t> Items(const std::vector<uint8_t>& scene1) {
    std::vector<content::IndexedItem> items(2);
    items[1].data = scene1;
    return content::WriteIndexedSubFile(items);
  }

  // Builds the package and the Game over it.
  void Serve() {
    std::vector<content::ArchiveLib> archive(16);
    content::Lib0Content config;
    config.scenes.resize(1);
    if (withMapOffsets) config.mapOffsets.push_back({40000, 1500, 2500, 3500});
    archive[0].data = content::WriteLib0(config);
    std::string error;
    content::BoxModelSpec anim;
    anim.type = 101;
    archive[5].data = content::WriteObjectTable({{kBox, BoxMesh(100)},
                                                 {kCone, BoxMesh(30)},
                                                 {kAnimated, content::WriteAnimModel(content::BoxAnimModel(anim))},
                                                 {kReflection, BoxMesh(300)},
                                                 {kSky, BoxMesh(5000)},
                                                 {kSkyOther, BoxMesh(4000)},
                                                 {kForcedHidden, BoxMesh(50)},
                                                 {kListedHidden, BoxMesh(50)},
                                                 {kSmoke, content::WriteParticleSystem({content::ParticleRecord{}})}},
                                                &error);
    ASSERT_FALSE(archive[5].data.empty()) << error;
    std::vector<uint8_t> entry;
    const content::TrackRoad road = roads::Straight(40);
    ASSERT_TRUE(content::WriteTrackEntry(road, entry, &error)) << error;
    archive[12].data = content::WriteTrackLib({entry});
    auto given = [this](int n) { return libs.count(n) != 0; };
    if (!given(9)) archive[9].data = Items(content::WriteSceneFileItem(scene));
    if (!given(4)) archive[4].data = Items(content::WriteLightmapItem(lightmap));
    if (!given(11)) archive[11].data = Items(content::WriteVisibilityItem(visibility));
    if (!given(10)) archive[10].data = Items(content::WriteEmittersItem(emitters));
    archive[13].data = Items({});
    for (const auto& [n, bytes] : libs) archive[static_cast<size_t>(n)].data = bytes;
    ServeGeneralPackage(m_assets, content::WriteArchive(archive));
    ASSERT_EQ(CSingleton<GamePackageMgr>::GetInstance()->Package_Register("package_general.bar_001.cnk"), 0);
    m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game;
    m_game->Package_LoadConfig(0);
    m_game->m_pointSystem = new PointSystem;
    m_game->m_sceneNumber = 1;
    m_game->m_opponentCount = 3;
  }
  // A new scene of the Game with the map-offset record of scene 1, loaded.
  Scene* NewScene() {
    Scene* s = new Scene;
    m_game->m_scene = s;
    s->m_mapOffsets = m_game->GetSceneMapOffsets(1);
    return s;
  }

  EngineGlobals m_globals;
  LogCapture m_log;
  MemoryAssets m_assets;
  std::unique_ptr<Lib3D> m_lib;
  std::unique_ptr<ObjectsLibrary> m_objects;
  Game* m_game = nullptr;
};

}  // namespace kvtest
