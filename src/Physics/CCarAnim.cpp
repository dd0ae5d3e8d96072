// Crash, push and respawn: the selectors over the keyframe table (CarAnimData.cpp), the
// start and steps of crashes and pushes, their display rotations, and the respawn on a safe
// section.
#include "Physics/CCarAnim.h"

#include <cmath>
#include <cstdint>

#include "Assert.h"
#include "Game.h"
#include "Lib3D/Vector.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CarContactSounds.h"
#include "Physics/CarQueries.h"
#include "Physics/CollideCar.h"
#include "Physics/CollisionBody.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Random.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

using namespace Lib3D_NameSpace;

namespace {

const char kSource[] = "src/Physics/CCarAnim";

// Each row: a count, then that many ids (padded).
const int FrontalPushAnims[6][7] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
// Tables of three rows are indexed by speed class, 0 being the fastest. Tables of six rows hold
// two rows per class, at speedClass * 2 + variant: class 1 with variant 1 reads row 3.
const int BackPushAnims[3][5] = {{1, 5}, {1, 4}, {1, 4}};
const int SidePushRightAnims[3][4] = {{1, 5}, {1, 4}, {1, 4}};
const int SidePushLeftAnims[3][4] = {{1, 5}, {1, 4}, {1, 4}};
const int WallCrashAnims[3][4] = {{1, 1}, {1, 1}, {1, 1}};
const int FrontalCrashAnims[6][7] = {{1, 2}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
const int FrontalCrashFullNitroAnims[6][7] = {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 1}, {1, 1}};
const int FrontalCrashPlayerAnims[6][7] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
const int BackCrashAnims[3][5] = {{1, 5}, {1, 5}, {1, 4}};
const int BackCrashFullNitroAnims[3][5] = {{1, 5}, {1, 5}, {1, 5}};
const int SideCrashAnims[3][4] = {{1, 9}, {1, 9}, {1, 9}};
const int FallCrashAnims[3][4] = {{1, 7}, {1, 7}, {1, 7}};

// One uniform draw of the in-race stream from a row, even for a row of one id.
template <int N>
ECarAnim Draw(const int (&row)[N]) {
  int count = row[0];
  // A count that does not fit the row falls back to 1, so the pick stays inside the N - 1 id
  // places.
  if (count < 1 || count > N - 1) count = 1;
  const int pick = getRandInGame(0, count - 1);
  const int id = row[1 + (pick >= 0 && pick < count ? pick : 0)];
  // The unsigned cast turns a negative id into a huge one, so a single comparison rejects both
  // ends of the range.
  return static_cast<unsigned>(id) < kCarAnimCount ? static_cast<ECarAnim>(id) : kCarAnim0;
}

template <int R, int N>
ECarAnim DrawRow(const int (&table)[R][N], int row, int line) {
  // A row outside the table is reported and answered with id 0, without taking a number from the
  // random stream.
  if (row < 0 || row >= R) {
    AssertFailed(kSource, "GetRandomAnim", line);
    return kCarAnim0;
  }
  return Draw(table[row]);
}

Scene* AnimScene() { return CarQueries::CurrentScene(); }
SoundManager* AnimSounds() { return g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr; }

using CarQueries::ForwardProduct;
using CarQueries::IsPlayer;
bool Human(const CCarBase& car) { return CarQueries::IsHuman(car); }
// Widened to 64 bits so that the multiplication cannot overflow. The division truncates: 107 gives
// 24075 / 160 = 150 and 108 gives 24300 / 160 = 151.
int Kmh(int speed) { return static_cast<int>(static_cast<int64_t>(speed) * 25 * 9 / 160); }

constexpr int64_t kFacing = CarQueries::kCos30;

// Clamps the frame into the animation, so a caller may run past either end and gets the last or
// first frame. Even a record with a count of 0 reads frame 0.
const int* FrameOf(ECarAnim id, int frame) {
  const CarAnimRecord& a = CCarAnim::GetAnim(id);
  int last = a.frameCount - 1;
  if (last < 0) last = 0;
  if (frame > last) frame = last;
  if (frame < 0) frame = 0;
  return a.frames[frame];
}

Quat4s QuatOf(const int* f) { return Quat4s(f[0], f[1], f[2], f[3]); }

// Placement from the animation origin: the offset (x sideways, z along the car) turned by yaw.
void PlaceFromOrigin(const Vector4s& origin, const int* frame, int yaw, Vector4s& out) {
  // A full turn is 2048 units. At yaw 512 the sine is 1 and the cosine 0, so the frame's z offset
  // lands on world x and its x offset on negative world z. The height is left to the caller.
  const float a = static_cast<float>(yaw) * 2.0f * 3.14159265f / 2048.0f;
  const float s = sinf(a), c = cosf(a);
  const float ox = static_cast<float>(frame[4]), oz = static_cast<float>(frame[6]);
  out.x = origin.x + static_cast<int>(s * oz + c * ox);
  out.z = origin.z + static_cast<int>(c * oz - s * ox);
}

}  // namespace

