/*
 * Keeps one slot table per package, indexed by package number, and decides what each slot's
 * texture pointer refers to: nothing, the shared placeholder, or a texture the slot owns.
 * Registration fills a table from the package's index; callers then set request bits by id, and
 * LoadTexture turns those bits into a load or a release. Lookups, range calls and context-loss
 * handling all work on these same tables. Because many slots can share the placeholder, a texture
 * is deleted only after IsOwnTexture has accepted it or the placeholder pointers have been nulled.
 */
#include "Lib3D/TexturesLibrary.h"

#include <GLES/gl.h>
#include <android/log.h>

#include <new>

#include "Assert.h"
#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/Texture.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "app.h"
#include "IO/LittleEndian.h"

TexturesLibrary* g_pTexLib = nullptr;

namespace {

const char* const kTag = "TexturesLibrary";
constexpr int kTexturesLib = 8;
constexpr int kSoundEvery = 10;
// An index entry is a 4-byte little-endian offset followed by a 2-byte id.
constexpr int kIndexEntrySize = 6;

CGamePackage* PackageAt(int package) {
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  // The range is checked here, so callers only have to handle null and never ask the manager for
  // an index it does not have.
  if (package < 0 || package >= mgr->GetPackageCount()) return nullptr;
  return mgr->GetPackage(package);
}

}  // namespace

// ---------------------------------------------------------------------------------------

CTextureInfo::CTextureInfo()
    : m_texture(nullptr), m_keep(0), m_dataOffset(0), m_id(0), m_state(0), m_size(0), m_restore(0) {}

// The library nulls placeholder pointers before its tables go.
CTextureInfo::~CTextureInfo() { delete m_texture; }

TexturePack::TexturePack(int count) : m_count(0), m_slots(nullptr) {
  if (count <= 0) return;
  // If the allocation fails, m_count stays 0, so loops bounded by m_count never touch the null
  // array. Package_Register detects the failure by comparing m_count with the size it asked for.
  m_slots = new (std::nothrow) CTextureInfo[count];
  if (m_slots) m_count = count;
}

TexturePack::~TexturePack() { delete[] m_slots; }

// ---------------------------------------------------------------------------------------

TexturesLibrary::TexturesLibrary()
    : m_replace(0),
      m_warmUpVerts{0, 0, 0, 0, 0, 10, 0, 0, 1, 0, 0, 10, 0, 0, 1, 10, 10, 0, 1, 1},
      m_warmUpIdx{0, 0, 0, 0},
      m_placeholder(new (std::nothrow) Texture(-1, 0)) {
  CSingleton<GamePackageMgr>::GetInstance()->SetRegistrar(GamePackageMgr::REG_TEXTURES, &RegisterPackageWithLibrary);
}

TexturesLibrary::~TexturesLibrary() { FreeAllData(); }

void TexturesLibrary::RegisterPackageWithLibrary(int package) {
  // The registrar is a plain static function, so it reaches the library through g_pTexLib; a
  // package reported while that pointer is null gets no table.
  if (g_pTexLib) g_pTexLib->Package_Register(package);
}

// Null covers both an index outside the vector and a gap left by a package that was never
// registered or has been removed.
TexturePack* TexturesLibrary::GetPack(int package) const {
  if (package < 0 || package >= static_cast<int>(m_packs.size())) return nullptr;
  return m_packs[package];
}

int TexturesLibrary::GetSlotCount(int package) const {
  const TexturePack* pack = GetPack(package);
  return pack ? pack->m_count : 0;
}

CTextureInfo* TexturesLibrary::Slot(int slot, int package) const {
  const TexturePack* pack = GetPack(package);
  if (!pack || slot < 0 || slot >= pack->m_count) return nullptr;
  return &pack->m_slots[slot];
}

