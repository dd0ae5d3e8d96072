// The texture table of lib 8 registered through the package manager, then textures
// wanted, loaded, refreshed, released, swapped, lost with the context and brought back,
// in fuzzed order, from the package's own texture streams.
#include <GLES/gl.h>

#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "content/TextureStream.h"
#include "content/TextureTable.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzPackage.h"
#include "support/EngineGlobals.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

constexpr int kMaxOps = 32;

// With sixteen operations, the modulo keeps the low four bits of the byte: 0x23 selects
// kRefreshRange. A new entry changes that mapping for existing inputs.
enum Op : uint8_t {
  kWant, kUnwant, kLoad, kRefreshRange, kRefreshPackage, kRefresh, kCleanRange, kClean, kCleanHSV, kSwap, kKeep,
  kLookup, kLose, kResume, kReplace, kRegister, kOpCount
};

// A texture id: mostly one of the table's, sometimes any.
int Id(kvfuzz::Input& in, TexturesLibrary& lib, int package) {
  // package can be out of range, so a null pack is expected here and leads to an arbitrary id.
  const TexturePack* pack = lib.GetPack(package);
  // Three selector bytes in four pick an id from the table; a multiple of 4 falls through to any
  // 16-bit id. Without a pack or slots the selector byte isn't read at all, so the bytes that
  // follow take on other meanings.
  if (pack && pack->m_count > 0 && in.U8() % 4) return pack->m_slots[in.U16() % pack->m_count].m_id;
  return in.U16();
}

// Reaches past both ends of the table on purpose: with four slots the range is -2 to 6.
int Slot(kvfuzz::Input& in, TexturesLibrary& lib, int package) {
  return in.Range(-2, lib.GetSlotCount(package) + 2);
}

// A missing table is accepted. An existing one needs a count of zero or more, and a slot array
// whenever the count is positive.
void CheckTable(TexturesLibrary& lib, int package) {
  const TexturePack* pack = lib.GetPack(package);
  if (!pack) return;
  // (The file's id order is its own affair: lookups in an unsorted table only miss.)
  if (pack->m_count < 0 || (pack->m_count > 0 && !pack->m_slots)) Fail("package %d: table of %d slots", package, pack->m_count);
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  if (!kvfuzz::EnsureDrawing()) return 0;
  // The input supplies only the content of lib 8; the package around it is built here. That is why
  // a package that doesn't bind is reported as a failure instead of being skipped. archive is
  // declared before assets, so its bytes outlive the object that was given a pointer to them.
  const std::vector<uint8_t> archive = kvfuzz::GeneralPackageWith({{8, {in.File(), in.File() + in.FileSize()}}});
  kvfuzz::FuzzAssets assets;
  assets.SetPackage(archive.data(), archive.size(), kvfuzz::FuzzAssets::kPlain);

  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  const unsigned int mark = kvfuzz::TextureNameMark();
  TexturesLibrary* lib = new TexturesLibrary();
  // Set before registering: Package_Register gets only a name, yet the checks below expect it to
  // have made a table in this library.
  g_pTexLib = lib;
  char name[64];
  IFileReadI::ChunkName(1, name, sizeof name);
  if (mgr->Package_Register(name) != 0) Fail("the package around lib 8 did not bind");
  if (lib->GetPack(0) == nullptr) Fail("registration made no table for package 0");
  CheckTable(*lib, 0);

  int packages = 1;
  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    // Covers one index below the first package and one past the last, so the calls below also see
    // packages that don't exist.
    const int package = in.Range(-1, packages);
    switch (in.U8() % kOpCount) {
      case kWant:
      case kUnwant: {
        const int id = Id(in, *lib, package);
        // Looked up before the flags are touched, giving an independent answer to compare with:
        // SetTexFlags must return 0 exactly when the id is in the table.
        const bool present = lib->GetTexIdx(id, package) >= 0;
        // This bit chooses between setting and clearing, not the operation code, so kWant and
        // kUnwant behave alike.
        if (in.Bool()) {
          const int result = lib->SetTexFlags(static_cast<unsigned short>(id), in.U8(), package);
          if ((result == 0) != present) Fail("SetTexFlags(%d) gave %d", id, result);
        } else {
          lib->ClearTexFlags(static_cast<unsigned short>(id), package);
        }
        break;
      }
      case kLoad: {
        const int slot = Slot(in, *lib, package);
        mErrorOnSDCard = 0;
        const int result = lib->LoadTexture(slot, package, in.Bool());
        // Damaged streams may fail with these codes. The check after it is stricter: a slot
        // outside the table must give -23, though a slot inside it may give -23 as well.
        if (result != 0 && result != -2 && result != -22 && result != -23) Fail("LoadTexture(%d) gave %d", slot, result);
        const bool inside = slot >= 0 && slot < lib->GetSlotCount(package);
        if (!inside && result != -23) Fail("LoadTexture(%d) of %d slots gave %d", slot, lib->GetSlotCount(package), result);
        break;
      }
      case kRefreshRange: {
        const int first = Slot(in, *lib, package);
        // Can lie before first, so reversed ranges are tried along with ranges that run past the
        // end.
        const int last = first + in.Range(-2, 12);
        lib->RefreshRange(first, last, package, in.Bool());
        break;
      }
      case kRefreshPackage: lib->RefreshPackage(package); break;
      case kRefresh: lib->Refresh(); break;
      case kCleanRange: {
        const int first = Slot(in, *lib, package);
        lib->CleanRange(first, first + in.Range(-2, 12), package);
        break;
      }
      case kClean: lib->Clean(); break;
      case kCleanHSV: {
        const int first = Slot(in, *lib, package);
        lib->CleanHSV(first, first + in.Range(-2, 12), package);
        break;
      }
      case kSwap: {
        // Read on its own line so that the two slots are drawn in a fixed order; argument
        // evaluation order isn't fixed in C++.
        const int a = Slot(in, *lib, package);
        lib->SwapTextures(a, Slot(in, *lib, package), package);
        break;
      }
      case kKeep: {
        const int slot = Slot(in, *lib, package);
        lib->KeepTextureLoaded(slot, package, in.Bool());
        break;
      }
      case kLookup: {
        const int id = Id(in, *lib, package);
        const int slot = lib->GetTexIdx(id, package);
        CTextureInfo* info = lib->GetTexture(static_cast<unsigned short>(id), package);
        // Both lookups must agree on whether the id exists. The next checks then confirm that what
        // they found carries that id.
        if ((slot >= 0) != (info != nullptr)) Fail("GetTexIdx(%d) = %d but GetTexture gave %p", id, slot, static_cast<void*>(info));
        if (info && info->m_id != static_cast<uint16_t>(id)) Fail("GetTexture(%d) found id %d", id, info->m_id);
        // A non-negative slot implies that the pack exists, so it is used here without a null
        // check.
        if (slot >= 0 && lib->GetPack(package)->m_slots[slot].m_id != static_cast<uint16_t>(id))
          Fail("GetTexIdx(%d) gave slot %d of id %d", id, slot, lib->GetPack(package)->m_slots[slot].m_id);
        const int safe = lib->GetTexIdSafe(id, package);
        // GetTexIdSafe must give an index inside the table even for an unknown id. An empty table
        // has no such index, so it is exempt.
        if (lib->GetSlotCount(package) > 0 && (safe < 0 || safe >= lib->GetSlotCount(package)))
          Fail("GetTexIdSafe(%d) gave %d of %d", id, safe, lib->GetSlotCount(package));
        // The result is ignored; the call is made only to run it with slots that may be out of
        // range.
        lib->NeedLoad(Slot(in, *lib, package), package);
        break;
      }
      case kLose: lib->OGLContextLost(); break;
      case kResume: {
        // The resume state uploads one lost texture a frame until none is left.
        for (int frame = 0; frame < 64 && lib->PrepareResume(0) != 1; ++frame) {
        }
        break;
      }
      case kReplace: lib->ReplaceSaintTropezTrees(in.Bool()); break;
      case kRegister:
        // A second package over the same file: its own table at the next index.
        if (packages < 2 && mgr->Package_Register(name) == 0) {
          ++packages;
          CheckTable(*lib, packages - 1);
        }
        break;
    }
  }
  // The library is destroyed while the package manager still holds its packages, and before the
  // names are counted, since it owns the loaded textures.
  delete lib;
  g_pTexLib = nullptr;
  if (const unsigned int live = kvfuzz::LiveTexturesSince(mark)) Fail("the library left %u OpenGL names behind", live);
  // The package manager is a singleton that outlives this call. Without the reset, the next
  // input's package might not land at index 0, where its checks look.
  kvtest::EngineGlobals::ResetPackages();
  glBindTexture(GL_TEXTURE_2D, 0);
  kvfuzz::ClearGLErrors();
  return 0;
}

