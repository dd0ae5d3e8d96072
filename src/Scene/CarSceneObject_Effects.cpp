// What driving leaves on the drawable car: damage zones and their dented parts, the
// motorbike rider's animation states, tyre marks and smoke, the fake wheel suspension, the
// nitro speed effect and the sparks of wall scrapes, landings and car contacts.
#include <cstdlib>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/CParticle3D.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"

namespace {

// A damage zone: its contact bit, its wall-scrape bit (0 for none), its parts.
struct DamagePart {
  int mesh;
  // Indexes m_damage and the two bit tables below, so a zone number has to stay under
  // kDamageZones.
  int zone;
  // The part shows as damaged once its zone's counter is at or above this. Counters stop at
  // kMaxDamage, so 300 is the highest threshold that can still be reached.
  int threshold;
  bool decalPart;
};
constexpr int kZoneContact[CarSceneObject::kDamageZones] = {0x4, 0x8, 0x1, 0x2};
constexpr uint32_t kZoneScrape[CarSceneObject::kDamageZones] = {CarFlag::kFlankScrape4, CarFlag::kFlankScrape8, 0, 0};
// Added on each UpdateDamage call while the bit is set. Contact alone takes a zone from 0 to 100
// in 20 calls; contact with a scrape adds 6 a call and gets there in 17.
constexpr int kContactDamage = 5, kScrapeDamage = 1;
// Drawn in this order.
constexpr DamagePart kDamageParts[] = {
    {24, 0, 100, true}, {28, 0, 300, false}, {25, 1, 100, true}, {29, 1, 300, false},  {26, 2, 100, false},
    {30, 2, 200, false}, {33, 2, 300, true}, {27, 3, 100, false}, {31, 3, 200, false}, {32, 3, 300, true},
};
constexpr int kBothFlanksMesh = 31, kBothFlanksThreshold = 100;
constexpr int kShaderDamagedDecal = 49, kShaderDamage = 53, kShaderIntactDecal = 54;

// The rider's animations of each state: played once, then queued.
struct RiderAnims {
  int play;
  int queue;
  bool loop;
};
// Rows are indexed by EBikerStates, so their order must match the enum. A play value of -1 skips
// the lead-in and only queues the second animation; the ride row gets its lead-in from kRideFrom
// instead.
constexpr RiderAnims kRiderAnims[] = {
    {1, 7, false}, {-1, 0, true}, {3, 13, true}, {2, 9, true}, {4, 13, true}, {5, 15, true}, {6, 0, true},
};
// What the ride state plays coming from each state (-1 nothing).
constexpr int kRideFrom[] = {8, -1, 12, 10, 14, 16, -1};
constexpr int kLeanLimit = 80, kPitchLimit = 40;

constexpr int kMaxWheelHeight = 30;
constexpr int kSmokePlaceholderShift = 8;

Scene* TheScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }

bool CameraAnimating() {
  Scene* scene = TheScene();
  return scene && scene->m_camera && scene->m_camera->m_animating;
}

ParticleManager* Particles() { return ParticleManager::_this; }

// Takes the array by reference so the owner's pointers are cleared as well. They become null even
// when there is no particle manager to tell.
void RemoveGroups(ParticleEmitterGroup* (&groups)[CarSceneObject::kWheels]) {
  for (ParticleEmitterGroup*& g : groups) {
    if (g && Particles()) Particles()->RemoveEmitter(g);
    g = nullptr;
  }
}

// A draw of the C library's stream, low to high.
float RandRange(float low, float high) {
  // The remainder runs from 0 to 1000, so both ends can come out: for 50 to 200, a remainder of
  // 500 gives 125.
  return low + (high - low) * static_cast<float>(lrand48() % 1001) / 1000.0f;
}

}  // namespace

// ------------------------------------------------------------------ damage

