// Car and traffic collision response: masses and classes, penalties, who crashes, the push
// rotation, the frontal slow-down, the car transporter's ramp and the traffic damage record.
#include <climits>
#include <cmath>
#include <cstdint>

#include "Assert.h"
#include "CFG.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CarContactSounds.h"
#include "Physics/CarQueries.h"
#include "Physics/CarNearMiss.h"
#include "Lib3D/Vector.h"
#include "Physics/CollideCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "app.h"

using Lib3D_NameSpace::FixMag;

namespace {

// Turns a contact reported by CCollideCar's geometric test into its consequences for a racing car
// and the racing or traffic car it met. Both Collide methods run the test, note the contact on the
// cars, let DoCrashEffects choose who crashes, then penalize a car that has just started crashing
// or apply the side effects of a plain hit. The stages communicate through car fields:
// m_collisionFlags holds where the hit landed, m_carHit who was hit, and m_crashFrame differs from
// -1 during a crash. Reordering them would make a later stage read stale values.
constexpr int kCfgMinImpactToTakedown = 26;
constexpr int kCfgNearCollisionCooldown = 74;
constexpr int kNewContactSteps = 10;

using CarQueries::ForwardProduct;
using CarQueries::ForwardSpeed;
using CarQueries::InCrash;
using CarQueries::kCos30;
using CarQueries::Points;
Scene* CarScene() { return CarQueries::CurrentScene(); }
bool Human(const CCarBase& car) { return CarQueries::IsHuman(car); }
bool AIPolice(const CCarBase& car) {
  const CCar* c = car.CastToCCar();
  return c && c->m_isPolice && !(c->m_flags & CarFlag::kHuman);
}
bool Finished(const CCarBase& car) {
  const CCar* c = car.CastToCCar();
  return c && c->m_raceFinished;
}
bool Crashing(const CCarBase& car) { return car.m_crashFrame != -1; }
bool FrontHit(const CCarBase& car) { return (car.m_collisionFlags & CarContact::kFront) != 0; }

// Relative speed in km/h, 0 when a component of the difference reaches 45000.
int RelativeKmh(const CCarBase& a, const CCarBase& b) {
  // Height is ignored and the division truncates: a length of 107 gives 107 * 225 / 160 = 150,
  // while 108 gives 151 and so reaches the head-on limit in DoCrashEffects.
  const int dx = a.m_velocity.x - b.m_velocity.x, dz = a.m_velocity.z - b.m_velocity.z;
  if (FixMag(dx) >= 45000 || FixMag(dz) >= 45000) return 0;
  return Vector4s(dx, 0, dz).SafeLength() * 25 * 9 / 160;
}

// The arguments are not interchangeable: the mover contributes its ground-plane velocity, the
// target only its forward direction. DoCrashEffects passes the car on full nitro as the mover.
float ImpactOf(const CCarBase& mover, const CCarBase& target) {
  const Vector4s f = target.GetCarForwardShifted12();
  return CCarBase::GetImpactForceBetweenVectors(
      Vector2d(static_cast<float>(mover.m_velocity.x), static_cast<float>(mover.m_velocity.z)),
      Vector2d(static_cast<float>(f.x), static_cast<float>(f.z)));
}

// The scene's own limit wins; the config row is read only while there is no current scene.
int MinTakedownImpact() {
  const Scene* scene = CarScene();
  return scene ? scene->m_minTakedownImpact : static_cast<int>(CFG::Get(kCfgMinImpactToTakedown));
}

// Who crashes by class when a human car takes part: the lower class; with equal classes the
// human one (A first).
void CrashByClass(CCarBase& a, CCarBase& b) {
  // Nitro counts here, so a class 1 car at nitro level 3 ranks as class 3 and beats a class 2 car.
  // With equal classes and no human nobody would crash, but DoCrashEffects returns earlier for
  // such pairs.
  const int ca = a.GetCarClass(true), cb = b.GetCarClass(true);
  if (ca < cb)
    a.CrashBegin(&b);
  else if (cb < ca)
    b.CrashBegin(&a);
  else if (Human(a))
    a.CrashBegin(&b);
  else if (Human(b))
    b.CrashBegin(&a);
}

// Keeps a lasting contact from being counted on each step: the same car counts again only once
// more than kNewContactSteps have passed.
bool NewContact(const CCarBase& self, const CCarBase* other) {
  return other != self.m_lastCarHit || self.m_stepsSinceCarHit > kNewContactSteps;
}

// The start of a crash that this step's decision made, not yet counted.
bool NewlyCrashing(const CCar& car) { return Crashing(car) && !(car.m_flags & CarFlag::kCrashed); }

// Setting kCrashed makes NewlyCrashing false, so one crash is penalized once while the flag stays
// set. The other car may be null, as for traffic hits; if it is crashing too, it gets its flag but
// no takedown notice.
void MarkCrashed(CCar& victim, CCar* by) {
  victim.PenalizeError(4);
  victim.m_flags |= CarFlag::kCrashed;
  victim.m_crashDrivingFactor = 4096;
  if (by) {
    by->m_flags |= CarFlag::kTookDown;
    if (!Crashing(*by)) by->NotifyTakeDown(victim);
  }
}

}  // namespace

