#include "Lib3D/CTrailManager.h"

#include "Assert.h"

CTrailManager* g_pTrailManager = nullptr;

CTrailManager::CTrailManager() {}
CTrailManager::~CTrailManager() {}
// Not built yet: the trails; no pool is made.
bool CTrailManager::Init(int, int, int, int, int, float, int, int) { return false; }

CTrailManager* libTrails(int n) {
  GAME_ASSERT(n == 0);
  return n == 0 ? g_pTrailManager : nullptr;
}