void CarSceneObject::UpdateDamage(CCar* car) {
  if (!car) return;
  for (int z = 0; z < kDamageZones; ++z) {
    if (car->m_collisionFlags & kZoneContact[z]) m_damage[z] += kContactDamage;
    if (kZoneScrape[z] && (car->m_flags & kZoneScrape[z])) m_damage[z] += kScrapeDamage;
    // The cap is applied after both additions, so a zone already at 300 stays there however long
    // the contact lasts.
    if (m_damage[z] > kMaxDamage) m_damage[z] = kMaxDamage;
  }
}

void CarSceneObject::RenderDamageElement(int mesh, bool decalPart, bool reached) {
  // Three outcomes: a reached part is drawn damaged, an unreached decal part is drawn intact so
  // the decal stays whole, and any other unreached part is not drawn. The caller clears decalPart
  // when the car wears no decal.
  if (reached)
    DrawForced(decalPart ? kShaderDamagedDecal : kShaderDamage, mesh, mesh + 1, true);
  else if (decalPart)
    DrawForced(kShaderIntactDecal, mesh, mesh + 1, false);
}

void CarSceneObject::RenderDamage() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  const bool decal = m_aspect.m_decal >= 0;
  const int previous = lib->m_forcedShader;
  lib->m_forcedShader = kShaderDamage;
  for (const DamagePart& part : kDamageParts) {
    bool reached = m_damage[part.zone] >= part.threshold;
    // Mesh 31 has a second way to appear. Its own row needs 200 in zone 3, but with zones 0 and 1
    // both at 100 it is drawn even while zone 3 is still 0.
    if (part.mesh == kBothFlanksMesh && m_damage[0] >= kBothFlanksThreshold && m_damage[1] >= kBothFlanksThreshold)
      reached = true;
    RenderDamageElement(part.mesh, decal && part.decalPart, reached);
  }
  lib->m_forcedShader = previous;
}

void CarSceneObject::ReduceDamage(int amount) {
  for (int& d : m_damage) d = d - amount < 0 ? 0 : d - amount;
}

void CarSceneObject::ClearDamage() {
  for (int& d : m_damage) d = 0;
}

// ------------------------------------------------------------------ rider

void CarSceneObject::UpdateDriverState(float) {
  Game* game = g_pMainGameClass;
  // Leaving here does not consume a state set through ForceDriverState; it stays pending until a
  // call gets past this line.
  if (!m_driver || !m_driver->m_aniMgr || !game || game->GetCarType(m_carIndex) != 0) return;
  // A running camera animation replaces any state forced earlier, so the rider simply rides
  // through it.
  if (CameraAnimating()) m_forcedDriverState = BIKER_RIDE;
  int state = BIKER_STAND;
  if (TheScene()) {
    CCar* car = SlotCar();
    if (car) {
      float speed = car->m_driveSpeed;
      // In a replay the recorded value stands in for the physics speed. Only zero or not zero
      // matters here, which picks standing or riding.
      if (game->IsReplay()) speed = static_cast<float>(game->GetReplayParameter(m_slot, 2, false));
      state = speed == 0.0f ? BIKER_STAND : BIKER_RIDE;
      if (car->m_bikeLean > kLeanLimit) state = BIKER_LEAN_RIGHT;
      else if (car->m_bikeLean < -kLeanLimit) state = BIKER_LEAN_LEFT;
      // Tested after the lean, so a wheelie or a nose dive wins when both limits are passed at
      // once.
      if (car->m_wheelieValue > kPitchLimit) state = BIKER_PITCH_UP;
      else if (car->m_wheelieValue < -kPitchLimit) state = BIKER_PITCH_DOWN;
    }
  }
  if (m_forcedDriverState >= 0) {
    state = m_forcedDriverState;
    // A forced state lasts for one call. The next call derives the state from the car again unless
    // it is forced anew.
    m_forcedDriverState = -1;
  }
  // An unchanged state must leave here, or the clip would restart on every call. The range test
  // protects the lookup in kRiderAnims.
  if (state == m_driverState || state < 0 || state > BIKER_SCRIPTED) return;
  CAniMgr* rider = m_driver->m_aniMgr;
  rider->ClearAniQueue();
  RiderAnims anims = kRiderAnims[state];
  // The way back to riding depends on the state being left: from BIKER_LEAN_RIGHT it plays 14 and
  // then loops 0, while from BIKER_SCRIPTED it plays nothing and goes straight to the loop. This
  // needs the old m_driverState, which is therefore stored last.
  if (state == BIKER_RIDE && m_driverState >= 0 && m_driverState <= BIKER_SCRIPTED) anims.play = kRideFrom[m_driverState];
  if (anims.play >= 0) rider->SetAnim(anims.play, false, 100);
  rider->QueueAnim(anims.queue, anims.loop);
  m_driverState = state;
}