// ------------------------------------------------------------------ masses and thresholds

int CCar::GetCarMass(bool checkNitro) const {
  // INT_MAX puts full nitro above any ordinary mass in a comparison, so callers must compare this
  // result and not add to it.
  if (checkNitro && m_nitroLevel >= 3) return INT_MAX;
  const bool bike = (m_flags & CarFlag::kBike) != 0;
  const bool human = (m_flags & CarFlag::kHuman) != 0;
  const int extra = bike ? 750 : 1500;
  // Nitro raises a human car's mass by up to half: levels 1, 2 and 3 give factors 298, 341 and 384
  // over 256. A human car of mass 1200 at level 1 weighs 1500 + 1200 * 298 / 256 = 2896.
  const int factor = human ? 256 + m_nitroLevel * 128 / 3 : 256;
  // Tested before the crash case, so AI police keep their full mass even while crashing, where
  // other cars drop to half.
  if (m_isPolice && !human) return m_mass + extra;
  if (!InCrash(*this)) return (human ? extra : 0) + static_cast<int>(static_cast<int64_t>(m_mass) * factor / 256);
  return m_mass / 2;
}

int CCar::GetCarClass(bool checkNitro) const { return checkNitro && m_nitroLevel >= 3 ? 3 : m_class; }

bool CCar::IsCarNitroGod() const { return (m_flags & CarFlag::kHuman) && m_nitroLevel == 3; }

int CCar::GetBorderCrashThreshold(bool hard) {
  // The human test comes first, so a human driving a police car gets the human limits. INT_MAX
  // below stands for a threshold that is out of reach.
  if ((m_flags & CarFlag::kHuman) != 0) return hard ? 100 : 160;
  if (!m_isPolice) return hard ? 20 : 100;
  if (!hard) return INT_MAX;
  switch (m_copType) {
    case POLICE_NORMAL:
      return 150;
    case POLICE_SUV:
      return 200;
    case POLICE_HATCH:
      return 250;
    default:
      return INT_MAX;
  }
}

bool CCar::IsCarCollidable() const {
  if ((m_flags & CarFlag::kDisabled) || m_noCollisionSteps != 0) return false;
  // Widening to 64 bits keeps the subtraction from overflowing. A car exactly 70 above the ground
  // is already out of reach of collisions.
  return static_cast<int64_t>(m_pos.y) - m_groundY < 70;
}

int CCar::ImpactNeededToTakeDown(const CCarBase& other, int flags) const {
  // INT_MAX means that no impact is enough. These exclusions precede the thresholds, so flag 2 or
  // a crashing player car overrides the other flags.
  if ((flags & 2) || (IsPlayerCar() && InCrash(*this))) return INT_MAX;
  if (const CTrafficCar* traffic = other.CastToCTrafficCar()) return ImpactNeededToTakeDownTraffic(*traffic, flags);
  const CCar* car = other.CastToCCar();
  if (!car) return INT_MAX;
  auto escorting = [](const CCar& c) { return c.m_aiState == AI_STATE_FOLLOW || c.m_aiState == AI_STATE_ESCORT; };
  if (escorting(*this) || escorting(*car)) return INT_MAX;
  // AI police can take down only their current target, and the next test spares human cars from AI
  // cars unless flag 0x100 is set. That flag also wins over 0x10 when both are given, yielding 60.
  if (AIPolice(*this) && m_copTarget != car) return INT_MAX;
  if (Human(*car) && !Human(*this) && !(flags & 0x100)) return INT_MAX;
  if (flags & 0x100) return 60;
  if (flags & 0x10) return 80;
  return 100;
}

