/*
 * Sets up the engine state a level reader needs around one fuzzed lib. The constructor builds and
 * registers the package, then creates the Game, loads its config and attaches a Scene; the
 * destructor undoes this for the next input.
 */
#include "support/FuzzLevel.h"

#include "CSingleton.h"
#include "Game.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Scene/Scene.h"
#include "content/IndexedSubFile.h"
#include "content/PackageConfig.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace kvfuzz {

FuzzLevel::FuzzLevel(int lib, const uint8_t* data, size_t size) {
  content::Lib0Content config;
  config.scenes.resize(1);
  m_archive = GeneralPackageWith({{0, content::WriteLib0(config)}, {lib, std::vector<uint8_t>(data, data + size)}});
  // The assets keep a pointer into the archive, which is why it is a member and not a local.
  m_assets.SetPackage(m_archive.data(), m_archive.size(), FuzzAssets::kPlain);
  char name[64];
  IFileReadI::ChunkName(1, name, sizeof name);
  if (CSingleton<GamePackageMgr>::GetInstance()->Package_Register(name) != 0) Fail("the package around lib %d did not bind", lib);
  game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  g_pMainGameClass = game;
  game->Package_LoadConfig(0);
  scene = new Scene;
  game->m_scene = scene;
}

FuzzLevel::~FuzzLevel() {
  delete game;  // and its scene
  g_pMainGameClass = nullptr;
  // The package manager is a singleton that outlives this object, so its data is released
  // explicitly.
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
}

std::vector<uint8_t> LevelLib(const std::vector<uint8_t>& item1) {
  std::vector<content::IndexedItem> items(2);
  items[1].data = item1;
  return content::WriteIndexedSubFile(items);
}

}  // namespace kvfuzz
