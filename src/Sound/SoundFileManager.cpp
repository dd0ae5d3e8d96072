/*
 * Opens a package's sound library and leaves the reader at the first byte of one sound. The
 * package supplies the reader, while the offset comes from the index that SoundManager holds for
 * the same pack number. The caller owns the returned reader and has to close it, as CSoundFile
 * does in its destructor.
 */
#include "Sound/SoundFileManager.h"

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Sound/SoundManager.h"

SoundFileManager* SoundFileManager::Singleton = nullptr;

SoundFileManager::SoundFileManager() {
  if (Singleton) AssertFailed(__FILE__, "SoundFileManager", 28);
  Singleton = this;
}

SoundFileManager::~SoundFileManager() {
  if (!Singleton) AssertFailed(__FILE__, "~SoundFileManager", 35);
  Singleton = nullptr;
}

namespace {
constexpr int kSoundLib = 1;
}

IFileReadI* SoundFileManager::OpenSoundFile(int sound, int pack, bool flag) {
  GamePackageMgr* packages = CSingleton<GamePackageMgr>::GetInstance();
  CGamePackage* package = pack >= 0 && pack < packages->GetPackageCount() ? packages->GetPackage(pack) : nullptr;
  IFileReadI* file = package ? package->GetNewFile(kSoundLib, flag) : nullptr;
  if (!file) {
    GAME_ASSERT_AT(file, "OpenSoundFile", 47);
    return nullptr;
  }
  int32_t offset = 0;
  const SoundManager* sounds = SoundManager::Singleton;
  const SoundPack* soundPack =
      sounds && pack >= 0 && pack < sounds->m_sndLib.Count() ? sounds->m_sndLib[pack] : nullptr;
  const FileHeader* index = soundPack ? soundPack->header : nullptr;
  // m_lastIndex is inclusive, and kMaxEntries caps the lookup even if the index claims more
  // entries.
  if (index && sound >= 0 && sound <= index->m_lastIndex && sound < FileHeader::kMaxEntries) offset = index->m_offsets[sound];
  // The index is outside data: an offset must stay inside the lib.
  const int32_t libSize = package->GetMainPackage().GetLibSize(kSoundLib);
  // In a lib of 1000 bytes offset 999 passes and 1000 does not.
  if (offset < 0 || offset >= libSize) {
    GAME_ASSERT_AT(offset >= 0 && offset < libSize, "OpenSoundFile", 47);
    // The reader is still owned here, so it has to be closed before null goes back.
    IFileReadI::Close(file);
    return nullptr;
  }
  file->Skip(offset);
  return file;
}