void TexturesLibrary::Package_Register(int package) {
  if (package < 0) {
    GAME_ASSERT(!"Package_Register: negative package index");
    return;
  }
  // An existing table wins, so registering twice keeps loaded textures and request bits. An empty
  // table left by a failed attempt counts too: the package must be unregistered before its table
  // can be read again.
  if (package < static_cast<int>(m_packs.size()) && m_packs[package]) return;
  // Registering package 3 first gives four entries, with null at 0 to 2.
  if (package >= static_cast<int>(m_packs.size())) m_packs.resize(package + 1, nullptr);

  // Whatever goes wrong below, the package keeps a table (empty at worst).
  CGamePackage* pkg = PackageAt(package);
  IFileReadI* file = pkg ? pkg->GetFile(kTexturesLib) : nullptr;
  if (!file) {
    GAME_ASSERT_AT(false, "Package_Register", 151);
    m_packs[package] = new (std::nothrow) TexturePack(0);
    return;
  }
  // Offsets in the table count from the start of this lib, not of the underlying file, so the
  // position is kept as the base for the later seek.
  const uint32_t base = file->FTell();
  // The short-read mark is reset first, so that the checks below speak only for the reads made
  // here.
  file->ClearShortRead();
  uint8_t countBytes[2] = {};
  file->Read(countBytes, 2);
  // The count covers more than the textures. With n = 5 the index takes 30 bytes, four slots are
  // made, slot 3 describes the size table and slots 0 to 2 are textures. The value is signed, so a
  // count of 0x8000 or more turns negative and is rejected below.
  const int n = LittleEndian::S16(countBytes);
  if (file->HadShortRead() || n < 2) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: texture table of %d entries, none registered",
                        package, n);
    m_packs[package] = new (std::nothrow) TexturePack(0);
    return;
  }

  // The index and the size table must lie inside the lib (the package reads on past it).
  const int64_t libSize = pkg->GetMainPackage().GetLibSize(kTexturesLib);
  // Stored offsets count from the end of the index. For n = 5 that is 2 + 6 * 5 = 32, which is
  // added to each offset below.
  const uint32_t dataStart = 2 + static_cast<uint32_t>(kIndexEntrySize) * n;
  std::vector<uint8_t> index(static_cast<size_t>(n) * kIndexEntrySize);
  file->Read(index.data(), static_cast<uint32_t>(index.size()));
  if (file->HadShortRead() || dataStart > libSize) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: texture index cut short, none registered", package);
    m_packs[package] = new (std::nothrow) TexturePack(0);
    return;
  }

  TexturePack* pack = new (std::nothrow) TexturePack(n - 1);
  if (!pack || pack->m_count != n - 1) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: no memory for %d texture slots", package, n - 1);
    delete pack;
    m_packs[package] = new (std::nothrow) TexturePack(0);
    return;
  }
  // Equal ids also count as out of order, since the binary search needs strictly ascending ones.
  // The table is registered all the same.
  bool ascending = true;
  for (int i = 0; i < n - 1; ++i) {
    const uint8_t* e = &index[static_cast<size_t>(i) * kIndexEntrySize];
    CTextureInfo& info = pack->m_slots[i];
    info.m_dataOffset = LittleEndian::U32(e) + dataStart;
    info.m_id = LittleEndian::U16(e + 4);
    if (i > 0 && info.m_id <= pack->m_slots[i - 1].m_id) ascending = false;
  }
  if (!ascending)
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: texture ids do not ascend; lookups will miss", package);

  // The size table is the last slot's item: one byte per texture slot before it.
  const int sizes = n - 2;
  // With n = 2 the only slot is the size table's own, and there is nothing to read.
  if (sizes > 0) {
    // The buffer starts zeroed, so a size table outside the lib leaves every m_size at 0 while the
    // package still registers.
    std::vector<uint8_t> bytes(sizes);
    // Held in 64 bits so that adding the size count cannot wrap before the comparison.
    const int64_t sizeTable = pack->m_slots[n - 2].m_dataOffset;
    if (sizeTable + sizes > libSize) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: size table outside the texture file", package);
    } else {
      file->FSeek(static_cast<uint32_t>(sizeTable), base);
      file->Read(bytes.data(), static_cast<uint32_t>(sizes));
      if (file->HadShortRead())
        __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: size table cut short", package);
    }
    for (int i = 0; i < sizes; ++i) pack->m_slots[i].m_size = bytes[i];
  }
  // The mark is cleared again so that a short size table is not blamed on whoever reads this file
  // next.
  file->ClearShortRead();
  m_packs[package] = pack;
}