// ------------------------------------------------------------------ selectors

const CarAnimRecord& CCarAnim::GetAnim(ECarAnim id) {
  // An id outside the table reads record 0, so callers always get a record and need no check of
  // their own.
  return k_Animations[static_cast<unsigned>(id) < kCarAnimCount ? id : 0];
}

int CCarAnim::GetSpeedClass(int speed) {
  // With the truncation in Kmh, class 0 starts at a raw speed of 108, class 1 covers 72 to 107,
  // and class 2 is everything slower.
  const int kmh = Kmh(speed);
  return kmh >= 151 ? 0 : (kmh >= 101 ? 1 : 2);
}

// Only the frontal kind uses the variant and only the side kind uses left. The number at the end
// of each call is just the line handed to AssertFailed.
ECarAnim CCarAnim::GetRandomPushAnim(int kind, int speedClass, int variant, bool left) {
  switch (kind) {
    case 1:
      return DrawRow(FrontalPushAnims, speedClass * 2 + (variant ? 1 : 0), 101);
    case 2:
      return DrawRow(BackPushAnims, speedClass, 102);
    case 3:
      return left ? DrawRow(SidePushLeftAnims, speedClass, 103) : DrawRow(SidePushRightAnims, speedClass, 103);
    default:
      AssertFailed(kSource, "GetRandomPushAnim", 100);
      return kCarAnim0;
  }
}

// Kinds 1 to 3 are the frontal family and share the two-rows-per-class index; the others go by
// speed class alone. CrashBegin must turn its own frontal marker into one of these kinds first,
// since a negative kind ends in the assertion.
ECarAnim CCarAnim::GetRandomCrashAnim(int kind, int speedClass, int variant) {
  const int frontalRow = speedClass * 2 + (variant ? 1 : 0);
  switch (kind) {
    case 0:
      return DrawRow(WallCrashAnims, speedClass, 110);
    case 1:
      return DrawRow(FrontalCrashAnims, frontalRow, 111);
    case 2:
      return DrawRow(FrontalCrashFullNitroAnims, frontalRow, 112);
    case 3:
      return DrawRow(FrontalCrashPlayerAnims, frontalRow, 113);
    case 4:
      return DrawRow(BackCrashAnims, speedClass, 114);
    case 5:
      return DrawRow(BackCrashFullNitroAnims, speedClass, 115);
    case 6:
      return DrawRow(SideCrashAnims, speedClass, 116);
    case 7:
      return DrawRow(FallCrashAnims, speedClass, 117);
    default:
      AssertFailed(kSource, "GetRandomCrashAnim", 109);
      return kCarAnim0;
  }
}

// The acceleration is the second difference of the frame offsets: offsets 0, 10 and 30 give 30 -
// 20 + 0 = 10. Frames 0 and 1 lack two predecessors and yield zero, as does a frame past the end.
Vector4s CCarAnim::GetAccelerationLocal(ECarAnim id, int frame) {
  const CarAnimRecord& a = GetAnim(id);
  if (frame < 2 || frame >= a.frameCount) return Vector4s();
  Vector4s r;
  for (int k = 0; k < 3; ++k) {
    r[k] = a.frames[frame][4 + k] - 2 * a.frames[frame - 1][4 + k] + a.frames[frame - 2][4 + k];
    // A component of 500 or more is reported but still returned unchanged.
    if (FixMag(r[k]) >= 500) AssertFailed(kSource, "GetAccelerationLocal", 130);
  }
  return r;
}

// ------------------------------------------------------------------ crash

