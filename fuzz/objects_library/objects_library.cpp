// The object table of lib 5 registered through the package manager, then objects looked
// up, loaded through the model factory, flagged and released, in fuzzed order.
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "content/ObjectTable.h"
#include "support/FuzzAssets.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

constexpr int kMaxOps = 48;

// A control byte modulo kOpCount picks the step, so kOpCount has to stay last.
enum Op : uint8_t { kLookup, kLoad, kLoadIndex, kFlags, kCleanAni, kCleanAniIndex, kClean, kRegister, kOpCount };

// Random 16-bit ids would rarely hit a small table, so three times in four the id is taken from a
// slot the package really has. The choosing byte is consumed only when the table exists and isn't
// empty.
int Id(kvfuzz::Input& in, ObjectsLibrary& lib, int package) {
  const ObjectPack* pack = package >= 0 && package < lib.GetPackCount() ? lib.GetPack(package) : nullptr;
  if (pack && pack->m_count > 0 && in.U8() % 4) return pack->m_slots[in.U16() % pack->m_count].m_id;
  return in.U16();
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const std::vector<uint8_t> archive = kvfuzz::GeneralPackageWith({{5, {in.File(), in.File() + in.FileSize()}}});
  kvfuzz::FuzzAssets assets;
  assets.SetPackage(archive.data(), archive.size(), kvfuzz::FuzzAssets::kPlain);

  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  ObjectsLibrary* lib = new ObjectsLibrary();
  // Set before the registration below, which reaches the library through this global to add the
  // package's table.
  g_pObjLib = lib;
  char name[64];
  IFileReadI::ChunkName(1, name, sizeof name);
  // Binding must succeed whatever bytes lib 5 holds, and even a malformed table has to leave a
  // pack for package 0.
  if (mgr->Package_Register(name) != 0) Fail("the package around lib 5 did not bind");
  if (lib->GetPackCount() != 1 || !lib->GetPack(0)) Fail("registration made no table for package 0");

  int packages = 1;
  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    // Reaches one below and one above the registered packages, so each call also meets package
    // numbers without a table.
    const int package = in.Range(-1, packages);
    const bool known = package >= 0 && package < packages;
    switch (in.U8() % kOpCount) {
      case kLookup: {
        const int id = Id(in, *lib, package);
        const int slot = lib->GetObjIndex(id, package);
        // Ids are compared as 16 bits, because id is an int while a slot stores a 16-bit value.
        // The slot is only looked up when it isn't negative.
        if (slot >= 0 && lib->GetPack(package)->m_slots[slot].m_id != static_cast<uint16_t>(id))
          Fail("GetObjIndex(%d) gave slot %d of id %d", id, slot, lib->GetPack(package)->m_slots[slot].m_id);
        if (!known && slot != -1) Fail("package %d: a slot from no table", package);
        lib->GetObjAnim(static_cast<unsigned short>(id), package);
        // Indices run from -2 to 40, beyond both ends of the five-object seed table.
        lib->GetObjAnimIndex(in.Range(-2, 40), package);
        break;
      }
      case kLoad: {
        const int result = lib->LoadObject(static_cast<unsigned short>(Id(in, *lib, package)), package);
        // The accepted codes differ between the two loaders: -100 is allowed for a load by id, -1
        // for a load by index.
        if (result != 0 && result != -3 && result != -100) Fail("LoadObject gave %d", result);
        break;
      }
      case kLoadIndex: {
        const int result = lib->LoadObjectIndex(in.Range(-2, 40), package);
        if (result != 0 && result != -1 && result != -3) Fail("LoadObjectIndex gave %d", result);
        break;
      }
      case kFlags: {
        const int id = Id(in, *lib, package);
        lib->SetObjFlags(static_cast<unsigned short>(id), in.U8(), package);
        lib->GetObjFlags(static_cast<unsigned short>(id), in.U8(), package);
        break;
      }
      case kCleanAni: lib->CleanAni(static_cast<unsigned short>(Id(in, *lib, package)), package); break;
      case kCleanAniIndex: lib->CleanAniIndex(in.Range(-2, 40), package); break;
      case kClean: lib->Clean(); break;
      case kRegister:
        // The same archive is registered a second time, so both packages hold the same ids in
        // separate tables. Once there are two, this step does nothing.
        if (packages < 2 && mgr->Package_Register(name) == 0) {
          ++packages;
          if (lib->GetPackCount() != packages) Fail("%d packages but %d tables", packages, lib->GetPackCount());
        }
        break;
    }
  }
  // The global is cleared at once, since it would otherwise point at a deleted library while
  // FreeAllData runs.
  delete lib;
  g_pObjLib = nullptr;
  mgr->FreeAllData();
  // This flag outlives the run, so it is reset for the next input.
  mErrorOnSDCard = 0;
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  // Apart from the empty item these are cut short or carry an odd code: 7, 7 reads as 7 + 256 * 7
  // = 1799. Id 40000 no longer fits a signed 16-bit value.
  std::vector<content::ObjectTableEntry> table;
  table.push_back({300, content::EmptyObjectItem()});
  table.push_back({600, {97, 0, 1, 0, 2, 0, 3, 0}});
  table.push_back({900, {95, 0}});
  table.push_back({30800, {98, 0, 9, 9}});
  table.push_back({40000, {7, 7}});
  const std::vector<uint8_t> lib5 = content::WriteObjectTable(table);
  out.push_back({"five_objects", kvfuzz::MakeInput(lib5, {1, kLoad, 0, 1, kLoad, 1, 1, kLoadIndex, 4, 1, kFlags, 1, 2,
                                                           5, 1, 1, kLookup, 1, 0, 7, 1, kCleanAni, 1, 3, 1,
                                                           kRegister, 2, kLoad, 1, 1, kClean})});
  out.push_back({"empty_table", kvfuzz::MakeInput(content::WriteObjectTable({}), {1, kLookup, 0, 5, 0, 1, kLoad})});
}

KV_FUZZ_TARGET("objects_library", FuzzOne, Seeds);

}  // namespace
