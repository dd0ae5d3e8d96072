// The colour masks of a car package (its lib 14): a signed 16-bit entry count N, N entries
// of a 32-bit offset and two unread bytes, then the items; item k starts at 2 + 6N plus
// its offset and holds the side s of its first level and the byte count n (signed 32-bit
// each), then n bytes: level 0 (s x s), level 1 (s/2 x s/2), ... down to 1 x 1. The race
// masks fill the first half of the items (model m at m - 1), the garage masks the second
// (at m - 1 + (N - 1) / 2); one more entry closes the last item.
#pragma once
#include <cstdint>
#include <vector>

namespace content {

struct ColourMask {
  int32_t side = 0;
  std::vector<uint8_t> bytes;  // as stored; the count written is bytes.size()
  int32_t countOverride = -1;  // >= 0: written instead of the real count (broken files)
};

// A mask of side x side whose level 0 is given (row by row) and whose smaller levels are
// taken from it by keeping the top-left byte of each 2 x 2.
ColourMask MaskWithMips(int side, const std::vector<uint8_t>& level0);

// The lib: the race masks then the garage masks, both by model - 1, and the closing entry.
std::vector<uint8_t> WriteColourMaskFile(const std::vector<ColourMask>& race, const std::vector<ColourMask>& garage);

}  // namespace content
