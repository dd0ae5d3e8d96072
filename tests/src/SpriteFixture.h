// A small sprite sheet built with the content writer: modules of a 256 x 128 texture,
// two-module frames, an empty frame, a nested frame, a frame that nests itself, a
// quarter-turned module and animations of frame durations 0, 1 and 3 and of no frames.
#pragma once
#include <cstdint>
#include <vector>

#include "content/SpriteFile.h"

namespace spritetest {

constexpr int kTexW = 256;
constexpr int kTexH = 128;

enum Frames {
  kPair = 0,       // module 2 at (0, 0) and at (10, 0): 20 x 10
  kLeftOf = 1,     // module 1 at (5, 0), then module 0 left of it at (-20, 4)
  kEmpty = 2,      // no frame modules
  kNested = 3,     // frame kPair mirrored at (100, 50), then module 0 at (0, 0)
  kCycle = 4,      // names itself
  kTurned = 5,     // module 0 with a quarter turn at (3, 4)
  kFrameCount = 6,
};

enum Anims {
  kAnimDuration0 = 0,  // kPair for 0 updates
  kAnimDuration1 = 1,  // kPair, kLeftOf for 1 update each
  kAnimDuration3 = 2,  // kPair (offset 5, 7), kLeftOf, kNested for 3 updates each
  kAnimNoFrames = 3,
};

inline content::SpriteFile Sheet() {
  using content::SpriteAFrame;
  using content::SpriteFModule;
  content::SpriteFile s;
  s.modules = {{0, 0, 32, 16}, {32, 0, 10, 20}, {64, 16, 10, 10}};
  s.AddFrame({{2, 0, 0, 0}, {2, 10, 0, 0}});
  s.AddFrame({{1, 5, 0, 0}, {0, -20, 4, 0}});
  s.AddFrame({});
  s.AddFrame({{kPair, 100, 50, content::kSpriteNested | content::kSpriteMirrorX}, {0, 0, 0, 0}});
  s.AddFrame({{kCycle, 1, 1, content::kSpriteNested}});
  s.AddFrame({{0, 3, 4, content::kSpriteTurn}});
  s.AddAnim({{kPair, 0, 0, 0, 0}});
  s.AddAnim({{kPair, 1, 0, 0, 0}, {kLeftOf, 1, 0, 0, 0}});
  s.AddAnim({{kPair, 3, 5, 7, 0}, {kLeftOf, 3, 0, 0, 0}, {kNested, 3, 0, 0, 0}});
  s.AddAnim({});
  return s;
}

inline std::vector<uint8_t> SheetBytes() { return content::WriteSpriteFile(Sheet()); }

}  // namespace spritetest