void CCarBase::CrashBegin(CCarBase* other) {
  Game* game = g_pMainGameClass;
  // A crash that is running or held is never restarted, so several callers may ask for one in the
  // same step and the first wins.
  if (m_crashFrame != -1 || m_crashHold != 0) return;
  if (game && game->IsReplay()) return;
  CTrafficCar* traffic = CastToCTrafficCar();
  // A traffic car whose damage record has bit 0 set in its third entry does not crash; one without
  // a record does.
  if (traffic && traffic->m_damageRecord && (traffic->m_damageRecord[2] & 1)) return;
  CCar* racer = CastToCCar();
  if (racer) racer->m_nitroSoundOn = false;
  m_crashHold = 0;
  Scene* scene = AnimScene();
  const bool player = IsPlayer(this);

  if ((player || IsPlayer(m_contactCar)) && !traffic && scene) {
    // Slow motion belongs to one car at a time: while the car that holds it is still crashing, a
    // second crash does not take it over. FinishCrashAnimation gives it up again.
    if (!scene->m_slowMoCar || scene->m_slowMoCar->m_crashFrame == -1) {
      scene->m_slowMoCar = racer;
      scene->ChangeLogicalFPS(9, 10);
      scene->m_slowMoCarFlag = false;
    }
  }
  if (player && racer) {
    if (scene) {
      scene->StopCamAnim();
      ++scene->m_crashCount;
    }
    if (SoundManager* sounds = AnimSounds())
      for (int id : {120, 119, 123})
        if (sounds->SamplePlaying(id, 0, 0) >= 0) sounds->SampleStop(id);
    racer->StopNitroAudio();
  }
  if (racer && !Human(*this)) Game::IncAchievementCrtStatus(2);
  if (traffic) Game::IncAchievementCrtStatus(8);
  // A police car has already been counted under 2 above, so it adds to both counters.
  if (racer && racer->m_isPolice && !Human(*this)) Game::IncAchievementCrtStatus(10);
  if (player && racer) {
    racer->StopEngineSounds();
    if (scene) scene->UpdateEngineSound2(0, 0);
  }

  // The sections are kept before the animation moves the car, because FinishCrashAnimation puts a
  // car not driven by a human back on them.
  m_crashSections[0] = m_prevSection;
  m_crashSections[1] = m_section;
  m_crashSections[2] = m_nextSection;
  m_crashSpeed = m_speed;
  m_crashSteps = 0;
  // Every frame's offset is measured from this origin, and UpdateCrash shifts the origin by the
  // drift at each step. The car's own velocity therefore plays no part in the placement.
  m_animOrigin = m_pos;
  m_animDrift = Vector4s();
  // After a full-nitro hit the origin starts one whole velocity of the other car further on. The
  // drift chosen below is added on top, except in an aligned side impact, which starts over from
  // m_pos.
  if (other && m_hitByFullNitro) {
    m_animOrigin += other->m_velocity;
    m_animDrift = other->m_velocity;
  }
  if (player && racer) {
    racer->NotifyEvent(19, 1);
    CarContactSounds::PlayWreck(*racer);
  }
  // The faster of the two cars sets the class, so a standing car that is hit at speed gets the
  // fast animations.
  int speed = m_speed;
  if (other && other->m_speed > speed) speed = other->m_speed;
  const int speedClass = CCarAnim::GetSpeedClass(speed);
  m_crashFrame = 0;

  // A marker for any head-on crash; it is resolved to kind 1, 2 or 3 once the contact has been
  // sorted.
  enum { kFrontal = -1 };
  int kind = 0, variant = 0;
  if (!other) {
    // Without another car this is a wall crash, kind 0, unless the impassable flag makes it
    // frontal. ActivateCrash sets that flag for this purpose.
    if (m_collisionFlags & CarContact::kImpassable) {
      kind = kFrontal;
      variant = 1;
    }
  } else {
    const Vector4s v = other->m_velocity;
    Vector4s drift;
    // The wreck is carried along by part of the other car's velocity. For a component of 90 that
    // is 60 on a front contact in class 0, 45 on other contacts in that class, 60 in class 1 and
    // 30 in class 2.
    if (speedClass == 0)
      drift = (m_collisionFlags & CarContact::kFront) ? v * 2 / 3 : v / 2;
    else if (speedClass == 1)
      drift = v * 2 / 3;
    else
      drift = v / 3;
    m_animDrift = drift;
    m_animOrigin += drift;
    const int64_t product = ForwardProduct(*this, *other);
    if (product < -kFacing) {
      // The forward product sorts the contact: below the facing limit it is frontal, in the band
      // around zero it is a side crash, and everything else is kind 4, including negative products
      // between the facing limit and the band.
      kind = kFrontal;
      variant = (m_collisionFlags & (CarContact::kFlankLeft | CarContact::kFlankRight)) ? 0 : 1;
    } else if (product > -8388608 && product < 8388608) {
      kind = 6;
    } else {
      kind = 4;
    }
    // Alignment for a side impact overrules the product: it replaces origin, drift and kind
    // together.
    if (AreCarsAlignedForSideImpact(other)) {
      m_animOrigin = m_pos + v * 2 / 3;
      m_animDrift = v * 2 / 3;
      kind = 6;
    }
    // Only a racing car also shoves the body itself. This comes after the origin was taken from
    // m_pos, so the shove does not shift the animation. A velocity of 80 becomes 100.
    if (other->CastToCCar()) {
      m_pos += v;
      m_velocity = v * 5 / 4;
    }
  }
  // The full-nitro test comes first, so the player's car hit that way gets kind 2 and not its own
  // kind 3.
  if (kind == kFrontal) kind = m_hitByFullNitro ? 2 : (player ? 3 : 1);
  if (kind == 4 && m_hitByFullNitro) kind = 5;
  m_crashing = true;
  m_crashAnim = CCarAnim::GetRandomCrashAnim(kind, speedClass, variant);
}

