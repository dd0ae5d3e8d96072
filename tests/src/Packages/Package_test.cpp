/*
 * Checks the archive readers against archives built in memory: the plain CPackage, CGamePackage
 * over the chunked general package with its nested textures and strings archives, and the
 * FileHeader offset table. Expected positions are computed from the layout (a two-byte count, the
 * index entries, then the data back to back), and each lib begins with a tag naming its number, so
 * a seek to the wrong place shows in the first four bytes read. MemoryAssets serves the bytes and
 * counts chunk fetches, which lets tests tell a seek from a reload. Binding comes first in each
 * flow, then handles are requested, read and closed.
 */
#include "Packages/Package.h"

#include <gtest/gtest.h>

#include <cstring>

#include "IO/File_CNT.h"
#include "PackageFixtures.h"
#include "content/OffsetTable.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

using pkgtest::GeneralFixture;
using pkgtest::kMiB;

namespace {

// The position in sizes becomes the lib number in the tag. Sizes must be at least 4, because the
// tag is written whole whatever the size asked for.
std::vector<content::ArchiveLib> LibsOfSizes(std::vector<uint32_t> sizes) {
  std::vector<content::ArchiveLib> libs;
  for (size_t i = 0; i < sizes.size(); ++i) libs.push_back({pkgtest::TaggedLib(static_cast<int>(i), sizes[i]), 0});
  return libs;
}

// 16 libs of 100, 150, 200, ... bytes: offsets 0, 100, 250, ...
std::vector<content::ArchiveLib> SixteenLibs() {
  std::vector<uint32_t> sizes;
  for (uint32_t i = 0; i < 16; ++i) sizes.push_back(100 + 50 * i);
  return LibsOfSizes(sizes);
}

// Reads from the handle's current position and moves it on by 4 bytes, so a test that wants the
// tag must call this before any other read.
uint32_t TagAt(LZMAFile* file) { return static_cast<uint32_t>(file->readInt()); }

}  // namespace

// The index holds 16 libs and a closing entry, so the data starts at 2 + 17 * 4 = 70. Lib 1
// follows lib 0's 100 bytes at 170, and its size is the difference between entries 2 and 1: 250 -
// 100 = 150.
TEST(CPackage, NarrowIndexPositions) {
  kvtest::MemoryAssets assets;
  assets.Add("pkg.bar", content::WriteArchive(SixteenLibs()));
  CPackage package;
  ASSERT_EQ(package.Bind("pkg.bar"), 0);
  EXPECT_EQ(package.GetCount(), 17);
  EXPECT_EQ(package.GetLibOffset(0), 70);
  EXPECT_EQ(package.GetLibOffset(1), 170);
  EXPECT_EQ(package.GetLibSize(1), 150);
  EXPECT_EQ(package.GetLibOffset(16), 70 + 100 * 16 + 50 * 120);  // the end of lib 15
  // Seeking moves the shared reader to the lib's data.
  EXPECT_EQ(package.FSeekLibData(4), package.GetLibOffset(4));
  uint32_t tag = 0;
  package.GetFile()->Read(&tag, 4);
  EXPECT_EQ(tag, 0x4C1B0004u);
}

// An archive may sit anywhere inside a larger file. The package takes the reader's position at the
// time of Bind as its table base and reports absolute file positions from there.
TEST(CPackage, IndexCountedFromWhereTheReaderStands) {
  kvtest::MemoryAssets assets;
  struct Case {
    const char* what;
    uint32_t prefix;
    content::ArchiveOptions options;
    // Bytes per index entry: 4 for a narrow index, 6 for a wide one. Three libs and the closing
    // entry make four entries, so the narrow case has its data at 40 + 2 + 16 = 58 and the wide
    // case at 0 + 2 + 24 = 26.
    uint32_t entrySize;
  } cases[] = {{"narrow after 40 bytes", 40, {}, 4},
               {"wide", 0, {true, 0, true, 0}, 6},
               {"first offset 16", 12, {false, 16, true, 0}, 4}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.prefix, 0xEE);
    std::vector<uint8_t> archive = content::WriteArchive(LibsOfSizes({30, 40, 50}), c.options);
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    assets.Add("nested.bar", bytes);
    IFileReadI* file = IFileReadI::Open("nested.bar", false);
    ASSERT_NE(file, nullptr);
    // Bind counts from this position, so the seek has to come before it; the 0xEE filler would
    // otherwise be taken for the count.
    file->FSeek(c.prefix, 0);
    CPackage package;
    ASSERT_EQ(package.Bind(file, c.options.wide), 0) << c.what;
    EXPECT_EQ(package.GetTableBase(), c.prefix) << c.what;
    const int32_t dataStart = static_cast<int32_t>(c.prefix + 2 + 4 * c.entrySize);
    // Stored offsets count relative to the first one. With a first offset of 16 the data still
    // starts at 12 + 2 + 16 = 30, not at 46.
    EXPECT_EQ(package.GetLibOffset(0), dataStart) << c.what;
    EXPECT_EQ(package.GetLibOffset(2), dataStart + 70) << c.what;
    EXPECT_EQ(package.GetLibSize(2), 50) << c.what;
    package.UnBindPackageFile();
    // The reader was opened here and handed to Bind, so it is closed here, once the package has
    // let go of it.
    IFileReadI::Close(file);
  }
}