std::vector<uint8_t> Pixels(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  // Only the low byte is kept, so i = 20 gives 267 - 256 = 11. Alpha bytes follow the same
  // pattern.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 13 + 7);
  return rgba;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  // Ids are listed in ascending order because lookups can miss in an unsorted table.
  std::vector<content::TextureTableEntry> table;
  table.push_back({10, content::TextureStreamRGBA8(4, 4, Pixels(4, 4))});
  table.push_back({11, content::TextureStreamEmpty(8, 8)});
  table.push_back({20, content::TextureStreamRGBA4444(8, 4, Pixels(8, 4))});
  table.push_back({31, content::TextureStreamPvrtcFromRGBA(Pixels(8, 8), 8, 8, false, true)});
  const std::vector<uint8_t> lib8 = content::WriteTextureTable(table);
  // Want two textures, refresh, lose the context and resume, swap, release.
  out.push_back({"four_textures",
                 kvfuzz::MakeInput(lib8, {1, kWant, 1, 0, 1, 1, 1, kWant, 1, 2, 0, 1, 1, 1, kRefreshPackage, 1,
                                          kLose, 1, kResume, 1, kSwap, 1, 2, 1, kLookup, 1, 0, 0, 3, 1, kCleanRange,
                                          2, 0, 12, 1, kClean, 1, kRegister, 2, kRefresh})});
  out.push_back({"four_textures_load_direct",
                 kvfuzz::MakeInput(lib8, {1, kWant, 1, 3, 0, 1, 1, 1, kLoad, 5, 1, 1, kKeep, 2, 1, 1, kCleanHSV, 2,
                                          0, 12, 1, kReplace, 1, 1, kRefreshRange, 2, 0, 12, 1})});
  std::vector<content::TextureTableEntry> one;
  one.push_back({500, content::TextureStreamRGBA8(2, 2, Pixels(2, 2))});
  out.push_back({"one_texture", kvfuzz::MakeInput(content::WriteTextureTable(one), {1, kWant, 1, 0, 1, 1, 1, kRefresh})});
  // With no slots, Id skips its selector byte and draws an arbitrary id, which the table can't
  // contain.
  out.push_back({"empty_table", kvfuzz::MakeInput(content::WriteTextureTable({}), {1, kRefresh, 1, kLookup, 0, 5, 0})});
}

KV_FUZZ_TARGET("textures_library", FuzzOne, Seeds);

}  // namespace
