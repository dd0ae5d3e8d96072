#include "CSourcesPool.h"

namespace {
void ReleasePoolAtExit() {}
// Registered with the pool's construction at load, as the mixer's teardown would be. Through
// a static object's destructor, not std::atexit: that one is tied to this library and runs
// when the library is unloaded, while a plain atexit entry can outlive a dlclose (a sanitizer
// runtime's atexit does) and be called at exit into code no longer mapped.
struct PoolAtExit {
  ~PoolAtExit() { ReleasePoolAtExit(); }
} s_registered;
}  // namespace

CSourcesPool g_OpenAlSourcesPool;

void CSourcesPool::GenerateSources() {
  if (m_count > 0) return;
  for (int i = 0; i < kMaxSources; ++i) {
    m_handles[i] = 0;
    m_inUse[i] = false;
  }
  m_count = kMaxSources;
}

int CSourcesPool::GetNextAvailableSource() {
  for (int i = 0; i < m_count; ++i)
    if (!m_inUse[i]) {
      m_inUse[i] = true;
      return m_handles[i];
    }
  return 0;
}

void CSourcesPool::ReleaseSource(int handle) {
  for (int i = 0; i < m_count; ++i)
    if (m_inUse[i] && m_handles[i] == handle) {
      m_inUse[i] = false;
      return;
    }
}

int CSourcesPool::InUse() const {
  int n = 0;
  for (int i = 0; i < m_count; ++i) n += m_inUse[i] ? 1 : 0;
  return n;
}
