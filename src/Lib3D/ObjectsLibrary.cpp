/*
 * Finds, loads and releases models by package and id. Registering a package reads the index of its
 * lib 5 into a table of ids and offsets, and no model is built then. LoadObject searches the table
 * for the id, seeks to the item and has the factory build it; GetObjAnim returns what is already
 * loaded and never loads. A package's position in m_packs is its index, so tables are added and
 * removed at the end only and a failed package still takes a place. The library owns the models,
 * and pointers handed out die with Clean, CleanAni or the removal of the table.
 */
#include "Lib3D/ObjectsLibrary.h"

#include <android/log.h>

#include <new>

#include "Assert.h"
#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"

ObjectsLibrary* g_pObjLib = nullptr;

namespace {

const char* const kTag = "ObjectsLibrary";
constexpr int kEntrySize = 6;

// Null for an index the manager does not hold, so callers test the result instead of the range.
CGamePackage* PackageAt(int package) {
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  if (package < 0 || package >= mgr->GetPackageCount()) return nullptr;
  return mgr->GetPackage(package);
}

// Reads the index of lib 5 into the new table; false (logged) when it is not sound.
bool ReadIndex(LZMAFile* file, int64_t libSize, int package, ObjectPack*& out) {
  const int n = file->readShort();
  if (file->shortRead() || n < 1) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: object table of %d entries", package, n);
    return false;
  }
  // The 2-byte count and the 6-byte entries come before the items: with n = 3 the items start at
  // byte 20, and a stored offset of 0 means byte 20 of the lib.
  const int64_t dataStart = 2 + static_cast<int64_t>(kEntrySize) * n;
  if (dataStart > libSize) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: object index runs past lib 5", package);
    return false;
  }
  // The constructor leaves m_count at 0 when the slots cannot be allocated, which the next test
  // catches. With n = 1 no slots are wanted, and an empty table passes.
  ObjectPack* pack = new (std::nothrow) ObjectPack(n - 1);
  if (!pack || pack->m_count != n - 1) {
    delete pack;
    return false;
  }
  int64_t lastOffset = dataStart;
  for (int i = 0; i < n; ++i) {
    // Going through uint32_t keeps offsets of 2^31 and above positive, and the 64-bit sum cannot
    // wrap before it is compared with libSize.
    const int64_t offset = static_cast<uint32_t>(file->readInt()) + dataStart;
    // Read for the closing entry too, where it is ignored.
    const uint16_t id = static_cast<uint16_t>(file->readShort());
    // Every item's size comes from the next offset: they must not go back or leave the lib.
    if (offset < lastOffset || offset > libSize) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: object offset %d out of order or past lib 5",
                          package, i);
      delete pack;
      return false;
    }
    lastOffset = offset;
    if (i == n - 1) {
      pack->m_endOffset = static_cast<uint32_t>(offset);
      break;
    }
    // Equal ids are refused as well as falling ones, because the binary search in GetObjIndex
    // needs a strict order.
    if (i > 0 && id <= pack->m_slots[i - 1].m_id) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: object ids do not ascend at entry %d", package, i);
      delete pack;
      return false;
    }
    pack->m_slots[i].m_id = id;
    pack->m_slots[i].m_dataOffset = static_cast<uint32_t>(offset);
  }
  if (file->shortRead()) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: object index cut short", package);
    delete pack;
    return false;
  }
  out = pack;
  return true;
}

}  // namespace

CObjectInfo::~CObjectInfo() { delete m_object; }

// m_count becomes non-zero only once the slots exist, so loops bounded by it never reach a null
// array.
ObjectPack::ObjectPack(int count) : m_count(0), m_slots(nullptr), m_endOffset(0) {
  if (count <= 0) return;
  m_slots = new (std::nothrow) CObjectInfo[count];
  if (m_slots) m_count = count;
}

ObjectPack::~ObjectPack() { delete[] m_slots; }

// ---------------------------------------------------------------------------------------