int CCar::ImpactNeededToTakeDownTraffic(const CTrafficCar& traffic, int flags) const {
  // The random draw makes repeated calls with the same arguments differ, so a caller should keep
  // the result for one decision. With flag 0x100, class decides first, then mass, and chance only
  // breaks a full tie.
  if (!(flags & 0x100)) return getRandInGame(0, 1) == 0 ? 100 : INT_MAX;
  const int mine = GetCarClass(true), theirs = traffic.GetCarClass(true);
  if (mine != theirs) return mine > theirs ? 60 : INT_MAX;
  const int a = GetCarMass(true), b = traffic.GetCarMass(true);
  if (a != b) return a > b ? 60 : INT_MAX;
  return getRandInGame(0, 1) == 0 ? 60 : INT_MAX;
}

// ------------------------------------------------------------------ per-contact effects

void CCar::PenalizeError(int kind) {
  const Game* game = g_pMainGameClass;
  // Kinds 0 to 5 select profile entries 13 to 18. Without an active profile the method leaves
  // here, so the player's error count does not rise either.
  if (kind < 0 || kind > 5 || !game || !game->m_activeAiProfile) return;
  m_errorPenalty += game->m_activeAiProfile[13 + kind];
  // The total saturates: 4000 plus a penalty of 200 is stored as 4096.
  if (m_errorPenalty > 4096) m_errorPenalty = 4096;
  if ((kind == 3 || kind == 4) && IsPlayerCar())
    if (Scene* scene = CarScene()) ++scene->m_playerErrors;
}

void CCar::DoCollisionEffects() {
  // Reads m_carHit, so the caller must store the hit car before calling this.
  if (NewContact(*this, m_carHit)) PenalizeError(3);
  if (m_speed > m_speed120Kmh) m_sideKick = (m_collisionFlags & CarContact::kFlankRight) ? 8 : -8;
  if (m_collisionFlags & CarContact::kFlankRight) m_flags |= 0x1040000;
  if (m_collisionFlags & CarContact::kFlankLeft) m_flags |= 0x820000;
}

void CCarBase::InitPushRotation(CCarBase* other) {
  if (!other) return;
  CCarBase& a = *this;
  CCarBase& b = *other;
  // The speed difference is scaled by the other car's top speed. With speeds 100 and 200 and a top
  // speed of 200, r is 0.5, so s is 40 and f is 7 for a racing car or 40 for traffic.
  const int maxB = b.GetMaxSpeed();
  // Without a top speed the ratio is 0.
  const float r = maxB >= 1 ? static_cast<float>(b.GetSpeed() - a.GetSpeed()) / static_cast<float>(maxB) : 0.0f;
  const bool aTraffic = a.CastToCTrafficCar() != nullptr;
  const int f = aTraffic ? static_cast<int>(30.0f + 20.0f * r) : static_cast<int>(5.0f + 5.0f * r);
  const int s = static_cast<int>(30.0f + 20.0f * r);
  const CCar* bCar = b.CastToCCar();
  // When a racing car pushes the player's car, the player's car receives the rotation and its own
  // contact bits are read; otherwise this car does.
  const bool playerCase = bCar && bCar->IsPlayerCar() && !aTraffic;
  CCarBase& receiver = playerCase ? b : a;
  const uint32_t bits = receiver.m_collisionFlags;
  if (!(bits & CarContact::kFront)) {
    // Zero means no flank was touched and leaves the earlier push rotation in place. If both flank
    // bits are set, the right one wins because it is tested last.
    int rotation = 0;
    if (bits & CarContact::kFlankLeft) rotation = s;
    if (bits & CarContact::kFlankRight) rotation = -s;
    if (playerCase && a.AreCarsAlignedForFrontBackImpact(&b)) rotation = -rotation;
    if (rotation) receiver.m_pushRotation = rotation;
  } else {
    // A front contact turns the car the opposite way from the plain flank case above, and more
    // gently for a racing car.
    if (bits & CarContact::kFlankLeft) receiver.m_pushRotation = -f;
    if (bits & CarContact::kFlankRight) receiver.m_pushRotation = f;
  }
}

