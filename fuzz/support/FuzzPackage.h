// A general package built around the libs a target fuzzes: the given libs as they are,
// every other lib a well-formed empty table of its kind, as the content builder writes
// an empty package.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace kvfuzz {

std::vector<uint8_t> GeneralPackageWith(const std::map<int, std::vector<uint8_t>>& libs);

}  // namespace kvfuzz
