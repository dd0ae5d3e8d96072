// The general package of the demo content bound, with a Game over it, its drawing layer
// and objects library, for the benchmarks and tests of the demo level.
#pragma once

#include <string>

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "PointsSystem/PointSystem.h"
#include "support/DemoContent.h"
#include "support/EngineGlobals.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace kvtest {

struct DemoLevelGame {
  DemoLevelGame() {
    dir = MakeTempDir("kvbench_level");
    if (BuildDemoContent(dir) != 0) return;
    ServeFolder(assets, dir);
    EngineGlobals::Reset();
    lib = new Lib3D;
    g_pLib3D = lib;
    objects = new ObjectsLibrary;
    g_pObjLib = objects;
    if (CSingleton<GamePackageMgr>::GetInstance()->Package_Register("package_general.bar_001.cnk") != 0) return;
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = game;
    game->Package_LoadConfig(0);
    game->m_pointSystem = new PointSystem;
    ok = true;
  }
  ~DemoLevelGame() {
    g_pLib3D = nullptr;
    g_pObjLib = nullptr;
    delete game;
    g_pMainGameClass = nullptr;
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    delete objects;
    delete lib;
  }
  MemoryAssets assets;
  std::string dir;
  Lib3D* lib = nullptr;
  ObjectsLibrary* objects = nullptr;
  Game* game = nullptr;
  bool ok = false;
};

}  // namespace kvtest