void CCar::UpdateFrontalCollisionVelocity(const RoadStruct*, CMultiArray<CCar*>&) {
  if (m_frontalStart == -1) return;
  const int d = m_frontalStep;
  m_frontalStep = d * 9 / 10;
  // The step shrinks by a tenth each time, and integer division would bring it to 0. The floor of
  // 1 keeps the slow-down progressing: from 100 with step 20 the speed goes to 80, 62, 46.
  if (m_frontalStep < 1) m_frontalStep = 1;
  m_frontalRemaining -= d;
  const int length = m_velocity.SafeLength();
  bool zero = true;
  if (length != 0 && m_frontalRemaining > 0) {
    // Scaling the whole vector to the remaining speed keeps its direction. The guard above
    // excludes a zero length, which would be divided by here.
    const float k = static_cast<float>(m_frontalRemaining) / static_cast<float>(length);
    m_velocity = Vector4s(static_cast<int>(m_velocity.x * k), static_cast<int>(m_velocity.y * k),
                          static_cast<int>(m_velocity.z * k));
    zero = m_velocity == Vector4s();
  } else {
    m_velocity = Vector4s();
  }
  if (m_frontalRemaining < m_frontalMin || zero) {
    m_frontalStart = -1;
    m_frontalRemaining = -1;
  }
}

// ------------------------------------------------------------------ who crashes

void CCarBase::DoCrashEffects(CCarBase* other) {
  if (!other) return;
  CCarBase& a = *this;
  CCarBase& b = *other;
  // Either car remembering the other within 25 steps is enough to skip the decision, so a pair
  // still rubbing together is not judged again. The full-nitro marks also stay untouched then.
  if ((a.m_lastCarHit == &b && a.m_stepsSinceCarHit < 25) || (b.m_lastCarHit == &a && b.m_stepsSinceCarHit < 25))
    return;
  if (a.m_isBlockingCar || b.m_isBlockingCar || Finished(a) || Finished(b)) return;
  const int kmh = RelativeKmh(a, b);
  a.m_hitByFullNitro = b.m_hitByFullNitro = false;
  const CCar* aCar = a.CastToCCar();
  const CCar* bCar = b.CastToCCar();
  const int minImpact = MinTakedownImpact();
  bool crashA = false, crashB = false;

  if (aCar && aCar->IsCarNitroGod()) {
    // A class 0 car on full nitro wrecks itself on contact. Higher classes need a front contact:
    // traffic or a head-on meeting is enough, while a racing car hit elsewhere must also receive
    // the minimum impact.
    if (aCar->m_class == 0) {
      crashA = true;
    } else if (FrontHit(a)) {
      if (b.CastToCTrafficCar() || FrontHit(b)) {
        crashB = true;
        b.m_hitByFullNitro = true;
      } else if (ImpactOf(a, b) >= static_cast<float>(minImpact)) {
        crashB = true;
      }
    }
  }
  if (bCar && bCar->IsCarNitroGod()) {
    if (bCar->m_class == 0) {
      crashB = true;
    } else if (FrontHit(b)) {
      bool crashNow = false;
      if (a.CastToCTrafficCar() || FrontHit(a)) {
        a.m_hitByFullNitro = true;
        crashNow = true;
      } else if (ImpactOf(b, a) >= static_cast<float>(minImpact)) {
        crashNow = true;
      }
      // Car a starts crashing first and b follows only if the block above condemned it, so two
      // full-nitro cars meeting head-on both crash.
      if (crashNow) {
        a.CrashBegin(&b);
        if (crashB) b.CrashBegin(&a);
        return;
      }
    }
  }
  if (crashA || crashB) {
    if (crashA) a.CrashBegin(&b);
    if (crashB) b.CrashBegin(&a);
    return;
  }
  // Without a full-nitro verdict, contacts between two non-human cars end without a crash.
  if (!Human(a) && !Human(b)) return;

  const CCarBase* traffic = a.CastToCTrafficCar() ? &a : (b.CastToCTrafficCar() ? &b : nullptr);
  if (!traffic) {
    if (FrontHit(a) && FrontHit(b) && kmh >= 151) CrashByClass(a, b);
    return;
  }
  const CCarBase& racing = traffic == &a ? b : a;
  if (FrontHit(*traffic)) {
    if (kmh >= 101) CrashByClass(a, b);
    return;
  }
  if (racing.m_speed <= 80) return;
  // CollideWithTrafic passes the racing car as a, which therefore loses only when at least two
  // classes lower. Class 1 against 3 crashes a; 2 against 2 crashes b; 1 against 2 is the middle
  // case, where a human a wins.
  const int ca = a.GetCarClass(true), cb = b.GetCarClass(true);
  if (ca < cb - 1)
    a.CrashBegin(&b);
  else if (ca > cb - 1)
    b.CrashBegin(&a);
  else if (Human(a))
    b.CrashBegin(&a);
  else if (Human(b))
    a.CrashBegin(&b);
}

