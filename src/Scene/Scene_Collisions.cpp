// The scene's collisions (the cars with each other, the traffic, the road blocks, the map's
// background objects and the level's animated objects), the knock-away objects' flight, the
// objects the level scripts spawn, and the power-ups' upkeep.
#include <android/log.h>

#include <cmath>
#include <cstdint>
#include <new>

#include "Assert.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CollisionBody.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/PowerUp.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "Sound/SoundManager.h"

namespace {

constexpr const char* kTag = "Collisions";
constexpr float kPi = 3.1415927f;
// The sounding object and its sample.
constexpr int kSoundingModel = 201;
constexpr int kObjectSample = 131;
// A smashed object's event, animation and achievement.
constexpr int kSmashEvent = 22;
constexpr int kSmashCountEvent = 1;
constexpr int kSmashAnimation = 1;
constexpr int kKnockAwayAchievement = 5;
constexpr int kJumpScale = 50;
// The spawned objects' textures of package 0.
constexpr int kFirstObjectTexture = 20000, kLastObjectTexture = 22999;
constexpr int kRaceState = 1;

// Horizontal distance of two positions as the gate measures it: on positions shifted right
// by 4 bits, back to units.
int GateDistance(const Vector4s& a, const Vector4s& b) {
  const int64_t dx = (a.x >> 4) - (b.x >> 4), dz = (a.z >> 4) - (b.z >> 4);
  const int64_t sum = dx * dx + dz * dz;
  return Lib3D_NameSpace::ISqrt(sum > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<unsigned>(sum)) * 16;
}

bool Collidable(CCar* car) { return car && car->IsCarCollidable(); }

// The drawing point of a physics position.
Vector3d Drawing(const Vector4s& p) {
  return Vector3d(static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y));
}

}  // namespace

int Scene::UpdateCarCollisions() {
  CCar* player = GetPlayerCar();
  const RoadStruct* road = m_map ? &m_map->m_roadData : nullptr;
  // (The loops below read the traffic and the car list directly: every index is in range.)
  const int trafficCount = m_trafficEnabled ? m_trafficCars.Size() : 0;
  const bool traffic = trafficCount > 0;
  CTrafficCar* const trafficCars = traffic ? &m_trafficCars[0] : nullptr;
  // 1.
  for (int t = 0; t < trafficCount; ++t) trafficCars[t].ClearCollision();
  m_carList.ForEachFrom(0, [](CCar* car) {
    if (car) car->ClearCollision();
  });
  // 2. Each car near the player (or human) against the cars after it, the traffic and the
  // road blocks.
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* a = m_carList[i];
    if (!a) continue;
    const bool near = player && GateDistance(a->m_pos, player->m_pos) < kCollisionReach + 1;
    if (!((a->m_flags & CarFlag::kHuman) || near) || !a->IsCarCollidable()) continue;
    bool ahead = a == player;
    if (!ahead && player) {
      const Vector4s f = player->GetCarForwardShifted12();
      const Vector4s d = a->m_pos - player->m_pos;
      ahead = static_cast<int64_t>(f.x) * d.x + static_cast<int64_t>(f.y) * d.y + static_cast<int64_t>(f.z) * d.z > 0;
    }
    m_carList.ForEachFrom(i + 1, [&](CCar* b) {
      if (Collidable(b)) a->CollideWithCar(b, ahead);
    });
    // Most traffic cars stand unplaced, far from the racers: they are passed over here, as the
    // collision would pass them over.
    for (int t = 0; t < trafficCount; ++t)
      if (!(trafficCars[t].m_trafficFlags & CTrafficCar::kInactive)) a->CollideWithTrafic(&trafficCars[t], road, true);
    for (int g = 0; g < 3; ++g)
      for (int k = 0; k < m_blockingCount[g] && k < 10; ++k)
        if (CCar* r = m_blockingCars[10 * g + k]; Collidable(r)) a->CollideWithCar(r, ahead);
  }
  // 3. The road blocks among themselves, every pair both ways.
  for (int g = 0; g < 3; ++g)
    for (int k = 0; k < m_blockingCount[g] && k < 10; ++k) {
      CCar* r = m_blockingCars[10 * g + k];
      if (!Collidable(r)) continue;
      for (int g2 = 0; g2 < 3; ++g2)
        for (int k2 = 0; k2 < m_blockingCount[g2] && k2 < 10; ++k2) {
          CCar* r2 = m_blockingCars[10 * g2 + k2];
          if (r2 != r && Collidable(r2)) r->CollideWithCar(r2, true);
        }
    }
  // 4, 5.
  if (m_map) m_map->CollideCarsWithBGObjects(m_carList);
  CollideCarsWithDynamicObjects();
  return 0;
}

