// The texture library: per registered package, a table of the package's textures by id
// (lib 8), loading each on demand from the package's texture streams, releasing, swapping,
// and bringing every texture back after the OpenGL context was lost.
//
// Textures are named by (id, package index); slots are positions in a package's table.
// Users keep the address of a slot's texture pointer (GetTexture(id, p)->m_texture) rather
// than the texture, so that a reload, a release or a swap is seen at once. A slot that is
// not wanted points at the placeholder, which has no OpenGL name and binds nothing.
#pragma once
#include <cstdint>
#include <vector>

class Texture;

// One slot of a package's table.
class CTextureInfo {
 public:
  enum { STATE_WANTED = 1 };

  CTextureInfo();
  ~CTextureInfo();
  CTextureInfo(const CTextureInfo&) = delete;
  CTextureInfo& operator=(const CTextureInfo&) = delete;

  // Null before the first load and after a release by Clean / CleanRange; the placeholder
  // when the last load found the slot not wanted (or the load failed, so the next load
  // tries again); otherwise the slot's own texture.
  Texture* m_texture;
  uint8_t m_keep;         // 1: Clean and CleanRange leave the slot alone
  uint32_t m_dataOffset;  // the slot's stream from the start of the texture file
  uint16_t m_id;
  uint8_t m_state;    // request bits; loaded only while (state & 3) == STATE_WANTED
  uint8_t m_size;     // low nibble log2 of the width, high nibble log2 of the height
  uint8_t m_restore;  // 1: lost its OpenGL names with the context, to be uploaded again
};

// The table of one package; the slots ascend by id.
class TexturePack {
 public:
  explicit TexturePack(int count);
  ~TexturePack();
  TexturePack(const TexturePack&) = delete;
  TexturePack& operator=(const TexturePack&) = delete;

  int m_count;
  CTextureInfo* m_slots;
};

class TexturesLibrary {
 public:
  TexturesLibrary();
  virtual ~TexturesLibrary();
  TexturesLibrary(const TexturesLibrary&) = delete;
  TexturesLibrary& operator=(const TexturesLibrary&) = delete;

  // Reads the package's texture table unless one exists for the index. A package without
  // a texture file, or with a table too short to hold the size table, gets an empty
  // table (and a logged error), so that tables stay found by package index.
  void Package_Register(int package);
  void Package_UnRegister(int package);
  void FreeAllData();

  // Binary search: the slot, or -1 when absent or the table is empty.
  int GetTexIdx(int id, int package) const;
  // As GetTexIdx, but an absent id gives the last slot probed (0 for an empty table).
  int GetTexIdSafe(int id, int package) const;
  // The id's slot entry, or null.
  CTextureInfo* GetTexture(unsigned short id, int package);
  // ORs bits into the id's state: 0, or -1 when the id is absent.
  int SetTexFlags(unsigned short id, unsigned char bits, int package);
  void ClearTexFlags(unsigned short id, int package);
  void KeepTextureLoaded(int slot, int package, bool keep);
  // 1 when a wanted slot has no texture of its own or lost it with the context.
  int NeedLoad(int slot, int package) const;

  // Brings one slot in line with its wanted bit: 0 (also when nothing was to do); -23 for
  // a slot outside the table, -2 when no texture object can be made, -22 when the load
  // fails (the slot then points at the placeholder and the next call tries again).
  int LoadTexture(int slot, int package, bool keepPixels);
  // LoadTexture for slots first to last - 1, handing the sound manager its update every
  // 10 slots. Any failure (a slot outside the table included) raises the storage-error
  // flag. 0, or the first failure's code.
  int RefreshRange(int first, int last, int package, bool keepPixels);
  // RefreshRange over the slots from that of firstId up to and including that of lastId
  // (GetTexIdSafe's slots).
  int RefreshIdRange(int firstId, int lastId, int package, bool keepPixels);
  void RefreshPackage(int package);
  void Refresh();
  // Releases slots first to last inclusive (clamped to the table) unless kept.
  void CleanRange(int first, int last, int package);
  void Clean();
  void CleanHSV(int first, int last, int package);
  // Exchanges the texture pointers of two slots; refused unless both are in the table.
  void SwapTextures(int slotA, int slotB, int package);

  void OGLContextLost() { PrepareSuspend(); }
  void PrepareSuspend();
  // Slots over all packages that wait for their upload after a context loss.
  int GetRestoreTexNum() const;
  // Uploads the first lost texture of package 0: LoadTexture's result, or 1 when none is
  // left.
  int PrepareResume(int unused);

  void ReplaceSaintTropezTrees(bool on) { m_replace = on ? 1 : 0; }
  int PrepareLoading(int) { return 0; }
  int DoneLoading(int v) { return v; }
  void DebugShowLoadedTextures() {}

  // The package's table, or null.
  TexturePack* GetPack(int package) const;
  int GetSlotCount(int package) const;
  Texture* GetPlaceholder() const { return m_placeholder; }
  bool IsOwnTexture(const Texture* t) const { return t && t != m_placeholder; }
  // The id's own loaded texture: null when absent, released or only the placeholder.
  Texture* GetOwnTexture(int id, int package);

  // The registrar the package manager calls for each package it adds.
  static void RegisterPackageWithLibrary(int package);

  // The slot that the 800-wide screen reads from another stream while the flag is set.
  static constexpr int kReplacedSlot = 131;
  static constexpr int kReplacementStream = 167;

 protected:
  CTextureInfo* Slot(int slot, int package) const;
  void Release(CTextureInfo& info);
  void WarmUp(Texture* tex);

  uint8_t m_replace;
  std::vector<TexturePack*> m_packs;
  // (x, y, z, u, v) of four vertices, then four indices, all 0.
  float m_warmUpVerts[20];
  uint16_t m_warmUpIdx[4];
  Texture* m_placeholder;
};

extern TexturesLibrary* g_pTexLib;