// ------------------------------------------------------------------ tyre marks and smoke

void CarSceneObject::UpdateCarTireTrails(int flags, float, int rearMarks, int alpha) {
  Scene* scene = TheScene();
  CCarBase* car = nullptr;
  CCar* racer = nullptr;
  if (m_traffic) {
    if (scene && m_slot >= 0 && m_slot < scene->m_trafficCars.Size()) car = &scene->m_trafficCars[m_slot];
  } else {
    // The racer pointer stays null for traffic, so the reversing test further down applies only to
    // cars found through SlotCar.
    car = racer = SlotCar();
  }
  if (!car) return;
  CTrailManager* trails = libTrails(0);
  // With two wheels the index never reaches 2, so a motorbike gets neither the rear marks asked
  // for by rearMarks nor tyre smoke.
  const int wheels = (flags & kFlagBike) ? 2 : kWheels;
  // With this switch on, braking alone leaves no marks; rearMarks and drifting still do.
  const bool strongBrakes = CSingleton<CGameSettings>::GetInstance()->m_handlingSwitches[CGameSettings::kSwitchC] != 0;
  bool marks[kWheels] = {};
  bool any = false;
  for (int i = 0; i < wheels; ++i) {
    bool m = false;
    if (((flags & kFlagBrake) || (flags & kFlagBrake2)) && !strongBrakes) m = true;
    if (i >= 2 && rearMarks) m = true;
    if (flags & kFlagDrift) m = true;
    // The tests run from weak to strong. A crash or a jump cancels whatever asked for a mark, and
    // a camera animation then has the last word, even over the crash.
    if (car->m_crashFrame != -1 || car->m_crashHold != 0 || (flags & kFlagCrashed) || (flags & kFlagAirborne)) m = false;
    if (CameraAnimating()) m = m_cutsceneTyreMarks;
    marks[i] = m;
    any = any || m;
    if (!m && m_trails[i]) {
      // The generation says which hand-out of the trail this wheel holds, so it always travels
      // with the pointer. Dropping the pointer makes the next mark start a new trail instead of
      // joining up across the gap.
      if (trails) trails->FreeTrail(m_trails[i], m_trailGenerations[i]);
      m_trails[i] = nullptr;
    }
  }
  // A wheel that stops marking lets its smoke go, its group with it.
  for (int i = 0; i < kWheels; ++i) {
    // This loop covers all four wheels, not just those in use; the entries beyond them are still
    // false, so smoke left there is released too.
    if (marks[i] || !m_smokeEmitters[i]) continue;
    if (Particles()) Particles()->RemoveEmitter(m_smokeEmitters[i]);
    m_smokeEmitters[i] = nullptr;
  }
  if (!any) return;
  const RoadStruct* road = scene && scene->m_map ? &scene->m_map->m_roadData : car->m_road;
  if (road) car->ComputeWheelPositionAndLanes(road);
  for (int i = 0; i < wheels; ++i) {
    if (!marks[i]) continue;
    // Traffic models keep their wheels at placeholders 0 to 3, the others at 2 to 5: wheel 3 is
    // placeholder 3 on a traffic car and 5 on a racer.
    Vector3d p = PlaceholderPosition(m_traffic ? i : i + 2);
    if (road) {
      // The ground lookup takes x with the opposite sign to the drawing position.
      const int g = car->GetGroundUnderWheel(road, i, static_cast<int>(-p.x), static_cast<int>(p.y));
      const int height = static_cast<int>(p.z - static_cast<float>(g));
      // A wheel more than 30 units above or below the ground adds no mark in this call but keeps
      // the trail it has.
      if (height > kMaxWheelHeight || height < -kMaxWheelHeight) continue;
    }
    // A trail handed to another wheel since is no longer this one's.
    if (m_trails[i] && trails && !trails->IsCurrent(m_trails[i], m_trailGenerations[i])) m_trails[i] = nullptr;
    if (!m_trails[i] && trails) m_trails[i] = trails->AllocTrail(true, &m_trailGenerations[i]);
    // When no trail can be had, the wheel is skipped altogether, smoke included.
    if (!m_trails[i]) continue;
    CTrail* trail = m_trails[i];
    // Clamped because the colour channel is a byte: 300 would wrap round to 44 and look almost
    // transparent.
    const int a = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    trail->m_color[0] = trail->m_color[1] = trail->m_color[2] = 255;
    trail->m_color[3] = static_cast<uint8_t>(a);
    Vector3d up(0.0f, 0.0f, 1.0f);
    trail->Update(p, up, false);
    const bool reversing = racer && (racer->m_flags & CarFlag::kReversing);
    // One group per rear wheel, at placeholder 10 or 11, kept until the wheel stops marking.
    // Reversing only prevents a new group; it does not end one already smoking.
    if (i >= 2 && !m_smokeEmitters[i] && !reversing && Particles())
      m_smokeEmitters[i] = Particles()->AddEmitter(kTyreSmoke, this, i + kSmokePlaceholderShift);
  }
}

