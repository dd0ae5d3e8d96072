/*
 * Keeps one pack of sprite slots per game package and brings the loaded sprites into line with a
 * needed mark on each slot. Registering a package reads only the offset table of its sprites lib;
 * a later refresh drops unneeded sprites and loads missing ones from their offsets. Callers
 * therefore set the marks first and refresh afterwards. Sprite j uses texture j + 1 of the same
 * package, whose flags are switched along with the sprite. A pack's position equals its package
 * index, so packs are added and removed only at the end.
 */
#include "SpriteManager.h"

#include <android/log.h>

#include <new>

#include "Assert.h"
#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/TexturesLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Sprite.h"

namespace {

const char* const kTag = "SpriteManager";

// General-package sprites with font options of their own.
constexpr int kWideFonts[] = {39, 40, 41};
constexpr int kSpacedFont = 41;
constexpr int kSpacedFontSpacing = 2;
constexpr int kLineSpacedFont = 10;
constexpr int kLineSpacing = 5;

void CloseSpritesLib(CGamePackage* package) {
  package->CloseLZMA(SpriteManager::kSpritesLib);
  package->Close(SpriteManager::kSpritesLib);
}

// Offsets from the lib's start: after the table, never backwards, inside the lib.
bool OffsetsSound(const FileHeader& header, int32_t libSize) {
  // One more offset than sprites, since entry j + 1 also marks the end of sprite j. With
  // m_lastIndex 3 the table takes 2 + 4 * 4 = 18 bytes, so no sprite may start before 18.
  const int count = header.m_lastIndex + 1;
  int32_t previous = 2 + 4 * count;
  for (int i = 0; i < count; ++i) {
    const int32_t offset = header.m_offsets[i];
    // Equal neighbours pass: they describe a sprite of size 0.
    if (offset < previous) return false;
    previous = offset;
  }
  return previous <= libSize;
}

}  // namespace

// ---- SpritePack

SpritePack::SpritePack() : m_nSprites(0), m_sprites(nullptr), m_header(nullptr) {}

SpritePack::~SpritePack() {
  // The slots own their sprites. A pack whose registration failed has no slots and null pointers,
  // so nothing happens here.
  for (int j = 0; j < m_nSprites; ++j) delete m_sprites[j].m_sprite;
  delete[] m_sprites;
  delete m_header;
}

int SpritePack::SpriteSize(int j) const {
  if (!m_header || j < 0 || j >= m_header->m_lastIndex) return 0;
  return m_header->m_offsets[j + 1] - m_header->m_offsets[j];
}

// ---- SpriteManager

SpriteManager::SpriteManager() {
  CSingleton<GamePackageMgr>::GetInstance()->SetRegistrar(GamePackageMgr::REG_SPRITES, &RegisterPackageWithManager);
}

SpriteManager::~SpriteManager() { FreeAllData(); }

void SpriteManager::RegisterPackageWithManager(int p) { CSingleton<SpriteManager>::GetInstance()->Package_Register(p); }

void SpriteManager::Package_Register(int p) {
  // An index that already has a pack is left alone, so repeated calls are harmless. With two
  // packs, p = 4 first adds empty packs 2 and 3.
  if (p < 0 || p < GetPackCount()) return;
  // Packs are found by package index: a package that registered nothing keeps its place.
  while (GetPackCount() < p) m_packs.push_back(new (std::nothrow) SpritePack());

  SpritePack* pack = new (std::nothrow) SpritePack();
  // Added before the lib is read, so a package that fails below still holds its index, with zero
  // sprites.
  m_packs.push_back(pack);
  if (!pack) return;

  CGamePackage* package = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(p);
  // A lib too short for its count would be read from the lib after it.
  const int32_t libSize = package ? package->GetMainPackage().GetLibSize(kSpritesLib) : 0;
  LZMAFile* file = package && libSize >= 2 ? package->GetLZMAFile(kSpritesLib) : nullptr;
  GAME_ASSERT_AT(!(!file), "Package_Register", 106);
  FileHeader* header = new (std::nothrow) FileHeader();
  const int read = header && file ? header->LoadHeader(file, 0) : -1;
  // The table is in memory by now, so the lib is closed before the checks and no later return has
  // to do it.
  if (package) CloseSpritesLib(package);
  // A read of 0 or more implies a non-null header, which makes the dereference valid.
  if (read < 0 || !OffsetsSound(*header, libSize)) {
    if (read >= 0)
      __android_log_print(ANDROID_LOG_ERROR, kTag, "sprites lib of package %d has offsets out of order or past its end",
                          p);
    GAME_ASSERT_AT(false, "Package_Register", 110);
    delete header;
    return;
  }
  pack->m_sprites = new (std::nothrow) CSpriteInfo[header->m_lastIndex > 0 ? header->m_lastIndex : 1];
  if (!pack->m_sprites) {
    delete header;
    return;
  }
  // Header and count are set only once the slots exist, so a positive count implies both pointers
  // are valid.
  pack->m_header = header;
  pack->m_nSprites = header->m_lastIndex;
}

