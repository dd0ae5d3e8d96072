// Race events, laps and skill points of a car. Built: the event gate and the player test;
// not built yet: skill points, takedowns, near misses, caroms, laps and nitro exhausts.
#include "Assert.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"

void CCar::NotifyEvent(int event, int count) {
  Game* game = g_pMainGameClass;
  Scene* scene = game ? game->m_scene : nullptr;
  if (scene && scene->IsRaceOver()) return;
  if (event != 27 && (m_flags & CarFlag::kHuman) == 0) return;
  if (event == 2 && (m_flags & CarFlag::kWrongWay)) return;
  PointSystem* points = game ? game->m_pointSystem : nullptr;
  GAME_ASSERT(points != nullptr);
  if (!points) return;
  points->ManageEvent(static_cast<PointSystem::EEvent>(event), *this, count);
}

bool CCar::IsPlayerCar() const {
  const Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  return scene && scene->GetPlayerCar() == this;
}

void CCar::UpdateSkillPoints() {}
void CCar::ApplySkillPoints() {}
void CCar::NotifyTakeDown(CCar&) {}
void CCar::UpdateNearCollisionEvent(CCar*) {}
void CCar::UpdateCaromEvent(CCar*) {}
void CCar::UpdateNewSectionEvent(int) {}
void CCar::UpdateLap() {}
int CCar::GetAbsoluteRacePosition() const { return 0; }
int CCar::GetDistanceAheadOfCar(const CCar*) const { return 0; }
void CCar::UpdateNitroEmitters() {}
void CCar::CleanEmitters() {}
