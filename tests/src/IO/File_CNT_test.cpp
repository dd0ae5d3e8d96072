/*
 * Checks two ways of reading game assets, both against an in-memory store that logs its fetches.
 * One spreads a package over numbered 1 MiB chunk files: Open fetches nothing, and Read turns the
 * position into a chunk number, fetches that chunk and holds it while later reads stay inside. The
 * other fetches the whole asset at Open and reads typed values from it. Both fill what a short
 * read could not deliver with zeros and raise a flag. Since chunks are fetched by reads, a test
 * can still replace or remove them after Open.
 */
#include "IO/File_CNT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/GeneralPackage.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;
const char* kGeneral = "package_general.bar_001.cnk";

// Byte i of the test package: distinct across chunk boundaries.
uint8_t PatternAt(uint32_t i) { return static_cast<uint8_t>((i * 7u) ^ (i >> 20) ^ (i >> 9)); }

std::vector<uint8_t> Pattern(uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = PatternAt(i);
  return bytes;
}

std::string Chunk(int n) { return content::GeneralChunkName(n); }

// A general package whose first 5 MiB + 3 bytes carry the pattern (the rest is padding).
class ChunkedReader : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::ServeGeneralPackage(assets, Pattern(5 * kMiB + 3));
    file = IFileReadI::Open(kGeneral, false);
    ASSERT_NE(file, nullptr);
  }
  // Close takes the pointer by reference and sets it to null. It runs here because the members,
  // and with them the asset store, are destroyed after TearDown.
  void TearDown() override { IFileReadI::Close(file); }

  // Seeks and reads n bytes, leaving the reader's position moved for the next call. The buffer
  // starts as 0xCC, so a zero in the result was written by Read and is not just an untouched byte.
  std::vector<uint8_t> ReadAt(uint32_t pos, uint32_t n, uint32_t* copied = nullptr) {
    std::vector<uint8_t> out(n, 0xCC);
    file->FSeek(pos, 0);
    uint32_t got = file->Read(out.data(), n);
    if (copied) *copied = got;
    return out;
  }

  kvtest::MemoryAssets assets;
  IFileReadI* file = nullptr;
};

}  // namespace

// The number is padded with zeros to three digits: 9 gives 009 and 100 stays 100.
TEST(ChunkNames, ThreeDigitsAtLeast) {
  struct { int n; const char* name; } cases[] = {{1, "package_general.bar_001.cnk"},
                                                 {9, "package_general.bar_009.cnk"},
                                                 {10, "package_general.bar_010.cnk"},
                                                 {88, "package_general.bar_088.cnk"},
                                                 {100, "package_general.bar_100.cnk"}};
  for (auto c : cases) {
    char name[64];
    IFileReadI::ChunkName(c.n, name, sizeof name);
    EXPECT_STREQ(name, c.name);
  }
}

// Open already knows the size and position, yet holds no chunk, which HeldChunk reports as -1. The
// first Read is what triggers the fetch of chunk 1.
TEST_F(ChunkedReader, OpensWithoutFetchingAndFetchesOnTheFirstRead) {
  EXPECT_TRUE(file->IsChunked());
  EXPECT_EQ(file->fileSize(), 92189424);
  EXPECT_EQ(file->FTell(), 0u);
  EXPECT_EQ(file->HeldChunk(), -1);
  EXPECT_EQ(assets.TotalFetches(), 0);
  uint8_t two[2];
  EXPECT_EQ(file->Read(two, 2), 2u);
  EXPECT_EQ(assets.FetchLog(), std::vector<std::string>{Chunk(1)});
  EXPECT_EQ(two[1], PatternAt(1));
  // Any chunk number in the opened name plays no part.
  IFileReadI* other = IFileReadI::Open("package_general.bar_042.cnk", false);
  ASSERT_NE(other, nullptr);
  other->Read(two, 2);
  // The second reader fetched chunk 1 for itself: a held chunk belongs to one reader and is not
  // shared.
  EXPECT_EQ(assets.Fetches(Chunk(1)), 2);
  IFileReadI::Close(other);
  EXPECT_EQ(other, nullptr);
}

