// Serves packaged assets to the engine's file reader from memory while alive, in place of
// the host's resource loader, and records every fetch. (Header-only: it reaches the
// engine's reader, which only test executables link.)
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "IO/File_CNT.h"

namespace kvtest {

class MemoryAssets {
 public:
  // Fills `out` with the named asset's bytes; false when it has none.
  using Provider = std::function<bool(const std::string& name, std::vector<uint8_t>& out)>;

  MemoryAssets() : m_previous(IFileReadI::GetAssetSource()), m_outer(Active()) {
    Active() = this;
    IFileReadI::SetAssetSource({Length, Fetch});
  }
  ~MemoryAssets() {
    IFileReadI::SetAssetSource(m_previous);
    Active() = m_outer;
  }
  MemoryAssets(const MemoryAssets&) = delete;
  MemoryAssets& operator=(const MemoryAssets&) = delete;

  void Add(const std::string& name, std::vector<uint8_t> bytes) {
    m_removed.erase(name);
    m_assets[name] = std::move(bytes);
  }
  void Remove(const std::string& name) {
    m_assets.erase(name);
    m_removed[name] = true;
  }
  // Asked for names not added (added names win); removed names stay missing.
  void SetProvider(Provider provider) { m_provider = std::move(provider); }
  // The length the host announces before delivering (as if the asset changed between
  // the two calls).
  void SetAnnouncedLength(const std::string& name, int length) { m_announced[name] = length; }

  int Fetches(const std::string& name) const {
    int n = 0;
    for (const auto& entry : m_log)
      if (entry == name) ++n;
    return n;
  }
  int TotalFetches() const { return static_cast<int>(m_log.size()); }
  const std::vector<std::string>& FetchLog() const { return m_log; }
  void ClearLog() { m_log.clear(); }

 private:
  static MemoryAssets*& Active() {
    static MemoryAssets* active = nullptr;
    return active;
  }

  bool Lookup(const std::string& name, std::vector<uint8_t>& out) const {
    if (m_removed.count(name)) return false;
    auto it = m_assets.find(name);
    if (it != m_assets.end()) {
      out = it->second;
      return true;
    }
    return m_provider && m_provider(name, out);
  }

  static int Length(const char* name) {
    MemoryAssets* self = Active();
    if (!self || !name) return 0;
    auto announced = self->m_announced.find(name);
    if (announced != self->m_announced.end()) return announced->second;
    std::vector<uint8_t> bytes;
    return self->Lookup(name, bytes) ? static_cast<int>(bytes.size()) : 0;
  }

  static char* Fetch(const char* name, int* outLength) {
    if (outLength) *outLength = 0;
    MemoryAssets* self = Active();
    if (!self || !name) return nullptr;
    self->m_log.push_back(name);
    std::vector<uint8_t> bytes;
    if (!self->Lookup(name, bytes) || bytes.empty()) return nullptr;
    // The host's buffers come from the C heap, sized exactly.
    char* buffer = static_cast<char*>(malloc(bytes.size()));
    if (!buffer) return nullptr;
    memcpy(buffer, bytes.data(), bytes.size());
    if (outLength) *outLength = static_cast<int>(bytes.size());
    return buffer;
  }

  AssetSource m_previous;
  MemoryAssets* m_outer;
  std::map<std::string, std::vector<uint8_t>> m_assets;
  std::map<std::string, bool> m_removed;
  std::map<std::string, int> m_announced;
  Provider m_provider;
  std::vector<std::string> m_log;
};

}  // namespace kvtest
