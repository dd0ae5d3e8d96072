// The demo race on the demo content: eight racers (the player's car in slot 0) and a police
// car chasing the player at crime level 1 on the demo city loop, each built by InitCar from
// the demo package's records, in a scene given the loop's road map; and the race drawn from
// above (the player red, the AI racers blue, the police car white).
#pragma once

#include <memory>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "demo/DemoCars.h"
#include "support/CarTopView.h"
#include "support/ScriptedDriver.h"

namespace kvtest {

constexpr int kDemoRacers = 8;
constexpr int kDemoPoliceSlot = 8;
using DemoRaceCars = std::unique_ptr<CCar>[kDemoPoliceSlot + 1];

// 0; -1 when the road does not load, -2 when a car's record is refused. The scene becomes the
// Game's; the cars stay the caller's (null the scene's slots before deleting it).
inline int PlaceDemoRace(Scene& scene, DemoRaceCars& cars) {
  Game* game = g_pMainGameClass;
  if (!game->m_pointSystem) game->m_pointSystem = new PointSystem;
  CMap* map = new CMap;
  if (map->InitFromEntry(0, 1, 1, 0) != 0) {
    delete map;
    return -1;
  }
  scene.SetRoadMap(map);
  game->m_scene = &scene;
  game->m_opponentCount = kDemoRacers - 1;
  for (int i = 0; i < 49; ++i) game->m_completionThresholds[i] = 0;
  const RoadStruct& road = map->m_roadData;
  for (int slot = 0; slot <= kDemoPoliceSlot; ++slot) {
    const int section = slot == kDemoPoliceSlot ? 2 : 8 + 3 * (kDemoRacers - 1 - slot);
    Vector4s pos, rot;
    StartOn(road, section, pos, rot);
    CCarSettings s;
    s.recordIndex = slot == kDemoPoliceSlot ? demo::kDemoPoliceRecords[0] : demo::kDemoFirstCarModel + slot % 3;
    s.startSection = section;
    s.position = &pos;
    s.rotation = &rot;
    s.human = slot == 0;
    s.grid = slot == 0 || slot == kDemoPoliceSlot ? -1 : kDemoRacers - slot;
    s.personality = slot == 0 || slot == kDemoPoliceSlot ? -1 : slot % 3;
    s.group = slot % 5;
    cars[slot] = std::make_unique<CCar>(slot);
    scene.m_cars[slot] = cars[slot].get();
    scene.SetCarList(slot < kDemoRacers ? slot + 1 : kDemoRacers, slot < kDemoRacers ? 0 : 1);
    if (cars[slot]->InitCar(s, slot == kDemoPoliceSlot ? 0 : slot % 3, false, false) != 0) return -2;
    CCar& car = *cars[slot];
    car.m_rank = slot + 1;
    car.m_aiState = slot == kDemoPoliceSlot ? CCar::AI_STATE_COP_CHASE : CCar::AI_STATE_NEUTRAL;
    car.StartEngineSounds();
  }
  CCar& player = *cars[0];
  player.m_flags |= CarFlag::kHuman;
  player.m_crimeLevel = 1;
  CCar& cop = *cars[kDemoPoliceSlot];
  cop.m_isPolice = true;
  cop.m_copType = CCar::POLICE_NORMAL;
  cop.m_copTarget = &player;
  cop.m_copChaseState = CCar::COP_CHASE_START;
  cop.m_copRoles[0] = true;
  scene.m_startPhase = 6;
  scene.m_startCountdown = 0;
  return 0;
}

// The road and the cars' boxes, centred on the player's car; `between` draws after the road.
template <class Between>
void DrawDemoRaceFromAbove(Scene& scene, DemoRaceCars& cars, Between&& between) {
  const CCar& player = *cars[0];
  BeginTopView(player.m_pos.x, player.m_pos.z, 4096.0f);
  scene.m_map->DrawDebug();
  between();
  for (int slot = kDemoPoliceSlot; slot >= 0; --slot) {
    if (slot == 0)
      DrawCarBox(*cars[slot], 1.0f, 0.0f, 0.0f);
    else if (slot == kDemoPoliceSlot)
      DrawCarBox(*cars[slot], 1.0f, 1.0f, 1.0f);
    else
      DrawCarBox(*cars[slot], 0.0f, 0.3f, 1.0f);
  }
  EndTopView();
}

}  // namespace kvtest