// Bad requests give a neutral value (0, -1 or null) and log an assertion. Being unbound and being
// out of range are told apart by the assertion's number: 103 against 102 for sizes, 113 against
// 112 for offsets.
TEST(CPackage, EntriesOutsideTheIndexAreRefused) {
  kvtest::LogCapture log;
  kvtest::MemoryAssets assets;
  assets.Add("pkg.bar", content::WriteArchive(SixteenLibs()));
  CPackage unbound;
  EXPECT_EQ(unbound.GetLibSize(0), 0);
  EXPECT_EQ(unbound.GetLibOffset(0), -1);
  EXPECT_EQ(unbound.FSeekLibData(0), -1);
  EXPECT_EQ(log.Count("ASSERT", "src/Packages/Package: GetLibSize: 103"), 1);
  // One hit although FSeekLibData was also called on the unbound package: its failure is not
  // reported through GetLibOffset's assertion.
  EXPECT_EQ(log.Count("ASSERT", "src/Packages/Package: GetLibOffset: 113"), 1);
  CPackage package;
  ASSERT_EQ(package.Bind("pkg.bar"), 0);
  log.Clear();
  EXPECT_EQ(package.GetLibSize(16), 0);  // the last entry has no following offset
  EXPECT_EQ(package.GetLibSize(-1), 0);
  // Entry 16 still has an offset, the end of lib 15, so 17 is the first index refused here, one
  // later than for sizes.
  EXPECT_EQ(package.GetLibOffset(17), -1);
  EXPECT_EQ(package.FSeekLibData(17), -1);
  EXPECT_EQ(package.InitCompressedFile(17), 0);
  EXPECT_EQ(package.GetCompressedFile(-3), nullptr);
  package.FreeCompressedFile(40);
  EXPECT_EQ(log.Count("ASSERT", "GetLibSize: 102"), 2);
  EXPECT_EQ(log.Count("ASSERT", "GetLibOffset: 112"), 1);
  EXPECT_EQ(log.Count("ASSERT", "FSeekLibData: 135"), 1);
}

// A second InitCompressedFile for the same lib succeeds and keeps the existing handle, so pointers
// already given out stay valid until FreeCompressedFile. The handles read through the package's
// own reader and do not open one each.
TEST(CPackage, HandlesAreMadeOnceAndShareTheReader) {
  kvtest::MemoryAssets assets;
  assets.Add("pkg.bar", content::WriteArchive(SixteenLibs()));
  CPackage package;
  ASSERT_EQ(package.Bind("pkg.bar"), 0);
  EXPECT_EQ(package.InitCompressedFile(3), 1);
  LZMAFile* handle = package.GetCompressedFile(3);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->GetFile(), package.GetFile());
  EXPECT_EQ(package.InitCompressedFile(3), 1);
  EXPECT_EQ(package.GetCompressedFile(3), handle);
  package.FreeCompressedFile(3);
  EXPECT_EQ(package.GetCompressedFile(3), nullptr);
  // Handles still present when the package goes are detached and deleted (no leak, no
  // second close of the reader).
  package.InitCompressedFile(5);
  package.InitCompressedFile(6);
}

// Each mutation of a sound archive must fail the bind with a logged error.
struct BadIndex {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing; each call
  // builds a fresh archive.
  std::vector<uint8_t> (*make)();
};

