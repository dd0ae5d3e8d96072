// Every sprite of every registered package. Per package a SpritePack keeps one entry per
// sprite of the package's sprites lib (lib 7, an offset table of sprite files) with a
// needed flag and the loaded sprite. Screens mark what they need and refresh; a refresh
// frees what is no longer needed, loads what is missing and keeps the texture library's
// wanted flags in step, so a sprite and its texture (id = sprite index + 1) come and go
// together. Reached as CSingleton<SpriteManager>::GetInstance().
#pragma once

#include <vector>

class FileHeader;
class Sprite;

class CSpriteInfo {
 public:
  Sprite* m_sprite = nullptr;
  bool m_needed = false;
};

class SpritePack {
 public:
  SpritePack();
  ~SpritePack();
  SpritePack(const SpritePack&) = delete;
  SpritePack& operator=(const SpritePack&) = delete;

  // The entry of sprite j, or null outside the pack.
  CSpriteInfo* Info(int j) const { return j >= 0 && j < m_nSprites ? &m_sprites[j] : nullptr; }
  // Bytes of sprite j in the lib, from its offset to the next one.
  int SpriteSize(int j) const;

  int m_nSprites;
  CSpriteInfo* m_sprites;
  FileHeader* m_header;
};

class SpriteManager {
 public:
  // The general package reloads this sprite on every refresh of package 0.
  static constexpr int kAlwaysReloaded = 28;
  static constexpr int kSpritesLib = 7;

  // Refresh results.
  enum {
    kRefreshOk = 0,
    kNoPack = -1,       // the package has no registered pack
    kNoSpritesLib = -2,  // lib 7 cannot be opened although sprites are to be loaded
    kNoMemory = -3,
    kBadSprite = -4,    // a sprite failed to load (the storage-error flag is raised)
  };

  SpriteManager();
  ~SpriteManager();
  SpriteManager(const SpriteManager&) = delete;
  SpriteManager& operator=(const SpriteManager&) = delete;

  // Reads the package's sprites lib unless a pack for the index exists. A lib that is
  // missing or whose offsets are unsound gives a pack of 0 sprites (with an assertion).
  void Package_Register(int p);
  void Package_UnRegister(int p);
  int Package_GetSpritesNum(int p) const;
  int GetPackCount() const { return static_cast<int>(m_packs.size()); }

  // The loaded sprite, or null (not loaded, or an index out of range).
  Sprite* GetSprite(int j, int p) const;
  bool GetSpriteNeeded(int j, int p) const;
  // Takes effect at the package's next refresh; ignored out of range.
  void SetSpriteNeeded(int j, bool needed, int p);

  // Frees what is not needed and loads what is missing in one forward pass over the lib,
  // each sprite read from its own offset; then, if asked (or when nothing was to load),
  // refreshes the package's sprite textures. 0, or a negative code above.
  int Package_RefreshSprites(int p, bool refreshTextures);
  // Every package in index order: 0, or the first failure's code.
  int Refresh_All(bool refreshTextures);
  int Refresh_GeneralPackage(bool refreshTextures) { return Package_RefreshSprites(0, refreshTextures); }
  // Clears every texture flag of the package's sprites, deletes them and clears every
  // needed flag.
  void Package_FreeAllSprites(int p);
  // Deletes every pack, the last first.
  void FreeAllData();

  // The registrar the package manager calls for each package it adds.
  static void RegisterPackageWithManager(int p);

 private:
  SpritePack* Pack(int p) const { return p >= 0 && p < GetPackCount() ? m_packs[p] : nullptr; }
  int LoadMissing(int p, SpritePack& pack);
  static void SetTexture(int j, int p, bool wanted);
  static void RefreshTextures(int p, int n);

  std::vector<SpritePack*> m_packs;
};
