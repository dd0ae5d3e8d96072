/*
 * Fills the string packs from each package's strings file and answers lookups by id. A refresh
 * walks the packages, checks version and header, then lets the four packs read the same stream in
 * turn. Each pack is found only by where the one before it stopped, so a pack that is skipped or
 * rejected must still step over its bytes. Text pointers handed out lie inside a pack's own buffer
 * and die when that pack is unloaded. The wanted flags decide what a refresh loads, so set them
 * first.
 */
#include "Lib3D/StringManager.h"

#include <android/log.h>

#include <climits>
#include <new>

#include "CSingleton.h"
#include "Lib3D/Lib3DGame.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "IO/LittleEndian.h"

namespace {

const char* const kTag = "StringManager";

// What a lookup answers when it has no string to give; UTF-16 like every pack text.
constexpr unsigned short kNotLoaded[] = {'!', '!', 'N', 'O', 'T', ' ', 'L', 'O', 'A',
                                         'D', 'E', 'D', '!', '!', 0};
constexpr unsigned short kError[] = {'E', 'R', 'R', '!', '!', 0};

}  // namespace

// ---- StringPack

StringPack::StringPack() : m_count(0), m_endOffsets(nullptr), m_text(nullptr) {}

StringPack::~StringPack() { Unload(); }

// Leaves m_count alone, so GetCount still answers for a pack whose text is gone, while GetString
// reports it as not loaded.
void StringPack::Unload() {
  delete[] m_endOffsets;
  delete[] m_text;
  m_endOffsets = nullptr;
  m_text = nullptr;
}

int StringPack::Load(LZMAFile* file, uint32_t size, int mode) {
  int16_t count = 0;
  if (!file || file->read(&count, 2) != 2 || count < 0 || count > kMaxStrings) {
    // Without a trustworthy count nothing after it can be found.
    Unload();
    m_count = 0;
    return kCorruptFile;
  }
  const uint32_t offsetBytes = 2u * static_cast<uint32_t>(count);

  // Both blocks are stepped over so the stream stands at the next pack's count. An unwanted pack
  // still learns its count here, which is what TestString reads.
  if (m_text || mode != kModeLoad) {
    // A pack kept loaded keeps the count its offsets were read with.
    if (!m_text) m_count = count;
    file->skip(static_cast<int32_t>(offsetBytes));
    file->skip(static_cast<int32_t>(size));
    return kLoadOk;
  }
  m_count = count;
  Unload();
  if (count == 0) {
    // No strings: the text block should be empty; step over it all the same.
    file->skip(static_cast<int32_t>(size));
    return kLoadOk;
  }

  m_endOffsets = new (std::nothrow) uint16_t[count];
  if (!m_endOffsets) {
    file->skip(static_cast<int32_t>(offsetBytes));
    file->skip(static_cast<int32_t>(size));
    return kNoMemoryOffsets;
  }
  if (file->read(m_endOffsets, offsetBytes) != offsetBytes) {
    Unload();
    return kCorruptFile;
  }
  // With at least one string there must be a zero unit, and UTF-16 text cannot have an odd byte
  // size. The offsets are already read, so only the text is left to skip.
  if (size == 0 || (size & 1) != 0) {
    file->skip(static_cast<int32_t>(size));
    Unload();
    return kInvalidStrings;
  }
  m_text = new (std::nothrow) uint16_t[size / 2];
  if (!m_text) {
    file->skip(static_cast<int32_t>(size));
    Unload();
    return kNoMemoryText;
  }
  if (file->read(m_text, size) != size) {
    Unload();
    return kCorruptFile;
  }
  if (!Validate(size)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "string pack of %d strings has bad end offsets", count);
    Unload();
    return kInvalidStrings;
  }
  return kLoadOk;
}

// Every string inside the text, in order, at least its zero unit long and ending with it.
bool StringPack::Validate(uint32_t size) const {
  // Offsets count bytes while m_text counts 16-bit units. "AB" followed by an empty string has
  // ends 6 and 8: the zero units are 6/2-1 = 2 and 8/2-1 = 3, and each end lies at least 2 past
  // its start (0, then 6). Bytes after the last end are accepted.
  uint32_t start = 0;
  for (int k = 0; k < m_count; ++k) {
    const uint32_t end = m_endOffsets[k];
    if ((end & 1) != 0 || end < start + 2 || end > size) return false;
    if (m_text[end / 2 - 1] != 0) return false;
    start = end;
  }
  return true;
}

const unsigned short* StringPack::GetString(int index) const {
  if (!m_text) return kNotLoaded;
  if (index < 0 || index >= m_count) return kError;
  // A string starts where the previous one ends: with ends 6 and 8, index 1 starts at unit 3.
  return m_text + (index == 0 ? 0 : m_endOffsets[index - 1] / 2);
}

// ---- StringManager

StringManager::StringManager() : m_language(0), m_wanted{}, m_packs{} {
  // All wanted flags start at zero, so a refresh before any SetWanted skips every pack.
  const int phone = Lib3DGame::PhoneLanguage();
  if (phone >= 0 && phone < kPhoneLanguages) m_language = phone;
}

StringManager::~StringManager() {
  for (StringPack*& packs : m_packs) {
    delete[] packs;
    packs = nullptr;
  }
}

int StringManager::RefreshPacks(int flags) {
  LockStrings();
  GamePackageMgr* packages = CSingleton<GamePackageMgr>::GetInstance();
  int count = packages->GetPackageCount();
  // m_packs has only kMaxPackages slots, so packages beyond them are ignored.
  if (count > kMaxPackages) count = kMaxPackages;
  for (int slot = 0; slot < count; ++slot) {
    const int result = RefreshPackage(slot, flags);
    if (result < 0) {
      UnlockStrings();
      return result;
    }
  }
  UnlockStrings();
  return kRefreshOk;
}

