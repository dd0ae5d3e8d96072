// A pool of audio source handles for a native mixer this platform does not have: its
// handles stay 0 and nothing asks it for one.
#pragma once

class CSourcesPool {
 public:
  static constexpr int kMaxSources = 30;

  // With no entries: 30 free ones.
  void GenerateSources();
  // The first free entry's handle, now in use; 0 when every entry is in use.
  int GetNextAvailableSource();
  // Frees the entry holding the handle.
  void ReleaseSource(int handle);
  void DestroySources() { m_count = 0; }

  int Count() const { return m_count; }
  int InUse() const;

 private:
  int m_handles[kMaxSources] = {};
  bool m_inUse[kMaxSources] = {};
  int m_count = 0;
};

extern CSourcesPool g_OpenAlSourcesPool;
