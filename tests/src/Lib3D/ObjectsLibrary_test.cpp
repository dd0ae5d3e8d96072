// The objects library over lib 5 tables made by the content writer, with a factory that
// records what it is handed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "content/ByteWriter.h"
#include "content/ObjectTable.h"
#include "content/PackageArchive.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

// A model that only remembers its first byte.
class FakeModel : public CAniObj {
 public:
  // The tag lets a test tell which item's bytes a slot's model was made from.
  explicit FakeModel(int tag) : tag(tag) {}
  int Load(LZMAFile*, unsigned short*, unsigned short, short*, short, short*, short, bool, int,
           unsigned short) override {
    return 0;
  }
  int GetFrmCount(int) override { return 1; }
  float* GetBoundingCenter() override { return c; }
  float GetBoundingRadius() override { return 0; }
  int GetMeshGroupCount(int) override { return 0; }
  int GetMeshGroupShader(int, int) override { return 0; }
  int GetMeshGroupVerts(int, int) override { return 0; }
  int GetMeshGroupFaces(int, int) override { return 0; }
  int tag;
  float c[3] = {};
};

// Each factory call adds one element to both vectors, so equal positions describe the same call. A
// call with no bytes records -1 as its first byte.
struct FactoryLog {
  std::vector<int> sizes;
  std::vector<int> firstBytes;
  bool fail = false;
};
// The factory is a plain function and cannot carry state, so its log is global. SetUp replaces it,
// which also switches fail off again.
FactoryLog g_factory;

// Reads the whole item it is handed, as a model loader would.
CAniObj* RecordingFactory(LZMAFile* f, unsigned short*, unsigned short, short*, short, short*, short, bool, int size,
                          unsigned short) {
  // Recorded before the failure check, so failed attempts count as calls too.
  g_factory.sizes.push_back(size);
  // A negative size becomes 0 here; cast directly to size_t it would ask for an enormous buffer.
  std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
  if (!bytes.empty()) f->read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  g_factory.firstBytes.push_back(bytes.empty() ? -1 : bytes[0]);
  if (g_factory.fail) return nullptr;
  return new FakeModel(bytes.empty() ? -1 : bytes[0]);
}

std::vector<uint8_t> Item(uint8_t tag, size_t size) {
  std::vector<uint8_t> b(size, 0xEE);
  // An item of size 0 has no room for a tag and stays empty.
  if (size) b[0] = tag;
  return b;
}

// A package whose lib 5 holds the given bytes (lib 7 after it, to catch reads past it).
std::vector<uint8_t> PackageWithLib5(const std::vector<uint8_t>& lib5) {
  std::vector<content::ArchiveLib> libs(16);
  libs[5].data = lib5;
  libs[6].data = std::vector<uint8_t>(64, 0x66);
  return content::WriteArchive(libs);
}

class ObjectsLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_factory = FactoryLog{};
    m_lib = std::make_unique<ObjectsLibrary>();
    // The global is set before any test registers a package, and the recording factory is in place
    // before any test loads an object.
    g_pObjLib = m_lib.get();
    m_lib->SetFactory(&RecordingFactory);
  }
  void TearDown() override {
    // The packages go while the library still exists, and the global is cleared before the library
    // is destroyed, so it never points at a dead object.
    Mgr()->FreeAllData();
    g_pObjLib = nullptr;
    m_lib.reset();
  }
  static GamePackageMgr* Mgr() { return CSingleton<GamePackageMgr>::GetInstance(); }
  // Registers the next package with this lib 5; its index.
  int Register(const std::vector<uint8_t>& lib5) {
    kvtest::ServeGeneralPackage(m_assets, PackageWithLib5(lib5));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns an int.
    EXPECT_EQ(Mgr()->Package_Register("package_general.bar_001.cnk"), 0);
    // A new package is appended to the list, so its index is the count less one.
    return Mgr()->GetPackageCount() - 1;
  }
  static std::vector<uint8_t> Table(const std::vector<content::ObjectTableEntry>& e) {
    std::string error;
    std::vector<uint8_t> t = content::WriteObjectTable(e, &error);
    EXPECT_FALSE(t.empty()) << error;
    return t;
  }

  kvtest::MemoryAssets m_assets;
  std::unique_ptr<ObjectsLibrary> m_lib;
};

