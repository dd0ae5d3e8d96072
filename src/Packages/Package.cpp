/*
 * Finds numbered libs inside an archive through an index of offsets and opens them as raw or
 * compressed streams. Binding checks the whole index against the archive's end, and later seeks
 * rely on that check. The libs of a package and its nested archives share one reader, so fetching
 * one lib moves the position under the others; switching the active lib saves and restores it.
 * Nested archives are bound on first use. The offset table inside a lib is loaded separately and
 * turned into positions.
 */
#include "Packages/Package.h"

#include <android/log.h>

#include <cstring>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"

namespace {
const char* kTag = "Package";
}

// ---- CPackage

CPackage::CPackage()
    : m_file(nullptr), m_handles(nullptr), m_wide(0), m_tableBase(0), m_count(0), m_offsets(nullptr) {}

// Closes whatever reader is still bound, so an archive that only borrows one has to be unbound
// before it is destroyed.
CPackage::~CPackage() {
  IFileReadI::Close(m_file);
  FreeIndex();
}

// Handles are detached before they are deleted, and the count is reset last because the loop needs
// it. The null pointers and zero count make a second call do nothing. The reader is left alone.
void CPackage::FreeIndex() {
  if (m_handles) {
    for (int i = 0; i < m_count; ++i) {
      if (!m_handles[i]) continue;
      m_handles[i]->CloseAttached();
      delete m_handles[i];
    }
  }
  delete[] m_handles;
  delete[] m_offsets;
  m_handles = nullptr;
  m_offsets = nullptr;
  m_count = 0;
}

int CPackage::Bind(const char* name, int minEntries) {
  IFileReadI::Close(m_file);
  FreeIndex();
  IFileReadI* file = IFileReadI::Open(name, false);
  if (!file) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %s cannot be opened", name ? name : "(null)");
    return -1;
  }
  // The reader becomes the archive's own only once its index is accepted. That is why this failure
  // closes the local pointer, while the entry count failure below closes m_file.
  if (Bind(file, false) < 0) {
    IFileReadI::Close(file);
    return -1;
  }
  if (m_count < minEntries) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %s has %d entries, %d needed", name, m_count,
                        minEntries);
    FreeIndex();
    IFileReadI::Close(m_file);
    return -1;
  }
  return 0;
}

int CPackage::Bind(IFileReadI* file, bool wide) {
  if (!file) return -1;
  // A reader that reports no size or a negative one gets an end of 0. Any index then fails, since
  // even one narrow entry needs 2 + 4 = 6 bytes.
  return BindWithin(file, wide, static_cast<uint32_t>(file->fileSize() > 0 ? file->fileSize() : 0));
}