// Advances the crash by one step. With four frames, three calls show frames 1, 2 and 3 and the
// fourth sets m_crashFrame to -1, which marks the animation as over.
void CCarBase::UpdateCrash() {
  const CarAnimRecord& anim = CCarAnim::GetAnim(m_crashAnim);
  const int last = anim.frameCount - 1;
  if (m_crashFrame >= 0 && (m_crashFrame < last || m_crashHold)) {
    // A held crash jumps to the last frame and drops its drift, so the wreck rests where it is
    // until the hold is cleared.
    if (m_crashHold) {
      m_animDrift = Vector4s();
      m_crashFrame = last;
    } else {
      ++m_crashFrame;
    }
    CarCrashAdjustPosition(m_crashFrame, GetCarRotation2d(), m_pos);
    // The origin moves on only after the car has been placed, so the new drift shows from the next
    // step on.
    m_animOrigin += m_animDrift;
    if (m_road) {
      UpdateSectionAndGroundY(m_road, true);
      ComputeWheelPositionAndLanes(m_road);
    }
    if (m_pos.y < m_groundY) m_pos.y = m_groundY;
  } else {
    m_crashFrame = -1;
  }
  ++m_crashSteps;
}

// Places the car for a frame and takes the height from the ground under the new place, not under
// the old one. The yaw, the direction vector and m_groundY are changed even when the result goes
// to another vector than m_pos.
void CCarBase::CarCrashAdjustPosition(int frame, int yaw, Vector4s& out) {
  const int* f = FrameOf(m_crashAnim, frame);
  Vector4s p = out;
  PlaceFromOrigin(m_animOrigin, f, yaw, p);
  int ground = m_groundY;
  if (m_road && m_road->m_sectionCount > 0) {
    const Vector4s kept = m_pos, keptPrev = m_prevPos;
    const int s0 = m_section, s1 = m_prevSection, s2 = m_nextSection;
    // The section and ground updates work on the car's own fields, so the car is moved to the new
    // place for the lookup and moved back afterwards.
    m_pos = Vector4s(p.x, m_pos.y, p.z);
    int section = m_section;
    CCollideCar::UpdateSection(*this, *m_road, m_pos, section, true);
    UpdateGroundY(m_road);
    ground = m_groundY;
    m_pos = kept;
    m_prevPos = keptPrev;
    // When the caller asked about some other vector, the car itself is not moving and must keep
    // its sections. When out is m_pos, the sections found go with the new position.
    if (&out != &m_pos) {
      m_section = s0;
      m_prevSection = s1;
      m_nextSection = s2;
    }
  }
  p.y = ground + f[5];
  out = p;
  m_yaw = yaw;
  UpdateDirectionVector();
}

// ------------------------------------------------------------------ push

bool CCarBase::PushBegin(CCarBase* other) {
  // A running push is not restarted; false tells the caller that nothing began.
  if (m_pushFrame != -1) return false;
  m_pushFrame = 0;
  // Origin and drift are the same fields a crash uses, so starting a push overwrites what a crash
  // left there.
  m_animOrigin = m_pos;
  m_pushSteps = 0;
  m_animDrift = other ? other->m_velocity : Vector4s();
  const int speedClass = CCarAnim::GetSpeedClass(m_speed);
  const Vector4s right = GetCarRightShifted12();
  // What the car moved beyond its own velocity in this step is the sideways shove. Its sign along
  // the right vector tells the side when the contact flags cannot.
  const Vector4s slide = (m_pos - m_prevPos) - m_velocity;
  const bool side = static_cast<int64_t>(slide.x) * right.x + static_cast<int64_t>(slide.z) * right.z > 0;
  if (!other) {
    // No other car, no kind: id 0.
    m_pushAnim = kCarAnim0;
    return true;
  }
  int kind, variant = 0;
  const int64_t product = ForwardProduct(*this, *other);
  const uint32_t flanks = m_collisionFlags & (CarContact::kFlankLeft | CarContact::kFlankRight);
  if (product < -kFacing) {
    kind = 1;
    m_pushFromLeft = side;
    variant = flanks ? 0 : 1;
  } else {
    kind = (product > -16000000 && product < 16000000) ? 3 : 2;
    m_pushFromLeft = (m_collisionFlags & CarContact::kFlankRight) != 0;
    // With both flanks touched the flags contradict each other, so the shove decides.
    if (flanks == (CarContact::kFlankLeft | CarContact::kFlankRight)) m_pushFromLeft = side;
  }
  m_pushAnim = CCarAnim::GetRandomPushAnim(kind, speedClass, variant, m_pushFromLeft);
  return true;
}