TEST_F(ObjectsLibraryTest, ATableOfOneEntryHasNoSlots) {
  // The stored index ends with a closing entry that only marks where the last item ends. A table
  // without objects is that entry alone, which makes zero slots.
  const int p = Register(Table({}));
  ASSERT_EQ(m_lib->GetPackCount(), 1);
  EXPECT_EQ(m_lib->GetPack(p)->m_count, 0);
  EXPECT_EQ(m_lib->GetObjIndex(0, p), -1);
  // The two ways of loading fail with different codes: an id that is not in the table is
  // ERR_ABSENT, a slot number out of range is ERR_SLOT. Neither gets as far as the factory.
  EXPECT_EQ(m_lib->LoadObject(0, p), ObjectsLibrary::ERR_ABSENT);
  EXPECT_EQ(m_lib->LoadObjectIndex(0, p), ObjectsLibrary::ERR_SLOT);
  EXPECT_TRUE(g_factory.sizes.empty());
}

TEST_F(ObjectsLibraryTest, EachItemLoadsWithTheSizeUpToTheNextEntry) {
  // The entries are given in descending order, but slots follow ascending ids: id 10 is slot 0 and
  // id 30 is slot 1. Each size must still go with its own id, 150 with 30 and 100 with 10.
  const int p = Register(Table({{30, Item('b', 150)}, {10, Item('a', 100)}}));
  ASSERT_EQ(m_lib->GetPack(p)->m_count, 2);
  EXPECT_EQ(m_lib->GetObjIndex(10, p), 0);
  EXPECT_EQ(m_lib->GetObjIndex(30, p), 1);
  EXPECT_EQ(m_lib->GetObjIndex(20, p), -1);
  EXPECT_EQ(m_lib->GetObjAnim(30, p), nullptr);  // in the table, not loaded
  EXPECT_EQ(m_lib->GetObjAnimIndex(-1, p), nullptr);
  EXPECT_EQ(m_lib->GetObjAnimIndex(2, p), nullptr);

  EXPECT_EQ(m_lib->LoadObject(30, p), 0);
  EXPECT_EQ(m_lib->LoadObject(10, p), 0);
  EXPECT_EQ(g_factory.sizes, (std::vector<int>{150, 100}));
  EXPECT_EQ(g_factory.firstBytes, (std::vector<int>{'b', 'a'}));
  // The cast is sound because RecordingFactory makes nothing but FakeModel objects.
  auto* model = static_cast<FakeModel*>(m_lib->GetObjAnim(30, p));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->tag, 'b');
  // Loaded: asked again, nothing is read.
  EXPECT_EQ(m_lib->LoadObject(30, p), 0);
  // Slot 1 is id 30, so loading by slot finds the same model that was loaded by id.
  EXPECT_EQ(m_lib->LoadObjectIndex(1, p), 0);
  EXPECT_EQ(g_factory.sizes.size(), 2u);
  EXPECT_EQ(m_lib->GetObjAnimIndex(1, p), model);
}

TEST_F(ObjectsLibraryTest, IdsAreSearchedAsUnsignedSixteenBitValues) {
  // In unsigned order the slots are 5, 300, 40000, 65535. Read as signed 16-bit numbers, 40000
  // would be -25536 and 65535 would be -1, both below 5, and a search relying on the order would
  // miss them.
  const int p = Register(Table({{5, Item(1, 2)}, {40000, Item(2, 2)}, {65535, Item(3, 2)}, {300, Item(4, 2)}}));
  EXPECT_EQ(m_lib->GetObjIndex(5, p), 0);
  EXPECT_EQ(m_lib->GetObjIndex(300, p), 1);
  EXPECT_EQ(m_lib->GetObjIndex(40000, p), 2);
  EXPECT_EQ(m_lib->GetObjIndex(-1, p), 3);  // -1 as 16 bits is 65535
  EXPECT_EQ(m_lib->GetObjIndex(65535, p), 3);
}

TEST_F(ObjectsLibraryTest, AFailedLoadLeavesTheSlotEmptyAndCanBeTriedAgain) {
  const int p = Register(Table({{7, Item('m', 4)}}));
  g_factory.fail = true;
  EXPECT_EQ(m_lib->LoadObject(7, p), ObjectsLibrary::ERR_FACTORY);
  EXPECT_EQ(m_lib->GetObjAnim(7, p), nullptr);
  g_factory.fail = false;
  EXPECT_EQ(m_lib->LoadObject(7, p), 0);
  // A failure is not remembered: the second request reaches the factory again, which makes two
  // calls for one object.
  EXPECT_EQ(g_factory.sizes.size(), 2u);
}