// The file, count, offsets and handles are stored only after every check has passed, so a failure
// leaves the archive unbound and empty. The reader is not closed on failure; that stays with the
// caller.
int CPackage::BindWithin(IFileReadI* file, bool wide, uint32_t end) {
  FreeIndex();
  m_file = nullptr;
  if (!file) return -1;
  m_wide = wide ? 1 : 0;
  m_tableBase = file->FTell();

  int16_t count = 0;
  if (file->Read(&count, 2) != 2) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package index at %u is truncated", m_tableBase);
    return -1;
  }
  if (count < 1) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package index at %u has a count of %d", m_tableBase, count);
    return -1;
  }
  const uint32_t entrySize = wide ? 6 : 4;
  // First byte after the index. With 3 entries at position 0 this is 2 + 12 = 14 for a narrow
  // index and 2 + 18 = 20 for a wide one. The 64-bit sum cannot wrap before it is compared with
  // the end.
  const int64_t dataStart = static_cast<int64_t>(m_tableBase) + 2 + static_cast<int64_t>(count) * entrySize;
  if (dataStart > end) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package index at %u (%d entries) runs past the end", m_tableBase,
                        count);
    return -1;
  }

  int32_t* offsets = new (std::nothrow) int32_t[count];
  if (!offsets) return -1;
  bool complete = true;
  if (wide) {
    for (int i = 0; i < count && complete; ++i) {
      uint8_t entry[6];
      complete = file->Read(entry, 6) == 6;
      // Only the first 4 bytes of a wide entry are kept; the other 2 are read to reach the next
      // entry. After a short read the copied value is discarded along with the table.
      memcpy(&offsets[i], entry, 4);
    }
  } else {
    const uint32_t bytes = static_cast<uint32_t>(count) * 4;
    complete = file->Read(offsets, bytes) == bytes;
  }
  if (!complete) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package index at %u is truncated", m_tableBase);
    delete[] offsets;
    return -1;
  }
  // Every lib must lie inside the file, in order.
  for (int i = 0; i < count; ++i) {
    // Offsets count from the first one, so entry 0 starts at dataStart whatever its stored value.
    // With dataStart 14, offsets 0, 100 and 250 give 14, 114 and 264. A position equal to the end
    // is accepted, so a last entry can simply close the one before it. The 0x7fffffff limit lets
    // GetLibOffset return 32 bits.
    const int64_t rel = static_cast<int64_t>(offsets[i]) - offsets[0];
    const bool ordered = i == 0 || offsets[i] >= offsets[i - 1];
    if (!ordered || dataStart + rel > end || dataStart + rel > 0x7fffffff) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "package index at %u: offset %d of entry %d lies outside the file",
                          m_tableBase, offsets[i], i);
      delete[] offsets;
      return -1;
    }
  }

  LZMAFile** handles = new (std::nothrow) LZMAFile*[count];
  if (!handles) {
    delete[] offsets;
    return -1;
  }
  for (int i = 0; i < count; ++i) handles[i] = nullptr;
  m_file = file;
  m_count = count;
  m_offsets = offsets;
  m_handles = handles;
  return 0;
}

int32_t CPackage::GetLibSize(int n) const {
  if (!m_offsets) {
    GAME_ASSERT_AT(false, "GetLibSize", 103);
    return 0;
  }
  // A size needs the next entry's offset.
  if (n < 0 || n >= m_count - 1) {
    GAME_ASSERT_AT(false, "GetLibSize", 102);
    return 0;
  }
  return m_offsets[n + 1] - m_offsets[n];
}

int32_t CPackage::GetLibOffset(int n) const {
  if (!m_offsets) {
    GAME_ASSERT_AT(false, "GetLibOffset", 113);
    return -1;
  }
  if (n < 0 || n >= m_count) {
    GAME_ASSERT_AT(false, "GetLibOffset", 112);
    return -1;
  }
  const int64_t pos = static_cast<int64_t>(m_tableBase) + 2 + static_cast<int64_t>(m_count) * (m_wide ? 6 : 4) +
                      (static_cast<int64_t>(m_offsets[n]) - m_offsets[0]);
  return static_cast<int32_t>(pos);  // bounded by the file at bind time
}

int32_t CPackage::FSeekLibData(int n) {
  if (!m_file) return -1;
  if (n < 0 || n >= m_count) {
    GAME_ASSERT_AT(false, "FSeekLibData", 135);
    return -1;
  }
  const int32_t pos = GetLibOffset(n);
  if (pos < 0) return -1;
  m_file->FSeek(static_cast<uint32_t>(pos), 0);
  return pos;
}

// CGamePackage seeks to the entry before each call. An existing handle is attached again instead
// of replaced, so a pointer fetched earlier for this entry is the same object until
// FreeCompressedFile deletes it.
int CPackage::InitCompressedFile(int n) {
  if (!m_handles || n < 0 || n >= m_count) {
    GAME_ASSERT(m_handles && n >= 0 && n < m_count);
    return 0;
  }
  if (!m_handles[n]) {
    m_handles[n] = new (std::nothrow) LZMAFile();
    if (!m_handles[n]) return 0;
  }
  m_handles[n]->OpenAttached(m_file);
  return 1;
}

void CPackage::FreeCompressedFile(int n) {
  if (!m_handles || n < 0 || n >= m_count || !m_handles[n]) return;
  m_handles[n]->CloseAttached();
  delete m_handles[n];
  m_handles[n] = nullptr;
}