void SpriteManager::Package_UnRegister(int p) {
  // Only the last pack can go: the others are found by their index.
  if (p < 0 || p != GetPackCount() - 1) {
    GAME_ASSERT(p >= 0 && p == GetPackCount() - 1);
    return;
  }
  delete m_packs.back();
  m_packs.pop_back();
}

void SpriteManager::FreeAllData() {
  while (!m_packs.empty()) Package_UnRegister(GetPackCount() - 1);
}

int SpriteManager::Package_GetSpritesNum(int p) const {
  const SpritePack* pack = Pack(p);
  return pack ? pack->m_nSprites : 0;
}

Sprite* SpriteManager::GetSprite(int j, int p) const {
  const SpritePack* pack = Pack(p);
  const CSpriteInfo* info = pack ? pack->Info(j) : nullptr;
  return info ? info->m_sprite : nullptr;
}

bool SpriteManager::GetSpriteNeeded(int j, int p) const {
  const SpritePack* pack = Pack(p);
  const CSpriteInfo* info = pack ? pack->Info(j) : nullptr;
  return info && info->m_needed;
}

void SpriteManager::SetSpriteNeeded(int j, bool needed, int p) {
  SpritePack* pack = Pack(p);
  CSpriteInfo* info = pack ? pack->Info(j) : nullptr;
  // Changes the mark only; the sprite itself is loaded or deleted by the next refresh.
  if (info) info->m_needed = needed;
}

void SpriteManager::SetTexture(int j, int p, bool wanted) {
  if (!g_pTexLib) return;
  const unsigned short id = static_cast<unsigned short>(j + 1);
  if (wanted)
    g_pTexLib->SetTexFlags(id, 1, p);
  else
    g_pTexLib->ClearTexFlags(id, p);
}

void SpriteManager::RefreshTextures(int p, int n) {
  if (g_pTexLib) g_pTexLib->RefreshRange(0, n, p, false);
}

// Drops first, then loads. Sprite pointers fetched earlier may be dangling afterwards and must be
// fetched again.
int SpriteManager::Package_RefreshSprites(int p, bool refreshTextures) {
  SpritePack* pack = Pack(p);
  if (!pack) return kNoPack;
  const int n = pack->m_nSprites;
  if (n <= 0) {
    RefreshTextures(p, n);
    return kRefreshOk;
  }
  bool missing = false;
  for (int j = 0; j < n; ++j) {
    CSpriteInfo& info = pack->m_sprites[j];
    SetTexture(j, p, true);
    // In package 0 the sprite kAlwaysReloaded is deleted even when needed; it then counts as
    // missing and is loaded anew.
    if (!info.m_needed || (p == 0 && j == kAlwaysReloaded)) {
      SetTexture(j, p, false);
      delete info.m_sprite;
      info.m_sprite = nullptr;
    }
    if (info.m_needed && !info.m_sprite) missing = true;
  }
  // With nothing to load, textures are refreshed whatever refreshTextures says; the flag matters
  // only after a load.
  if (!missing) {
    RefreshTextures(p, n);
    return kRefreshOk;
  }
  const int result = LoadMissing(p, *pack);
  if (result < 0) return result;
  if (refreshTextures) RefreshTextures(p, n);
  return kRefreshOk;
}

