// Uncompressed true-colour TGA files: an 18-byte header (image type 2, no colour map, no
// id), then the pixels bottom row first, blue-green-red(-alpha).
#pragma once
#include <cstdint>
#include <vector>

namespace content {

// pixels: width x height pixels of 3 (RGB) or 4 (RGBA) bytes, in file row order.
std::vector<uint8_t> WriteTga(int width, int height, int bitsPerPixel, const std::vector<uint8_t>& pixels);

}  // namespace content