std::vector<uint8_t> SoundArchive() { return content::WriteArchive(SixteenLibs()); }

// Takes the bytes by value, so the caller's archive is unchanged. The value is stored in host byte
// order, and at + 4 must not pass the end of the vector.
std::vector<uint8_t> PatchI32(std::vector<uint8_t> b, size_t at, int32_t v) {
  memcpy(&b[at], &v, 4);
  return b;
}

// Entry k of the narrow index is at byte 2 + 4 * k, and the sound offsets run 0, 100, 250, 450 up
// to 7600. So 10 in entry 3 falls below entry 2's 250, 500 in entry 0 exceeds entry 1's 100, and
// 9000 in entry 16 passes the 7600 bytes of data.
const BadIndex kBadIndexes[] = {
    {"count cut short", [] { return std::vector<uint8_t>{0x11}; }},
    {"index cut short",
     [] {
       auto b = SoundArchive();
       // The count of 17 survives, but 20 bytes leave room for four whole entries and not the 68
       // bytes of index it promises.
       b.resize(20);
       return b;
     }},
    {"negative count",
     [] {
       auto b = SoundArchive();
       // Low byte first, FD FF is -3 as a signed 16-bit count.
       b[0] = 0xFD;
       b[1] = 0xFF;
       return b;
     }},
    {"zero count",
     [] {
       auto b = SoundArchive();
       b[0] = b[1] = 0;
       return b;
     }},
    {"offset past the end", [] { return PatchI32(SoundArchive(), 2 + 4 * 5, 0x7FFFFFF0); }},
    {"last offset past the end", [] { return PatchI32(SoundArchive(), 2 + 4 * 16, 9000); }},
    {"offsets out of order", [] { return PatchI32(SoundArchive(), 2 + 4 * 3, 10); }},
    {"offset before the first", [] { return PatchI32(SoundArchive(), 2, 500); }},
    {"count larger than the file",
     [] {
       auto b = SoundArchive();
       // The count becomes 0x7FFF = 32767, whose index alone would take 2 + 4 * 32767 = 131070
       // bytes, while the file has 7670.
       b[0] = 0xFF;
       b[1] = 0x7F;
       return b;
     }},
};

TEST(CPackage, BadIndexesFailTheBind) {
  kvtest::MemoryAssets assets;
  for (const BadIndex& bad : kBadIndexes) {
    kvtest::LogCapture log;
    assets.Add("bad.bar", bad.make());
    CPackage package;
    EXPECT_EQ(package.Bind("bad.bar"), -1) << bad.what;
    // A failed bind leaves the package as if it had never been bound, with no reader and no
    // entries, and logs one error rather than one per bad entry.
    EXPECT_EQ(package.GetFile(), nullptr) << bad.what;
    EXPECT_EQ(package.GetCount(), 0) << bad.what;
    EXPECT_EQ(log.Count("Package"), 1) << bad.what;
  }
  EXPECT_EQ(CPackage().Bind("no-such.bar"), -1);
}

// ---- CGamePackage over the chunked general package

class GeneralPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::ServeGeneralPackage(assets, fixture.archive);
    ASSERT_EQ(package.Bind("package_general.bar_001.cnk"), 0);
  }

  // Members are destroyed in reverse order, so the package goes first, while the assets it reads
  // from are still served.
  GeneralFixture fixture;
  kvtest::MemoryAssets assets;
  CGamePackage package;
};

