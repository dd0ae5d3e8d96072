// The after-collision step of a racing car (section and ground, velocity, the crash
// decisions of wall and car contacts, wrong way, slope, impact hold, the wall scrape, laps
// and gear bounds), the heading turns after hits, the display angles and the replay step.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "BaseSoundManager_Android.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

namespace {

constexpr int kFps = 25;
constexpr int kScrapeSample = 132;
constexpr int kCrashSample = 134;
constexpr int kDriftLoop = 123;
constexpr int kReplayDriveSpeed = 2;
constexpr int kSpeed120 = 120 * 160 / (25 * 9);
constexpr int kLaneTargetUnset = 999;
constexpr uint32_t kWallBits = CarContact::kWall | CarContact::kStaticBox | CarContact::kHardWall;

Game* TheGame() { return g_pMainGameClass; }
Scene* CurrentScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }
SoundManager* Sounds() { return g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr; }
// No manager counts as not playing, so code that starts a sample after !Playing has to test the
// manager itself.
bool Playing(SoundManager* s, int id) { return s && s->SamplePlaying(id, 0, 0) >= 0; }

int64_t Dot3(const Vector4s& a, const Vector4s& b) {
  return static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y + static_cast<int64_t>(a.z) * b.z;
}
int64_t DotXZ(const Vector4s& a, const Vector4s& b) {
  return static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.z) * b.z;
}

int CameraB5(const CCar& car, int k) { return car.m_cameraB5[k]; }

}  // namespace

