// Files a host run leaves behind: their bytes, and where a profile field lies in them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/ProfileFile.h"

namespace kvtest {

// The whole file, or empty when it cannot be read.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a field lies in the profile: the first byte at which the writer's output changes
// when only that field does.
template <class Change>
size_t ProfileFieldOffset(Change change) {
  content::ProfileDescription a, b;
  change(b);
  const std::vector<uint8_t> x = content::WriteProfile(a), y = content::WriteProfile(b);
  for (size_t i = 0; i < x.size() && i < y.size(); ++i)
    if (x[i] != y[i]) return i;
  return 0;
}

}  // namespace kvtest