TEST_F(ObjectsLibraryTest, CleanEmptiesEverySlotAndFlagOfEveryPackage) {
  const int p0 = Register(Table({{1, Item(1, 3)}, {2, Item(2, 3)}}));
  const int p1 = Register(Table({{9, Item(9, 3)}}));
  ASSERT_EQ(p1, 1);
  for (auto [id, p] : {std::pair{1, p0}, {2, p0}, {9, p1}}) {
    ASSERT_EQ(m_lib->LoadObject(static_cast<unsigned short>(id), p), 0);
    EXPECT_EQ(m_lib->SetObjFlags(static_cast<unsigned short>(id), 0x5, p), 0);
  }
  // Id 3 is in neither table. Setting its flags fails with -1, while reading them below gives a
  // plain 0.
  EXPECT_EQ(m_lib->SetObjFlags(3, 1, p0), -1);
  // Flags are added to those already set: 0x5 with 0x2 gives 0x7, and the mask 0x6 then reads 0x6.
  // Had the call replaced them, the read would give 0x2.
  EXPECT_EQ(m_lib->SetObjFlags(9, 0x2, p1), 0);
  EXPECT_EQ(m_lib->GetObjFlags(9, 0x6, p1), 0x6);
  EXPECT_EQ(m_lib->GetObjFlags(3, 0xFF, p0), 0);
  // Clean drops the objects and flags but keeps the tables, so the slots can still be walked and
  // loaded again.
  m_lib->Clean();
  for (int p : {p0, p1}) {
    const ObjectPack* pack = m_lib->GetPack(p);
    for (int i = 0; i < pack->m_count; ++i) {
      EXPECT_EQ(pack->m_slots[i].m_object, nullptr);
      EXPECT_EQ(pack->m_slots[i].m_flags, 0);
    }
  }
  // Loads again after a clean.
  EXPECT_EQ(m_lib->LoadObject(9, p1), 0);
  // Three loads before the clean and one after it.
  EXPECT_EQ(g_factory.sizes.size(), 4u);
}

TEST_F(ObjectsLibraryTest, ReleasingByIdOrSlot) {
  const int p = Register(Table({{1, Item(1, 3)}, {2, Item(2, 3)}}));
  ASSERT_EQ(m_lib->LoadObject(1, p), 0);
  ASSERT_EQ(m_lib->LoadObject(2, p), 0);
  kvtest::LogCapture log;
  // An unknown id must not fall back to some other slot, so both loaded objects are checked
  // afterwards.
  m_lib->CleanAni(77, p);
  EXPECT_EQ(log.Count("ASSERT", "CleanAni"), 1);
  EXPECT_NE(m_lib->GetObjAnim(1, p), nullptr);
  EXPECT_NE(m_lib->GetObjAnim(2, p), nullptr);
  m_lib->CleanAni(1, p);
  EXPECT_EQ(m_lib->GetObjAnim(1, p), nullptr);
  // Slot 1 belongs to id 2, the only object still loaded.
  m_lib->CleanAniIndex(1, p);
  EXPECT_EQ(m_lib->GetObjAnim(2, p), nullptr);
  m_lib->CleanAniIndex(5, p);  // outside: an assertion, nothing else
  // One assertion for id 77 and one for slot 5; the two valid releases add none.
  EXPECT_EQ(log.Count("ASSERT"), 2);
}

TEST_F(ObjectsLibraryTest, APackageIndexOutsideTheListAnswersNothing) {
  Register(Table({{1, Item(1, 3)}}));
  kvtest::LogCapture log;
  // Only package 0 exists, so 1 is the first index past the end.
  for (int p : {-1, 1, 1000}) {
    EXPECT_EQ(m_lib->GetObjIndex(1, p), -1);
    EXPECT_EQ(m_lib->GetObjAnim(1, p), nullptr);
    EXPECT_EQ(m_lib->GetObjAnimIndex(0, p), nullptr);
    EXPECT_EQ(m_lib->LoadObjectIndex(0, p), ObjectsLibrary::ERR_SLOT);
    EXPECT_EQ(m_lib->LoadObject(1, p), ObjectsLibrary::ERR_ABSENT);
    EXPECT_EQ(m_lib->SetObjFlags(1, 1, p), -1);
    m_lib->CleanAni(1, p);
  }
  // Seven calls for each of three indices, each asserting at least once. The bound is a minimum
  // because one call may assert more than once.
  EXPECT_GE(log.Count("ASSERT"), 3 * 7);
  EXPECT_TRUE(g_factory.sizes.empty());
}