int StringManager::RefreshPackage(int slot, int flags) {
  // The array is kept even if the file then fails; its empty packs answer lookups with the
  // not-loaded text.
  if (!m_packs[slot]) {
    m_packs[slot] = new (std::nothrow) StringPack[kPacksPerPackage];
    if (!m_packs[slot]) return kNoPackArray;
  }
  CGamePackage* package = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(slot);
  if (!package) return kNoStringsFile;
  const int language = m_language;
  // SetLanguage stores any number, so the range is checked here, before it is used.
  LZMAFile* file = language >= 0 && language < kMaxLanguages ? package->GetStringsLZMAFile(language) : nullptr;
  if (!file) return kNoStringsFile;
  // The entry's own size bounds everything read from it (the closing index entry ends the last).
  const int32_t entrySize = package->GetStringsPackage().GetLibSize(language);
  if (entrySize <= 0) {
    package->CloseStringsLZMA(language);
    return kNoStringsFile;
  }
  // Taken before the version is read, because the entry size covers version and header too.
  const uint32_t start = file->ftell();
  const uint32_t end = start + static_cast<uint32_t>(entrySize);

  int16_t version = 0;
  if (file->read(&version, 2) != 2 || version != kStringsVersion) {
    package->CloseStringsLZMA(language);
    return kBadVersion;
  }
  uint8_t* header = new (std::nothrow) uint8_t[kHeaderBytes];
  if (!header) {
    package->CloseStringsLZMA(language);
    return kNoHeaderBuffer;
  }
  int result = kRefreshOk;
  if (entrySize < 2 + kHeaderBytes || file->read(header, kHeaderBytes) != kHeaderBytes) result = kCorruptStrings;

  for (int j = 0; j < kPacksPerPackage && result == kRefreshOk; ++j) {
    // Pair j sits at bytes 4+8j and 8+8j; the last one, j = 3, ends at byte 36, exactly
    // kHeaderBytes.
    const uint32_t a = LittleEndian::U32(header + 4 + 8 * j);
    const uint32_t b = LittleEndian::U32(header + 8 + 8 * j);
    // The tests below run in an order that keeps the unsigned subtractions from wrapping. With 100
    // bytes left, a text block of 98 passes and one of 99 fails, as it leaves no room for the
    // count.
    const uint32_t pos = file->ftell();
    // The text block and at least the count must fit in what is left of the entry.
    if (b < a || pos > end || b - a > end - pos || end - pos - (b - a) < 2) {
      result = kCorruptStrings;
      break;
    }
    const uint32_t size = b - a;
    StringPack& pack = m_packs[slot][j];
    int loaded;
    if (!IsWanted(j)) {
      // Unloading first lets Load record the new file's count, which it refuses to do while text
      // is present.
      pack.Unload();
      loaded = pack.Load(file, size, StringPack::kModeSkip);
    } else {
      // Without bit 0 a loaded pack keeps its text, even if the language has changed since.
      if (flags & 1) pack.Unload();
      loaded = pack.Load(file, size, StringPack::kModeLoad);
    }
    // The check above does not cover the offsets, whose size is known only once the count is read,
    // so an overrun of the entry shows up here.
    if (loaded == StringPack::kCorruptFile || file->ftell() > end) {
      pack.Unload();
      result = kCorruptStrings;
    } else if (loaded < 0) {
      // The remaining failures leave the stream in step, so the loop goes on and the refresh can
      // still succeed without this pack.
      __android_log_print(ANDROID_LOG_ERROR, kTag, "pack %d of package %d language %d not loaded (%d)", j, slot,
                          language, loaded);
    }
  }
  if (result < 0)
    __android_log_print(ANDROID_LOG_ERROR, kTag, "strings file of package %d language %d is corrupt", slot,
                        language);
  delete[] header;
  package->CloseStringsLZMA(language);
  return result;
}

const unsigned short* StringManager::GetString(int id, int slot) const {
  if (id == -1) return nullptr;
  if (id < 0 || id >= kPacksPerPackage * StringPack::kMaxStrings) return kError;
  if (slot < 0 || slot >= kMaxPackages) return kError;
  if (!m_packs[slot]) return kNotLoaded;
  // Id 2050 gives pack 2, index 2.
  return m_packs[slot][id / StringPack::kMaxStrings].GetString(id % StringPack::kMaxStrings);
}

bool StringManager::TestString(int id) const {
  // 0xFFFF is -1 held in 16 bits, so it too means no string.
  if (id == 0xFFFF || id < 0) return false;
  const int pack = id / StringPack::kMaxStrings;
  if (pack > 3 || !m_packs[0]) return false;
  return id % StringPack::kMaxStrings < m_packs[0][pack].GetCount();
}

void StringManager::FreeAllPack() {
  // Only withdraws the requests; the text stays readable until the next refresh unloads the
  // unwanted packs.
  for (uint8_t& wanted : m_wanted) wanted = 0;
}

// ---- free functions

void LockStrings() {}
void UnlockStrings() {}

const unsigned short* GetStringShort(int id, int slot) {
  StringManager* manager = Lib3DGame::Strings();
  if (!manager) return id == -1 ? nullptr : kNotLoaded;
  return manager->GetString(id, slot);
}

const char* GetString(int id, int slot) { return reinterpret_cast<const char*>(GetStringShort(id, slot)); }

bool TestString(int id) {
  StringManager* manager = Lib3DGame::Strings();
  return manager && manager->TestString(id);
}
