// The demo's texture streams, one of each format the engine loads, for the steps that
// pack texture files into a package.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct DemoTexture {
  std::string name;
  std::vector<uint8_t> stream;
};

// Built once: a PVRTC 4 bpp road-like checker with mip levels, a 2 bpp sky gradient, an
// RGBA8 paint swatch (recolourable), a 4444 badge, a JPEG 2000 logo and an empty stream.
const std::vector<DemoTexture>& DemoTextureStreams();

}  // namespace demo