void CCar::UpdateAfterCollisions(const RoadStruct* road, CMultiArray<CCar*>&) {
  if (!road || road->m_sectionCount < 1) return;
  Game* game = TheGame();
  Scene* scene = CurrentScene();
  SoundManager* sounds = Sounds();
  const bool player = IsPlayerCar();
  const bool human = (m_flags & CarFlag::kHuman) != 0;

  UpdateCarPositionSounds();
  if (m_flags & CarFlag::kHitCar) m_grip = 0x1000;
  // Taken before the section update; the lap and section events further down run only if the
  // section has changed since.
  const int s0 = m_section;
  const int startY = m_prevPos.y;
  UpdateSectionAndGroundY(road, true);
  UpdateRotation();
  if (!m_frozen) UpdateVelocity();

  const bool airborne = (m_flags & CarFlag::kAirborne) != 0;
  const auto crashNow = [&]() {
    if (!m_crashing) PenalizeError(4);
    CrashBegin(m_carHit);
    m_flags |= CarFlag::kCrashed;
    m_grip = 0x1000;
    if (player) UpdateCarDestroyedSounds();
  };

  // Crash decisions.
  if (m_aiState != AI_STATE_CATCHUP_WITH_PLAYER && (m_playerPlace >= 4 || (m_flags & CarFlag::kWrongWay))) {
    if (m_collisionFlags & CarContact::kImpassable) {
      // A pending fall cutscene takes the place of the crash. Setting it back to -1 makes it play
      // once.
      if (scene && scene->m_pendingFallCutscene != -1) {
        scene->PlayCamAnim(scene->m_pendingFallCutscene, scene->m_pendingFallFlag ? 1 : 0);
        if (scene->m_pendingFallScript != -1) scene->RunScript(scene->m_pendingFallScript);
        scene->m_pendingFallCutscene = -1;
      } else {
        crashNow();
        m_collisionFlags &= ~CarContact::kImpassable;
      }
    }
    if ((m_collisionFlags & CarContact::kHighFall) && m_pos.y < startY) {
      m_collisionFlags &= ~CarContact::kHighFall;
      crashNow();
    }
    if (!airborne && road->IsValidIndex(m_section) && road->GetSection(m_section).m_kind == 2) ActivateCrash(road);

    if ((m_collisionFlags & kWallBits) == 0) {
      m_wallSteps = 0;
      if (player && Playing(sounds, kScrapeSample)) sounds->SampleStop(kScrapeSample);
    } else {
      CCarBase* H = m_carHit ? m_carHit : m_lastCarHit;
      const int since = m_carHit ? 0 : m_stepsSinceCarHit;
      CCar* hitCar = H ? H->CastToCCar() : nullptr;
      // A car contact a short while ago still makes the wall contact hard: less than 8 steps ago
      // for a human driver (25 / 3), less than 25 for the others.
      const bool hard =
          (hitCar && since < (human ? kFps / 3 : kFps)) || (m_collisionFlags & CarContact::kHardWall) != 0;
      if (m_wallSteps > 10) ExitDrift();
      ++m_wallSteps;
      m_hitSteps = hard && !airborne ? m_hitSteps + 1 : 0;
      // Hard contact held on the ground is enough for a crash after more than 25 steps for a human
      // driver and more than 12 for the others. A wall step without it resets the count.
      bool crash = m_hitSteps > (human ? kFps : kFps / 2);
      // The shortcuts of the first scene are exempt (the scene number as stored).
      const bool exempt = game && game->m_sceneNumber == 0 && m_section >= 316 && m_section <= 355;
      if (!crash && !exempt) {
        const int B = GetBorderCrashThreshold(hard);
        const Vector4s& w = m_wallImpact;
        if (B != INT_MAX && (w.x != 0 || w.y != 0 || w.z != 0)) {
          // along is the impact on the forward axis times 4096, and 3547 / 4096 is the cosine of
          // 30 degrees. B is in km/h: 80 units head-on come to 80 x 225 / 160 = 112. A hard
          // contact is judged by the full impact length, and its angle matters for human drivers
          // only.
          const int64_t along = std::llabs(Dot3(w, m_forward));
          const int64_t length = w.SafeLength();
          const bool within30 = along >= length * 3547;
          if (!hard)
            crash = along * kFps * 9 / 160 >= static_cast<int64_t>(B) * 4096 && within30;
          else
            crash = length * kFps * 9 / 160 >= B && (!human || within30);
          if (crash && IsShortcutEdgeAround()) crash = false;
        }
      }
      // In the air a crash counts only while the car is above its height at the start of the step.
      if (crash && airborne && m_pos.y <= startY) crash = false;
      const bool slowMo = scene && scene->m_slowMoCar;
      if (!slowMo && crash && !m_crashing) {
        m_hitSteps = 0;
        m_collisionFlags |= CarContact::kHardWall;
        // The car hit within the time window gets the takedown flag and the notice; a hard wall
        // alone credits nobody.
        if (hard && hitCar && since < (human ? kFps / 3 : kFps)) {
          hitCar->m_flags |= CarFlag::kTookDown;
          hitCar->NotifyTakeDown(*this);
        }
        PenalizeError(4);
        if (player && sounds && !Playing(sounds, kCrashSample)) sounds->SampleStart(kCrashSample, false, 0, 0);
        CrashBegin(m_carHit);
        m_grip = 0x1000;
        m_flags |= CarFlag::kCrashed;
        if (player) UpdateCarDestroyedSounds();
      } else if (!crash || slowMo) {
        if (player && sounds && !Playing(sounds, kScrapeSample)) sounds->SampleStart(kScrapeSample, false, 0, 0);
      }
    }
  }

  // Wrong way.
  const Vector4s R = GetRoadVectorUnderCar();
  // A car standing square to the road gives 0 and counts as wrong way.
  if (static_cast<int64_t>(m_forward.z) * R.z + static_cast<int64_t>(m_forward.x) * R.x < 1)
    m_flags |= CarFlag::kWrongWay;
  else
    m_flags &= ~CarFlag::kWrongWay;

  // Velocity memory.
  Vector4s v = m_velocity;
  // A car at rest uses its last velocity, so kAgainstRoad does not drop just because it stopped.
  if (v.x == 0 && v.y == 0 && v.z == 0) v = m_lastMoveVelocity;
  if (m_driveSpeed > 0.0f) m_lastMoveVelocity = v;
  m_driveSpeedInt = static_cast<int>(m_driveSpeed);
  if (DotXZ(R, v) < 0)
    m_flags |= CarFlag::kAgainstRoad;
  else
    m_flags &= ~CarFlag::kAgainstRoad;

  const bool sectionsValid = road->IsValidIndex(m_section) && road->IsValidIndex(m_prevSection);
  // Slope.
  if (!m_crashing && sectionsValid) {
    int a = m_section, b = m_prevSection;
    // The swap turns the sign of the slope for a car moving against the road.
    if (m_flags & CarFlag::kAgainstRoad) std::swap(a, b);
    m_slope = road->GetSection(a).Centre().y - road->GetSection(b).Centre().y;
    m_prevPos.y = m_pos.y;
  }

  // Impact hold.
  if (m_impactCountdown != 0) --m_impactCountdown;
  if (m_impactHold != 0) --m_impactHold;
  // The cap of 49152 is reached by a combined impact of 492. A stronger value replaces the held
  // one at once; a weaker one has to wait until the hold, set to 18, has run down to 4.
  int64_t impact = (static_cast<int64_t>(m_wallImpact.SafeLength()) + m_carImpact.SafeLength()) * 100;
  if (impact > 49152) impact = 49152;
  if (m_impactHold < 5 || impact > m_impactStrength) {
    m_impactStrength = static_cast<int>(impact);
    m_impactHold = kFps * 3 / 4;
  }

  // Wall scrape.
  if ((m_collisionFlags & kWallBits) && sectionsValid) {
    const Vector4s& A = road->GetSection(m_section).Centre();
    const Vector4s& B = road->GetSection(m_prevSection).Centre();
    const int64_t nx = m_wallNormal[0], nz = m_wallNormal[1];
    const int side = nz * (A.x - B.x) + nx * (B.z - A.z) < 0 ? 1 : 0;
    const int against = (m_flags & CarFlag::kAgainstRoad) ? 1 : 0;
    const bool reversing = (m_flags & CarFlag::kReversing) != 0;
    if (GetSpeed() > kSpeed120) m_wallBounceTimer = side == against ? -8 : 8;
    // From a steering of 0 and along the road, side 1 gives 409 + 1024 = 1433 and side 0 gives
    // -1433. Against the road the two parts oppose each other: side 1 gives 409 - 1024 = -615. The
    // second part needs a drive speed above 0 and stops once the steering is past 2048 that way.
    m_steer += side == 1 ? 409 : -409;
    if (m_driveSpeed > 0.0f) {
      if (side == against) {
        if (m_steer > -2049) m_steer -= 1024;
      } else if (m_steer < 2049) {
        m_steer += 1024;
      }
      m_flags |= (side == against) != reversing ? CarFlag::kFlankScrape4 : CarFlag::kFlankScrape8;
    }
  } else if ((m_collisionFlags & kWallBits) == 0 && m_gripLossTurn != 0) {
    // Only a grip-loss turn wraps the steering: folding every step would turn a full lock
    // (up to 4096) back toward the centre.
    m_steer += m_gripLossTurn;
    if (m_steer > 2047) m_steer -= 2048;
    if (m_steer < -2047) m_steer += 2048;
  }

  if (m_section != s0) {
    UpdateLap();
    UpdateNewSectionEvent(m_section);
  }

  // Gear bounds.
  if (m_gear >= 0 && m_gear < kMaxGears) {
    // There is one shift at most per step. A cursor below 0 enters the lower gear at its end, or
    // stops the car in gear 1. A cursor past the duration enters the next gear at 0, or stays at
    // the end of the top gear.
    if (m_gearCursor < 0) {
      if (m_gear <= 1) {
        m_gear = 1;
        m_driveSpeed = 0.0f;
        m_gearCursor = 0;
        m_gearChangeTimer = 0;
      } else {
        --m_gear;
        m_gearCursor = m_gears[m_gear].duration;
      }
    } else if (m_gearCursor > m_gears[m_gear].duration) {
      if (m_gear < m_topGear && m_gear + 1 < kMaxGears) {
        ++m_gear;
        m_gearCursor = 0;
      } else {
        m_gearCursor = m_gears[m_gear].duration;
      }
    }
  }

  // Brings m_yaw back into 0 to 2047 as long as it is less than one turn outside. The look-ahead
  // in UpdateAIBeforeCollisions relies on this range.
  if (m_yaw < 0)
    m_yaw += 2048;
  else if (m_yaw >= 2048)
    m_yaw -= 2048;

  if (m_aiLaneTarget == kLaneTargetUnset) m_aiLaneTarget = human ? 0 : m_roadSide;
}

