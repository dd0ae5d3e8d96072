/*
 * Manages a fixed pool of trails that are lent out and reused without further allocation. A slot
 * can be handed out when it is neither in use nor alive, so a released trail keeps fading through
 * Update and Render before it is reused. Each hand-out raises the slot's generation number, which
 * lets a holder find out through IsCurrent whether its trail has since been given to someone else.
 */
#include "Lib3D/CTrailManager.h"

#include <new>

#include "Assert.h"
#include "Lib3D/CTrail.h"

CTrailManager* g_pTrailManager = nullptr;

CTrailManager::CTrailManager()
    : m_trails(nullptr), m_inUse(nullptr), m_trailCount(0), m_minSpacing(0), m_generations(nullptr) {}

CTrailManager::~CTrailManager() { Free(); }

void CTrailManager::Free() {
  if (m_trails)
    for (int i = 0; i < m_trailCount; ++i) delete m_trails[i];
  delete[] m_trails;
  delete[] m_inUse;
  delete[] m_generations;
  m_trails = nullptr;
  m_inUse = nullptr;
  m_generations = nullptr;
  m_trailCount = 0;
}

bool CTrailManager::Init(int count, int points, int shader, int texture, int life, float width, int texture2,
                         int minSpacing) {
  Free();
  if (count <= 0) return false;
  m_minSpacing = minSpacing;
  m_inUse = new (std::nothrow) uint8_t[count]();
  m_trails = new (std::nothrow) CTrail*[count]();
  m_generations = new (std::nothrow) uint32_t[count]();
  if (!m_inUse || !m_trails || !m_generations) {
    Free();
    return false;
  }
  // Set before the trails are created so that Free, on a failure partway, deletes those already
  // made; the remaining entries are null, which delete accepts.
  m_trailCount = count;
  for (int i = 0; i < count; ++i) {
    m_trails[i] = new (std::nothrow) CTrail;
    if (!m_trails[i] || !m_trails[i]->Init(points, shader, texture, life, width, texture2, minSpacing)) {
      Free();
      return false;
    }
  }
  return true;
}

int CTrailManager::IndexOf(const CTrail* trail) const {
  if (!trail) return -1;
  for (int i = 0; i < m_trailCount; ++i)
    if (m_trails[i] == trail) return i;
  return -1;
}

// The number changes on every hand-out, so a former holder's copy stops matching even though the
// trail pointer is the same.
CTrail* CTrailManager::HandOut(int i, uint32_t* generation) {
  m_inUse[i] = 1;
  ++m_generations[i];
  if (generation) *generation = m_generations[i];
  return m_trails[i];
}

CTrail* CTrailManager::AllocTrail(bool steal, uint32_t* generation) {
  for (int i = 0; i < m_trailCount; ++i)
    if (!m_inUse[i] && !m_trails[i]->IsAlive()) return HandOut(i, generation);
  if (!steal || m_trailCount == 0) return nullptr;
  // With no free slot, the trail whose newest point has the least life left is taken, even if it
  // is in use: head lives 120, 30, 300 choose index 1.
  int oldest = 0;
  for (int i = 1; i < m_trailCount; ++i)
    if (m_trails[i]->m_points[0].life < m_trails[oldest]->m_points[0].life) oldest = i;
  // Clears the old ribbon so that the new holder's first point is not joined to it.
  m_trails[oldest]->Reset();
  return HandOut(oldest, generation);
}

// All or nothing, and never by stealing: if fewer than count slots are free, those already taken
// are released again and the entries written to out must not be used.
bool CTrailManager::AllocTrailList(CTrail** out, int count) {
  if (!out || count < 0) return false;
  int taken = 0;
  for (int i = 0; i < m_trailCount && taken < count; ++i)
    if (!m_inUse[i] && !m_trails[i]->IsAlive()) out[taken++] = HandOut(i, nullptr);
  if (taken == count) return true;
  for (int k = 0; k < taken; ++k) FreeTrail(out[k]);
  return false;
}

// Only the in-use mark is cleared; the points stay and age normally.
void CTrailManager::FreeTrail(CTrail* trail) {
  const int i = IndexOf(trail);
  if (i >= 0) m_inUse[i] = 0;
}

void CTrailManager::FreeTrail(CTrail* trail, uint32_t generation) {
  const int i = IndexOf(trail);
  // A holder whose trail was taken over has an old number, so its late release cannot free the new
  // holder's slot.
  if (i >= 0 && m_generations[i] == generation) m_inUse[i] = 0;
}

bool CTrailManager::IsCurrent(const CTrail* trail, uint32_t generation) const {
  const int i = IndexOf(trail);
  return i >= 0 && m_inUse[i] && m_generations[i] == generation;
}

void CTrailManager::Update() {
  for (int i = 0; i < m_trailCount; ++i) m_trails[i]->Update();
}

// The ribbons are emptied but the in-use marks stay, so holders keep their trails and can go on
// adding points.
void CTrailManager::Reset() {
  for (int i = 0; i < m_trailCount; ++i)
    if (m_trails[i]->IsAlive()) m_trails[i]->Reset();
}

void CTrailManager::Render() {
  for (int i = 0; i < m_trailCount; ++i)
    if (m_trails[i]->IsAlive()) m_trails[i]->Render();
}

// The only valid library number is 0; the result is also null while no manager is set.
CTrailManager* libTrails(int n) {
  GAME_ASSERT(n == 0);
  return n == 0 ? g_pTrailManager : nullptr;
}
