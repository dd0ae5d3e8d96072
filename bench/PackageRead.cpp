// Reading a lib of the general package in order through the chunked reader, next to
// reading the same bytes from one plain file. Chunk files are served from disk as the
// host's resource loader would serve them; each pass must fetch every chunk once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "IO/File_CNT.h"
#include "Packages/Package.h"
#include "content/ByteWriter.h"
#include "content/GeneralPackage.h"
#include "support/TestDirs.h"

namespace {

constexpr int kLib = 2;
constexpr uint32_t kLibSize = 24u << 20;
// A pass over the 24 MB lib takes 384 reads of this size.
constexpr uint32_t kBlock = 64u << 10;

std::string g_dir;
// Raised by DirFetch for each file it opens; BM_GeneralPackageLib zeroes it before its passes.
int g_fetches = 0;

// A missing file and an empty one both give 0.
int DirLength(const char* name) {
  struct stat st;
  return stat((g_dir + "/" + name).c_str(), &st) == 0 ? static_cast<int>(st.st_size) : 0;
}

// Returns a malloc'd buffer that is not freed here. If the file cannot be opened, the result is
// null, the length is 0 and no fetch is counted.
char* DirFetch(const char* name, int* outLength) {
  *outLength = 0;
  FILE* f = fopen((g_dir + "/" + name).c_str(), "rb");
  if (!f) return nullptr;
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  // An empty file still gets one byte, since malloc(0) may return null and would look like a
  // failure.
  char* bytes = static_cast<char*>(malloc(size > 0 ? static_cast<size_t>(size) : 1));
  size_t got = bytes ? fread(bytes, 1, static_cast<size_t>(size), f) : 0;
  fclose(f);
  ++g_fetches;
  *outLength = static_cast<int>(got);
  return bytes;
}

// A general package laid out as the demo's, with lib 2 (the car library) filled.
const std::string& Content() {
  // An empty g_dir marks the first call, which writes the files and installs the asset source;
  // later calls reuse both.
  if (g_dir.empty()) {
    g_dir = kvtest::MakeTempDir("kvbench");
    content::GeneralPackageContent general;
    general.libs[0] = std::vector<uint8_t>(10, 0);
    general.libs[kLib].resize(kLibSize);
    // The first term alone repeats every 256 bytes; the shifted one changes the pattern every
    // 4,096, so byte 0 is 0 and byte 4,096 is 1.
    for (uint32_t i = 0; i < kLibSize; ++i) general.libs[kLib][i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    content::WriteGeneralPackage(g_dir, content::BuildGeneralArchive(general));
    // The same bytes as the lib, so both benchmarks read equal data.
    content::WriteFile(g_dir + "/lib.bin", general.libs[kLib]);
    IFileReadI::SetAssetSource({DirLength, DirFetch});
  }
  return g_dir;
}

void BM_GeneralPackageLib(benchmark::State& state) {
  // Must come before Bind, which needs the package written and the asset source set.
  Content();
  CGamePackage package;
  if (package.Bind("package_general.bar_001.cnk") != 0) {
    state.SkipWithError("general package does not bind");
    return;
  }
  const uint32_t size = static_cast<uint32_t>(package.GetMainPackage().GetLibSize(kLib));
  const uint32_t start = static_cast<uint32_t>(package.GetLibOffset(kLib));
  // Counts the 1 MB chunks from the first byte's to the last byte's. A 24 MB lib starting at
  // offset 100 ends in chunk 24 and so touches 25.
  const int spanned = static_cast<int>((start + size - 1) >> 20) - static_cast<int>(start >> 20) + 1;
  std::vector<uint8_t> block(kBlock);
  // Zeroed after binding, so only the fetches made by the passes count.
  g_fetches = 0;
  uint64_t sum = 0;
  for (auto _ : state) {
    LZMAFile* file = package.GetLZMAFile(kLib);
    for (uint32_t done = 0; done < size; done += kBlock) {
      // The last block is cut to what remains, so the read never runs past the lib's end.
      uint32_t n = size - done < kBlock ? size - done : kBlock;
      file->read(block.data(), n);
      sum += block[0];
    }
    package.CloseLZMA(kLib);
  }
  benchmark::DoNotOptimize(sum);
  const double perPass = static_cast<double>(g_fetches) / static_cast<double>(state.iterations());
  // A mean over all passes: with 25 chunks spanned, 251 fetches in 10 passes give 25.1 and fail
  // the run.
  if (perPass > spanned) state.SkipWithError("a chunk was fetched more than once in a pass");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  state.counters["chunks_spanned"] = spanned;
  state.counters["fetches_per_pass"] = perPass;
}
BENCHMARK(BM_GeneralPackageLib)->Unit(benchmark::kMillisecond);

void BM_PlainFile(benchmark::State& state) {
  // The call to Content also makes sure lib.bin exists when this benchmark runs alone.
  const std::string path = Content() + "/lib.bin";
  std::vector<uint8_t> block(kBlock);
  uint64_t sum = 0;
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("plain file missing");
      return;
    }
    size_t n;
    while ((n = fread(block.data(), 1, block.size(), f)) > 0) sum += block[0];
    fclose(f);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLibSize);
}
BENCHMARK(BM_PlainFile)->Unit(benchmark::kMillisecond);

}  // namespace