void CCar::UpdateRotationByCollisions() {
  if (m_flags & CarFlag::kAirborne) return;
  const bool reversing = (m_flags & CarFlag::kReversing) != 0;
  const bool wrongWay = (m_flags & CarFlag::kWrongWay) != 0;
  int turn = 0;
  if (m_collisionFlags & CarContact::kWall) {
    // An impact below 5 along the forward axis turns the car by 5, a stronger one by 10. Lane 0 is
    // not turned when driving the right way, but turns like lane 1 when driving the wrong way.
    const int step = std::llabs(Dot3(m_wallImpact, m_forward)) / 4096 < 5 ? 5 : 10;
    if (!wrongWay)
      turn = m_lane == -1 ? -step : m_lane == 1 ? step : 0;
    else
      turn = m_lane == -1 ? step : -step;
    if (reversing) turn = -turn;
  }
  if ((m_collisionFlags & (CarContact::kFlankLeft | CarContact::kFlankRight)) && (m_carHit || m_lastCarHit)) {
    // Each of the four conditions flips the sign. A right flank contact driving forward the right
    // way gives 30, the same contact in reverse gives -30.
    const bool odd = ((m_collisionFlags & CarContact::kFlankRight) != 0) ^ wrongWay ^ reversing ^
                     ((m_collisionFlags & CarContact::kRear) != 0);
    turn += odd ? 30 : -30;
  }
  if (turn != 0) {
    m_yaw += turn;
    UpdateDirectionVector();
  }
}

