// Serves a package archive as the general package's chunk files, cut on demand by the
// content builder (the chunks are never all held at once).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/GeneralPackage.h"
#include "support/MemoryAssets.h"

namespace kvtest {

inline void ServeGeneralPackage(MemoryAssets& assets, std::vector<uint8_t> archive) {
  auto shared = std::make_shared<std::vector<uint8_t>>(std::move(archive));
  assets.SetProvider([shared](const std::string& name, std::vector<uint8_t>& out) {
    for (int n = 1; n <= content::kGeneralChunkCount; ++n) {
      if (name == content::GeneralChunkName(n)) {
        out = content::GeneralChunk(*shared, n);
        return true;
      }
    }
    return false;
  });
}

}  // namespace kvtest
