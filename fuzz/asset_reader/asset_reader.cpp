// The packaged-file reader with typed reads at fuzzed positions: a whole asset, or the
// general package's chunks (some missing, short or long), each read held to what the
// host delivered.
#include <cstring>
#include <vector>

#include "IO/File_CNT.h"
#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"
#include "content/OffsetTable.h"
#include "content/PackageArchive.h"
#include "content/TgaImage.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;
using kvfuzz::FuzzAssets;

constexpr uint32_t kMiB = 1u << 20;
constexpr uint32_t kPackageSize = static_cast<uint32_t>(IFileReadI::kGeneralPackageSize);
// One read's destination: enough to cross two chunk boundaries.
constexpr uint32_t kMaxRead = kMiB + kMiB / 2;
constexpr int kMaxOps = 48;
const char* const kAssetName = "fuzz_asset.bar";

enum Op : uint8_t { kRead, kReadInt, kReadShort, kReadChar, kReadFloat, kSkip, kSeek, kReopen, kAttach, kClear, kOpCount };

uint32_t SaturatingAdd(uint32_t a, uint64_t b) {
  const uint64_t sum = a + b;
  return sum > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(sum);
}

// What the reader must do, from the host's deliveries alone.
struct Model {
  const FuzzAssets& assets;
  const uint8_t* file;
  size_t fileSize;
  bool open = false;
  bool chunked = false;
  uint32_t size = 0;
  uint32_t pos = 0;
  bool shortRead = false;

  // Fills out[0, n) as the read must and returns the count copied.
  uint32_t Expect(uint32_t n, uint8_t* out) const {
    memset(out, 0, n);
    const uint32_t p = pos;
    const uint32_t want = p >= size ? 0 : (n < size - p ? n : size - p);
    if (!chunked) {
      if (want) memcpy(out, file + p, want);
      return want;
    }
    uint32_t copied = 0;
    while (copied < want) {
      const uint32_t at = p + copied;
      const int chunk = static_cast<int>(at >> 20) + 1;
      uint32_t length = assets.ChunkLength(chunk);
      if (length > kMiB) length = kMiB;
      const uint32_t offset = at & (kMiB - 1);
      if (offset >= length) break;
      uint32_t take = length - offset;
      if (take > want - copied) take = want - copied;
      assets.ChunkBytes(chunk, offset, take, out + copied);
      copied += take;
    }
    return copied;
  }

  void Advance(uint32_t n, uint32_t copied) {
    if (copied < n) shortRead = true;
    pos = SaturatingAdd(pos, n);
  }
};

// Mostly the small reads loaders make; now and then one that spans chunks.
uint32_t ReadLength(kvfuzz::Input& in) {
  const uint8_t kind = in.U8() & 15;
  if (kind < 10) return in.U8() & 15;
  if (kind < 14) return in.U16() % 4096;
  if (kind < 15) return in.U32() % (kMiB + 1);
  return in.U32() % (kMaxRead + 1);
}

// Destinations kept for the process: a large read costs no fresh pages.
uint8_t* Buffer(int which) {
  static std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(kMaxRead + 1), std::vector<uint8_t>(kMaxRead + 1)};
  return buffers[which].data();
}

void Check(const Model& model, IFileReadI* file, int step) {
  if (file->FTell() != model.pos) Fail("step %d: position %u, expected %u", step, file->FTell(), model.pos);
  if (static_cast<uint32_t>(file->fileSize()) != model.size)
    Fail("step %d: size %d, expected %u", step, file->fileSize(), model.size);
  if (file->HadShortRead() != model.shortRead) Fail("step %d: short-read flag %d", step, file->HadShortRead());
  const int held = file->HeldChunk();
  if (held != -1 && (!model.chunked || held < 1 || held > IFileReadI::kChunkCount))
    Fail("step %d: holds chunk %d", step, held);
}

