// A whole race on the harness: the player's car (driven by the AI), seven AI racers, one
// police car chasing the player at crime level 1 and the race's traffic (20 cars) on the demo
// loop, after the start. Shared by the race digest test and the race-step benchmark.
#pragma once

#include "support/RaceHarness.h"

namespace kvtest {

inline bool SetUpDemoRace(RaceHarness& h, int traffic = 20) {
  if (!h.Ready()) return false;
  Game* game = h.game();
  for (int i = 0; i < 49; ++i) game->m_completionThresholds[i] = 0;  // a career well under way
  game->m_aiTiming[35] = 10;
  game->m_aiTiming[38] = 3000;
  game->m_opponentCount = 7;
  game->m_steerValues[0] = game->m_steerValues[1] = 70;
  const int sections = h.road()->m_mainSectionCount;
  for (int slot = 0; slot < 8; ++slot) {
    CCar* car = h.AddCar(slot, (8 + 3 * (7 - slot)) % sections);
    if (!car) return false;
    car->m_rank = slot + 1;
    if (slot > 0) {
      car->m_aiState = CCar::AI_STATE_NEUTRAL;
      car->m_aiSpeedBonus = 5 * (slot % 3);
      car->m_perkGroup = slot % 5;
      car->m_personality = slot % 3;
    }
  }
  CCar* cop = h.AddCar(8, 2);
  if (!cop) return false;
  cop->m_isPolice = true;
  cop->m_copType = CCar::POLICE_NORMAL;
  cop->m_copTarget = h.scene()->m_cars[0];
  cop->m_copChaseState = CCar::COP_CHASE_START;
  cop->m_copRoles[0] = true;
  cop->m_aiState = CCar::AI_STATE_COP_CHASE;
  h.scene()->SetCarList(8, 1);
  h.scene()->m_cars[0]->m_crimeLevel = 1;
  if (traffic > 0 && !h.SetUpTraffic(traffic)) return false;
  h.scene()->m_startPhase = 6;
  h.scene()->m_startCountdown = 0;
  h.m_playerByAI = true;
  for (int i = 0; i < h.scene()->m_carList.Count(); ++i) h.scene()->m_carList[i]->StartEngineSounds();
  return true;
}

}  // namespace kvtest