ObjectsLibrary::ObjectsLibrary() : m_factory(&CAniObj::LoadObj) {
  // The registrar is a static function that reaches the library through g_pObjLib, so a package
  // announced while that pointer is null is not registered here.
  CSingleton<GamePackageMgr>::GetInstance()->SetRegistrar(GamePackageMgr::REG_OBJECTS, &RegisterPackageWithLibrary);
}

ObjectsLibrary::~ObjectsLibrary() { FreeAllData(); }

void ObjectsLibrary::RegisterPackageWithLibrary(int package) {
  if (g_pObjLib) g_pObjLib->Package_Register(package);
}

void ObjectsLibrary::SetFactory(Factory f) { m_factory = f ? f : &CAniObj::LoadObj; }

ObjectPack* ObjectsLibrary::GetPack(int package) {
  if (package < 0 || package >= GetPackCount()) {
    GAME_ASSERT(!"package index outside the objects library");
    return nullptr;
  }
  return m_packs[package];
}

// Does nothing for an index that already has a table. Otherwise the gap is filled first: with one
// table present, registering package 3 adds empty tables at 1 and 2 and then its own at 3.
void ObjectsLibrary::Package_Register(int package) {
  if (package < 0) {
    GAME_ASSERT(!"Package_Register: negative package index");
    return;
  }
  if (package < GetPackCount()) return;
  // Tables are found by package index: a package that registered nothing keeps its place.
  while (GetPackCount() < package) m_packs.push_back(new (std::nothrow) ObjectPack(0));

  CGamePackage* pkg = PackageAt(package);
  const int64_t libSize = pkg ? pkg->GetMainPackage().GetLibSize(kObjectsLib) : 0;
  // A lib under 2 bytes cannot even hold the count, so it is not opened.
  LZMAFile* file = pkg && libSize >= 2 ? pkg->GetLZMAFile(kObjectsLib) : nullptr;
  ObjectPack* pack = nullptr;
  if (!file) {
    AssertFailed(__FILE__, "Package_Register", 100);
  } else if (!ReadIndex(file, libSize, package, pack)) {
    pack = nullptr;
  }
  // Closed whether or not the index was accepted, so that each successful GetLZMAFile has its
  // CloseLZMA.
  if (pkg && file) pkg->CloseLZMA(kObjectsLib);
  if (!pack) pack = new (std::nothrow) ObjectPack(0);
  // Pushed even when empty, to keep later packages at their own index. It may be null if the empty
  // table could not be allocated either, hence the null tests on tables elsewhere.
  m_packs.push_back(pack);
}

void ObjectsLibrary::Package_UnRegister(int package) {
  if (package < 0 || package != GetPackCount() - 1) {
    GAME_ASSERT(package >= 0 && package == GetPackCount() - 1);
    return;
  }
  delete m_packs.back();
  m_packs.pop_back();
}

void ObjectsLibrary::FreeAllData() {
  while (!m_packs.empty()) Package_UnRegister(GetPackCount() - 1);
}

// Binary search over the ascending ids. For 30 among 10, 20, 30, 40 the first middle is slot 1
// (20), so low becomes 2 and slot 2 matches. The id is cut to 16 bits first, so -1 looks for
// 65535.
int ObjectsLibrary::GetObjIndex(int id, int package) {
  const ObjectPack* pack = GetPack(package);
  if (!pack) return -1;
  const uint16_t wanted = static_cast<uint16_t>(id);
  int low = 0, high = pack->m_count - 1;
  while (low <= high) {
    const int mid = (low + high) >> 1;
    const uint16_t at = pack->m_slots[mid].m_id;
    if (at < wanted)
      low = mid + 1;
    else if (at == wanted)
      return mid;
    else
      high = mid - 1;
  }
  return -1;
}

CAniObj* ObjectsLibrary::GetObjAnim(unsigned short id, int package) {
  return GetObjAnimIndex(GetObjIndex(id, package), package);
}