// Returns the raw offset of the current frame, not turned by the yaw. It counts the step but does
// not advance m_pushFrame. Once the frame reaches the frame count the push ends with -1 and a zero
// offset.
Vector4s CCarBase::UpdatePush() {
  ++m_pushSteps;
  const CarAnimRecord& anim = CCarAnim::GetAnim(m_pushAnim);
  if (m_pushFrame > anim.frameCount) m_pushFrame = anim.frameCount;
  if (m_pushFrame >= 0 && m_pushFrame < anim.frameCount) {
    const int* f = anim.frames[m_pushFrame];
    return Vector4s(f[4], f[5], f[6]);
  }
  m_pushFrame = -1;
  return Vector4s();
}

// Unlike the crash placement this looks up no section or ground: it uses m_groundY as it stands,
// so that must be up to date before the call.
void CCarBase::CarPushAdjustPosition(int frame, int yaw, Vector4s& out) {
  const int* f = FrameOf(m_pushAnim, frame);
  Vector4s p = out;
  PlaceFromOrigin(m_animOrigin, f, yaw, p);
  p.y = m_groundY + f[5];
  out = p;
  m_yaw = yaw;
  UpdateDirectionVector();
}

// ------------------------------------------------------------------ display rotations

void CCar::GetCrashQuat(Quat4s& q) {
  const CarAnimRecord& anim = CCarAnim::GetAnim(m_crashAnim);
  const int last = anim.frameCount > 0 ? anim.frameCount - 1 : 0;
  // A held or finished crash shows the last frame, so the wreck keeps its final pose instead of
  // springing upright.
  const int frame = (m_crashHold || m_crashFrame >= last || m_crashFrame < 0) ? last : m_crashFrame;
  q = QuatOf(anim.frames[frame]);
  const Game* game = g_pMainGameClass;
  // Frames are blended only in slow motion, when several pictures fall between two steps. Frame 0
  // has no predecessor to blend from.
  if (!game || game->m_slowMotionDivisor <= 0 || frame < 1) return;
  const int* a = anim.frames[frame - 1];
  const int* b = anim.frames[frame];
  // The table stores quaternions with 65536 as 1.0, so they are scaled to floats for the blend and
  // back again afterwards.
  const Quat qa(a[0] / 65536.0f, a[1] / 65536.0f, a[2] / 65536.0f, a[3] / 65536.0f);
  const Quat qb(b[0] / 65536.0f, b[1] / 65536.0f, b[2] / 65536.0f, b[3] / 65536.0f);
  Quat out;
  Quat::Lerp(true, qa, qb, game->GetSlowMotionFramePerc(), out);
  q = Quat4s(static_cast<int>(out.x * 65536.0f), static_cast<int>(out.y * 65536.0f),
             static_cast<int>(out.z * 65536.0f), static_cast<int>(out.w * 65536.0f));
}

void CCar::GetPushQuat(Quat4s& q) {
  q = QuatOf(FrameOf(m_pushAnim, m_pushFrame < 0 ? 0 : m_pushFrame));
  // One set of frames serves both sides: negating x mirrors the rotation for a push from the left.
  if (m_pushFromLeft) q.x = -q.x;
}

// Picks the frame as the racing car does, but without the slow-motion blend.
void CTrafficCar::GetCrashQuat(Quat4s& q) {
  const CarAnimRecord& anim = CCarAnim::GetAnim(m_crashAnim);
  const int last = anim.frameCount > 0 ? anim.frameCount - 1 : 0;
  const int frame = (m_crashHold || m_crashFrame >= last || m_crashFrame < 0) ? last : m_crashFrame;
  q = QuatOf(anim.frames[frame]);
}

void CTrafficCar::GetPushQuat(Quat4s& q) { q = QuatOf(FrameOf(m_pushAnim, m_pushFrame < 0 ? 0 : m_pushFrame)); }

// ------------------------------------------------------------------ safe sections and respawn