// Compares positions, sizes and complete contents. Lib 3 begins at 70 + 16 + 17 + 18 = 121 and
// runs up to lib 8's neighbours near 2 MiB, so its read has to cross a chunk border without losing
// a byte.
TEST_F(GeneralPackage, EveryLibIsFoundWhereTheLayoutPutsIt) {
  EXPECT_STREQ(package.GetName(), "package_general.bar_001.cnk");
  EXPECT_EQ(package.GetMainPackage().GetCount(), 17);
  for (int lib = 0; lib < 16; ++lib) {
    EXPECT_EQ(package.GetLibOffset(lib), static_cast<int32_t>(fixture.libStart[lib])) << lib;
    EXPECT_EQ(package.GetMainPackage().GetLibSize(lib), static_cast<int32_t>(fixture.libSize[lib])) << lib;
    LZMAFile* file = package.GetLZMAFile(lib);
    ASSERT_NE(file, nullptr) << lib;
    EXPECT_EQ(file->ftell(), fixture.libStart[lib]) << lib;
    std::vector<uint8_t> want = fixture.LibBytes(lib);
    std::vector<uint8_t> got(want.size());
    EXPECT_EQ(file->read(got.data(), static_cast<uint32_t>(got.size())), want.size()) << lib;
    EXPECT_EQ(got, want) << lib;
    package.CloseLZMA(lib);
  }
  // Lib 3 spans chunks 1 and 2: read in order, each was fetched once.
  EXPECT_EQ(assets.Fetches(content::GeneralChunkName(1)), 1);
  EXPECT_EQ(assets.Fetches(content::GeneralChunkName(2)), 1);
}

// All libs share one reader, so using one moves it away from the others. SetActiveLib saves and
// restores the position per lib, while GetLZMAFile goes to the lib's start.
TEST_F(GeneralPackage, SwitchingLibsRestoresWhereEachLibsReadingStopped) {
  LZMAFile* objects = package.GetLZMAFile(5);
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(TagAt(objects), 0x4C1B0005u);
  const uint32_t stopped = objects->ftell();
  IFileReadI* shared = objects->GetFile();

  // Lib 8 takes the reader elsewhere ...
  LZMAFile* texture = package.GetTexturesLZMAFile(1);
  ASSERT_NE(texture, nullptr);
  char tex[4];
  texture->read(tex, 4);
  EXPECT_EQ(std::string(tex, 4), "TEX1");
  const uint32_t texStopped = texture->ftell();
  EXPECT_EQ(package.GetActiveLib(), 8);

  // ... and lib 5 comes back to where its reading stopped.
  package.SetActiveLib(5);
  EXPECT_EQ(shared->FTell(), stopped);
  // The tag took bytes 0 to 3, so the next byte is number 4 of lib 5: 4 * 13 + 5 = 57.
  EXPECT_EQ(objects->readChar(), static_cast<int8_t>(4 * 13 + 5));
  // Making the active lib active again seeks nothing.
  const uint32_t now = shared->FTell();
  package.SetActiveLib(5);
  EXPECT_EQ(shared->FTell(), now);
  package.SetActiveLib(8);
  EXPECT_EQ(shared->FTell(), texStopped);
  // A handle request never depends on a saved position.
  LZMAFile* again = package.GetLZMAFile(5);
  // The same handle comes back, but rewound; a caller that wants to resume reading must use
  // SetActiveLib instead.
  EXPECT_EQ(again, objects);
  EXPECT_EQ(again->ftell(), fixture.libStart[5]);
}

// The nested packages stay unbound until the first request for one of their files, and that index
// is then kept for later requests.
TEST_F(GeneralPackage, NestedArchivesAreBoundOnce) {
  EXPECT_EQ(package.GetTexturesPackage().GetFile(), nullptr);
  LZMAFile* first = package.GetTexturesLZMAFile(0);
  ASSERT_NE(first, nullptr);
  // The textures index straddles chunks 2 and 3: binding read it.
  EXPECT_EQ(assets.Fetches(content::GeneralChunkName(2)), 1);
  EXPECT_TRUE(package.GetTexturesPackage().IsWide());
  EXPECT_EQ(package.GetTexturesPackage().GetTableBase(), fixture.libStart[8]);
  // Three textures and the closing entry. The wide index takes 2 + 4 * 6 = 26 bytes, of which 10
  // lie in chunk 2 and 16 in chunk 3.
  EXPECT_EQ(package.GetTexturesPackage().GetCount(), 4);

  // Reading lib 0 brings chunk 1 back; a later texture request only seeks.
  LZMAFile* config = package.GetLZMAFile(0);
  config->readInt();
  assets.ClearLog();
  LZMAFile* second = package.GetTexturesLZMAFile(2);
  ASSERT_NE(second, nullptr);
  // No fetch yet, even though chunk 1 is the loaded one: the position comes from the index in
  // memory, and the chunk is loaded when data is read.
  EXPECT_EQ(assets.TotalFetches(), 0);
  EXPECT_EQ(package.BindTextures(), 0);
  EXPECT_EQ(assets.TotalFetches(), 0);
  char tex[4];
  second->read(tex, 4);
  EXPECT_EQ(std::string(tex, 4), "TEX2");
  package.CloseTexturesLZMA(0);
  package.CloseTexturesLZMA(2);

  // Strings: narrow, one entry per language.
  for (int language = 5; language >= 0; --language) {
    // Going down from 5 to 0 makes each request seek backwards, so the result cannot come from
    // simply reading on.
    LZMAFile* strings = package.GetStringsLZMAFile(language);
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->readInt(), 9);
    EXPECT_EQ(strings->readInt(), 100 + language);
  }
  EXPECT_FALSE(package.GetStringsPackage().IsWide());
  // Six languages and the closing entry are entries 0 to 6, so 7 is the first one outside.
  EXPECT_EQ(package.GetStringsLZMAFile(7), nullptr);  // past the index
}