int CCar::ComputeDisplayCarAngle(int& pitch, int& yaw, int& roll, Vector4s& offset, int& extra, bool) {
  pitch = 0;
  roll = 0;
  extra = 0;
  int X;
  if (m_driftExitShift != 0) {
    X = m_driftExitShift;
    // Each call shrinks the shift by a fifth, 100 to 80 to 64, so an extra call would end the
    // drift exit sooner.
    m_driftExitShift = m_driftExitShift * 4 / 5;
  } else {
    X = 2 * m_driftShift;
  }
  yaw = m_slideAngle + m_yaw - X;
  if (m_flags & CarFlag::kAirborne) return 0;

  const bool bike = (m_flags & CarFlag::kBike) != 0;
  const int P = CameraB5(*this, 2);
  const int K = (m_flags & CarFlag::kReversing) ? 0 : m_brakeIntensity;
  int lean = m_shiftLean * P / 3500, brake = P * K / 3500;
  if (m_driftAngle != 0) {
    // A drift fades both parts of the pitch: an angle of 64 halves them and 128 cancels them.
    const int keep = 128 - std::abs(m_driftAngle);
    lean = lean * keep / 128;
    brake = brake * keep / 128;
  }
  pitch = lean - brake;

  if (bike) {
    int v = m_wheelieValue, w = m_wheelieRate;
    const bool onGround = m_pos.y - m_groundY < 10;
    if (std::abs(m_wheelAngle + m_wheelWallAngle) < 2000 && !m_crashing && onGround) {
      int t = 0;
      // Nitro pulls the value toward 256 during its first 8 x level x level steps, 72 at level 3;
      // braking below a speed of 100 pulls it toward -256.
      if (m_nitroLevel > 0 && m_nitroSteps < 8 * m_nitroLevel * m_nitroLevel)
        t = (256 - v) / 32;
      else if (m_brakeIntensity >= 16 && GetSpeed() <= 99)
        t = (-256 - v) / 32;
      if (t != 0) w = (t + w) / 2;
    }
    if (v == 0) {
      v = w;
    } else {
      if (onGround) w += v < 1 ? 1 : -1;
      // A step that would reach or cross 0 ends there and rebounds with a quarter of the rate:
      // value 3 and rate -8 give 0 and 2.
      if ((w > 0 && v > 0) || (w < 0 && v < 0) || std::abs(w) < std::abs(v)) {
        v += w;
      } else {
        v = 0;
        w = -(w / 4);
      }
    }
    m_wheelieValue = v;
    m_wheelieRate = w;
    pitch += v;
    offset.y += std::abs(v / 8);
  }

  const int Q = CameraB5(*this, 3);
  const int shift = std::abs(m_driftShift / 16);
  // The guard also keeps the divisor from being 0. A drift shift of 64 and a yaw delta of 20 give
  // -(40 / 4) = -10.
  const int Rr = std::abs(m_driftShift) < 17 || shift == 0 ? 0 : -(2 * m_yawDelta / shift);
  roll = static_cast<int>(roll + static_cast<int64_t>(Q) * Rr / 2048);
  if (bike) {
    const int half = m_maxSpeed / 2;
    // The lean grows with speed up to half the top speed and is not raised by speed beyond that.
    const int speed = GetSpeed() < half ? GetSpeed() : half;
    const int64_t lean0 = static_cast<int64_t>(m_wheelAngle + m_wheelWallAngle) * Q * 7 / 131072;
    m_bikeLean = half > 0 ? static_cast<int>(lean0 * speed / half) : 0;
    roll += m_bikeLean;
  }

  const Game* game = TheGame();
  // A value of 50 leaves the angle as it is; 25 halves it.
  const int sp = game ? game->m_steerValues[0] : 50, sr = game ? game->m_steerValues[1] : 50;
  pitch = pitch * sp / 50;
  roll = roll * sr / 50;
  return 0;
}