bool CCarBase::SearchSafeSectionToRespawn(const RoadStruct* road, int from, bool backward, int out[3]) {
  // Walks the road from the given section, which is not tested itself, looking for a stretch of
  // passable sections. It also starts the crash or the waiting cut-scene, so it is more than a
  // query.
  if (!road) {
    AssertFailed(kSource, "SearchSafeSectionToRespawn", 320);
    return false;
  }
  int own[3] = {m_prevSection, m_section, m_nextSection};
  int candidate = -1, run = 0;
  bool found = false;
  if (road->IsValidIndex(from)) {
    int i = from;
    // The count bounds the walk even if the links never lead back to the start.
    for (int n = 0; n <= road->m_sectionCount; ++n) {
      i = backward ? road->GetPrevSectionIndex(i, 1) : road->GetNextSectionIndex(i, 1);
      if (i == from || !road->IsValidIndex(i)) break;
      if (IsSectionImpassable(i)) {
        run = 0;
        continue;
      }
      ++run;
      // The third passable section in a row is the candidate and the sixth confirms it. Forward
      // from 10 on a clear road that is 13, confirmed at 16, giving 12, 13 and 14. A shorter run
      // leaves its candidate in use although the result is false.
      if (run == 3) candidate = i;
      if (run >= 6) {
        found = true;
        break;
      }
    }
  }
  if (out) {
    // Without a candidate the car's own sections stay: the respawn relies on them.
    if (candidate >= 0) {
      out[0] = road->GetPrevSectionIndex(candidate, 1);
      out[1] = candidate;
      out[2] = road->GetNextSectionIndex(candidate, 1);
    } else {
      out[0] = own[0];
      out[1] = own[1];
      out[2] = own[2];
    }
  }
  Scene* scene = AnimScene();
  // A waiting fall cut-scene plays in place of the crash, and resetting it to -1 keeps it from
  // playing twice.
  if (scene && scene->m_pendingFallCutscene != -1) {
    scene->PlayCamAnim(scene->m_pendingFallCutscene, scene->m_pendingFallFlag ? 1 : 0);
    if (scene->m_pendingFallScript != -1) scene->RunScript(scene->m_pendingFallScript);
    scene->m_pendingFallCutscene = -1;
  } else {
    CrashBegin(nullptr);
  }
  // Comes last because CrashBegin still reads the collision flags to choose its animation.
  ClearCollision();
  return found;
}

void CCar::ActivateCrash(const RoadStruct* road) {
  int from = m_section;
  // Indices from m_mainSectionCount up lie off the main track and are converted, so the search
  // starts on the main track.
  if (road && from >= road->m_mainSectionCount) from = road->ConvertIndexToMainTrack(from);
  const bool against = (m_flags & CarFlag::kAgainstRoad) != 0;
  // The search runs against the car's direction of travel, so the respawn lies on road it has
  // already covered.
  SearchSafeSectionToRespawn(road, from, !against, m_respawnSections);
  // The search above may have begun the crash already. The penalty applies only if it has not, for
  // instance after a cut-scene, and otherwise the CrashBegin below returns at its first check.
  if (m_crashFrame == -1 && m_crashHold == 0) PenalizeError(4);
  const uint32_t saved = m_collisionFlags;
  // The flags are swapped for the impassable one alone so that CrashBegin chooses a frontal
  // animation, then restored for the rest of the step.
  m_collisionFlags = CarContact::kImpassable;
  CrashBegin(nullptr);
  m_collisionFlags = saved;
  m_flags |= CarFlag::kCrashed;
  m_crashDrivingFactor = 4096;
  if (IsPlayerCar()) CarContactSounds::PlayWreck(*this);
}

namespace {

// Across a section at lateral/4096 of the way from point 6 to point 2.
Vector4s Across(const RoadSection& s, int lateral) {
  // With x 0 at point 6 and 400 at point 2, a lateral of 3072 gives 300. The products are 64-bit
  // because a coordinate above 524287 times 4096 no longer fits in 32 bits.
  const Vector4s& a = s.m_points[2];
  const Vector4s& b = s.m_points[6];
  auto mix = [&](int pa, int pb) {
    return static_cast<int>((static_cast<int64_t>(pa) * lateral + static_cast<int64_t>(pb) * (4096 - lateral)) / 4096);
  };
  return Vector4s(mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z));
}

// Here the factor weighs the second argument: 0 gives a and 4096 gives b, the reverse of the
// weights in Across.
Vector4s Between(const Vector4s& a, const Vector4s& b, int factor) {
  auto mix = [&](int pa, int pb) {
    return static_cast<int>(pa + (static_cast<int64_t>(pb) - pa) * factor / 4096);
  };
  return Vector4s(mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z));
}

// Searches the racer slots only, so a car in a later slot yields null and callers have to test the
// result.
CarSceneObject* DrawableOf(const CCar& car) {
  Scene* scene = AnimScene();
  if (!scene) return nullptr;
  for (int i = 0; i < Scene::kRacerSlots; ++i)
    if (scene->m_cars[i] == &car) return scene->m_racerObjects[i];
  return nullptr;
}

}  // namespace

