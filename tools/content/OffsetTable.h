// The offset table of the sprites lib: a signed 16-bit count c, then c signed 32-bit
// offsets counted from the end of the table, then the items. The last offset closes the
// last item, so c offsets describe c - 1 items.
#pragma once
#include <cstdint>
#include <vector>

namespace content {

std::vector<uint8_t> WriteOffsetTable(const std::vector<std::vector<uint8_t>>& items);

}  // namespace content