// Removes the table whatever its keep flags say. Only null entries at the tail are trimmed, so
// other packages keep their index: with 0, 1 and 2 registered, removing 1 leaves three entries,
// and removing 2 afterwards leaves one.
void TexturesLibrary::Package_UnRegister(int package) {
  TexturePack* pack = GetPack(package);
  if (pack) {
    // The placeholder belongs to the library, not to the slots.
    for (int i = 0; i < pack->m_count; ++i)
      if (pack->m_slots[i].m_texture == m_placeholder) pack->m_slots[i].m_texture = nullptr;
    // Deleting the table deletes each slot's texture, so a placeholder still shared by two slots
    // would be freed twice.
    delete pack;
    m_packs[package] = nullptr;
  }
  while (!m_packs.empty() && !m_packs.back()) m_packs.pop_back();
}

void TexturesLibrary::FreeAllData() {
  for (int p = static_cast<int>(m_packs.size()) - 1; p >= 0; --p) Package_UnRegister(p);
  m_packs.clear();
  // The placeholder goes last because Package_UnRegister compares slot pointers with it.
  delete m_placeholder;
  m_placeholder = nullptr;
}

// ---------------------------------------------------------------------------------------
// Lookups

namespace {

// Binary search; *lastProbe receives the last mid looked at.
int SearchSlots(const TexturePack* pack, int id, int* lastProbe) {
  *lastProbe = 0;
  if (!pack) return -1;
  // With ids 10, 20, 30, 40 and a search for 25, mid is 1 (20, go right), then 2 (30, go left);
  // the range is then empty, the result is -1 and the last probe is 2.
  int low = 0, high = pack->m_count - 1;
  while (low <= high) {
    const int mid = (low + high) >> 1;
    *lastProbe = mid;
    const int slotId = pack->m_slots[mid].m_id;
    if (slotId < id) low = mid + 1;
    else if (slotId == id) return mid;
    else high = mid - 1;
  }
  return -1;
}

}  // namespace

int TexturesLibrary::GetTexIdx(int id, int package) const {
  int probe;
  return SearchSlots(GetPack(package), id, &probe);
}

// The substitute may lie on either side of the missing id: among 10, 20, 30, 40, id 15 gives slot
// 0 (10) but id 25 gives slot 2 (30).
int TexturesLibrary::GetTexIdSafe(int id, int package) const {
  int probe;
  const int slot = SearchSlots(GetPack(package), id, &probe);
  return slot >= 0 ? slot : probe;
}

CTextureInfo* TexturesLibrary::GetTexture(unsigned short id, int package) {
  return Slot(GetTexIdx(id, package), package);
}

Texture* TexturesLibrary::GetOwnTexture(int id, int package) {
  // The range test comes before the cast; otherwise 65537 would wrap to 1 and find a different
  // texture.
  CTextureInfo* info = id >= 0 && id <= 0xFFFF ? GetTexture(static_cast<unsigned short>(id), package) : nullptr;
  return info && IsOwnTexture(info->m_texture) ? info->m_texture : nullptr;
}

int TexturesLibrary::SetTexFlags(unsigned short id, unsigned char bits, int package) {
  CTextureInfo* info = GetTexture(id, package);
  if (!info) return -1;
  // This only records the request; the texture arrives with the next LoadTexture or refresh of the
  // slot.
  info->m_state |= bits;
  return 0;
}

void TexturesLibrary::ClearTexFlags(unsigned short id, int package) {
  // The texture itself stays until LoadTexture next visits the slot and finds it unwanted.
  if (CTextureInfo* info = GetTexture(id, package)) info->m_state = 0;
}

void TexturesLibrary::KeepTextureLoaded(int slot, int package, bool keep) {
  // The flag guards against Release only. LoadTexture still drops a kept texture whose wanted bit
  // is missing.
  if (CTextureInfo* info = Slot(slot, package)) info->m_keep = keep ? 1 : 0;
}

int TexturesLibrary::NeedLoad(int slot, int package) const {
  const CTextureInfo* info = Slot(slot, package);
  // Bit 0 must be set and bit 1 clear: states 1 and 5 ask for a load, states 0, 2 and 3 do not.
  if (!info || (info->m_state & 3) != CTextureInfo::STATE_WANTED) return 0;
  return IsOwnTexture(info->m_texture) ? info->m_restore : 1;
}

// ---------------------------------------------------------------------------------------
// Loading and releasing