// Index entries as they are stored: (offset from the end of the index, id).
std::vector<uint8_t> RawTable(int count, const std::vector<std::pair<uint32_t, uint16_t>>& entries,
                              size_t dataBytes) {
  // The count is written as given, whatever the number of entries, so a table can announce more or
  // fewer than it holds. Each entry takes 6 bytes after the 2-byte count.
  content::ByteWriter w;
  w.i16(static_cast<int16_t>(count));
  for (auto [offset, id] : entries) {
    w.u32(offset);
    w.u16(id);
  }
  w.zeros(dataBytes);
  return w.data();
}

// Each case breaks one rule of the index. With count 40 the entries alone would need 240 bytes,
// but the lib has 18 in all. The repeated id 7 shows that ids must rise strictly, not merely never
// fall.
TEST_F(ObjectsLibraryTest, AnUnsoundIndexRegistersAnEmptyTableInItsPlace) {
  struct Case {
    const char* what;
    std::vector<uint8_t> lib5;
  } cases[] = {
      {"count 0", RawTable(0, {}, 8)},
      {"negative count", RawTable(-3, {{0, 1}}, 8)},
      {"count past the lib", RawTable(40, {{0, 1}, {4, 2}}, 4)},
      {"offsets going back", RawTable(3, {{0, 1}, {8, 2}, {4, 0}}, 8)},
      {"offset past the lib", RawTable(3, {{0, 1}, {4, 2}, {500, 0}}, 8)},
      {"ids not ascending", RawTable(3, {{0, 7}, {4, 7}, {8, 0}}, 8)},
      {"no lib 5", {}},
  };
  for (const Case& c : cases) {
    // Both lists are emptied before each case, so the case's package is the only one and a single
    // table is expected.
    Mgr()->FreeAllData();
    m_lib->FreeAllData();
    kvtest::LogCapture log;
    const int p = Register(c.lib5);
    ASSERT_EQ(m_lib->GetPackCount(), 1) << c.what;
    EXPECT_EQ(m_lib->GetPack(p)->m_count, 0) << c.what;
    EXPECT_GE(log.Count("ObjectsLibrary") + log.Count("ASSERT", "Package_Register"), 1) << c.what;
    EXPECT_EQ(m_lib->LoadObject(1, p), ObjectsLibrary::ERR_ABSENT) << c.what;
  }
  // Tables stay found by package index after an unsound one.
  const int next = Register(Table({{4, Item(4, 2)}}));
  // The last unsound table still holds place 0. If it had been left out, this package's table
  // would sit at 0 and a lookup with package index 1 would miss it.
  EXPECT_EQ(next, 1);
  EXPECT_EQ(m_lib->GetObjIndex(4, next), 0);
}

TEST_F(ObjectsLibraryTest, TheRealFactoryGivesNothingForEmptySlots) {
  // Null takes the recording factory out, so the library's own one handles these items.
  m_lib->SetFactory(nullptr);
  const int p = Register(Table({{300, content::EmptyObjectItem()}, {301, {97, 0}}, {302, {1, 2, 3}}}));
  EXPECT_EQ(m_lib->LoadObject(300, p), ObjectsLibrary::ERR_FACTORY);
  EXPECT_EQ(m_lib->LoadObject(301, p), ObjectsLibrary::ERR_FACTORY);
  EXPECT_EQ(m_lib->LoadObject(302, p), ObjectsLibrary::ERR_FACTORY);
}

TEST_F(ObjectsLibraryTest, TheLibraryIsTheThirdRegistrar) {
  EXPECT_EQ(Mgr()->GetRegistrar(GamePackageMgr::REG_OBJECTS), &ObjectsLibrary::RegisterPackageWithLibrary);
  Register(Table({{1, Item(1, 2)}}));
  EXPECT_EQ(m_lib->GetPackCount(), 1);
  // Registering package 0 a second time must not add another table, or the tables after it would
  // no longer line up with the package indices.
  m_lib->Package_Register(0);  // registered already: kept
  EXPECT_EQ(m_lib->GetPackCount(), 1);
}

}  // namespace