void OpenAs(IFileReadI* file, Model& model, bool chunked, kvfuzz::Input& in, FuzzAssets& assets) {
  model.chunked = chunked;
  model.pos = 0;
  model.shortRead = false;
  IFileReadI* result;
  if (chunked) {
    char name[64];
    IFileReadI::ChunkName(in.Range(1, 120), name, sizeof name);
    result = file->OpenResource(name, in.Bool());
    model.open = true;
    model.size = kPackageSize;
  } else {
    const int announced = in.Bool() ? in.I32() : static_cast<int>(model.fileSize);
    assets.SetAsset(kAssetName, model.file, model.fileSize, announced);
    result = file->OpenResource(kAssetName, false);
    // The length the host announces only decides whether the asset exists; the bytes
    // delivered size the reader.
    model.open = announced > 0 && model.fileSize > 0;
    model.size = model.open ? static_cast<uint32_t>(model.fileSize) : 0;
  }
  if ((result != nullptr) != model.open) Fail("open gave %p, expected %s", static_cast<void*>(result), model.open ? "the reader" : "null");
}

void CompareRead(const char* what, int step, const uint8_t* got, const uint8_t* want, uint32_t n, uint32_t copied,
                 uint32_t expected) {
  if (copied != expected) Fail("step %d: %s copied %u, expected %u", step, what, copied, expected);
  if (n && memcmp(got, want, n) != 0) {
    uint32_t at = 0;
    while (got[at] == want[at]) ++at;
    Fail("step %d: %s byte %u of %u is %02x, expected %02x", step, what, at, n, got[at], want[at]);
  }
}

template <class T>
void TypedRead(LZMAFile& handle, Model& model, int step, const char* what, T (LZMAFile::*read)()) {
  uint8_t want[sizeof(T)];
  const uint32_t expected = model.Expect(sizeof(T), want);
  const T value = (handle.*read)();
  uint8_t got[sizeof(T)];
  memcpy(got, &value, sizeof(T));
  CompareRead(what, step, got, want, sizeof(T), expected, expected);
  model.Advance(sizeof(T), expected);
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  FuzzAssets assets;
  const uint8_t flags = in.U8();
  assets.SetPackage(in.File(), in.FileSize(), (flags & 2) ? FuzzAssets::kMarked : FuzzAssets::kPlain);
  if (flags & 4) {
    const size_t split = static_cast<size_t>(in.Range(0, static_cast<int32_t>(in.FileSize())));
    assets.PlaceTail(split, in.U32() % kPackageSize);
  }
  // A few chunks the host delivers wrongly.
  for (int k = in.Range(0, 3); k > 0; --k) {
    const int n = in.Range(1, FuzzAssets::kChunks);
    const uint8_t kind = in.U8() % 3;
    assets.SetChunkLength(n, kind == 0 ? 0 : kind == 1 ? in.U32() % kMiB : kMiB + in.U16());
  }

  Model model{assets, in.File(), in.FileSize()};
  IFileReadI* file = new IFileReadI();
  OpenAs(file, model, flags & 1, in, assets);
  LZMAFile handle;
  handle.OpenAttached(file);
  Check(model, file, -1);

  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    switch (in.U8() % kOpCount) {
      case kRead: {
        const uint32_t n = ReadLength(in);
        uint8_t* got = Buffer(0);
        uint8_t* want = Buffer(1);
        memset(got, 0xA5, n + 1);
        const uint32_t expected = model.Expect(n, want);
        const uint32_t copied = in.Bool() ? handle.read(got, n) : file->Read(got, n);
        CompareRead("read", step, got, want, n, copied, expected);
        if (got[n] != 0xA5) Fail("step %d: read of %u wrote past its end", step, n);
        model.Advance(n, copied);
        break;
      }
      case kReadInt: TypedRead(handle, model, step, "readInt", &LZMAFile::readInt); break;
      case kReadShort: TypedRead(handle, model, step, "readShort", &LZMAFile::readShort); break;
      case kReadChar: TypedRead(handle, model, step, "readChar", &LZMAFile::readChar); break;
      case kReadFloat: TypedRead(handle, model, step, "readFloat", &LZMAFile::readFloat); break;
      case kSkip: {
        const int32_t count = in.Bool() ? static_cast<int32_t>(in.Position(model.size)) : in.Range(-64, 64);
        if (handle.skip(count) != 0) Fail("step %d: skip returned nonzero", step);
        if (count > 0) model.pos = SaturatingAdd(model.pos, static_cast<uint32_t>(count));
        break;
      }
      case kSeek: {
        const uint32_t offset = in.Position(model.size);
        const uint32_t base = in.Bool() ? in.Position(model.size) : 0;
        handle.fseek(offset, base);
        model.pos = SaturatingAdd(base, offset);
        break;
      }
      case kReopen: OpenAs(file, model, in.Bool(), in, assets); break;
      case kAttach: {
        // A second handle on the same reader rewinds it and moves the same position.
        LZMAFile* second = LZMAFile::Attach(file);
        model.pos = 0;
        TypedRead(*second, model, step, "attached readInt", &LZMAFile::readInt);
        second->CloseAttached();
        delete second;
        break;
      }
      case kClear:
        handle.clearShortRead();
        model.shortRead = false;
        break;
    }
    Check(model, file, step);
  }
  handle.CloseAttached();
  IFileReadI::Close(file);
  if (file) Fail("Close left the pointer set");
  return 0;
}