int TexturesLibrary::LoadTexture(int slot, int package, bool keepPixels) {
  CTextureInfo* info = Slot(slot, package);
  if (!info) return -23;
  int stream = slot;
  // Only the data source changes; the texture object and the table entry remain those of the
  // original slot.
  if (OS_SCREEN_W == 800 && m_replace && slot == kReplacedSlot) stream = kReplacementStream;

  if ((info->m_state & 3) != CTextureInfo::STATE_WANTED) {
    // The owned texture is deleted before the pointer is overwritten, as the slot holds the owning
    // pointer.
    if (IsOwnTexture(info->m_texture)) delete info->m_texture;
    info->m_texture = m_placeholder;
    // Nothing is left to upload: a lost slot released here must not stall the resume.
    info->m_restore = 0;
    return 0;
  }

  Texture* tex = info->m_texture;
  if (IsOwnTexture(tex)) {
    // A texture that still has its names costs nothing here, which makes repeated refreshes cheap.
    if (!info->m_restore) return 0;
    info->m_restore = 0;
    // After a context loss the same Texture object is filled again, so a successful restore leaves
    // its address unchanged.
    tex->ClearNamesLost();
  } else {
    tex = new (std::nothrow) Texture(slot, package);
    if (!tex) return -2;
    info->m_texture = tex;
    info->m_restore = 0;
  }

  CGamePackage* pkg = PackageAt(package);
  LZMAFile* file = pkg ? pkg->GetTexturesLZMAFile(stream) : nullptr;
  // Stays -1 when the package or its stream cannot be had, which sends both cases down the same
  // failure path as a bad load.
  int result = -1;
  if (file) {
    result = tex->Load(file, keepPixels);
    pkg->CloseTexturesLZMA(stream);
  }
  if (result < 0) {
    // A texture object without names would count as loaded for ever: drop it, so that
    // every later load of the slot tries (and reports) again.
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: texture slot %d (stream %d) failed to load (%d)",
                        package, slot, stream, result);
    // The wanted bit stays set and m_restore is already 0, so NeedLoad reports the slot again
    // while GetRestoreTexNum no longer counts it.
    delete tex;
    info->m_texture = m_placeholder;
    return -22;
  }
  if (mbUsePVRT) WarmUp(tex);
  return 0;
}

// A triangle over one point: the upload is finished in the driver without showing.
void TexturesLibrary::WarmUp(Texture* tex) {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->EnableTexMap(0, tex, 0);
  lib->EnableClientStateVertexArray(true);
  // The stride of 20 bytes is five floats per vertex, x, y, z, u, v; the texture coordinates
  // therefore start three floats in. All indices are 0, so the triangle has no area.
  glVertexPointer(3, GL_FLOAT, 20, m_warmUpVerts);
  lib->SetClientActiveTextureARB(GL_TEXTURE0);
  lib->EnableClientStateTextureCoordArray(true);
  glTexCoordPointer(2, GL_FLOAT, 20, m_warmUpVerts + 3);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, m_warmUpIdx);
  lib->EnableClientStateTextureCoordArray(false);
  lib->EnableClientStateVertexArray(false);
}

int TexturesLibrary::RefreshRange(int first, int last, int package, bool keepPixels) {
  int firstError = 0;
  const int count = GetSlotCount(package);
  // Slots outside the table fail as LoadTexture would fail them, without the calls.
  if (first < last && (first < 0 || last > count)) firstError = -23;
  // Slots inside the table are still processed when the range reaches outside it; only the
  // returned code tells of the excess.
  const int from = first < 0 ? 0 : first;
  const int to = last > count ? count : last;
  for (int slot = from, handled = 0; slot < to; ++slot, ++handled) {
    // Counted from the first slot handled, not from slot 0: a range starting at 5 updates the
    // sound at 5, 15, 25 and so on.
    if (handled % kSoundEvery == 0) Lib3DGame::SoundUpdate();
    const int r = LoadTexture(slot, package, keepPixels);
    if (r < 0) {
      mErrorOnSDCard = 1;
      // A failure does not end the loop, so one bad texture does not keep the rest of the range
      // from loading.
      if (!firstError) firstError = r;
    }
  }
  // Each later successful load clears the flag again: raise it once more at the end.
  if (firstError) mErrorOnSDCard = 1;
  return firstError;
}

