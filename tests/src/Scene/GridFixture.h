// The race grid on the race harness: a car table of several rows (class 2 rows 0, 2 and 3
// on record 0, the bike of class 0 on record 1, each record with the colour presets given),
// a police table of the three types, the map's racer count, and spawn waypoints on chosen
// sections. The grid's own cars are the scene's: the fixture deletes them.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "support/RaceHarness.h"

namespace kvtest {

// Records 0 (six gears, class 2) and 1 (a bike), both with the harness mesh and these
// presets (hue, saturation and value shifts of the first colour; the rest zero).
inline std::vector<content::CarRecord> GridRecords(const std::vector<std::array<float, 3>>& presets) {
  std::vector<content::CarRecord> records = RaceHarness::DefaultCarRecords();
  for (content::CarRecord& r : records) {
    r.presets.clear();
    for (const auto& p : presets) r.presets.push_back({p[0], p[1], p[2], 0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
  return records;
}

class GridRace {
 public:
  explicit GridRace(const std::vector<std::array<float, 3>>& presets = {{0, 0, 1}, {120, 0, 1}, {240, 0, 1}})
      : race(nullptr, GridRecords(presets)) {
    Game* g = race.game();
    delete[] g->m_cars;
    g->m_carCount = 4;
    g->m_cars = new CarInfo_Player[4]();
    const int records[4] = {0, 1, 0, 0}, classes[4] = {2, 0, 2, 2};
    for (int row = 0; row < 4; ++row) {
      g->m_cars[row].model = records[row];
      g->m_cars[row].carClass = classes[row];
    }
    SetPolice(3);
    g->m_currentCar = 0;
    g->m_paintKeepingRacers = 1;
    g->m_raceType = 1;
    scene()->m_map->m_carCount = 8;
    scene()->m_map->m_raceCarCount = 8;
  }
  ~GridRace() { scene()->DeleteCars(); }

  Game* game() { return race.game(); }
  RecordingScene* scene() { return race.scene(); }
  const RoadStruct& road() { return race.map()->m_roadData; }

  // The police table's first n rows (types 1 to n), all on record 0.
  void SetPolice(int n) {
    Game* g = game();
    delete[] g->m_policeCars;
    g->m_policeCars = n > 0 ? new CarInfo_Generic[n]() : nullptr;
    g->m_policeCarCount = n;
  }

  // Spawn waypoint i on the centre of sections[i] (drawing coordinates).
  void SetSpawnWaypoints(const std::vector<int>& sections) {
    waypoints.assign(sections.size(), WAYPOINT{});
    for (size_t i = 0; i < sections.size(); ++i) {
      const Vector4s c = road().GetSection(sections[i]).Centre();
      waypoints[i].position[0] = static_cast<float>(-c.x);
      waypoints[i].position[1] = static_cast<float>(c.z);
      waypoints[i].position[2] = static_cast<float>(c.y);
      scene()->m_spawnWaypoints[i] = &waypoints[i];
    }
    scene()->m_spawnWaypointCount = static_cast<int>(sections.size());
  }

  // Car ids as InitCarModels leaves them, then the grid.
  int Build() {
    scene()->InitCarModels();
    return scene()->InitCarPhysiscs();
  }

  RaceHarness race;
  std::vector<WAYPOINT> waypoints;
};

}  // namespace kvtest
