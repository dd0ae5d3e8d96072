#include "Lib3D/CTrailManager.h"

#include "Assert.h"

CTrailManager* g_pTrailManager = nullptr;

CTrailManager::CTrailManager() {}
CTrailManager::~CTrailManager() {}
// Not built yet: the trails. The counts are kept and the start-up goes on without a pool.
bool CTrailManager::Init(int count, int points, int, int, int, float, int, int) {
  m_trailCount = count;
  m_pointCount = points;
  ++m_initCount;
  return true;
}

CTrailManager* libTrails(int n) {
  GAME_ASSERT(n == 0);
  return n == 0 ? g_pTrailManager : nullptr;
}