// A read that reaches a boundary loads the next chunk at once. From 1 MiB - 4, four bytes end at
// position 1048576, so chunk 2 is fetched and held although none of its bytes were asked for. A
// read of zero bytes also loads its chunk: 3 MiB + 5 lies in chunk 4.
TEST_F(ChunkedReader, ReadsAroundChunkBoundaries) {
  struct Case {
    const char* what;
    uint32_t pos, n;
    std::vector<int> fetched;
    int held;
  } cases[] = {
      {"across a boundary", kMiB - 4, 8, {1, 2}, 2},
      {"ending on a boundary", kMiB - 4, 4, {1, 2}, 2},
      {"zero length", 3 * kMiB + 5, 0, {4}, 4},
      {"inside one chunk", 2 * kMiB + 100, 5000, {3}, 3},
      {"over three chunks", kMiB - 10, kMiB + 20, {1, 2, 3}, 3},
  };
  for (const Case& c : cases) {
    // A new reader for each case starts with no chunk held, so the fetch log shows the needs of
    // this one read.
    IFileReadI::Close(file);
    file = IFileReadI::Open(kGeneral, false);
    assets.ClearLog();
    uint32_t copied = 0;
    std::vector<uint8_t> got = ReadAt(c.pos, c.n, &copied);
    std::vector<std::string> names;
    for (int n : c.fetched) names.push_back(Chunk(n));
    EXPECT_EQ(assets.FetchLog(), names) << c.what;
    EXPECT_EQ(file->HeldChunk(), c.held) << c.what;
    EXPECT_EQ(copied, c.n) << c.what;
    EXPECT_EQ(file->FTell(), c.pos + c.n) << c.what;
    bool same = true;
    for (uint32_t i = 0; i < c.n; ++i) same = same && got[i] == PatternAt(c.pos + i);
    EXPECT_TRUE(same) << c.what;
  }
  // Reads inside the held chunk fetch nothing more.
  assets.ClearLog();
  // The last case left chunk 3 held, which covers 2 MiB up to 3 MiB. The second read ends at 3 MiB
  // - 10; ending on 3 MiB itself would already fetch chunk 4.
  ReadAt(2 * kMiB + 10, 100);
  ReadAt(3 * kMiB - 60, 50);
  EXPECT_EQ(assets.TotalFetches(), 0);
}

