// A drawing device with a camera at (0, -500, 0) looking at the origin, a Game for its
// clock and state stack, lrand48 back at its unseeded start, and an objects library over
// a package whose lib 5 holds the models a test gives.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Camera.h"
#include "../Lib3DFixture.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Packages/GamePackageMgr.h"
#include "content/ObjectTable.h"
#include "content/PackageArchive.h"
#include "content/ParticleSystemFile.h"
#include "support/EngineGlobals.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace kvtest {

// POSIX's state of lrand48 before any seeding.
inline void ResetLrand48() {
  unsigned short seed[3] = {0x330E, 0xABCD, 0x1234};
  seed48(seed);
}

// A state that answers to one kind (6: the in-race pause menu).
class KindState : public gxGameState {
 public:
  explicit KindState(int kind) : m_kind(kind) {}
  int isKindOf(int id) override { return id == m_kind; }
  void Update() override {}
  int m_kind;
};

class ParticleTest : public Lib3DTest {
 protected:
  void SetUp() override {
    Lib3DTest::SetUp();
    ResetLrand48();
    lib().SetFOV(60.0f, 1.0f);
    CCamera& cam = *lib().m_camera;
    cam.setPos(0, -500, 0, IPARAM::kImmediate, 0);
    cam.update();
    cam.LookAt(0, 0, 0);
    cam.update();
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = game;
    m_objLib = std::make_unique<ObjectsLibrary>();
    g_pObjLib = m_objLib.get();
  }
  void TearDown() override {
    CParticleEmitterPool::Destroy();
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    g_pObjLib = nullptr;
    m_objLib.reset();
    Lib3D* keep = g_pLib3D;
    g_pLib3D = nullptr;  // the device is the fixture's, not the game's
    delete game;
    g_pMainGameClass = nullptr;
    g_pLib3D = keep;
    Lib3DTest::TearDown();
  }

  // Registers package 0 with these models in its lib 5.
  void RegisterModels(const std::vector<content::ObjectTableEntry>& entries) {
    std::vector<content::ArchiveLib> libs(16);
    libs[5].data = content::WriteObjectTable(entries);
    ServeGeneralPackage(assets, content::WriteArchive(libs));
    ASSERT_EQ(CSingleton<GamePackageMgr>::GetInstance()->Package_Register("package_general.bar_001.cnk"), 0);
  }

  EngineGlobals globals;
  MemoryAssets assets;
  LogCapture log;
  Game* game = nullptr;
  std::unique_ptr<ObjectsLibrary> m_objLib;
};

// A record that lives long, sits in view and emits one particle a run.
inline content::ParticleRecord QuietRecord() {
  content::ParticleRecord r;
  r.spread = 1;
  r.lifeMin = 1000;
  r.lifeMax = 1001;
  r.alphaStart = r.alphaEnd = 200;
  r.colorStart[0] = r.colorEnd[0] = 255;
  r.sizeStartMin = r.sizeEndMin = 10;
  r.sizeStartMax = r.sizeEndMax = 11;
  r.textureId = 7;
  r.startDelay = 1;
  return r;
}

}  // namespace kvtest