void CarSceneObject::ClearTrails() {
  CTrailManager* trails = libTrails(0);
  for (int i = 0; i < kWheels; ++i) {
    if (m_trails[i] && trails) trails->FreeTrail(m_trails[i], m_trailGenerations[i]);
    m_trails[i] = nullptr;
  }
}

void CarSceneObject::RemoveSmokeEmitters() { RemoveGroups(m_smokeEmitters); }

void CarSceneObject::RemoveSparksEmitters() { RemoveGroups(m_sparkEmitters); }

void CarSceneObject::ClearSmoke() {
  // Unlike RemoveSmokeEmitters, this only forgets the pointers and tells the particle manager
  // nothing, so it fits only where the groups are disposed of in another way.
  for (ParticleEmitterGroup*& g : m_smokeEmitters) g = nullptr;
}

// ------------------------------------------------------------------ suspension

void CarSceneObject::SetTargetFakeWheelSuspension(int wheel, int target) {
  GAME_ASSERT(wheel >= 0 && wheel < kWheels);
  if (wheel >= 0 && wheel < kWheels) m_suspensionTargets[wheel] = target;
}

void CarSceneObject::UpdateFakeWheelsSuspensions() {
  for (int w = 0; w < kWheels; ++w) {
    // The offset moves one unit per call, so going from 0 to a target of 5 takes five calls.
    // ComputeWheelRow reads the offset, never the target.
    if (m_suspensionOffsets[w] < m_suspensionTargets[w]) ++m_suspensionOffsets[w];
    else if (m_suspensionOffsets[w] > m_suspensionTargets[w]) --m_suspensionOffsets[w];
  }
}

// ------------------------------------------------------------------ effects nothing calls

