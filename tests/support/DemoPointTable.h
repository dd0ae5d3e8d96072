// The demo content's point table, crime thresholds and the rest of its "gamecfg.bar", read
// into a Game by its own configuration reader. (Header-only: the content builder of this
// build tree writes the file once a process.)
#pragma once
#include <string>
#include <vector>

#include "Game.h"
#include "content/ByteWriter.h"
#include "support/DemoContent.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace kvtest {

// False when the demo content cannot be built.
inline bool LoadDemoConfiguration(Game& game) {
  static const std::vector<uint8_t> config = [] {
    std::vector<uint8_t> bytes;
    const std::string dir = MakeTempDir("kvdemocfg");
    if (HaveContentTool() && BuildDemoContent(dir) == 0) content::ReadFile(dir + "/gamecfg.bar", bytes);
    return bytes;
  }();
  if (config.empty()) return false;
  MemoryAssets assets;
  assets.Add("gamecfg.bar", config);
  game.LoadConfigFiles();
  return true;
}

}  // namespace kvtest