LZMAFile* CPackage::GetCompressedFile(int n) const {
  if (!m_handles || n < 0 || n >= m_count) return nullptr;
  return m_handles[n];
}

// ---- CGamePackage

CGamePackage::CGamePackage() : m_name(nullptr), m_activeLib(0) {
  for (uint32_t& pos : m_savedPos) pos = 0;
}

CGamePackage::~CGamePackage() {
  // The nested archives share the main archive's reader, which only the main one closes.
  m_strings.UnBindPackageFile();
  m_textures.UnBindPackageFile();
  delete[] m_name;
}

int CGamePackage::Bind(const char* name) {
  for (uint32_t& pos : m_savedPos) pos = 0;
  m_activeLib = 0;
  delete[] m_name;
  m_name = nullptr;
  if (name) {
    const size_t len = strlen(name);
    // The name is copied for GetNewFile, which opens the package again. If the allocation fails
    // the bind still goes on, and only GetNewFile then returns null.
    m_name = new (std::nothrow) char[len + 1];
    if (m_name) memcpy(m_name, name, len + 1);
  }
  // Nested archives bound to a previous reader must not outlive it.
  m_strings.UnBindPackageFile();
  m_textures.UnBindPackageFile();
  return m_main.Bind(name, kMinMainEntries);
}

// Lets several libs take turns on one reader. If lib 3 stopped at 5000 when lib 4 becomes active,
// 5000 goes into slot 3, and returning to lib 3 seeks there again. A lib not used before has slot
// 0, which is the start of the file, not of its data.
void CGamePackage::SetActiveLib(int lib) {
  if (lib < 0 || lib >= kLibCount) {
    GAME_ASSERT(lib >= 0 && lib < kLibCount);
    return;
  }
  if (lib == m_activeLib) return;
  IFileReadI* file = m_main.GetFile();
  if (file) m_savedPos[m_activeLib] = file->FTell();
  m_activeLib = lib;
  if (file) file->FSeek(m_savedPos[lib], 0);
}

LZMAFile* CGamePackage::GetLZMAFile(int lib) {
  if (!m_main.GetFile()) return nullptr;
  if (lib < 0 || lib >= kLibCount) {
    GAME_ASSERT(lib >= 0 && lib < kLibCount);
    return nullptr;
  }
  // This comes before the seek so that the previous lib's position is saved while the reader still
  // stands there. The seek then replaces the restored position, so every fetch starts at the lib's
  // first byte.
  SetActiveLib(lib);
  if (m_main.FSeekLibData(lib) < 0 || !m_main.InitCompressedFile(lib)) return nullptr;
  LZMAFile* handle = m_main.GetCompressedFile(lib);
  handle->clearShortRead();
  return handle;
}

void CGamePackage::CloseLZMA(int lib) { m_main.FreeCompressedFile(lib); }

IFileReadI* CGamePackage::GetFile(int lib) {
  IFileReadI* file = m_main.GetFile();
  if (!file) return nullptr;
  if (lib < 0 || lib >= kLibCount) {
    GAME_ASSERT(lib >= 0 && lib < kLibCount);
    return nullptr;
  }
  SetActiveLib(lib);
  if (m_main.FSeekLibData(lib) < 0) return nullptr;
  file->ClearShortRead();
  return file;
}

int CGamePackage::BindNested(CPackage& nested, int lib, bool wide) {
  if (!m_main.GetFile()) return -1;
  // An index already read is kept. After an unbind the next request reads it again, and BindWithin
  // first frees the handles left from before.
  if (nested.GetFile()) return 0;
  // Reading the nested index moves the shared reader: do it as that lib's reading.
  SetActiveLib(lib);
  const int32_t start = m_main.FSeekLibData(lib);
  if (start < 0) return -1;
  // One past the lib's last byte, which keeps a nested index from reaching into the next lib. Lib
  // 15 has a size only because the main archive must have a 17th entry.
  const uint32_t end = static_cast<uint32_t>(start) + static_cast<uint32_t>(m_main.GetLibSize(lib));
  if (nested.BindWithin(m_main.GetFile(), wide, end) < 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "lib %d of %s holds no readable archive", lib, m_name ? m_name : "");
    return -1;
  }
  return 0;
}

