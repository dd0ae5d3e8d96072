// One item of an indexed sub-file of a level's package (a 16-bit entry count, 6-byte
// entries of a 32-bit offset and 2 skipped bytes, the items after them): the reader stands
// at the item's first byte and the size reaches the next entry's offset (the sub-file's end
// for the last item). The sub-file is closed with the item.
#pragma once
#include <cstdint>

class CGamePackage;
class LZMAFile;

class LevelItem {
 public:
  enum { kOk = 0, kNoSubFile = -1, kNoItem = -2 };

  LevelItem() = default;
  ~LevelItem() { Close(); }
  LevelItem(const LevelItem&) = delete;
  LevelItem& operator=(const LevelItem&) = delete;

  // kOk, kNoSubFile (no package, or the sub-file is missing or empty) or kNoItem (the item
  // is not below the entry count, or its offset leaves the sub-file).
  int Open(int package, int lib, int item);
  // Item `item` of an indexed sub-file whose first byte is at the reader and that is
  // `fileSize` bytes long: the reader at the item's first byte and its size, or false (the
  // reader anywhere) when the item is not below the entry count or leaves the sub-file.
  static bool Seek(LZMAFile* file, int64_t fileSize, int item, int64_t& size);
  // The package and item of a scene number's record (false without one).
  static bool SceneItem(int scene, int& package, int& item);
  void Close();

  LZMAFile* m_file = nullptr;
  int64_t m_size = 0;

 private:
  CGamePackage* m_package = nullptr;
  int m_lib = -1;
};
