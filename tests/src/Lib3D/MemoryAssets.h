// Serves the named assets of one test from memory instead of the host's resource loader.
#pragma once
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "IO/File_CNT.h"

namespace kvtest {

// The asset source is a pair of plain function pointers with no object to point at, so the bytes
// live in one static map. Construction and destruction both clear it, so two instances must not be
// alive at once: the second would wipe the first one's assets.
class MemoryAssets {
 public:
  MemoryAssets() : m_prev(IFileReadI::GetAssetSource()) {
    Assets().clear();
    IFileReadI::SetAssetSource({&Length, &Fetch});
  }
  ~MemoryAssets() {
    IFileReadI::SetAssetSource(m_prev);
    Assets().clear();
  }
  MemoryAssets(const MemoryAssets&) = delete;
  MemoryAssets& operator=(const MemoryAssets&) = delete;

  void Put(const std::string& name, const std::vector<uint8_t>& bytes) { Assets()[name] = bytes; }
  void Remove(const std::string& name) { Assets().erase(name); }

 private:
  static std::map<std::string, std::vector<uint8_t>>& Assets() {
    static std::map<std::string, std::vector<uint8_t>> assets;
    return assets;
  }
  // An absent name and an empty asset both give 0, matching Fetch, which gives null for both.
  static int Length(const char* name) {
    auto it = Assets().find(name);
    return it == Assets().end() ? 0 : static_cast<int>(it->second.size());
  }
  static char* Fetch(const char* name, int* outLength) {
    *outLength = 0;
    auto it = Assets().find(name);
    if (it == Assets().end() || it->second.empty()) return nullptr;
    // The caller gets its own malloc copy, which stays valid after Put, Remove or destruction.
    char* p = static_cast<char*>(malloc(it->second.size()));
    if (!p) return nullptr;
    memcpy(p, it->second.data(), it->second.size());
    *outLength = static_cast<int>(it->second.size());
    return p;
  }
  AssetSource m_prev;
};

}  // namespace kvtest
