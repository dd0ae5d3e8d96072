// The colours the demo's sheets share (menus and race interface), and the frame-module
// record of a picture placed at an offset.
#pragma once
#include <cstdint>

#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"

namespace demo {

constexpr content::Argb kNavy = 0xFF101828;
constexpr content::Argb kNavyLight = 0xFF24344F;
constexpr content::Argb kOrange = 0xFFFF8A00;
constexpr content::Argb kWhite = 0xFFFFFFFF;
constexpr content::Argb kGrey = 0xFF8894A8;

inline content::SpriteFModule FModuleAt(int module, int dx, int dy, uint8_t flags = 0) {
  return {static_cast<uint16_t>(module), static_cast<int16_t>(dx), static_cast<int16_t>(dy), flags};
}

}  // namespace demo