int TexturesLibrary::RefreshIdRange(int firstId, int lastId, int package, bool keepPixels) {
  // The + 1 turns the inclusive last id into RefreshRange's exclusive end. An empty or unknown
  // package yields the range 0 to 1, which fails with -23.
  return RefreshRange(GetTexIdSafe(firstId, package), GetTexIdSafe(lastId, package) + 1, package, keepPixels);
}

void TexturesLibrary::RefreshPackage(int package) {
  const int count = GetSlotCount(package);
  // Results are dropped, so unlike RefreshRange this loop does not raise mErrorOnSDCard. Slots not
  // wanted leave it pointing at the placeholder.
  for (int slot = 0; slot < count; ++slot) LoadTexture(slot, package, false);
}

void TexturesLibrary::Refresh() {
  for (int p = 0; p < static_cast<int>(m_packs.size()); ++p) RefreshPackage(p);
}

// Clearing the state as well means a later refresh does not bring the texture back until its
// wanted bit is set again.
void TexturesLibrary::Release(CTextureInfo& info) {
  if (info.m_keep) return;
  if (IsOwnTexture(info.m_texture)) delete info.m_texture;
  info.m_texture = nullptr;
  info.m_state = 0;
  info.m_restore = 0;
}

void TexturesLibrary::CleanRange(int first, int last, int package) {
  TexturePack* pack = GetPack(package);
  if (!pack) return;
  if (first < 0) first = 0;
  // Here last is inclusive, unlike in RefreshRange and CleanHSV: slots 3 to 5 are CleanRange(3, 5)
  // but RefreshRange(3, 6).
  if (last > pack->m_count - 1) last = pack->m_count - 1;
  for (int slot = first, handled = 0; slot <= last; ++slot, ++handled) {
    if (handled % kSoundEvery == 0) Lib3DGame::SoundUpdate();
    Release(pack->m_slots[slot]);
  }
}

void TexturesLibrary::Clean() {
  for (TexturePack* pack : m_packs) {
    if (!pack) continue;
    for (int slot = pack->m_count - 1; slot >= 0; --slot) Release(pack->m_slots[slot]);
  }
}

void TexturesLibrary::CleanHSV(int first, int last, int package) {
  TexturePack* pack = GetPack(package);
  if (!pack) return;
  if (first < 0) first = 0;
  if (last > pack->m_count) last = pack->m_count;
  for (int slot = first; slot < last; ++slot)
    if (IsOwnTexture(pack->m_slots[slot].m_texture)) pack->m_slots[slot].m_texture->CleanHSV();
}

void TexturesLibrary::SwapTextures(int slotA, int slotB, int package) {
  CTextureInfo* a = Slot(slotA, package);
  CTextureInfo* b = Slot(slotB, package);
  if (!a || !b) return;
  // Only the pointers move, and each texture keeps exactly one owner. State, keep and restore
  // flags stay with their slots.
  Texture* t = a->m_texture;
  a->m_texture = b->m_texture;
  b->m_texture = t;
}

// ---------------------------------------------------------------------------------------
// Context loss

void TexturesLibrary::PrepareSuspend() {
  for (TexturePack* pack : m_packs) {
    if (!pack) continue;
    for (int slot = 0; slot < pack->m_count; ++slot) {
      CTextureInfo& info = pack->m_slots[slot];
      if (!IsOwnTexture(info.m_texture)) continue;
      // Marks the slot for LoadTexture, which would otherwise take the existing object as loaded
      // and return early.
      info.m_restore = 1;
      info.m_texture->OGLContextLost();
    }
  }
}

int TexturesLibrary::GetRestoreTexNum() const {
  int n = 0;
  for (const TexturePack* pack : m_packs) {
    if (!pack) continue;
    for (int slot = 0; slot < pack->m_count; ++slot)
      if (pack->m_slots[slot].m_restore && pack->m_slots[slot].m_texture != m_placeholder) ++n;
  }
  return n;
}

// Handles one texture per call, so the caller repeats it until it returns 1. LoadTexture clears
// m_restore on a slot with its own texture even if the load fails, so the next call moves on. Lost
// textures of other packages come back through the refresh calls.
int TexturesLibrary::PrepareResume(int) {
  const TexturePack* pack = GetPack(0);
  if (!pack) return 1;
  for (int slot = 0; slot < pack->m_count; ++slot)
    if (pack->m_slots[slot].m_restore) return LoadTexture(slot, 0, false);
  return 1;
}
