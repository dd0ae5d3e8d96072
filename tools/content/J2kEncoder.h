// JPEG 2000 codestreams (raw J2K, no JP2 wrapper) through OpenJPEG's encoder, lossless.
#pragma once
#include <cstdint>
#include <vector>

namespace content {

struct J2kImage {
  int width = 0;
  int height = 0;
  int components = 0;  // 1 to 4
  int precision = 8;   // bits per sample, unsigned
  // Samples interleaved per pixel, rows in codestream order (first stored row first).
  std::vector<int> samples;
};

// Empty on failure.
std::vector<uint8_t> EncodeJ2k(const J2kImage& image);

}  // namespace content