// Ends a crash in one of three ways: a police wreck close to the player stays lying, any other
// police car is switched off, and the remaining cars respawn on the road.
void CCar::FinishCrashAnimation() {
  Scene* scene = AnimScene();
  const RoadStruct* road = m_road;
  m_wallScrape = 0;
  m_slideAngle = 0;
  m_driftAngle = 0;
  m_pushFrame = -1;
  m_landAnimState = m_brakeAnimState = m_balanceAnimState = -1;
  m_frontalStart = m_frontalRemaining = -1;
  if (CarSceneObject* drawable = DrawableOf(*this)) drawable->RemoveSparksEmitters();
  const bool player = IsPlayerCar();
  if (player && scene) scene->m_crashEnd = false;

  const bool human = (m_flags & CarFlag::kHuman) != 0;
  CCar* playerCar = scene ? scene->GetPlayerCar() : nullptr;
  if (m_isPolice && !human && playerCar && road && road->IsValidIndex(m_crashSections[1]) &&
      playerCar->m_crashFrame == -1 && (!(playerCar->m_flags & CarFlag::kBusted) || playerCar->m_bustSteps > 0)) {
    const RoadSection& s = road->GetSection(m_crashSections[1]);
    const RoadSection& p = road->GetPrevSection(m_crashSections[1], 1);
    const Vector4s spot = Between(Across(p, 3072), Across(s, 3072), m_roadFactor);
    int d2 = 0;
    const bool near = CCollideCar::TestDistance2(m_pos, playerCar->m_pos, 4000, d2) ||
                      CCollideCar::TestDistance2(spot, playerCar->m_pos, 4000, d2);
    const Vector4s pf = playerCar->GetCarForwardShifted12();
    const Vector4s rel = m_pos - playerCar->m_pos;
    const bool ahead = static_cast<int64_t>(rel.x) * pf.x + static_cast<int64_t>(rel.z) * pf.z > 0;
    // The wreck stays if it is near and either very close or ahead of the player, where its
    // disappearance would be seen. The hold makes UpdateCrash keep it on the last frame.
    if (near && (CCollideCar::TestDistance2(m_pos, playerCar->m_pos, 1000, d2) || ahead)) {
      const CarAnimRecord& anim = CCarAnim::GetAnim(m_crashAnim);
      m_crashFrame = anim.frameCount > 0 ? anim.frameCount - 1 : 0;
      if (m_crashHold == 0) m_crashHold = 1;
      return;
    }
  }
  // Both values must be reset before the car can crash again, since CrashBegin refuses while
  // either is set.
  m_crashFrame = -1;
  m_crashHold = 0;
  m_crashing = false;
  m_flags &= ~(CarFlag::kAirborne | CarFlag::kCrashed | CarFlag::kDriftingBoth);
  if (m_isPolice && !human) {
    // Police are not put back on the road here; RespawnBehindCar expects this flag and clears it
    // when it brings the car back.
    m_flags |= CarFlag::kDisabled;
    return;
  }
  // Cars without a human driver return to where the crash began, while a human gets the sections
  // found by the safe search. If those are invalid the current sections stay.
  if (!human) {
    m_prevSection = m_crashSections[0];
    m_section = m_crashSections[1];
    m_nextSection = m_crashSections[2];
  } else if (road && road->IsValidIndex(m_respawnSections[1])) {
    m_prevSection = m_respawnSections[0];
    m_section = m_respawnSections[1];
    m_nextSection = m_respawnSections[2];
  }
  if (player) StopNitroAudio();
  static CMultiArray<CCar*> none;
  SafeRespawn(3072, road, scene ? scene->m_carList : none);
  const Vector4s v = GetRoadVectorUnderCar();
  // Half a turn is added and the mask wraps the result into one turn: 1500 + 1024 = 2524 becomes
  // 476.
  SetRotation(Vector4s(0, (GetYOrient(Vector4s(), v) + 1024) & 2047, 0));
  SetInitialVelocity(Vector4s());
  // Has to follow SafeRespawn, which sets the gear to 0.
  m_gear = 1;
  m_gearCursor = 0;
  m_respawnTimer = 75;
  m_collisionFlags = 0;
  m_slideAngle = 0;
  m_driftAngle = 0;
  if (human) StartEngineSounds();
  if (scene) {
    CCar* slow = scene->m_slowMoCar;
    if (player || (slow && slow->m_contactCar && IsPlayer(slow->m_contactCar))) {
      if (slow) {
        // The partner's link is cut first, because the next line drops the only pointer used to
        // reach it.
        if (slow->m_contactCar) slow->m_contactCar->m_contactCar = nullptr;
        slow->m_contactCar = nullptr;
      }
      m_contactCar = nullptr;
      scene->m_slowMoCar = nullptr;
    }
    scene->ChangeLogicalFPS(0, 1);
  }
  // A human's respawn ends the pursuit: the crime level returns to 0 and every car in the slots
  // after the racers is disabled.
  if (human) {
    m_crimeLevel = 0;
    if (scene)
      for (int i = Scene::kRacerSlots; i < Scene::kCarSlots; ++i)
        if (scene->m_cars[i]) scene->m_cars[i]->m_flags |= CarFlag::kDisabled;
  }
}

