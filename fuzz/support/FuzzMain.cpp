// libFuzzer's entry points for an executable holding one target. With KV_FUZZ_WRITE_SEEDS
// set to a folder, the executable writes its target's seed inputs there and exits.
#include <platform/Platform.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Bad input is the point here: the engine's error lines would only slow the run.
  platform_SetLogQuiet(1);
  if (kvfuzz::Targets().size() != 1) {
    fprintf(stderr, "a fuzz executable holds exactly one target (%zu here)\n", kvfuzz::Targets().size());
    exit(2);
  }
  const kvfuzz::Target& target = kvfuzz::Targets()[0];
  kvfuzz::SetCurrentTarget(target.name);
  if (const char* folder = getenv("KV_FUZZ_WRITE_SEEDS")) {
    std::vector<kvfuzz::Seed> seeds;
    if (target.seeds) target.seeds(seeds);
    for (const kvfuzz::Seed& seed : seeds) {
      const std::string path = std::string(folder) + "/" + seed.name;
      FILE* f = fopen(path.c_str(), "wb");
      if (!f || fwrite(seed.bytes.data(), 1, seed.bytes.size(), f) != seed.bytes.size()) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
      }
      fclose(f);
    }
    exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kvfuzz::Targets()[0].fuzz(data, size);
}
