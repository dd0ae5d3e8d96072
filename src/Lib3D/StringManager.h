// Localised string packs. A string id is pack x 1024 + index (packs 0 to 3, so ids 0 to
// 4095; -1 is no string). For every registered package the manager holds the four packs
// of the current language, read from that package's strings archive (lib 15, one strings
// file per language).
//
// Strings file: version (s16, 9), a header word, four (a, b) pairs whose difference is
// the size of each pack's text block, then the four packs: a count n (s16, at most 1024),
// n end offsets (u16, the byte just after each string's zero unit) and the text block of
// UTF-16 strings with their zero units. Every count, offset and terminator is checked when
// a pack is read; a pack that fails the checks stays unloaded.
#pragma once

#include <cstdint>

class LZMAFile;

class StringPack {
 public:
  static constexpr int kMaxStrings = 1024;

  // Load results.
  enum {
    kLoadOk = 0,
    kNoMemoryOffsets = -1,
    kNoMemoryText = -2,
    kCorruptFile = -3,   // the count or a read is out of the file: later packs unreadable
    kInvalidStrings = -4,  // offsets or terminators wrong: this pack unloaded, the file still in step
  };
  // Modes of Load.
  enum { kModeLoad = 1, kModeSkip = 2 };

  StringPack();
  virtual ~StringPack();
  StringPack(const StringPack&) = delete;
  StringPack& operator=(const StringPack&) = delete;

  // Reads (mode 1, unless the pack already has text) or skips one pack whose text block is
  // size bytes; 0 or one of the codes above.
  int Load(LZMAFile* file, uint32_t size, int mode);
  // "!!NOT LOADED!!" when the pack has no text, "ERR!!" for an index outside it,
  // otherwise the string's address in the text.
  const unsigned short* GetString(int index) const;
  void Unload();

  int GetCount() const { return m_count; }
  bool IsLoaded() const { return m_text != nullptr; }

 private:
  bool Validate(uint32_t size) const;

  int32_t m_count;
  uint16_t* m_endOffsets;
  uint16_t* m_text;  // 16-bit units, so every string is aligned
};

class StringManager {
 public:
  static constexpr int kMaxPackages = 15;
  static constexpr int kPacksPerPackage = 4;
  static constexpr int kWantedFlags = 12;
  // Text languages with a strings file; the phone's language counts only for the first six.
  static constexpr int kMaxLanguages = 8;
  static constexpr int kPhoneLanguages = 6;
  static constexpr int kStringsVersion = 9;
  static constexpr int kHeaderBytes = 36;

  // RefreshPacks results.
  enum {
    kRefreshOk = 0,
    kNoPackArray = -1,
    kNoStringsFile = -2,
    kBadVersion = -3,
    kNoHeaderBuffer = -4,
    kCorruptStrings = -5,  // header or a pack's count out of the file
  };

  // Language: the host's phone language when it is 0 to 5, else 0.
  StringManager();
  virtual ~StringManager();
  StringManager(const StringManager&) = delete;
  StringManager& operator=(const StringManager&) = delete;

  // (Re)loads the wanted packs of every registered package for the current language;
  // flags bit 0 replaces packs already loaded. 0, or a negative code above: the packages
  // before the failing one keep their new packs, the later ones their old packs.
  int RefreshPacks(int flags);
  // Null for -1, "ERR!!" for any other id outside 0 to 4095 or a slot out of range,
  // "!!NOT LOADED!!" for a slot or pack not loaded, else the string.
  const unsigned short* GetString(int id, int slot) const;

  // True when the id names a string present in package slot 0.
  bool TestString(int id) const;
  const char* GetDebugString() const { return "!!ERR!!"; }
  void FreeAllPack();
  void FreeAllData() {}
  void Package_Register(int) {}
  void Package_UnRegister(int) {}

  void SetLanguage(int language) { m_language = language; }
  int GetLanguage() const { return m_language; }
  void SetWanted(int pack, bool wanted) {
    if (pack >= 0 && pack < kWantedFlags) m_wanted[pack] = wanted ? 1 : 0;
  }
  bool IsWanted(int pack) const { return pack >= 0 && pack < kWantedFlags && m_wanted[pack] != 0; }
  // The four packs of a slot, or null before its first refresh.
  const StringPack* GetPacks(int slot) const {
    return slot >= 0 && slot < kMaxPackages ? m_packs[slot] : nullptr;
  }

  int m_language;
  uint8_t m_wanted[kWantedFlags];

 private:
  int RefreshPackage(int slot, int flags);

  StringPack* m_packs[kMaxPackages];
};

// The hooks around a refresh; they do nothing.
void LockStrings();
void UnlockStrings();

// The game's manager's GetString (the "!!NOT LOADED!!" text while there is none).
const unsigned short* GetStringShort(int id, int slot = 0);
// The same pointer typed as 8-bit text; it still holds UTF-16.
const char* GetString(int id, int slot = 0);
bool TestString(int id);