TEST_F(ChunkedReader, ReadingInOrderFetchesEachChunkOnce) {
  std::vector<uint8_t> block(100000);
  uint32_t total = 0;
  bool same = true;
  while (total < 92189424u) {
    uint32_t n = file->Read(block.data(), static_cast<uint32_t>(block.size()));
    // After a mismatch the comparing stops but the reading goes on, so the byte total and the
    // fetch counts below still cover the whole package.
    for (uint32_t i = 0; i < n && same; ++i) same = block[i] == (total + i < 5 * kMiB + 3 ? PatternAt(total + i) : 0);
    total += n;
    // The size is 921 * 100000 + 89424, so the 922nd read comes back short and ends the loop.
    if (n < block.size()) break;
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(total, 92189424u);
  // 87 full chunks hold 91226112 bytes; the remaining 963312 come from chunk 88.
  EXPECT_EQ(assets.TotalFetches(), 88);
  for (int n = 1; n <= 88; ++n) EXPECT_EQ(assets.Fetches(Chunk(n)), 1) << n;
}

// Of 8 bytes asked for at size - 4, four are copied and four are zeroed. The position still
// advances by the full 8, to size + 4, and no chunk 89 is requested.
TEST_F(ChunkedReader, ReadPastTheEndCopiesWhatThereIsAndSaysSo) {
  kvtest::LogCapture log;
  const uint32_t size = 92189424u;
  uint32_t copied = 0;
  std::vector<uint8_t> got = ReadAt(size - 4, 8, &copied);
  EXPECT_EQ(copied, 4u);
  EXPECT_EQ(std::vector<uint8_t>(got.begin() + 4, got.end()), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(file->FTell(), size + 4);
  EXPECT_TRUE(file->HadShortRead());
  EXPECT_EQ(log.Count("ASSERT", "src/IO/File_CNT: Read: 478"), 1);
  EXPECT_EQ(assets.Fetches(Chunk(89)), 0);
  // Ending exactly at the end is a full read.
  file->ClearShortRead();
  ReadAt(size - 4, 4, &copied);
  EXPECT_EQ(copied, 4u);
  EXPECT_FALSE(file->HadShortRead());
  EXPECT_EQ(log.Count("ASSERT"), 1);
}

// In 32 bits 0xFFFFFFF0 + 32 wraps to 0x10, which would look like a position inside the package.
// The read has to copy nothing, fetch nothing and count as past the end.
TEST_F(ChunkedReader, PositionsNearTheTopDoNotWrapTheBoundTest) {
  kvtest::LogCapture log;
  uint32_t copied = 1;
  std::vector<uint8_t> got = ReadAt(0xFFFFFFF0u, 32, &copied);
  EXPECT_EQ(copied, 0u);
  EXPECT_EQ(got, std::vector<uint8_t>(32, 0));
  EXPECT_EQ(log.Count("ASSERT", "Read: 478"), 1);
  EXPECT_EQ(assets.TotalFetches(), 0);
  EXPECT_EQ(file->FTell(), 0xFFFFFFFFu);  // held at the top, not wrapped to the start
}

// Chunk 2 is cut to 1000 bytes, so a read from 1 MiB - 4 gets 4 bytes from chunk 1 and 1000 from
// chunk 2: 1004 in all. The reader does not go on to chunk 3 to fill the gap; the rest is zeros.
TEST_F(ChunkedReader, ShortChunkEndsTheReadAtItsOwnEnd) {
  std::vector<uint8_t> shortChunk = content::GeneralChunk(Pattern(5 * kMiB + 3), 2);
  shortChunk.resize(1000);
  assets.Add(Chunk(2), shortChunk);
  uint32_t copied = 0;
  std::vector<uint8_t> got = ReadAt(kMiB - 4, 2000, &copied);
  EXPECT_EQ(copied, 1004u);
  EXPECT_EQ(got[1003], PatternAt(kMiB + 999));
  EXPECT_EQ(got[1004], 0);
  EXPECT_TRUE(file->HadShortRead());
  ReadAt(kMiB + 1000, 16, &copied);
  EXPECT_EQ(copied, 0u);
  // A chunk file longer than 1 MiB contributes only its first MiB.
  std::vector<uint8_t> longChunk = content::GeneralChunk(Pattern(5 * kMiB + 3), 3);
  longChunk.resize(kMiB + 500, 0xEE);
  assets.Add(Chunk(3), longChunk);
  // Two bytes come from the end of chunk 3 and two from the start of chunk 4. Without the 1 MiB
  // limit, got[2] would be 0xEE from the surplus.
  got = ReadAt(3 * kMiB - 2, 4, &copied);
  EXPECT_EQ(copied, 4u);
  EXPECT_EQ(got[2], PatternAt(3 * kMiB));
}

// The 8 bytes from chunk 2 are kept, then the failed fetch leaves no chunk held. Because of that
// the next read tries chunk 3 again, and the store counts failed attempts too, hence 2.
TEST_F(ChunkedReader, MissingChunkIsLoggedAndRetriedLater) {
  kvtest::LogCapture log;
  assets.Remove(Chunk(3));
  uint32_t copied = 0;
  std::vector<uint8_t> got = ReadAt(2 * kMiB - 8, 16, &copied);
  EXPECT_EQ(copied, 8u);
  EXPECT_EQ(got[8], 0);
  EXPECT_EQ(file->HeldChunk(), -1);
  EXPECT_EQ(log.Count("File_CNT", "package_general.bar_003.cnk"), 1);
  ReadAt(2 * kMiB + 8, 4, &copied);
  EXPECT_EQ(copied, 0u);
  EXPECT_EQ(assets.Fetches(Chunk(3)), 2);
}

// The two FSeek arguments are added: 100 + 1000 gives 1100. A negative Skip is ignored and does
// not move back, and Skip returns 0 in every case here.
TEST_F(ChunkedReader, SkipAndSeek) {
  file->FSeek(100, 1000);
  EXPECT_EQ(file->FTell(), 1100u);
  EXPECT_EQ(file->Skip(-4), 0);
  EXPECT_EQ(file->FTell(), 1100u);
  EXPECT_EQ(file->Skip(0), 0);
  EXPECT_EQ(file->FTell(), 1100u);
  EXPECT_EQ(file->Skip(24), 0);
  EXPECT_EQ(file->FTell(), 1124u);
  EXPECT_EQ(assets.TotalFetches(), 0);  // positions are only tested by reads
}

TEST(WholeAsset, TypedLittleEndianReads) {
  kvtest::MemoryAssets assets;
  const float f = -2.5f;
  uint8_t fb[4];
  memcpy(fb, &f, 4);
  // Laid out in reading order: a short at 0, a char at 2, an int at 3, a float at 7 and one last
  // byte at 11.
  assets.Add("gamecfg.bar", {0xFF, 0xFF, 0x80, 0x78, 0x56, 0x34, 0x12, fb[0], fb[1], fb[2], fb[3], 0x7F});
  LZMAFile* file = LZMAFile::Open("gamecfg.bar");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileSize(), 12);
  EXPECT_EQ(file->readShort(), -1);
  EXPECT_EQ(file->readChar(), -128);
  EXPECT_EQ(file->readInt(), 0x12345678);
  EXPECT_EQ(file->readFloat(), -2.5f);
  EXPECT_EQ(file->ftell(), 11u);
  EXPECT_FALSE(file->shortRead());
  // Past the end: the value is built from what there was, zeros for the rest.
  EXPECT_EQ(file->readInt(), 0x7F);
  EXPECT_TRUE(file->shortRead());
  uint8_t rest[4] = {1, 1, 1, 1};
  EXPECT_EQ(file->read(rest, 4), 0u);
  EXPECT_EQ(rest[0], 0);
  file->skip(-4);
  file->fseek(2, 0);
  EXPECT_EQ(file->readChar(), -128);
  LZMAFile::Close(file);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(assets.Fetches("gamecfg.bar"), 1);
}

TEST(WholeAsset, MissingOrEmptyAssetsDoNotOpen) {
  kvtest::MemoryAssets assets;
  assets.Add("empty.bar", {});
  EXPECT_EQ(LZMAFile::Open("empty.bar"), nullptr);
  EXPECT_EQ(LZMAFile::Open("nothing.bar"), nullptr);
  EXPECT_EQ(IFileReadI::Open("nothing.bar", true), nullptr);
  // A length of 0 or less is not followed by a fetch.
  EXPECT_EQ(assets.TotalFetches(), 0);
  // Announced but not delivered.
  assets.SetAnnouncedLength("vanished.bar", 40);
  EXPECT_EQ(IFileReadI::Open("vanished.bar", false), nullptr);
  EXPECT_EQ(assets.Fetches("vanished.bar"), 1);
}

// The announced length decides whether to fetch, not how large the reader is. With 5 announced and
// 10 delivered, the size is 10 and a read of 20 copies 10 and zeroes the rest.
TEST(WholeAsset, SizedFromTheBytesDelivered) {
  kvtest::MemoryAssets assets;
  struct { int announced; uint32_t delivered; } cases[] = {{100, 10}, {5, 10}, {10, 10}};
  for (auto c : cases) {
    assets.Add("ia.bar", std::vector<uint8_t>(c.delivered, 0x5A));
    assets.SetAnnouncedLength("ia.bar", c.announced);
    IFileReadI* file = IFileReadI::Open("ia.bar", false);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileSize(), static_cast<int32_t>(c.delivered));
    std::vector<uint8_t> out(20, 0xCC);
    EXPECT_EQ(file->Read(out.data(), 20), c.delivered);
    EXPECT_EQ(out[c.delivered - 1], 0x5A);
    EXPECT_EQ(out[c.delivered], 0);
    IFileReadI::Close(file);
  }
}

