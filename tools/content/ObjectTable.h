// The object table of a package (lib 5): a signed 16-bit entry count N, N entries of
// (u32 offset from the end of the index, 16-bit model id), then the model items in
// ascending id order (unsigned 16-bit); the last entry only closes the last item. An
// item's bytes are a model file: two type bytes, then the model ('X' alone: no model).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct ObjectTableEntry {
  uint16_t id = 0;
  std::vector<uint8_t> data;  // the item's bytes, as the caller gives them
};

// The item of an empty slot.
std::vector<uint8_t> EmptyObjectItem();

// The whole lib 5, entries sorted by id; empty with the message for two entries of one id
// or more than 32,766 entries.
std::vector<uint8_t> WriteObjectTable(std::vector<ObjectTableEntry> entries, std::string* error = nullptr,
                                      uint16_t closingId = 0);

}  // namespace content