int Scene::CollideCarsWithDynamicObjects() {
  const CCar* player = GetPlayerCar();
  const RoadStruct* road = m_map ? &m_map->m_roadData : nullptr;
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (!car) continue;
    const Vector3d at = Drawing(car->m_pos);
    for (int k = 0; k < m_sceneAnimatedObjectCount && m_sceneAnimatedObjects; ++k) {
      StaticSceneObject* o = m_sceneAnimatedObjects[k];
      // Only jump triggers and destroyable objects answer a touch: the others are not measured.
      if (!o || !o->m_aniMgr || !(o->m_attributes.m_jumpObject || o->m_attributes.m_destroyable)) continue;
      Vector3d p;
      o->m_transform.GetTranslation(p);
      const float dx = p.x - at.x, dy = p.y - at.y, dz = p.z - at.z, r = o->m_aniMgr->GetBoundingRadius();
      const bool touches = dx * dx + dy * dy + dz * dz < 10.0f * 10.0f + r * r;
      // 1. A jump trigger launches a car driving into it fast enough.
      if (o->m_attributes.m_jumpObject && touches && !(car->m_flags & (CarFlag::kAirborne | CarFlag::kReversing)) &&
          car->GetSpeed() > car->m_speed60Kmh && road) {
        car->m_jumpScale = kJumpScale;
        car->InitJump(road, static_cast<float>(o->m_attributes.m_jumpAngle));
      }
      // 2. The player's car smashes a destroyable object once per animation.
      if (o->m_attributes.m_destroyable && o->GetCrtAnim() != kSmashAnimation && car == player && touches) {
        TriggerSoundForObjectCollision(static_cast<int>(o->m_ids & 0xFFFF));
        if (car->m_eventCounts[kSmashCountEvent] % 10 == 0) car->NotifyEvent(kSmashEvent, 1);
        o->SetAnim(kSmashAnimation, false, 100);
        Game::IncAchievementCrtStatus(kKnockAwayAchievement);
        __android_log_print(ANDROID_LOG_INFO, kTag, "object %d (model %d) smashed", o->m_sceneIndex,
                            static_cast<int>(o->m_ids & 0xFFFF));
        if (o->m_collisionScript != -1) RunScript(o->m_collisionScript);
      }
    }
  }
  return 0;
}

int Scene::TriggerSoundForObjectCollision(int model) {
  if (model != kSoundingModel) return 0;
  SoundManager* sound = m_game ? m_game->m_soundManager : nullptr;
  if (!sound || sound->SamplePlaying(kObjectSample, 0, 0) != -1) return 0;
  sound->SampleStart(kObjectSample, false, 0, 0);
  return 1;
}

void Scene::PreRenderCollidable() {
  if (!m_map || !m_map->m_collidableBodies) return;
  const gxGameState* top = m_game ? m_game->CurrentState() : nullptr;
  const bool racing = top && const_cast<gxGameState*>(top)->isKindOf(kRaceState);
  for (int b = 0; b < m_map->m_collidableCount; ++b) {
    const CCollidableBody* body = m_map->m_collidableBodies[b];
    // A body whose object is not one of the level's is left alone.
    if (!body || body->m_objectIndex < 0 || body->m_objectIndex >= m_staticObjectCount || !m_staticObjects) continue;
    StaticSceneObject* o = m_staticObjects[body->m_objectIndex];
    if (!o) continue;
    if (!body->m_active) {
      o->m_hidden = 1;
    } else if (!body->m_notHit) {
      if (racing) {
        o->m_transform.SetTranslation(0.0f, 0.0f, 0.0f);
        o->m_transform.RotateX(kPi / 16.0f);
        o->m_transform.RotateY(kPi / 16.0f);
        o->m_transform.RotateZ(kPi / 4.0f);
      }
      const Vector3d p = Drawing(body->m_restPos + body->m_flightOffset);
      o->m_transform.SetTranslation(p.x, p.y, p.z);
    }
  }
}

