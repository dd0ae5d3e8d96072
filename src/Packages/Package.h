// Package archives: a count, an index of lib offsets (4-byte narrow or 6-byte wide
// entries) and the libs' data. CGamePackage is a registered package: the main archive
// over one shared reader, and the nested archives inside lib 8 (textures, wide) and
// lib 15 (strings, narrow). FileHeader is the offset table of the sprites lib.
#pragma once
#include <cstdint>

class IFileReadI;
class LZMAFile;

class CPackage {
 public:
  CPackage();
  ~CPackage();

  // Opens the named file and binds it with narrow entries (closing a reader bound by name
  // before). 0, or -1 when the file cannot be opened, its index is not sound or it has
  // fewer than minEntries entries.
  int Bind(const char* name, int minEntries = 1);
  // Binds a reader positioned at an archive's count (the reader is shared, not owned,
  // unless this archive was bound by name). 0, or -1 with a logged error when the index
  // is truncated, its count is below 1 or an offset lies outside the file.
  int Bind(IFileReadI* file, bool wide);
  // As Bind(file, wide), with every lib required to end by the reader position `end`.
  int BindWithin(IFileReadI* file, bool wide, uint32_t end);

  // offset[n + 1] - offset[n]; 0 for an entry without a following one.
  int32_t GetLibSize(int n) const;
  // Absolute reader position of entry n's data; -1 outside 0 .. count - 1.
  int32_t GetLibOffset(int n) const;
  // Seeks the shared reader to entry n's data: that position, or -1.
  int32_t FSeekLibData(int n);
  // Makes entry n's handle if it has none, attached to the shared reader. 1, or 0 for an
  // entry out of range.
  int InitCompressedFile(int n);
  void FreeCompressedFile(int n);
  // Entry n's handle (null until made).
  LZMAFile* GetCompressedFile(int n) const;
  // Forgets the reader without closing it.
  void UnBindPackageFile() { m_file = nullptr; }

  IFileReadI* GetFile() const { return m_file; }
  int32_t GetCount() const { return m_count; }
  bool IsWide() const { return m_wide != 0; }
  uint32_t GetTableBase() const { return m_tableBase; }

 private:
  void FreeIndex();

  IFileReadI* m_file;
  LZMAFile** m_handles;
  uint8_t m_wide;
  uint32_t m_tableBase;
  int32_t m_count;
  int32_t* m_offsets;
};

class CGamePackage {
 public:
  static constexpr int kLibCount = 16;
  // Libs 0 to 15 and the entry that closes lib 15.
  static constexpr int kMinMainEntries = kLibCount + 1;
  static constexpr int kTexturesLib = 8;
  static constexpr int kStringsLib = 15;

  CGamePackage();
  ~CGamePackage();

  int Bind(const char* name);

  LZMAFile* GetLZMAFile(int lib);
  void CloseLZMA(int lib);
  IFileReadI* GetFile(int lib);
  LZMAFile* GetTexturesLZMAFile(int entry);
  void CloseTexturesLZMA(int entry);
  LZMAFile* GetStringsLZMAFile(int language);
  void CloseStringsLZMA(int language);
  int BindTextures();
  int BindStrings();
  void SetActiveLib(int lib);
  // A second, independent reader over the package positioned at lib n's data, or null.
  IFileReadI* GetNewFile(int lib, bool flag);
  void Close(int) {}
  void UnBindTextures() { m_textures.UnBindPackageFile(); }
  void UnBindStrings() { m_strings.UnBindPackageFile(); }
  int32_t GetLibOffset(int lib) const { return m_main.GetLibOffset(lib); }

  const char* GetName() const { return m_name; }
  int GetActiveLib() const { return m_activeLib; }
  CPackage& GetMainPackage() { return m_main; }
  CPackage& GetTexturesPackage() { return m_textures; }
  CPackage& GetStringsPackage() { return m_strings; }

 private:
  int BindNested(CPackage& nested, int lib, bool wide);
  LZMAFile* NestedHandle(CPackage& nested, int lib, bool wide, int entry);

  CPackage m_main;
  CPackage m_strings;
  CPackage m_textures;
  char* m_name;
  int32_t m_activeLib;
  uint32_t m_savedPos[kLibCount];
};

class FileHeader {
 public:
  static constexpr int kMaxEntries = 1024;

  FileHeader();

  // 0; -1 for a null handle; -2 for a count outside 1 to 1023; -3 when the table is
  // truncated. Slot i becomes base + 4 x count + 2 + offset[i], the last index count - 1.
  int LoadHeader(LZMAFile* file, unsigned base);
  int LoadHeader(IFileReadI* file, unsigned base);

  int32_t m_offsets[kMaxEntries];
  int32_t m_lastIndex;
};