// ---- seeds: content the builder writes, read in the ways the loaders read it

std::vector<uint8_t> Control(std::initializer_list<int> bytes) {
  std::vector<uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  std::vector<content::ArchiveLib> libs;
  for (int i = 0; i < 4; ++i) libs.push_back({std::vector<uint8_t>(8 + i, static_cast<uint8_t>(i)), 0});
  const std::vector<uint8_t> archive = content::WriteArchive(libs);
  const std::vector<uint8_t> indexed =
      content::WriteIndexedSubFile({{7, {1, 2, 3, 4}}, {9, {5, 6}}}, true, 0);
  const std::vector<uint8_t> offsets = content::WriteOffsetTable({{1, 2, 3}, {4, 5, 6, 7}});
  std::vector<uint8_t> pixels(4 * 4 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
  const std::vector<uint8_t> tga = content::WriteTga(4, 4, 32, pixels);

  // Whole asset: count, index, then a seek and typed reads as an archive reader does.
  out.push_back({"archive_whole", kvfuzz::MakeInput(archive, Control({0, 0, 0, kReadShort, kReadInt, kReadInt, kSeek,
                                                                       0, 18, 0, kReadChar, kRead, 0, 8, 0}))});
  // Whole asset announced longer than delivered; reads run past the end.
  out.push_back({"indexed_short_announce",
                 kvfuzz::MakeInput(indexed, Control({0, 0, 1, 0xff, 0x7f, 0, 0, kReadShort, kSkip, 0, 70, kReadInt,
                                                      kRead, 1, 0x00, 0x08, 0, kReadFloat, kClear, kReadInt}))});
  out.push_back({"offsets_skip", kvfuzz::MakeInput(offsets, Control({0, 0, 0, kReadShort, kSkip, 1, 0, 4, kReadInt,
                                                                      kSkip, 0, 60, kReadInt, kAttach, kReadShort}))});
  // Chunks: a read across the first boundary, one ending on it, and a zero-length read.
  out.push_back({"tga_chunks_boundary",
                 kvfuzz::MakeInput(tga, Control({3, 0, 0, 0, kSeek, 1, 1, 0xfc, 0, kRead, 0, 8, 0, kSeek, 1, 1, 0xfc, 0,
                                                 kReadInt, kRead, 0, 0, 0, kReadShort}))});
  // Chunk 2 missing and chunk 1 short: a read from the end of chunk 1 stops there; then
  // the reader is opened again as a whole asset.
  out.push_back({"archive_chunks_missing",
                 kvfuzz::MakeInput(archive, Control({1, 2, 1, 0, 0, 1, 0x00, 0x00, 0x08, 0x00, 0, 0, kSeek, 3, 0xf0,
                                                     0xff, 0x07, 0x00, 0, kRead, 2, 0x40, 0, 0, 0, 0, kReopen, 0, 0,
                                                     kReadInt, kReadInt}))});
}

KV_FUZZ_TARGET("asset_reader", FuzzOne, Seeds);

}  // namespace