StaticSceneObject* Scene::SpawnAnimatedObject(int model) {
  // 1.
  StaticSceneObject* o = new (std::nothrow) StaticSceneObject(model, m_spawnedObjects.Count());
  if (!o) return nullptr;
  // 2. A model the library does not hold is refused (its index would be -1).
  const int index = g_pObjLib ? g_pObjLib->GetObjIndex(model, 0) : -1;
  GAME_ASSERT_AT(index >= 0, "SpawnAnimatedObject", 16328);
  if (index < 0 || g_pObjLib->LoadObjectIndex(index, 0) < 0 || o->Load(model, 0) < 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "model %d cannot be spawned", model);
    delete o;
    return nullptr;
  }
  // 3. The attributes of a level object of the same model, shown.
  for (int i = 0; i < m_staticObjectCount && m_staticObjects; ++i) {
    const StaticSceneObject* level = m_staticObjects[i];
    if (!level || static_cast<int>(level->m_ids & 0xFFFF) != (model & 0xFFFF)) continue;
    o->m_attributes = level->m_attributes;
    o->m_attributes.m_invisible = 0;
    break;
  }
  // 4.
  if (g_pTexLib) g_pTexLib->RefreshIdRange(kFirstObjectTexture, kLastObjectTexture, 0, true);
  // 5, 6.
  if (!m_spawnedObjects.Append(o)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "no room for spawned object %d", m_spawnedObjects.Count());
    delete o;
    return nullptr;
  }
  o->SetAnim(0, true, 100);
  return o;
}

int Scene::DestroyAnimatedObject(StaticSceneObject* object) {
  for (int i = m_spawnedObjects.Count() - 1; i >= 0; --i) {
    if (m_spawnedObjects[i] != object) continue;
    m_spawnedObjects.RemoveAt(i);
    delete object;
    return 1;
  }
  return 0;
}

void Scene::UpdateSpawnedObjects() {
  for (int i = 0; i < m_spawnedObjects.Count();) {
    StaticSceneObject* o = m_spawnedObjects[i];
    if (o && o->HasAnimatedModel()) o->Update();
    // An object that removed itself is gone: the next one moved into its place.
    if (i < m_spawnedObjects.Count() && m_spawnedObjects[i] == o) ++i;
  }
}

StaticSceneObject* Scene::GetObjectBySpawnWaypoint(WAYPOINT* w) {
  if (!w) return nullptr;
  for (int i = 0; i < m_spawnedObjects.Count(); ++i)
    if (StaticSceneObject* o = m_spawnedObjects[i]; o && o->GetSpawnWaypoint() == w) return o;
  return nullptr;
}

CarSceneObject* Scene::GetCarSceneObjectBySpawnWaypoint(WAYPOINT* w) {
  if (!w) return nullptr;
  for (int i = 0; i < m_carList.Count(); ++i) {
    const CCar* car = m_carList[i];
    if (!car || car->m_startWaypoint != w) continue;
    return i < m_carObjectList.Count() ? m_carObjectList[i] : nullptr;
  }
  return nullptr;
}

void Scene::RespawnPowerups() {
  if (m_game && m_game->IsRecordingRace()) m_game->AddEventToFrame(4, 1);
  for (int i = 0; i < m_powerupCount && m_powerups; ++i)
    if (m_powerups[i]) m_powerups[i]->Respawn(false);
}

void Scene::UpdatePowerups() {
  for (int i = 0; i < m_powerupCount && m_powerups; ++i)
    if (m_powerups[i]) m_powerups[i]->Update();
}
