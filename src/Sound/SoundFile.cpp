/*
 * Presents one sound as a stream whose positions start at zero, over a packaged reader that may
 * begin in the middle of a library. The constructors open the reader by asset name or through
 * SoundFileManager, and reading, seeking and telling then work relative to m_base.
 */
#include "Sound/SoundFile.h"

#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "Sound/SoundFileManager.h"

CSoundFile::CSoundFile(const char* name, bool flag) {
  m_file = name ? IFileReadI::Open(name, flag) : nullptr;
  if (!m_file) GAME_ASSERT_AT(m_file, "CSoundFile", 72);
}

CSoundFile::CSoundFile(int sound, int pack, bool flag) {
  SoundFileManager* manager = SoundFileManager::Singleton;
  m_file = manager ? manager->OpenSoundFile(sound, pack, flag) : nullptr;
  if (!m_file) {
    GAME_ASSERT_AT(m_file, "CSoundFile", 63);
    return;
  }
  // The reader arrives already moved to the sound, so its position now is the sound's start; a
  // named file keeps 0.
  m_base = m_file->FTell();
}

CSoundFile::~CSoundFile() { IFileReadI::Close(m_file); }

int CSoundFile::read(void* dest, int size) {
  if (!m_file || !dest || size <= 0) return 0;
  return static_cast<int>(m_file->Read(dest, static_cast<uint32_t>(size)));
}

// The second argument is ignored. With m_base 5000, offset 100 goes to 5100 and a negative one to
// 5000.
int CSoundFile::seek(long offset, int) {
  if (!m_file) return -1;
  if (offset < 0) offset = 0;
  m_file->FSeek(static_cast<uint32_t>(offset), m_base);
  return 0;
}

long CSoundFile::ftell() { return m_file ? static_cast<long>(m_file->FTell() - m_base) : 0; }

long CSoundFile::Size() const {
  if (!m_file) return 0;
  const long size = static_cast<long>(m_file->fileSize()) - static_cast<long>(m_base);
  return size > 0 ? size : 0;
}

CSoundFile* CreateSoundFile(const char* name, bool flag) { return new (std::nothrow) CSoundFile(name, flag); }
CSoundFile* CreateSoundFile(int sound, int pack, bool flag) { return new (std::nothrow) CSoundFile(sound, pack, flag); }