// Handles attached to a reader borrow it and share its position. The first reads byte 1, so the
// second gets byte 2 and the reader itself then stands at 2. Both let go through CloseAttached
// before the owner closes the reader.
TEST(LZMAFileHandles, AttachedHandlesLeaveTheSharedReaderOpen) {
  kvtest::MemoryAssets assets;
  assets.Add("a.bar", {1, 2, 3, 4, 5, 6});
  IFileReadI* shared = IFileReadI::Open("a.bar", false);
  ASSERT_NE(shared, nullptr);
  shared->FSeek(3, 0);
  LZMAFile* attached = LZMAFile::Attach(shared);
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->ftell(), 0u);  // rewound
  LZMAFile second;
  EXPECT_EQ(second.OpenAttached(shared), 1);
  EXPECT_EQ(attached->readChar(), 1);
  EXPECT_EQ(second.readChar(), 2);  // one position for every handle on the reader
  second.CloseAttached();
  attached->CloseAttached();
  LZMAFile::Close(attached);
  EXPECT_EQ(shared->FTell(), 2u);  // still alive after both handles went
  IFileReadI::Close(shared);
  // A handle without a reader reads nothing.
  LZMAFile none;
  EXPECT_EQ(none.readInt(), 0);
  EXPECT_EQ(none.ftell(), 0u);
  // The two numbers multiply: 4 * 8 gives the 32 bytes that the memset fills. Freeing null is
  // accepted.
  void* block = LZMAFile_malloc(nullptr, 4, 8);
  ASSERT_NE(block, nullptr);
  memset(block, 0, 32);
  LZMAFile_free(nullptr, block);
  LZMAFile_free(nullptr, nullptr);
}