int SpriteManager::LoadMissing(int p, SpritePack& pack) {
  CGamePackage* package = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(p);
  LZMAFile* file = package ? package->GetLZMAFile(kSpritesLib) : nullptr;
  if (!file) {
    GAME_ASSERT_AT(false, "Package_RefreshSprites", 180);
    mErrorOnSDCard = 1;
    return kNoSpritesLib;
  }
  // Table offsets count from the lib's start, so the position on opening is the base for every
  // seek.
  const uint32_t base = file->ftell();
  for (int j = 0; j < pack.m_nSprites; ++j) {
    CSpriteInfo& info = pack.m_sprites[j];
    if (!info.m_needed || info.m_sprite) continue;
    // Needed again for kAlwaysReloaded, whose flags the caller has just cleared.
    SetTexture(j, p, true);
    Sprite* sprite = new (std::nothrow) Sprite();
    if (!sprite) {
      CloseSpritesLib(package);
      return kNoMemory;
    }
    // Two powers of two in one value: 0x56 gives 1 << 6 = 64 and 1 << 5 = 32. Without a texture it
    // stays 0, giving 1 and 1.
    int sizeByte = 0;
    if (g_pTexLib) {
      const CTextureInfo* tex = g_pTexLib->GetTexture(static_cast<unsigned short>(j + 1), p);
      if (tex)
        sizeByte = tex->m_size;
      else
        __android_log_print(ANDROID_LOG_ERROR, kTag, "sprite %d of package %d has no texture %d", j, p, j + 1);
    }
    // Each sprite from its own offset, so a damaged one cannot shift the ones after it.
    const uint32_t start = base + static_cast<uint32_t>(pack.m_header->m_offsets[j]);
    file->fseek(static_cast<uint32_t>(pack.m_header->m_offsets[j]), base);
    file->clearShortRead();
    int result = sprite->loadSprite(file, j, 1 << (sizeByte & 15), 1 << (sizeByte >> 4), p);
    // Success also requires staying within the sprite's own range: offsets 100 and 160 allow at
    // most 60 bytes. Reading fewer is accepted.
    if (result >= 0 && (file->shortRead() || file->ftell() - start > static_cast<uint32_t>(pack.SpriteSize(j)))) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "sprite %d of package %d reads past its end", j, p);
      result = Sprite::kTruncated;
    }
    if (result < 0) {
      GAME_ASSERT_AT(false, "Package_RefreshSprites", 201);
      __android_log_print(ANDROID_LOG_ERROR, kTag, "sprite %d of package %d cannot be loaded (%d)", j, p, result);
      // Sprites loaded earlier in this pass stay in their slots; the failed one stays null and is
      // tried again by the next refresh if still needed.
      delete sprite;
      SetTexture(j, p, false);
      CloseSpritesLib(package);
      mErrorOnSDCard = 1;
      return kBadSprite;
    }
    if (p == 0) {
      for (int wide : kWideFonts)
        if (j == wide) sprite->_wideFont = true;
      if (j == kSpacedFont) sprite->SetModuleSpacing(kSpacedFontSpacing);
      if (j == kLineSpacedFont) sprite->SetLineSpacing(kLineSpacing);
    }
    // Stored only after loading and font setup succeed, so a slot never holds a half-read sprite.
    info.m_sprite = sprite;
  }
  CloseSpritesLib(package);
  return kRefreshOk;
}

int SpriteManager::Refresh_All(bool refreshTextures) {
  int result = kRefreshOk;
  for (int p = 0; p < GetPackCount(); ++p) {
    const int r = Package_RefreshSprites(p, refreshTextures);
    // One failing package does not stop the rest. If packages 1 and 3 fail, the code from 1 is
    // returned.
    if (r < 0 && result == kRefreshOk) result = r;
  }
  return result;
}

void SpriteManager::Package_FreeAllSprites(int p) {
  SpritePack* pack = Pack(p);
  if (!pack) return;
  for (int j = 0; j < pack->m_nSprites; ++j) {
    CSpriteInfo& info = pack->m_sprites[j];
    SetTexture(j, p, false);
    delete info.m_sprite;
    info.m_sprite = nullptr;
    // Without this the next refresh would load the sprites again. Slots and offsets remain, so
    // marking a sprite needed and refreshing brings it back.
    info.m_needed = false;
  }
}
