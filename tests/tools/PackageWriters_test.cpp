/*
 * Checks the package writers from the inside out: plain archives and offset tables, the general
 * archive that nests such archives, its division into fixed-size chunks, and the chunk files on
 * disk. Offsets are read back with U16 and U32 and followed to the data they lead to. Padding
 * matters throughout the later tests, because the chunk set has one total size however small the
 * archive is.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "content/ByteWriter.h"
#include "content/GeneralPackage.h"
#include "content/OffsetTable.h"
#include "content/PackageArchive.h"
#include "support/TestDirs.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

}  // namespace

TEST(PackageArchiveWriter, NarrowAndWideIndexes) {
  std::vector<content::ArchiveLib> libs = {{{1, 2, 3}, 7}, {{4, 5}, 8}};
  auto narrow = content::WriteArchive(libs);
  // Count 3, offsets 0, 3 and 5 in four bytes each, then the data. The narrow form drops the
  // values 7 and 8.
  EXPECT_EQ(narrow, (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5}));

  content::ArchiveOptions wide;
  wide.wide = true;
  wide.firstOffset = 16;
  wide.closingValue = 9;
  auto w = content::WriteArchive(libs, wide);
  ASSERT_EQ(w.size(), content::ArchiveIndexSize(3, true) + 5);
  EXPECT_EQ(U16(w, 0), 3);
  // firstOffset is added to every stored offset, giving 16, 19 and 21, while the data itself still
  // starts at byte 20.
  EXPECT_EQ(U32(w, 2), 16u);
  EXPECT_EQ(U16(w, 6), 7);
  EXPECT_EQ(U32(w, 8), 19u);
  EXPECT_EQ(U16(w, 12), 8);
  EXPECT_EQ(U32(w, 14), 21u);
  EXPECT_EQ(U16(w, 18), 9);
  EXPECT_EQ(w[20], 1);

  content::ArchiveOptions open;
  open.closingEntry = false;
  // Without the closing entry the count equals the number of libs.
  EXPECT_EQ(U16(content::WriteArchive(libs, open), 0), 2);
}

TEST(OffsetTableWriter, CountIncludesTheClosingOffset) {
  auto t = content::WriteOffsetTable({std::vector<uint8_t>(10, 1), std::vector<uint8_t>(20, 2)});
  ASSERT_EQ(t.size(), 2u + 3 * 4 + 30);
  EXPECT_EQ(U16(t, 0), 3);
  EXPECT_EQ(U32(t, 2), 0u);
  EXPECT_EQ(U32(t, 6), 10u);
  EXPECT_EQ(U32(t, 10), 30u);
  EXPECT_EQ(t[14], 1);
  EXPECT_EQ(t[24], 2);
  EXPECT_EQ(content::WriteOffsetTable({}), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));
}

TEST(GeneralPackageWriter, ArchiveHoldsSixteenLibsAndTheNestedArchives) {
  content::GeneralPackageContent c;
  // Lib i gets i + 1 bytes of value i, so a single byte tells which lib an offset reached. In
  // slots 8 and 15 the nested archives take the place of this filler.
  for (int i = 0; i < 16; ++i) c.libs[i] = std::vector<uint8_t>(static_cast<size_t>(i + 1), static_cast<uint8_t>(i));
  c.textures = {{{0xAA, 0xBB}, 321}};
  c.strings = {{1}, {2, 2}};
  c.extraEntries = 2;
  auto a = content::BuildGeneralArchive(c);
  // Sixteen libs, the closing entry and two extra entries.
  ASSERT_EQ(U16(a, 0), 19);
  // Lib offsets count from here, the end of the index, not from the start of the archive.
  const size_t data = 2 + 19 * 4;
  // Lib 8 holds a wide archive (count 2, offsets 0 and 2, value 321), lib 15 a narrow one.
  const uint32_t lib8 = U32(a, 2 + 8 * 4);
  EXPECT_EQ(U16(a, data + lib8), 2);
  EXPECT_EQ(U16(a, data + lib8 + 6), 321);
  EXPECT_EQ(U32(a, data + lib8 + 8), 2u);
  EXPECT_EQ(a[data + lib8 + 14], 0xAA);
  const uint32_t lib15 = U32(a, 2 + 15 * 4);
  EXPECT_EQ(U16(a, data + lib15), 3);
  // The nested closing offset: the two strings hold 1 + 2 bytes.
  EXPECT_EQ(U32(a, data + lib15 + 2 + 8), 3u);
  // The entries after the closing one mark empty libs at the end.
  EXPECT_EQ(U32(a, 2 + 16 * 4), U32(a, 2 + 18 * 4));
  EXPECT_EQ(data + U32(a, 2 + 18 * 4), a.size());
  EXPECT_EQ(a[data + U32(a, 2 + 3 * 4)], 3);
}

TEST(GeneralPackageWriter, ChunksCoverThePaddedPackage) {
  EXPECT_EQ(content::GeneralChunkName(1), "package_general.bar_001.cnk");
  EXPECT_EQ(content::GeneralChunkName(10), "package_general.bar_010.cnk");
  EXPECT_EQ(content::GeneralChunkName(88), "package_general.bar_088.cnk");
  // Ten bytes spill into chunk 2, which puts the border between data and padding inside it.
  std::vector<uint8_t> archive(content::kGeneralChunkSize + 10);
  // Values run from 1 to 251 and are never zero, so archive bytes cannot pass for padding.
  for (size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<uint8_t>(i % 251 + 1);
  uint64_t total = 0;
  for (int n = 1; n <= 88; ++n) {
    auto chunk = content::GeneralChunk(archive, n);
    // The last chunk is shorter: 87 full chunks of 1048576 bytes plus 963312 give 92189424.
    EXPECT_EQ(chunk.size(), n < 88 ? content::kGeneralChunkSize : 963312u) << n;
    total += chunk.size();
  }
  EXPECT_EQ(total, 92189424u);
  auto second = content::GeneralChunk(archive, 2);
  EXPECT_EQ(second[0], archive[content::kGeneralChunkSize]);
  EXPECT_EQ(second[9], archive.back());
  EXPECT_EQ(second[10], 0);  // padding
  EXPECT_TRUE(content::GeneralChunk(archive, 0).empty());
  EXPECT_TRUE(content::GeneralChunk(archive, 89).empty());
}

TEST(GeneralPackageWriter, WritesEightyEightFilesOrNone) {
  const std::string dir = kvtest::MakeTempDir("kvgeneral");
  // One byte more than all 88 chunks can hold.
  EXPECT_FALSE(content::WriteGeneralPackage(dir + "/big", std::vector<uint8_t>(92189425)));
  ASSERT_TRUE(content::WriteGeneralPackage(dir + "/ok", {1, 2, 3}));
  uint64_t total = 0;
  // Goes one past the last chunk to show that no file 89 is written.
  for (int n = 1; n <= 89; ++n) {
    struct stat st;
    const bool present = stat((dir + "/ok/" + content::GeneralChunkName(n)).c_str(), &st) == 0;
    EXPECT_EQ(present, n <= 88) << n;
    if (present) total += static_cast<uint64_t>(st.st_size);
  }
  EXPECT_EQ(total, 92189424u);
  std::vector<uint8_t> first;
  ASSERT_TRUE(content::ReadFile(dir + "/ok/package_general.bar_001.cnk", first));
  EXPECT_EQ(first[2], 3);
  EXPECT_EQ(first[3], 0);
}