// Puts the car on its section, or on a nearby one if that is occupied. Without a road the car
// stays where it is, though camera and damage have been reset by then.
void CCar::SafeRespawn(int lateral, const RoadStruct* road, CMultiArray<CCar*>& cars) {
  Scene* scene = AnimScene();
  if ((m_flags & CarFlag::kHuman) && scene) scene->ResetCamera();
  m_wallImpact = Vector4s();
  if (CarSceneObject* drawable = DrawableOf(*this)) drawable->ClearDamage();
  if (!road || road->m_sectionCount < 1) return;
  int section = road->IsValidIndex(m_section) ? m_section : 0;
  if (section >= road->m_mainSectionCount) section = road->ConvertIndexToMainTrack(section);
  if (!road->IsValidIndex(section)) section = 0;
  const CMap* map = scene ? scene->m_map : nullptr;
  // From section 50 on a plain road, attempts 1 to 6 try 50 down to 45. Then the other side of the
  // road is tried, 3072 becoming 1024, and attempts 7 to 10 go from 49 down to 46.
  for (int attempt = 1; attempt <= 10; ++attempt) {
    m_section = section;
    m_prevSection = road->GetPrevSectionIndex(section, 1);
    m_nextSection = road->GetNextSectionIndex(section, 1);
    const Vector4s spot = Between(Across(road->GetSection(m_prevSection), lateral),
                                  Across(road->GetSection(section), lateral), m_roadFactor);
    m_pos = m_prevPos = spot;
    // The body was built for the old position and must be marked stale before the collider test
    // below.
    m_bodyValid = false;
    bool blocked = false;
    for (int i = 0; i < cars.Count() && !blocked; ++i) {
      CCar* other = cars[i];
      if (!other || other == this || (other->m_flags & CarFlag::kDisabled)) continue;
      // A rough box test that ignores height and heading: with front lengths of 200 each, a car
      // 300 away in x and 350 in z blocks the spot.
      const int64_t reach = static_cast<int64_t>(GetLengthFront()) + other->GetLengthFront();
      const int64_t dx = static_cast<int64_t>(other->m_pos.x) - spot.x, dz = static_cast<int64_t>(other->m_pos.z) - spot.z;
      if ((dx < 0 ? -dx : dx) < reach && (dz < 0 ? -dz : dz) < reach) blocked = true;
    }
    if (!blocked && map && map->m_bgBodies)
      for (int i = 0; i < map->m_bgBodyCount && !blocked; ++i)
        if (map->m_bgBodies[i] && CCollideCar::CollideCarWithStaticCollider(*this, *map->m_bgBodies[i], false, false))
          blocked = true;
    // The tenth spot is taken even when blocked, so the car always ends up on the road.
    if (!blocked || attempt == 10) break;
    section = road->GetPrevSectionIndex(section, 1);
    if (attempt == 6) {
      section = road->GetNextSectionIndex(section, 5);
      lateral = 4096 - lateral;
    }
  }
  m_gear = 0;
  m_gearCursor = 0;
  m_gearChangeTimer = 0;
  m_brakeHeldSteps = 0;
  ComputeWheelPositionAndLanes(road);
  for (int k = 0; k < 3; ++k) m_displayAngles[k] = -1.0f;
  UpdateLap();
}

void CCar::RespawnBehindCar(CCar* target, int sections, int lateral, const RoadStruct* road, CMultiArray<CCar*>& cars) {
  if (!(m_flags & CarFlag::kDisabled)) AssertFailed(kSource, "RespawnBehindCar", 560);
  if (!target || !road || road->m_sectionCount < 1) return;
  // Clearing the disabled flag makes the car count as an obstacle again when others respawn.
  m_flags &= ~(CarFlag::kAirborne | CarFlag::kCrashed | CarFlag::kDriftingBoth | CarFlag::kDisabled);
  m_copChaseState = COP_CHASE_START;
  m_copTarget = target;
  m_copChaseTime = m_copStateTime = 0;
  m_bustSteps = 0;
  ClearCollision();
  m_crashFrame = -1;
  m_crashHold = 0;
  m_crashing = false;
  m_pushFrame = -1;
  // For a target driving the wrong way, behind means further along the road, so the section is
  // counted forward.
  const bool wrongWay = (target->m_flags & CarFlag::kWrongWay) != 0;
  m_section = wrongWay ? road->GetNextSectionIndex(target->m_section, sections)
                       : road->GetPrevSectionIndex(target->m_section, sections);
  // Taking the target's place within its section keeps the gap a whole number of sections, unless
  // SafeRespawn has to move the car to find room.
  m_roadFactor = target->m_roadFactor;
  SafeRespawn(lateral, road, cars);
  SetInitialVelocity(Vector4s());
  // Set after the placement, so the car faces the way its target does, even against the road.
  SetRotation(target->GetCarRotation3d());
}