int CGamePackage::BindTextures() { return BindNested(m_textures, kTexturesLib, true); }
int CGamePackage::BindStrings() { return BindNested(m_strings, kStringsLib, false); }

// Entries of one nested archive share the outer lib's saved position, so fetching a second entry
// loses the place of the first. The nested archive keeps the handle; the matching close call frees
// it.
LZMAFile* CGamePackage::NestedHandle(CPackage& nested, int lib, bool wide, int entry) {
  if (!m_main.GetFile()) return nullptr;
  SetActiveLib(lib);
  if (BindNested(nested, lib, wide) < 0) return nullptr;
  if (nested.FSeekLibData(entry) < 0 || !nested.InitCompressedFile(entry)) return nullptr;
  LZMAFile* handle = nested.GetCompressedFile(entry);
  handle->clearShortRead();
  return handle;
}

LZMAFile* CGamePackage::GetTexturesLZMAFile(int entry) { return NestedHandle(m_textures, kTexturesLib, true, entry); }
void CGamePackage::CloseTexturesLZMA(int entry) { m_textures.FreeCompressedFile(entry); }

LZMAFile* CGamePackage::GetStringsLZMAFile(int language) {
  return NestedHandle(m_strings, kStringsLib, false, language);
}
void CGamePackage::CloseStringsLZMA(int language) { m_strings.FreeCompressedFile(language); }

IFileReadI* CGamePackage::GetNewFile(int lib, bool flag) {
  if (!m_main.GetFile() || !m_name) return nullptr;
  if (lib < 0 || lib >= kLibCount) {
    GAME_ASSERT(lib >= 0 && lib < kLibCount);
    return nullptr;
  }
  // Computed from the index: the shared reader and the active lib's reading stay put.
  const int32_t pos = m_main.GetLibOffset(lib);
  if (pos < 0) return nullptr;
  IFileReadI* file = IFileReadI::Open(m_name, flag);
  if (!file) return nullptr;
  file->Skip(pos);
  return file;
}

// ---- FileHeader

FileHeader::FileHeader() : m_lastIndex(-1) {
  for (int32_t& offset : m_offsets) offset = 0;
}

namespace {

// Both forms of the table differ only in how the count is read.
template <class Source>
int LoadOffsets(FileHeader& header, Source& read, int count, unsigned base) {
  // Checked before the read because raw holds 1024 entries. A stored count of 0xFFFF is refused in
  // both forms: it is -1 as a signed value and 65535 as an unsigned one.
  if (count <= 0 || count >= FileHeader::kMaxEntries) return -2;
  int32_t raw[FileHeader::kMaxEntries];
  const uint32_t bytes = static_cast<uint32_t>(count) * 4;
  if (read(raw, bytes) != bytes) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "offset table of %d entries is truncated", count);
    return -3;
  }
  // Stored offsets count from the end of the table. With base 0 and 3 entries the shift is 12 + 2
  // = 14, so a stored 100 becomes 114. Unlike in the archive index, the first offset is not
  // subtracted.
  const uint32_t shift = base + 4u * static_cast<uint32_t>(count) + 2u;
  for (int i = 0; i < count; ++i) header.m_offsets[i] = static_cast<int32_t>(static_cast<uint32_t>(raw[i]) + shift);
  header.m_lastIndex = count - 1;
  return 0;
}

}  // namespace

int FileHeader::LoadHeader(LZMAFile* file, unsigned base) {
  if (!file) return -1;
  int16_t count = 0;
  if (file->read(&count, 2) != 2) return -3;
  auto read = [file](void* dest, uint32_t n) { return file->read(dest, n); };
  return LoadOffsets(*this, read, count, base);
}

int FileHeader::LoadHeader(IFileReadI* file, unsigned base) {
  if (!file) return -1;
  uint16_t count = 0;
  if (file->Read(&count, 2) != 2) return -3;
  auto read = [file](void* dest, uint32_t n) { return file->Read(dest, n); };
  return LoadOffsets(*this, read, count, base);
}
