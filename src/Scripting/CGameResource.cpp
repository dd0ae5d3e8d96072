#include "Scripting/CGameResource.h"

#include "Assert.h"

CGameResource::CGameResource() {}

CGameResource::~CGameResource() { delete[] m_block; }

WAYPOINT* CGameResource::GetWp(int i) {
  const bool inside = m_waypoints && i >= 0 && i < m_waypointCount;
  GAME_ASSERT_AT(inside, "GetWp", 132);
  return inside ? &m_waypoints[i] : nullptr;
}