TEST_F(GeneralPackage, SharedReaderAndIndependentReader) {
  IFileReadI* config = package.GetFile(0);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->FTell(), fixture.libStart[0]);
  uint32_t tag = 0;
  config->Read(&tag, 4);
  EXPECT_EQ(tag, 0x4C1B0000u);

  // GetNewFile opens a separate reader placed at the lib's start. It neither moves the shared
  // reader nor changes the active lib, and the caller must close it.
  IFileReadI* own = package.GetNewFile(9, false);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, config);
  EXPECT_EQ(own->FTell(), fixture.libStart[9]);
  own->Read(&tag, 4);
  EXPECT_EQ(tag, 0x4C1B0009u);
  EXPECT_EQ(config->FTell(), fixture.libStart[0] + 4);  // the shared reader stayed put
  EXPECT_EQ(package.GetActiveLib(), 0);
  IFileReadI::Close(own);
  package.Close(0);
}

// After a failed Bind, requests return null or -1, and the calls without a result must return
// quietly.
TEST(CGamePackage, RequestsOnAnUnboundPackageGiveNothing) {
  kvtest::MemoryAssets assets;
  CGamePackage package;
  EXPECT_EQ(package.Bind("package_general.bar_001.cnk"), -1);  // no chunk served
  EXPECT_EQ(package.GetLZMAFile(0), nullptr);
  EXPECT_EQ(package.GetFile(0), nullptr);
  EXPECT_EQ(package.GetTexturesLZMAFile(0), nullptr);
  EXPECT_EQ(package.GetStringsLZMAFile(0), nullptr);
  EXPECT_EQ(package.GetNewFile(0, false), nullptr);
  EXPECT_EQ(package.BindTextures(), -1);
  EXPECT_EQ(package.BindStrings(), -1);
  package.CloseLZMA(0);
  package.SetActiveLib(3);
}

// Fifteen libs make an archive that is sound in itself but has 16 entries. CGamePackage asks for
// 17, and on refusal it also unbinds the main archive.
TEST(CGamePackage, MainArchiveNeedsSeventeenEntries) {
  kvtest::LogCapture log;
  kvtest::MemoryAssets assets;
  std::vector<content::ArchiveLib> libs = SixteenLibs();
  libs.pop_back();  // 15 libs and the closing entry
  kvtest::ServeGeneralPackage(assets, content::WriteArchive(libs));
  CGamePackage package;
  EXPECT_EQ(package.Bind("package_general.bar_001.cnk"), -1);
  EXPECT_EQ(package.GetMainPackage().GetFile(), nullptr);
  EXPECT_EQ(log.Count("Package", "16 entries"), 1);
}

TEST(CGamePackage, NestedArchiveMustLieInsideItsLib) {
  kvtest::LogCapture log;
  kvtest::MemoryAssets assets;
  content::GeneralPackageContent content;
  for (int i = 0; i < 16; ++i) content.libs[i] = pkgtest::TaggedLib(i, 8);
  content.textures.push_back({pkgtest::TextureFile(0), 1});
  std::vector<uint8_t> archive = content::BuildGeneralArchive(content);
  // Claim one more entry: its offset is read from the texture bytes and lies past lib 8.
  const uint32_t lib8 = pkgtest::kMainIndex + 8 * 8;
  // Raises the low byte of the count from 2 (one texture and the closing entry) to 3.
  archive[lib8] = 3;
  kvtest::ServeGeneralPackage(assets, archive);
  CGamePackage package;
  // The main bind still succeeds because it does not look inside lib 8; the damage appears when
  // the textures are bound.
  ASSERT_EQ(package.Bind("package_general.bar_001.cnk"), 0);
  EXPECT_EQ(package.BindTextures(), -1);
  EXPECT_EQ(package.GetTexturesLZMAFile(0), nullptr);
  EXPECT_GE(log.Count("Package", "lib 8"), 1);
}

