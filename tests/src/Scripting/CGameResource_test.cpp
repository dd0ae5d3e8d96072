// The waypoint accessor: an index outside the level's waypoints is logged and gives no
// waypoint, so that no caller reads or writes past them.
#include "Scripting/CGameResource.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

TEST(CGameResource, WaypointsOutsideTheLevelAreLoggedAndAbsent) {
  kvtest::LogCapture log;
  CGameResource empty;
  EXPECT_EQ(empty.m_size, -1);
  EXPECT_EQ(empty.GetWp(0), nullptr);
  WAYPOINT wps[3] = {};
  CGameResource r;
  r.m_waypoints = wps;
  r.m_waypointCount = 3;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.GetWp(i), &wps[i]);
  EXPECT_EQ(log.Count("ASSERT"), 1);
  for (int i : {-1, 3, 32767}) EXPECT_EQ(r.GetWp(i), nullptr) << i;
  EXPECT_EQ(log.Count("ASSERT", "src/Scripting/CGameResource: GetWp: 132"), 4);
  r.m_waypoints = nullptr;
}

}  // namespace