void CarSceneObject::UpdateNitroSpeedEffect() {
  CCar* car = SlotCar();
  CCamera* camera = g_pLib3D ? g_pLib3D->m_camera : nullptr;
  ParticleManager* particles = Particles();
  if (car && car->m_nitroLevel > 0 && camera && particles) {
    const Vector3d eye = camera->GetPosition();
    Vector3d ahead = camera->GetTarget() - eye;
    // Normalising first puts the effect 200 units from the eye, however far away the camera's
    // target is. A group that already exists is initialised again at the new point, which makes it
    // follow the camera.
    ahead.Normalize();
    const Vector3d point = eye + ahead * 200.0f;
    if (!m_speedEffect)
      m_speedEffect = particles->AddEmitter(kNitroSpeedEffect, point);
    else
      m_speedEffect->Init(kNitroSpeedEffect, point);
    return;
  }
  if (m_speedEffect && particles) particles->RemoveEmitter(m_speedEffect);
  m_speedEffect = nullptr;
}

void CarSceneObject::UpdateSparksEffects() {
  Scene* scene = TheScene();
  CCar* car = SlotCar();
  if (!scene || !car || !scene->m_particlePool || !m_visible) return;
  if (scene->m_camera && scene->m_camera->m_view == 4) return;
  if (car->m_flags & CarFlag::kAirborne) return;
  CParticlePool* pool = scene->m_particlePool;
  // Never below 1, so it can divide the particle counts outside slow motion too.
  const int divisor = g_pMainGameClass && g_pMainGameClass->m_slowMotionDivisor > 0 ? g_pMainGameClass->m_slowMotionDivisor : 1;
  // Backwards along the car (its front is -y in the model).
  Vector3d back(m_transform[1], m_transform[5], m_transform[9]);
  back.Normalize();
  auto Throw = [&](int placeholder, int mesh, int count, float gravity) {
    const Vector3d from = PlaceholderPosition(placeholder);
    for (int k = 0; k < count; ++k) {
      CParticle3D* p = pool->GetFreeParticle();
      // An empty pool ends the throw early, so the count is an upper limit.
      if (!p) return;
      p->Init(500, mesh, static_cast<int>(lrand48() % 500));
      Vector3d at = from;
      p->SetPos(&at);
      p->m_velocity = back * RandRange(50.0f, 200.0f) + Vector3d(RandRange(-30.0f, 30.0f), RandRange(-30.0f, 30.0f), RandRange(20.0f, 120.0f));
      p->m_acceleration = Vector3d(0.0f, 0.0f, gravity);
    }
  };
  const int speed = static_cast<int>(car->m_driveSpeed);
  if (car->m_collisionFlags & 0x1000) {
    // Integer arithmetic: at speed 100 this is 2 * (10 + 3) = 26 particles, or 13 with a divisor
    // of 2.
    const int n = 2 * (speed / 10 + 3) / divisor;
    const bool left = (car->m_flags & CarFlag::kFlankScrape4) != 0, right = (car->m_flags & CarFlag::kFlankScrape8) != 0;
    // One scrape flag throws sparks on its own side only. With both flags, or neither, both sides
    // throw.
    if (left || !right) Throw(12, 510, n, -98.0f);
    if (right || !left) Throw(13, 510, n, -98.0f);
  }
  if (car->m_flags & CarFlag::kJustLanded) {
    const int n = 2 * (speed / 30 + 5) / divisor;
    Throw(10, 510, n, -98.0f);
    Throw(11, 510, n, -98.0f);
  }
  if (car->m_collisionFlags & 0xF) {
    if (car->m_collisionFlags & 0xC) {
      const int n = 2 * (speed / 10 + 3) / divisor;
      Throw((car->m_collisionFlags & 0x4) ? 12 : 13, 510, n, -98.0f);
    } else {
      const int impact = car->m_impactSpeed;
      const int mesh = impact < 40 ? 511 : (impact < 100 ? 512 : 513);
      // An impact of 39 throws 2, 40 throws 4 and 100 throws 8, before the division. A divisor of
      // 4 turns the lightest case into none.
      const int n = (impact < 40 ? 2 : (impact < 100 ? 4 : 8)) / divisor;
      Throw(10, mesh, n, impact < 40 ? -98.0f : -981.0f);
    }
  }
  car->m_flags &= ~0xC0000u;
}
