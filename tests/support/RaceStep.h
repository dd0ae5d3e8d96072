// One race step of the cars over a scene, as the race scene runs it: the traffic's step,
// each racer's driving step (the player's with its input, or by the AI), the collision state
// cleared for every vehicle, the collisions (borders, racer pairs, racer and traffic,
// background objects), skill points and the after-collision step, the player's crime level
// and the engine sounds. During a replay the racers run the replay step instead. Shared by
// the race harness and the demo-content race; the recorded form wraps it in the replay step.
#pragma once

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"

namespace kvtest {

inline void CollideRaceVehicles(Scene& scene) {
  CMultiArray<CCar*>& cars = scene.m_carList;
  const RoadStruct* road = &scene.m_map->m_roadData;
  for (int i = 0; i < cars.Count(); ++i) {
    CCar* car = cars[i];
    if (!car || (car->m_flags & CarFlag::kDisabled)) continue;
    if (road->IsValidIndex(car->m_section) && road->IsValidIndex(car->m_prevSection))
      CCollideCar::CollideCarWithBorders(*car, car->m_section, car->m_prevSection);
    for (int j = i + 1; j < cars.Count(); ++j)
      if (CCar* other = cars[j]; other && !(other->m_flags & CarFlag::kDisabled)) car->CollideWithCar(other, true);
    if (scene.m_trafficEnabled)
      for (int t = 0; t < scene.m_trafficCars.Size(); ++t) car->CollideWithTrafic(&scene.m_trafficCars[t], road, true);
  }
  scene.m_map->CollideCarsWithBGObjects(cars);
}

// The traffic's step as the car step runs it: placed around the section 10 behind the
// player's (on the main route). Only traffic the scene set up moves.
inline void StepTraffic(Scene& scene) {
  const CCar* player = scene.GetPlayerCar();
  const RoadStruct& road = scene.m_map->m_roadData;
  const int main = road.m_mainSectionCount;
  if (!player || main < 1 || scene.m_trafficDistrib[0].Size() == 0) return;
  int reference = road.ConvertIndexToMainTrack(player->m_section) - 10;
  if (reference < 0) reference += main;
  scene.TraficGenerate(reference, road);
}

inline void RunRaceStep(Game& game, Scene& scene, int playerInput, bool playerByAI) {
  CMultiArray<CCar*>& cars = scene.m_carList;
  const RoadStruct* road = &scene.m_map->m_roadData;
  if (game.IsReplay()) {
    const int input = game.GetReplayInput();
    for (int i = 0; i < cars.Count(); ++i) {
      CCar* car = cars[i];
      if (!car) continue;
      if (car->IsPlayerCar()) {
        car->UpdateSectionAndGroundY(road, true);
        car->UpdateReplayCarParameters(input, road, cars);
      } else if (!car->m_isPolice || (car->m_flags & CarFlag::kHuman)) {
        car->UpdateReplayCarParameters(0, road, cars);
      }
    }
  } else {
    StepTraffic(scene);
    for (int i = 0; i < cars.Count(); ++i) {
      CCar* car = cars[i];
      if (!car) continue;
      if (car->IsPlayerCar() && !playerByAI) {
        car->m_lastInput = playerInput;
        if (game.IsRecordingRace()) game.RecordInput(playerInput);
        car->UpdateBeforeCollisions(playerInput, road, cars);
      } else {
        car->UpdateAIBeforeCollisions(road, cars);
      }
    }
    for (int i = 0; i < scene.m_trafficCars.Size(); ++i) scene.m_trafficCars[i].ClearCollision();
    for (int i = 0; i < cars.Count(); ++i)
      if (CCar* car = cars[i]) car->ClearCollision();
    CollideRaceVehicles(scene);
    for (int i = 0; i < cars.Count(); ++i) {
      CCar* car = cars[i];
      if (!car) continue;
      car->UpdateSkillPoints();
      car->UpdateAfterCollisions(road, cars);
      car->ApplySkillPoints();
    }
    if (CCar* player = scene.GetPlayerCar()) player->UpdateCrimeLevel();
  }
  for (int i = 0; i < cars.Count(); ++i)
    if (CCar* car = cars[i]) car->UpdateCarSounds();
}

// The race step between the replay hooks, as the Game's frame runs a logic step: the frame
// read (in a replay), the scene's replay step before, the countdown (no car moves) or the
// race step, the display positions put on the step's positions as the cars' matrices leave
// them, the scene's replay step after (which closes the recorded frame) and the positions
// saved. `before` runs after the replay step before the race step.
template <class Before>
void RunRecordedRaceStep(Game& game, Scene& scene, int playerInput, bool playerByAI, Before&& before) {
  game.InitFrame();
  scene.updateReplay(false);
  before();
  if (scene.m_startCountdown > 0)
    --scene.m_startCountdown;
  else
    RunRaceStep(game, scene, playerInput, playerByAI);
  for (int i = 0; i < scene.m_carList.Count(); ++i)
    if (CCar* car = scene.m_carList[i]) car->m_displayPosInt = car->m_pos;
  for (int i = 0; i < scene.m_trafficCars.Size(); ++i) scene.m_trafficCars[i].m_displayPosInt = scene.m_trafficCars[i].m_pos;
  scene.updateReplay(true);
  scene.SaveCarPositionsConstFPS();
}

}  // namespace kvtest