// ---- FileHeader

TEST(FileHeader, OffsetsBecomePositions) {
  kvtest::MemoryAssets assets;
  assets.Add("table.bin", content::WriteOffsetTable({std::vector<uint8_t>(10), std::vector<uint8_t>(20)}));
  LZMAFile* file = LZMAFile::Open("table.bin");
  ASSERT_NE(file, nullptr);
  FileHeader header;
  ASSERT_EQ(header.LoadHeader(file, 0), 0);
  EXPECT_EQ(header.m_offsets[0], 14);
  EXPECT_EQ(header.m_offsets[1], 24);
  EXPECT_EQ(header.m_offsets[2], 44);
  EXPECT_EQ(header.m_lastIndex, 2);  // three offsets close two items
  LZMAFile::Close(file);
  // Counted from a base.
  file = LZMAFile::Open("table.bin");
  ASSERT_EQ(header.LoadHeader(file, 1000), 0);
  // 1000 for the base, 14 for the table and 10 for the first item.
  EXPECT_EQ(header.m_offsets[1], 1024);
  LZMAFile::Close(file);
}

TEST(FileHeader, CountsOutsideTheTableAreRefused) {
  kvtest::MemoryAssets assets;
  // The declared count and the number of entries written are separate, so a table can promise more
  // than it holds.
  auto table = [](int count, int present) {
    content::ByteWriter w;
    w.i16(static_cast<int16_t>(count));
    for (int i = 0; i < present; ++i) w.i32(i * 4);
    return w.data();
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // 0 for success, -2 for a count outside 1 to 1023, -3 when the data ends early. 1024 is
    // refused although all its entries are present.
    int result;
  } cases[] = {{"1023 entries", table(1023, 1023), 0},
               {"1024 entries", table(1024, 1024), -2},
               {"no entries", table(0, 0), -2},
               {"negative", table(-5, 0), -2},
               {"truncated", table(40, 10), -3},
               {"count cut short", {0x05}, -3}};
  for (const Case& c : cases) {
    assets.Add("t.bin", c.bytes);
    LZMAFile* file = LZMAFile::Open("t.bin");
    ASSERT_NE(file, nullptr) << c.what;
    FileHeader header;
    // A marker value: a failed load must leave m_lastIndex as it was, while 1023 entries give
    // 1022.
    header.m_lastIndex = 77;
    EXPECT_EQ(header.LoadHeader(file, 0), c.result) << c.what;
    EXPECT_EQ(header.m_lastIndex, c.result == 0 ? 1022 : 77) << c.what;
    LZMAFile::Close(file);
  }
  FileHeader header;
  // The casts choose the overload; a bare nullptr would fit both pointer types and not compile.
  EXPECT_EQ(header.LoadHeader(static_cast<LZMAFile*>(nullptr), 0), -1);
  EXPECT_EQ(header.LoadHeader(static_cast<IFileReadI*>(nullptr), 0), -1);
  // On a reader the count is unsigned: FF FF is 65535 entries.
  assets.Add("t.bin", {0xFF, 0xFF, 0, 0, 0, 0});
  IFileReadI* raw = IFileReadI::Open("t.bin", false);
  EXPECT_EQ(header.LoadHeader(raw, 0), -2);
  raw->FSeek(0, 0);
  assets.Add("u.bin", content::WriteOffsetTable({std::vector<uint8_t>(6)}));
  IFileReadI* good = IFileReadI::Open("u.bin", false);
  EXPECT_EQ(header.LoadHeader(good, 0), 0);
  // One item needs two offsets, so the data starts at 2 + 2 * 4 = 10 and the 6-byte item ends at
  // 16.
  EXPECT_EQ(header.m_offsets[1], 16);
  EXPECT_EQ(header.m_lastIndex, 1);
  IFileReadI::Close(raw);
  IFileReadI::Close(good);
}
