// A Game whose current scene records the scripts it is asked to run and deletes the
// objects it is asked to destroy, with a small path of level waypoints.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Game.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "Scripting/CGameResource.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"

namespace kvtest {

class ScriptSpyScene : public Scene {
 public:
  void RunScript(int id) override { scripts.push_back(id); }
  int DestroyAnimatedObject(StaticSceneObject* o) override {
    destroyed.push_back(o);
    delete o;
    return 0;
  }
  std::vector<int> scripts;
  std::vector<StaticSceneObject*> destroyed;
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game;
    m_scene = new ScriptSpyScene;
    m_game->m_scene = m_scene;
  }
  void TearDown() override {
    m_scene->m_missionResource.m_waypoints = nullptr;
    m_scene->m_missionResource.m_waypointCount = 0;
    delete m_game;  // and the scene with it
    g_pMainGameClass = nullptr;
  }

  // Waypoint i at the position runs script `script` and links to `link` (-1: no link).
  struct Wp {
    float x, y, z;
    int script;
    int link;
  };
  void SetPath(const std::vector<Wp>& path) {
    m_waypoints.assign(path.size(), WAYPOINT{});
    m_links.assign(path.size(), 0);
    for (size_t i = 0; i < path.size(); ++i) {
      WAYPOINT& w = m_waypoints[i];
      w.position[0] = path[i].x;
      w.position[1] = path[i].y;
      w.position[2] = path[i].z;
      w.script = static_cast<int16_t>(path[i].script);
      m_links[i] = static_cast<int16_t>(path[i].link);
      w.linkCount = path[i].link >= 0 || path[i].link < -1 ? 1 : 0;
      w.links = &m_links[i];
    }
    m_scene->m_missionResource.m_waypoints = m_waypoints.data();
    m_scene->m_missionResource.m_waypointCount = static_cast<int>(m_waypoints.size());
  }
  WAYPOINT* Wp(int i) { return &m_waypoints[static_cast<size_t>(i)]; }

  EngineGlobals m_globals;
  LogCapture m_log;
  Game* m_game = nullptr;
  ScriptSpyScene* m_scene = nullptr;
  std::vector<WAYPOINT> m_waypoints;
  std::vector<int16_t> m_links;
};

}  // namespace kvtest
