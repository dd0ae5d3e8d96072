/*
 * Opens a sub-file of a game package and parks its reader on one indexed item. Open first drops
 * whatever it held, then lets Seek walk the index table and record the size. SceneItem supplies
 * the package and item numbers for a scene, and the reader stays usable until Close or the next
 * Open.
 */
#include "Scene/LevelItem.h"

#include <android/log.h>

#include "CSingleton.h"
#include "Game.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"

int LevelItem::Open(int package, int lib, int item) {
  Close();
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  CGamePackage* pkg = mgr && package >= 0 && package < mgr->GetPackageCount() ? mgr->GetPackage(package) : nullptr;
  const int64_t libSize = pkg ? pkg->GetMainPackage().GetLibSize(lib) : 0;
  LZMAFile* file = pkg && libSize > 0 ? pkg->GetLZMAFile(lib) : nullptr;
  if (!file) return kNoSubFile;
  // Stored before Seek runs, because Close needs the package and sub-file number to release the
  // file if the item is not found.
  m_package = pkg;
  m_lib = lib;
  m_file = file;
  int64_t size = 0;
  if (!Seek(file, libSize, item, size)) {
    __android_log_print(ANDROID_LOG_ERROR, "Level", "sub-file %d has no item %d", lib, item);
    Close();
    return kNoItem;
  }
  m_size = size;
  return kOk;
}

bool LevelItem::Seek(LZMAFile* file, int64_t fileSize, int item, int64_t& size) {
  const uint32_t base = file->ftell();
  // The cast keeps counts above 32767 from turning negative.
  const int count = static_cast<uint16_t>(file->readShort());
  const int64_t dataStart = 2 + 6 * static_cast<int64_t>(count);
  if (item < 0 || item >= count || dataStart > fileSize || file->shortRead()) return false;
  file->skip(6 * item);
  const int64_t offset = file->readInt();
  int64_t end = fileSize - dataStart;
  if (item + 1 < count) {
    file->skip(2);
    const int64_t next = file->readInt();
    // A next offset that runs backwards or past the data is ignored, so the item then reaches the
    // end of the sub-file.
    if (next >= offset && next <= end) end = next;
  }
  if (offset < 0 || offset > fileSize - dataStart || file->shortRead()) return false;
  // Offsets count from the end of the table. With 3 entries dataStart is 20, so offset 100 and
  // next offset 250 give position 120 from base and size 150.
  file->fseek(static_cast<uint32_t>(dataStart + offset), base);
  size = end - offset;
  return true;
}

bool LevelItem::SceneItem(int scene, int& package, int& item) {
  Game* game = g_pMainGameClass;
  const SceneInfo* info = game ? game->GetScene(scene) : nullptr;
  if (!info) return false;
  package = info->package;
  item = info->numberInPackage;
  return true;
}

void LevelItem::Close() {
  if (m_package && m_file) m_package->CloseLZMA(m_lib);
  m_package = nullptr;
  m_file = nullptr;
  m_size = 0;
  m_lib = -1;
}
