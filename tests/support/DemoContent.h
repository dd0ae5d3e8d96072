// The demo content as the content builder writes it, for tests that run the engine on it.
// (Header-only: KV_BINARY_DIR is set for every test target.)
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ByteWriter.h"
#include "support/MemoryAssets.h"

namespace kvtest {

// The content builder of this build tree.
inline std::string ContentTool() { return std::string(KV_BINARY_DIR) + "/tools/kvcontent"; }

inline bool HaveContentTool() {
  FILE* probe = fopen(ContentTool().c_str(), "rb");
  if (!probe) return false;
  fclose(probe);
  return true;
}

// Writes the demo content into dir; the builder's exit status, 0 when it succeeded.
inline int BuildDemoContent(const std::string& dir) {
  return std::system((ContentTool() + " demo " + dir + " >/dev/null").c_str());
}

// Serves the files of dir for the names not added to assets.
inline void ServeFolder(MemoryAssets& assets, const std::string& dir) {
  assets.SetProvider([dir](const std::string& name, std::vector<uint8_t>& out) {
    return content::ReadFile(dir + "/" + name, out);
  });
}

}  // namespace kvtest
