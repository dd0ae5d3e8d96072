// Loading a scene's road from its package.
#include <new>

#include "CSingleton.h"
#include "Game.h"
#include "IO/File_CNT.h"
#include "IO/LittleEndian.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Physics/Map.h"

namespace {

constexpr unsigned kInitAssertLine = 214;

}  // namespace

// Turns the scene number into a package index and an entry number, and leaves the loading to
// InitFromEntry. An unknown scene still frees the bodies and the road, so a failed call does not
// leave the previous scene's map in place; the unnamed parameters are ignored.
int CMap::Init(int sceneNumber, void*, int carCount, int playerCarIndex, int, const Vector4s*) {
  Game* game = g_pMainGameClass;
  const int index = game ? game->GetSceneIndex(sceneNumber) : -1;
  if (!game || !game->m_scenes || index < 0 || index >= game->m_sceneCount) {
    LogRoadData("no scene record for the scene number", sceneNumber, game ? game->m_sceneCount : 0);
    FreeBodies();
    FreeRoad();
    return kBadScene;
  }
  const SceneInfo& scene = game->m_scenes[index];
  return InitFromEntry(scene.package, scene.numberInPackage, carCount, playerCarIndex);
}

int CMap::InitFromEntry(int packageIndex, int k, int carCount, int playerCarIndex) {
  m_roadEntry = k;
  FreeBodies();
  FreeRoad();

  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  CGamePackage* package = mgr && packageIndex >= 0 && packageIndex < mgr->GetPackageCount()
                              ? mgr->GetPackage(packageIndex)
                              : nullptr;
  LZMAFile* file = package ? package->GetLZMAFile(kRoadLib) : nullptr;
  const int32_t libSize = package ? package->GetMainPackage().GetLibSize(kRoadLib) : 0;
  if (!file || libSize <= 0) {
    AssertFailed(kMapSourceFile, "Init", kInitAssertLine);
    // This return skips the close at the bottom, so a lib that opened but reports no size is
    // closed here.
    if (file) package->CloseLZMA(kRoadLib);
    return kNoRoad;
  }

  // The whole lib from its start: the entry table, then the entry up to the lib's end.
  uint8_t* lib = new (std::nothrow) uint8_t[static_cast<uint32_t>(libSize)];
  int result = kMalformed;
  if (lib && file->read(lib, static_cast<uint32_t>(libSize)) == static_cast<uint32_t>(libSize)) {
    const int count = libSize >= 2 ? LittleEndian::S16(lib) : 0;
    // The data begins after a 2-byte count and 6 bytes per entry: a count of 3 gives 2 + 18 = 20.
    // Entry offsets are relative to this point.
    const uint32_t dataStart = 2u + 6u * static_cast<uint32_t>(count > 0 ? count : 0);
    // Entry 0 is refused, so a usable table has a count of at least 2.
    if (count < 2 || k < 1 || k >= count || dataStart > static_cast<uint32_t>(libSize)) {
      LogRoadData("no such entry", k, count);
    } else {
      const int32_t offset = LittleEndian::S32(lib + 2 + 6 * k);
      // dataStart is at most libSize here, so the unsigned subtraction cannot wrap, and an
      // accepted offset leaves at least one byte to parse.
      if (offset < 0 || static_cast<uint32_t>(offset) >= static_cast<uint32_t>(libSize) - dataStart) {
        LogRoadData("entry offset outside the lib", k, offset);
      } else {
        const uint32_t start = dataStart + static_cast<uint32_t>(offset);
        result = InitFromData(lib + start, static_cast<uint32_t>(libSize) - start, carCount, playerCarIndex);
      }
    }
  } else {
    LogRoadData("lib cannot be read", libSize, 0);
  }
  delete[] lib;
  package->CloseLZMA(kRoadLib);
  return result;
}