// ------------------------------------------------------------------ car against car

void CCar::CollideWithCar(CCar* other, bool allowCrash) {
  if (!other || other == this) return;
  if (!CCollideCar::CollideCars(this, other, 0x0c)) {
    UpdateNearCollisionEvent(other);
    return;
  }
  CCar& a = *this;
  CCar& b = *other;
  const bool human = Human(a) || Human(b);
  if (human)
    if (PointSystem* points = Points()) points->ResetTimeExpMultipliers();
  ExitDrift();
  // Must precede the effects below, since DoCollisionEffects compares m_carHit with the previous
  // contact.
  a.m_carHit = &b;
  b.m_carHit = &a;
  a.m_flags |= CarFlag::kHitCar;
  b.m_flags |= CarFlag::kHitCar;
  if (allowCrash) DoCrashEffects(&b);

  // Checked after DoCrashEffects, so a crash decided in this very step is told apart from one
  // already counted; the latter still gets the ordinary collision effects.
  if (!NewlyCrashing(a)) {
    DoCollisionEffects();
    if (!Crashing(b) && NewContact(a, &b)) {
      if (Human(a) && !AIPolice(b)) b.m_lastHumanHitTime = GetCurrentTimeMiliseconds();
      UpdateCaromEvent(&b);
    }
  } else {
    MarkCrashed(a, &b);
  }
  if (NewlyCrashing(b)) {
    MarkCrashed(b, &a);
  } else {
    b.DoCollisionEffects();
    if (!Crashing(a) && NewContact(b, &a)) UpdateCaromEvent(&b);
  }

  if (human) {
    if ((a.m_collisionFlags & CarContact::kOwnSides) && (a.IsPlayerCar() || b.IsPlayerCar()))
      CarContactSounds::PlayHit(a);
    // The count is capped at ten per lap started: 10 on the first lap, 30 once two laps are done.
    if (a.m_hitCount < 10 * (a.m_lapsDone + 1)) ++a.m_hitCount;
  }
}

// ------------------------------------------------------------------ car against traffic

namespace {

// The index is found by address, so only a car stored in the scene's own array has one; others, or
// no scene, give -1.
int TrafficIndex(const CTrafficCar* traffic) {
  Scene* scene = CarScene();
  const int n = scene ? scene->m_trafficCars.Size() : 0;
  if (n < 1) return -1;
  const CTrafficCar* const cars = &scene->m_trafficCars[0];
  for (int i = 0; i < n; ++i)
    if (&cars[i] == traffic) return i;
  return -1;
}

}  // namespace