CAniObj* ObjectsLibrary::GetObjAnimIndex(int slot, int package) {
  const ObjectPack* pack = GetPack(package);
  if (!pack || slot < 0 || slot >= pack->m_count) return nullptr;
  return pack->m_slots[slot].m_object;
}

int ObjectsLibrary::LoadObject(unsigned short id, int package) {
  const int slot = GetObjIndex(id, package);
  return slot < 0 ? ERR_ABSENT : LoadObjectIndex(slot, package);
}

// A loaded slot returns at once, so repeated calls share one model. After a failure the slot stays
// null and the next call tries again.
int ObjectsLibrary::LoadObjectIndex(int slot, int package) {
  ObjectPack* pack = GetPack(package);
  if (!pack || slot < 0 || slot >= pack->m_count) return ERR_SLOT;
  CObjectInfo& info = pack->m_slots[slot];
  if (info.m_object) return 0;

  CGamePackage* pkg = PackageAt(package);
  LZMAFile* file = pkg ? pkg->GetLZMAFile(kObjectsLib) : nullptr;
  if (!file) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d: lib 5 cannot be read", package);
    return ERR_FACTORY;
  }
  pkg->SetActiveLib(kObjectsLib);
  // m_dataOffset counts from the start of lib 5, so the lib's own offset goes along as the second
  // argument.
  file->fseek(info.m_dataOffset, static_cast<uint32_t>(pkg->GetLibOffset(kObjectsLib)));
  // An item ends where the next begins: slots at 20 and 50 with m_endOffset 90 give sizes of 30
  // and 40.
  const uint32_t end = slot + 1 < pack->m_count ? pack->m_slots[slot + 1].m_dataOffset : pack->m_endOffset;
  const int size = static_cast<int>(end - info.m_dataOffset);
  CAniObj* obj = m_factory(file, nullptr, 0, nullptr, 0, nullptr, 0, false, size,
                                  static_cast<unsigned short>(package));
  // Comes before the test of obj so that a failed build closes the lib too.
  pkg->CloseLZMA(kObjectsLib);
  if (!obj) return ERR_FACTORY;
  info.m_object = obj;
  return 0;
}

void ObjectsLibrary::CleanAni(unsigned short id, int package) {
  const int slot = GetObjIndex(id, package);
  if (slot < 0) {
    AssertFailed(__FILE__, "CleanAni", 275);
    return;
  }
  CleanAniIndex(slot, package);
}

// Only the model goes. The id and offset remain, so the slot can be loaded again, and its flags
// are kept, unlike in Clean.
void ObjectsLibrary::CleanAniIndex(int slot, int package) {
  ObjectPack* pack = GetPack(package);
  if (!pack || slot < 0 || slot >= pack->m_count) {
    GAME_ASSERT(!"CleanAniIndex: slot outside the table");
    return;
  }
  delete pack->m_slots[slot].m_object;
  pack->m_slots[slot].m_object = nullptr;
}

void ObjectsLibrary::Clean() {
  for (ObjectPack* pack : m_packs) {
    if (!pack) continue;
    for (int i = pack->m_count - 1; i >= 0; --i) {
      CObjectInfo& info = pack->m_slots[i];
      delete info.m_object;
      info.m_object = nullptr;
      info.m_flags = 0;
    }
  }
}

// Adds bits to those already set. m_packs can be indexed directly, since GetObjIndex gives a slot
// only for a package that has a table.
int ObjectsLibrary::SetObjFlags(unsigned short id, unsigned char flags, int package) {
  const int slot = GetObjIndex(id, package);
  if (slot < 0) return -1;
  m_packs[package]->m_slots[slot].m_flags |= flags;
  return 0;
}

// An absent id gives 0, the same as an id with none of the masked bits set.
int ObjectsLibrary::GetObjFlags(unsigned short id, unsigned char mask, int package) {
  const int slot = GetObjIndex(id, package);
  if (slot < 0) return 0;
  return m_packs[package]->m_slots[slot].m_flags & mask;
}