void CCar::UpdateReplayCarParameters(int input, const RoadStruct* road, CMultiArray<CCar*>&) {
  Game* game = TheGame();
  Scene* scene = CurrentScene();
  SoundManager* sounds = Sounds();
  UpdateNitroEmitters();
  UpdateDrift(input);

  const bool airborne = (m_flags & CarFlag::kAirborne) != 0;
  if (IsPlayerCar() && sounds) {
    if ((m_flags & CarFlag::kDriftingBoth) && !airborne) {
      if (!Playing(sounds, kDriftLoop)) {
        sounds->SampleStart(kDriftLoop, true, 0, 0);
        const float effects = static_cast<float>(CSingleton<CGameSettings>::GetInstance()->GetSoundVolume());
        sounds->SampleSetVolume(kDriftLoop, 0, BaseSoundManager::s_globalVolumeGain * effects * 0.5f, 0);
      }
    } else if (Playing(sounds, kDriftLoop)) {
      sounds->SampleStop(kDriftLoop);
    }
  }

  if (!airborne) m_flags2 = 0;
  if (road) ComputeWheelPositionAndLanes(road);

  if ((input & CarInput::kBrake) && game && game->m_drivingSwitch) {
    m_flags |= CarFlag::kBrakeLights;
    m_brakeLightTimer = 10;
    --m_brakeLightTimer;
  } else {
    m_flags &= ~CarFlag::kBrakeLights;
    if (m_brakeLightTimer > 0) --m_brakeLightTimer;
  }

  input = UpdateNitro(input);
  (void)input;

  if (scene && game && scene->m_startCountdown < 1) {
    // After the countdown the speed comes from the recording and not from the input. For a car
    // outside the list the present speed stays.
    const int index = scene->m_carList.IndexOf(this);
    if (index >= 0) {
      m_driveSpeed = static_cast<float>(game->GetReplayParameter(index, kReplayDriveSpeed, false));
      m_speed = static_cast<int>(m_driveSpeed);
    }
  }
  UpdateCarPositionSounds();
}