void CCar::CollideWithTrafic(CTrafficCar* traffic, const RoadStruct*, bool allowCrash) {
  if (!traffic || (traffic->m_trafficFlags & CTrafficCar::kInactive)) return;
  CTrafficCar& t = *traffic;
  const int index = TrafficIndex(traffic);
  const bool human = (m_flags & CarFlag::kHuman) != 0;

  // Near-miss marks.
  if (human && !InCrash(*this) && !InCrash(t) && m_nearMissTrafficCooldown == 0 && index != m_nearMissTrafficLast) {
    const int r = 2 * GetLengthFront();
    int d2 = 0;
    if (CCollideCar::TestDistance2(m_pos, t.m_pos, r, d2)) {
      m_nearMissTrafficCooldown = 4;
      m_nearMissTrafficLast = index;
      m_flags |= CarFlag::kNearTraffic;
      const int64_t lf = GetLengthFront();
      // The sums are 64-bit because squared distances can exceed an int.
      if (static_cast<int64_t>(d2) + static_cast<int64_t>(r) * r < lf * lf) {
        const int p = t.ComputePlayerPositionFrontBehind();
        const bool wrongWay = (m_flags & CarFlag::kWrongWay) != 0;
        const bool faster = m_speed > t.m_speed;
        bool marked = false;
        // Traffic driving with the road and against it mirror each other. An overtake mark needs
        // this car to be faster, while an oncoming mark does not and also flags the traffic car as
        // passed head-on.
        if (!(t.m_trafficFlags & CTrafficCar::kAgainstRoad)) {
          if (!wrongWay && p == 2 && faster) marked = t.m_nearMissOvertake = true;
          if (wrongWay && p == 5) {
            t.m_trafficFlags |= CTrafficCar::kPassedHeadOn;
            marked = t.m_nearMissOncoming = true;
          }
        } else {
          if (!wrongWay && p == 2) {
            t.m_trafficFlags |= CTrafficCar::kPassedHeadOn;
            marked = t.m_nearMissOncoming = true;
          }
          if (wrongWay && p == 5 && faster) marked = t.m_nearMissOvertake = true;
        }
        // No mark was earned, so the cooldown and the remembered index are undone and the same
        // traffic car can be tried again on the next step.
        if (!marked) {
          m_nearMissTrafficCooldown = 0;
          m_nearMissTrafficLast = -1;
        }
      }
    }
  }

  if (!t.IsCarCollidable()) return;
  if (m_pushFrame != -1) t.UpdatePush();
  // Cleared so that the bits found afterwards belong to this pair alone. They are restored on a
  // miss and merged on a hit; DoCrashEffects then sees the merged bits, while the ramp and damage
  // tests use only the new ones.
  const uint32_t saved = m_collisionFlags;
  m_collisionFlags = 0;
  // Taken before the collision test can move the traffic car; the damage record later derives the
  // push direction from the difference.
  const Vector4s trafficBefore = t.m_pos;
  if (!CCollideCar::CollideCars(this, &t, 0)) {
    m_collisionFlags = saved;
    const int cooldown = static_cast<int>(CFG::Get(kCfgNearCollisionCooldown));
    // Traffic that is crashing or was hit by a human within the cooldown loses its near-miss marks
    // before they are settled. A time of 0 means no recorded hit.
    if (InCrash(t) || (t.m_lastHumanHitTime != 0 && GetCurrentTimeMiliseconds() - t.m_lastHumanHitTime <= cooldown))
      t.m_nearMissOncoming = t.m_nearMissOvertake = false;
    SettleNearMissEvents(*this, t);
    return;
  }
  const uint32_t contact = m_collisionFlags;
  ExitDrift();
  m_collisionFlags |= saved;
  if (human)
    if (PointSystem* points = Points()) points->ResetTimeExpMultipliers();
  if (human && IsPlayerCar() && (contact & CarContact::kOwnSides)) CarContactSounds::PlayHit(*this);

  // The car transporter's ramp.
  if (t.m_trafficInfo && t.m_trafficInfo->kind == 3 && !(t.m_trafficFlags & CTrafficCar::kRampBlocked) &&
      m_speed > m_speed60Kmh && (contact & (CarContact::kFront | 0x20)) && ForwardProduct(*this, t) > kCos30 &&
      !(m_flags & CarFlag::kAirborne)) {
    // A turn has 2048 units, so adding 1024 is half a turn and the mask wraps it: 1500 becomes
    // 2524 & 2047 = 476.
    SetRotation(Vector4s(m_pitch, (Lib3D_NameSpace::GetYOrient(Vector4s(), t.m_velocity) + 1024) & 2047, m_roll));
    const Vector4s f = t.GetCarForwardShifted12();
    // Starts from the previous position, which discards this step's own movement, then adds the
    // transporter's motion and 120 units along its forward direction.
    m_pos = m_prevPos + t.m_velocity + Vector4s((f.x * 120) >> 12, 0, (f.z * 120) >> 12);
    m_rampLaunchSection = (m_flags & CarFlag::kAgainstRoad) ? m_prevSection : m_section;
    m_flags |= CarFlag::kAirborne;
    // IsCarCollidable stays false while this is nonzero, so the launched car does not collide with
    // the transporter straight away.
    m_noCollisionSteps = 18;
    m_airborneSteps = 0;
    m_flightRoll = m_roll;
    m_flightPitch = t.m_trafficInfo->rampPitch;
    // With the ground at 1000, a height of 980 is lifted to 1050 and 979 to 1070.
    m_pos.y = m_pos.y + 20 >= m_groundY ? m_groundY + 50 : m_groundY + 70;
    // The sign is flipped so that a negative ramp pitch gives upward speed. A pitch of -128 is
    // 22.5 degrees, and at a velocity length of 200 the vertical speed is about 82.8.
    const double angle = -static_cast<double>(m_flightPitch) * 2.0 * M_PI / 2048.0;
    m_rampVerticalSpeed = static_cast<float>(m_velocity.SafeLength() * tan(angle));
    m_rampFlight = true;
    m_bodyValid = false;
    // Leaving here keeps a ramp launch from counting as a hit: no crash decision, penalty or
    // damage follows.
    return;
  }

  m_carHit = &t;
  m_flags |= CarFlag::kHitCar;
  if (allowCrash) DoCrashEffects(&t);
  m_lastTrafficReport[0] = m_lastTrafficReport[1] = m_lastTrafficReport[2] = 0;
  if (!NewlyCrashing(*this))
    DoCollisionEffects();
  else
    MarkCrashed(*this, nullptr);

  if (human && t.m_damageRecord) {
    uint8_t* record = t.m_damageRecord;
    auto startNoseDive = [&]() {
      // Starts the animation only from its idle value -1, so one already running is not restarted.
      if (m_brakeAnimState == -1) m_brakeAnimState = 0;
    };
    auto report = [&]() {
      m_lastTrafficReport[0] = record[2];
      m_lastTrafficReport[1] = index;
      m_lastTrafficReport[2] = t.m_preset;
    };
    // A nonzero record[2] means damage is already stored, so both branches write only for the
    // first recorded hit.
    if (!Crashing(t) && record[2] == 0) {
      startNoseDive();
      if (contact & 0x40) record[2] |= 4;
      if (contact & 0x80) record[2] |= 8;
      // Bit 4 shuts out the two contacts below, each of which also sets bit 8: contact 0x20 alone
      // stores 0x28, but together with 0x40 it stores just 4.
      if (!(record[2] & 4)) {
        if (contact & 0x20) record[2] |= 0x28;
        if (contact & 0x10) record[2] |= 0x18;
      }
      report();
    } else if (Crashing(t) && record[2] == 0) {
      record[2] |= 1;
      startNoseDive();
      const Vector4s change = t.m_pos - trafficBefore;
      const Vector4s tf = t.GetCarForwardShifted12(), tr = t.GetCarRightShifted12();
      // The push is projected on the traffic car's own axes and only the signs are kept. With no
      // movement both tests fail, giving 0x25 together with the crash bit.
      record[2] |= static_cast<int64_t>(change.x) * tf.x + static_cast<int64_t>(change.z) * tf.z > 0 ? 0x10 : 0x20;
      record[2] |= static_cast<int64_t>(change.x) * tr.x + static_cast<int64_t>(change.z) * tr.z > 0 ? 8 : 4;
      int size = change.SafeLength();
      if (size > 110) size = 110;
      // Strength goes in the top three bits, the crash animation in the low four. A push of 60
      // gives 92 * 225 / 160 = 129, then 129 / 64 = 2; with animation 5 the byte is 0x45.
      int strength = ((size + 32) * 25 * 9 / 160) / 64;
      if (strength > 7) strength = 7;
      record[4] = static_cast<uint8_t>((t.m_crashAnim & 0x0F) | (strength << 5));
      report();
      if (!InCrash(*this) && NewContact(*this, &t)) {
        const bool top = IsCarNitroGod() && ForwardSpeed(*this) >= GetMaxSpeed();
        NotifyEvent(top ? 25 : 12, 1);
        CarContactSounds::PlayWreck(*this);
      }
    }
    if (!(record[2] & 1) && !Crashing(t) && (record[2] & 2)) {
      NotifyEvent(11, 1);
      t.m_lastHumanHitTime = GetCurrentTimeMiliseconds();
    }
  }
  SettleNearMissEvents(*this, t);
}
