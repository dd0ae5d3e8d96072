// The driving step: gearbox and revs, braking, engine braking and road slow-down, steering
// with its slide, the heading, the velocity turned toward the car's forward direction
// within its grip, and the move. The later parts it calls (error penalty, frontal
// slow-down, crash and push, events, nitro flames, rotation by collisions, the escort, the
// engine sound) answer through their own files.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CCar_Config.h"
#include "Physics/CollideCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

using namespace Lib3D_NameSpace;

namespace {

// Steps per second. Amounts taken off the gear cursor are divided by it: a power of 100 costs 100
// * 256 / 25 = 1024 a step.
constexpr int kFps = 25;
constexpr int kDriftSample = 123;
constexpr int kInputPedals = CarInput::kAccelerate | CarInput::kReverse;

Game* TheGame() { return g_pMainGameClass; }
Scene* TheScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }
// Without a game the driving counts as switched on.
bool DrivingOn() { return !g_pMainGameClass || g_pMainGameClass->m_drivingSwitch != 0; }
int ControlMode() { return Profile()->GetControlMode(); }
bool Option(int sw) { return Profile()->m_handlingSwitches[sw] != 0; }
// Rain changes the grip unless the performance level is 2 or 5.
bool RainGrip() {
  Scene* scene = TheScene();
  const int level = Profile()->m_assistLevel & 7;
  return scene && scene->IsRainActiveOnLevel() && level != 5 && level != 2;
}
// Zero counts as positive, so the result is never 0.
int Sign(int v) { return v < 0 ? -1 : 1; }
// The steering tables of Game; before the game has filled them (and in builds without a
// game) the same tables made here.
struct SteerTables {
  // 4097 entries, because both ends 0 and 4096 are valid indexes.
  short sCurve[4097];
  short square[4097];
  int rates[3];
  SteerTables() {
    for (int i = 0; i <= 4096; ++i) {
      // Two halves that meet at 2048 and mirror each other: index 1024 gives 768, index 3072 gives
      // 3328, which is 4096 - 768. Steering is thus gentle near the centre and near full lock.
      if (i < 2048) {
        const int t = 2 * i;
        sCurve[i] = static_cast<short>((t + ((t * t) >> 12)) >> 2);
      } else {
        const int u = 2 * i - 4096;
        sCurve[i] = static_cast<short>((((2 * u) - ((u + ((u * u) >> 12)) >> 1)) >> 1) + 2048);
      }
      // Squares the fraction: half way, 2048, gives a quarter, 1024.
      square[i] = static_cast<short>((i * i) >> 12);
    }
    rates[0] = 90;
    rates[1] = 60;
    rates[2] = 55;
  }
};
const SteerTables& OwnTables() {
  static const SteerTables tables;
  return tables;
}
// The last curve entry is 4096 once filled, so a zero there means the game's tables are not ready.
// The test decides for all three tables, so they are never mixed.
bool GameTables() { return g_pMainGameClass && g_pMainGameClass->m_steerCurve[4096] != 0; }
int SCurve(int i) {
  i = i < 0 ? 0 : (i > 4096 ? 4096 : i);
  return GameTables() ? g_pMainGameClass->m_steerCurve[i] : OwnTables().sCurve[i];
}
// Does not clamp its index as SCurve does; the caller must pass 0 to 4096.
int SquareCurve(int i) { return GameTables() ? g_pMainGameClass->m_squareCurve[i] : OwnTables().square[i]; }
// Turn-rate setting n (0: 90, 1: 60, 2: 55) as angle units per step.
float TurnRate(int n) {
  // The cast drops the fraction: 90 gives 38.4 and so 38, 60 gives 25 and 55 gives 23.
  const int x = GameTables() ? g_pMainGameClass->m_steerValues[2 + n] : OwnTables().rates[n];
  return static_cast<float>(static_cast<int>(x / 10.0f * 2048.0f / 720.0f * 1.5f));
}
// Without a scene the countdown is 0, which the callers take as a running race.
int CountdownCounter() {
  Scene* scene = TheScene();
  return scene ? scene->m_startCountdown : 0;
}
// The fraction of a gear run through, eased out, in 4096ths.
int EasedCursor(int cursor, int duration) {
  // A gear without a duration counts as not begun, which also avoids the division by zero.
  if (duration < 1) return 0;
  float f = static_cast<float>(cursor) / static_cast<float>(duration);
  GAME_ASSERT(f >= 0.0f && f <= 1.0f);
  if (f > 1.0f) f = 1.0f;
  if (f < 0.0f) f = 0.0f;
  return static_cast<int>(Game::CurveAccel(4096.0f * f));
}

// A steering button held: the steering speed w eases toward the gain b x rate h / 16 and
// moves the steering, bounded by T (T - 1 below 120 km/h). False with neither button.
bool ButtonSteer(int input, int b, int t, bool slow, int& steer, int& w, int h) {
  // With both buttons held the positive one wins.
  if (input & CarInput::kSteerPositive) {
    // Each step halves the distance to the gain: with b 40 and h 16 the speed goes 20, 30, 35.
    w = (w + b * h / 16) / 2;
    steer += w;
    // Stopping one short of the bound when slow keeps the tests for steering at full lock, which
    // compare with t, from succeeding.
    if (steer >= t) steer = slow ? t - 1 : t;
    return true;
  }
  if (input & CarInput::kSteerNegative) {
    w = (w - b * h / 16) / 2;
    steer += w;
    if (steer <= -t) steer = slow ? 1 - t : -t;
    return true;
  }
  return false;
}

}  // namespace


// The largest size of m_steer either way. Callers also compare the steering with it to detect full
// lock.
int CCar::GetMaxTurning() {
  if (m_flags & CarFlag::kDriftingBoth) return 2048;
  const int mode = ControlMode();
  return (mode == 2 || mode == 3) ? 3072 : 4096;
}

int CCar::GetMaxSliding() {
  const int p = Option(CGameSettings::kSwitchB) ? 140 : 100;
  int q = 100;
  if (RainGrip()) {
    q = 85;
  } else if ((m_collisionFlags & CarContact::kBeyondLine26) && m_road && m_road->IsValidIndex(m_section)) {
    const int m = m_road->GetSection(m_section).m_surfaceHigh;
    q = (m == 4 || m == 3) ? 60 : (m == 1 ? 70 : 100);
  }
  return m_maxSlideBase * (p * q / 100) / 100;
}

// The intensity that braking may build up to. The share handed to InterpolateInt shrinks with
// speed: at 160, s is 225 and the share 100 - 75 = 25, cut to 20 by rain. A result of 0 makes
// UpdateBraking do nothing at all.
int CCar::GetMaxBrakeIntensity() {
  if (m_aiState == AI_STATE_CATCHUP_WITH_PLAYER) return 0;
  float v = m_driveSpeed;
  if (v > 300.0f) v = 300.0f;
  const int s = static_cast<int>(v * kFps * 9 / 160);
  int q = 100;
  if (RainGrip()) {
    q = 80;
  } else if ((m_collisionFlags & CarContact::kBeyondLine26) && m_road && m_road->IsValidIndex(m_section)) {
    const int m = m_road->GetSection(m_section).m_surfaceHigh;
    q = m == 4 ? 60 : (m == 1 ? 70 : (m == 3 ? 40 : 100));
  }
  const int lo = static_cast<int>(carcfg::Get(carcfg::MIN_BRAKE_INTENSITY));
  const int hi = static_cast<int>(carcfg::Get(carcfg::MAX_BRAKE_INTENSITY));
  const int delta = static_cast<int>(carcfg::Get(carcfg::BRAKE_INTENSITY_DELTA));
  const int r = InterpolateInt(lo, hi, 0, ((100 - s / 3) * q) / 100, 100);
  // Rounded down to a whole number of deltas, the unit in which UpdateBraking raises the
  // intensity: 47 with a delta of 10 becomes 40. A delta of 0 skips the division.
  return delta > 0 ? r / delta * delta : r;
}

// Brakes by moving the gear cursor back, not by changing the speed: UpdateAcceleration then brings
// the cursor back within a gear, and UpdateDriveSpeed reads the speed from it.
void CCar::UpdateBraking(int input) {
  const int intensity = GetMaxBrakeIntensity();
  // Also protects the division by the intensity below.
  if (intensity == 0) return;
  m_brakeStrength = Option(CGameSettings::kSwitchC) ? 220 : 180;
  if (Option(CGameSettings::kSwitchE)) m_brakeStrength = m_brakeStrength * m_brakeFadePct / 100;
  if (!(input & CarInput::kBrake)) {
    // A released brake fades by 4 a step and does not go below 0.
    m_brakeIntensity = m_brakeIntensity < 5 ? 0 : m_brakeIntensity - 4;
  } else {
    // Braking cancels the player's nitro, except in the race's beginning state. UpdateNitro and
    // UpdateAcceleration run later and already see level 0.
    if (IsPlayerCar() && m_aiState != AI_STATE_RACE_BEGINING && m_nitroLevel > 0) {
      m_nitroLevel = 0;
      StopNitroAudio();
    }
    if (m_brakeIntensity < intensity) m_brakeIntensity += static_cast<int>(carcfg::Get(carcfg::BRAKE_INTENSITY_DELTA));
    const int sliding = m_slideAngle != 0 ? 2 : 1;
    // A slide halves the effect. At intensity 20 of 40 with power 100 the amount is 50; strength
    // 180 then takes 90 * 256 / 25 = 921 off the cursor.
    const int amount = m_brakeIntensity * m_brakePower / (intensity * sliding);
    m_gearCursor -= (m_brakeStrength * amount / 100) * 256 / kFps;
    // -1 stands for slowing, 0 for coasting and 1 for accelerating; the engine flag and the lean
    // of the car depend on it.
    m_accelState = -1;
  }
  // Acts at full brake power at once, without the build-up of the normal brake.
  if (input & CarInput::kSlowDown) {
    m_gearCursor -= m_brakePower * 256 / kFps;
    m_accelState = -1;
  }
}

// Slows the gearbox when the car cannot follow it, and when no pedal is held. It is also the place
// where the gear change timer counts down.
void CCar::UpdateEngineBraking(int input) {
  const bool reversing = (m_flags & CarFlag::kReversing) != 0;
  if (m_pos.y - m_groundY < 10 && (m_gear > 1 || m_gearCursor > 25600 / kFps)) {
    // How far the car lags behind its gearbox, both measured in the direction it drives.
    const int along = (m_velocity.x * m_forward.x + m_velocity.y * m_forward.y + m_velocity.z * m_forward.z) >> 12;
    // Negated in reverse so that lagging is negative both ways: a drive speed of -50 with a real
    // -30 gives 20, then -20, and the cursor is cut.
    float lag = static_cast<float>(along) - m_driveSpeed;
    if (reversing) lag = -lag;
    if (lag < -10.0f) m_gearCursor -= m_brakePower * 512 / kFps;
  }
  if (m_gearChangeTimer == 0) {
    if (!(input & (CarInput::kAccelerate | CarInput::kBrake | CarInput::kReverse))) {
      // The halvings add up: a power of 80 becomes 20 in first gear with a drift angle.
      if (m_gearCursor >= 0 && m_gear > 0) {
        int e = m_engineBrakePower;
        if (m_driftAngle != 0) e /= 2;
        if (m_gear == 1) e /= 2;
        m_gearCursor -= e * 256 / kFps;
      }
      m_accelState = 0;
    } else if (m_slope < 0) {
      // With a pedal held, a negative slope pushes the cursor forward: -100 adds 16 a step.
      // UpdateAcceleration handles a cursor pushed past the end of its gear.
      m_gearCursor += std::abs(m_slope) * 4 / kFps;
    }
  } else {
    --m_gearChangeTimer;
  }
}

// Slows the car for where its wheels are. The first matching contact decides, so at most one error
// is charged per step. During a gear change there is neither a charge nor a slow-down.
void CCar::UpdateRoadSlowdown(const RoadStruct* road) {
  const int div = (m_flags & CarFlag::kHuman) ? 1 : 2;
  m_roadSlowdown = 0;
  if (m_gearChangeTimer != 0) return;
  int amount = 0;
  const uint32_t c = m_collisionFlags;
  // Stays empty: this flag outranks the contacts below and leaves the amount at 0.
  if (c & CarContact::kNoLaneLine) {
  } else if (c & CarContact::kBeyondLine26) {
    PenalizeError(1);
    amount = road ? road->m_slowdownShoulder : 0;
  } else if (c & (CarContact::kWall | CarContact::kHardWall)) {
    PenalizeError(0);
    amount = road ? road->m_slowdownWall : 0;
  } else if (c & CarContact::kBeyondLine35) {
    PenalizeError(2);
    amount = road ? road->m_slowdownEdge : 0;
  }
  const int speed = GetSpeed();
  // The speed test guards only the slow-down; the penalty above is charged at low speed too.
  if (amount != 0 && speed > m_speed120Kmh) {
    m_roadSlowdown = amount;
    m_gearCursor -= amount * 256 / kFps / div;
  }
  // A slide costs speed on top of the road: the full m_slideSlowdown with a drift angle, half of
  // it without.
  if (m_slideAngle != 0 && speed > m_speed120Kmh + 10) {
    if (m_driftAngle != 0)
      m_gearCursor -= m_slideSlowdown * 256 / kFps / div;
    else
      m_gearCursor -= m_slideSlowdown * 128 / kFps / div;
  }
}

// Advances the gear cursor, shifts gears and derives the revs. It must follow the braking steps,
// as it brings the cursor they moved back within 0 and the gear's duration.
void CCar::UpdateAcceleration(int input) {
  if (m_frontalStart != -1) return;
  const int countdown = CountdownCounter();
  Scene* scene = TheScene();
  const bool human = (m_flags & CarFlag::kHuman) != 0;
  if (countdown >= 1) {
    // During the countdown, nothing moves before start phase 2.
    if (!scene || scene->m_startPhase < 2) return;
    if (Option(CGameSettings::kSwitchA)) {
      // Revving on the grid: only up to 3300.
      if (m_rpm > 3300) return;
      input |= CarInput::kAccelerate;
    }
  }
  CarGear* g = m_gears;
  const int top = m_topGear;
  const bool reversing = (m_flags & CarFlag::kReversing) != 0;
  if ((input & CarInput::kAccelerate) && m_gearChangeTimer == 0) {
    float n = 1.0f;
    if (IsPlayerCar() && m_nitroLevel >= 1 && m_nitroLevel <= 3) n = carcfg::Level(carcfg::NITRO_LV1_BOOST_ACC, m_nitroLevel);
    // Low gears run through faster: the factor is 1.0 in first gear, 0.6 in fifth and 0.5 from
    // sixth on, so a step of 163 shrinks to 81.
    const int lowGears = 6 - m_gear > 0 ? 6 - m_gear : 0;
    const float f = (lowGears * 0.1f + 0.5f) * n;
    // The slipstream gives 172 instead of 163 a step, about 5% more.
    if (IsPlayerCar() && m_slipstream)
      m_gearCursor += static_cast<int>((430080 / (kFps * 100)) * f);
    else
      m_gearCursor += static_cast<int>((4096 / kFps) * f);
    if (input & CarInput::kAINitro) m_gearCursor += 4096 / (2 * kFps);
    m_accelState = 1;
    // In reverse, in the top gear or during the countdown there is no upshift; the cursor stops at
    // the end of the gear.
    if (m_gear < top && !reversing && countdown < 1) {
      if (m_gearCursor > g[m_gear].duration) {
        ++m_gear;
        m_accelState = 0;
        m_gearCursor = 0;
        m_gearChangeTimer = GetGearChangeTime();
      }
    } else if (m_gearCursor > g[m_gear].duration) {
      m_gearCursor = g[m_gear].duration;
    }
  }
  if (m_accelState == 1)
    m_flags |= CarFlag::kEnginePulling;
  else
    m_flags &= ~CarFlag::kEnginePulling;
  (void)human;

  // Bounds of the cursor.
  if (m_gearCursor < 0) {
    // Falling below 0 drops one gear and resumes at its end. In first gear the cursor just stops
    // at 0.
    if (m_gear <= 1) {
      m_gearCursor = 0;
    } else {
      --m_gear;
      m_gearCursor = g[m_gear].duration;
      m_gearChangeTimer = 0;
    }
  } else if (m_gearCursor > g[m_gear].duration) {
    // Reached when something other than the accelerator, such as a slope, pushed the cursor past
    // the end; this upshift sets no change timer.
    if (m_gear < top) {
      ++m_gear;
      m_gearCursor = 0;
    } else {
      m_gearCursor = g[m_gear].duration;
      m_gearChangeTimer = 0;
    }
  }

  // Revs.
  const CarGear& gear = g[m_gear];
  if (m_gearChangeTimer == 0) {
    const int c = EasedCursor(m_gearCursor, gear.duration < 1 ? 1 : gear.duration);
    // Half of the eased range between 3000 and 7000 gives 5000.
    m_rpm = gear.rpmLow + c * (gear.rpmHigh - gear.rpmLow) / 4096;
  } else {
    const int below = m_gear > 0 ? g[m_gear - 1].rpmHigh : gear.rpmLow;
    // As the timer runs out the revs fall in a line from the top of the previous gear to the
    // bottom of the new one.
    m_rpm = gear.rpmLow + (below - gear.rpmLow) * m_gearChangeTimer / GetGearChangeTime();
  }
}

// Reads the speed off the gearbox: the eased cursor places it between the top speed of the gear
// below and that of the current gear. The scaling, nitro and sign follow from there.
void CCar::UpdateDriveSpeed() {
  if (m_hitSoundId >= 0) {
    SoundManager* sounds = TheGame() ? TheGame()->m_soundManager : nullptr;
    if (sounds && sounds->SamplePlaying(m_hitSoundId, 0, 0) >= 0 && m_crashFrame == -1) m_hitSoundId = -1;
  }
  if (m_frontalStart != -1 || !DrivingOn()) return;
  const CarGear* g = m_gears;
  const int below = m_gear > 0 ? g[m_gear - 1].speed : 0;
  const int c = EasedCursor(m_gearCursor, g[m_gear].duration);
  // Between 50 and 90, an eased cursor of 2048 gives 70.
  float speed = static_cast<float>(below + c * (g[m_gear].speed - below) / 4096);
  const bool human = (m_flags & CarFlag::kHuman) != 0;
  if (human && m_nitroLevel >= 1 && m_nitroLevel <= 3) {
    const float bonus = TheGame() ? TheGame()->GetGirlBonus(1) : 0.0f;
    speed *= carcfg::Level(carcfg::NITRO_LV1_BOOST_SPD, m_nitroLevel) + m_nitroBonus + bonus;
  }
  if (m_topSpeed > 0) {
    if (human) {
      speed = speed * static_cast<float>(m_maxSpeed) / static_cast<float>(m_topSpeed);
      // The caps apply only without nitro, which may carry the car beyond its maximum speed.
      if (m_nitroLevel == 0) {
        if (speed > static_cast<float>(m_maxSpeed)) speed = static_cast<float>(m_maxSpeed);
        const float cap = static_cast<float>(GetMaxSpeed());
        if (speed > cap) speed = cap;
      }
    } else if (m_startBoost && m_aiState == AI_STATE_RACE_BEGINING && m_gear < 6) {
      int b = m_maxSpeed;
      if (!m_isPolice) {
        // With 6 cars, rank 1 passes a share of 100 to Blend and rank 6 a share of 16, so cars
        // further ahead get the larger share.
        const int n = (TheGame() ? TheGame()->m_opponentCount : 0) + 1;
        b += b * Blend(0, 50, (n - m_rank + 1) * 100 / n) / 100;
      }
      speed = speed * static_cast<float>(b) / static_cast<float>(m_topSpeed);
    }
  }
  // The start boost ends for good in this step code once sixth gear is reached.
  if (!human && m_startBoost && m_gear > 5) m_startBoost = false;
  if (m_flags & CarFlag::kReversing) {
    speed = -speed;
    // Kept negative while the cursor is above 0, because UpdateBeforeCollisions recognises a car
    // still rolling backwards by the sign of its speed.
    if (speed == 0.0f && m_gearCursor != 0) speed = -1.0f;
  }
  m_driveSpeed = speed;
}

// Sets m_steer, either from the analog value or by easing it with the buttons, and then lets the
// wheel angles follow. The heading is computed later from m_steer.
void CCar::UpdateTurning(int input) {
  if (!DrivingOn()) return;
  const bool player = IsPlayerCar();
  const bool human = (m_flags & CarFlag::kHuman) != 0;
  if (player && m_raceFinished) m_steerRate = m_steerRateBase;
  int b;
  if (input & CarInput::kBrake) {
    b = 160;
  } else if (human) {
    int p = m_road && m_road->IsValidIndex(m_section) ? m_road->GetSection(m_section).m_climb : 0;
    // Folds the angle, where 2048 is a full turn, to its distance from level: 2000 becomes 48.
    // Below 20 the gain stays at 40; from there it moves toward 20 on one side and 80 on the
    // other, reached at 50.
    const int folded = p < 1024 ? p : 2048 - p;
    if (folded < 20)
      b = 40;
    else
      b = 5 * (p < 1024 ? InterpolateIntLimited(8, 4, 20, folded, 50) : InterpolateIntLimited(8, 16, 20, folded, 50));
  } else {
    b = std::abs(m_slideAngle) < 33 ? 40 : 80;
  }
  const int t = GetMaxTurning();
  const bool slow = GetSpeed() < m_speed120Kmh;
  const int mode = ControlMode();
  Scene* scene = TheScene();
  // In such a race even the player's car is steered by the input bits, not by the analog value.
  const bool ghostRace = TheGame() && TheGame()->m_raceType == 4 && !(scene && scene->m_ghostRun);
  if (player && !m_raceFinished && (mode == 0 || mode == 1) && !ghostRace) {
    m_steer = Limit(m_analogSteer, -t, t);
    // One short of the bound when slow, the same rule as in ButtonSteer.
    if (slow && m_steer == t) m_steer = t - 1;
    if (slow && m_steer == -t) m_steer = 1 - t;
  } else {
    int& w = m_steerVelocity;
    const int h = m_steerRate;
    if (!ButtonSteer(input, b, t, slow, m_steer, w, h)) {
      const int e = m_driftAngle != 0 ? 1000 : 1400;
      // Released steering returns by a fixed amount and snaps to 0 once closer than that, so it
      // cannot swing past the centre: 4096, 2696, 1296, 0.
      if (std::abs(m_steer) < e) {
        m_steer = 0;
        w = 0;
      } else if (m_steer < 0) {
        w = (w + 4 * b * h / 16) / 4;
        m_steer += e;
      } else {
        w = (w - 4 * b * h / 16) / 4;
        m_steer -= e;
      }
    }
  }
  // Only the bound of 4096 lets the steering pass 4086. The count stops at 28; from 14 on the
  // heading turns faster for it.
  if (!player || m_raceFinished || (m_flags & CarFlag::kDriftingBoth) || std::abs(m_steer) <= 4086)
    m_fullLockSteps = 0;
  else if (m_fullLockSteps < 28)
    ++m_fullLockSteps;

  if (m_collisionFlags & CarContact::kWall)
    m_wheelWallAngle = -m_wheelAngle;
  else if (m_road && CCollideCar::WillCollideWithWall(*this, m_section, m_prevSection, 4))
    m_wheelWallAngle = (3 * m_wheelWallAngle - m_wheelAngle) / 4;
  else
    m_wheelWallAngle = 0;
  m_steerSmoothed = (m_steer + 15 * m_steerSmoothed) / 16;
  // The wheels move a quarter of the way when they start from the centre or change side, otherwise
  // an eighth: from 0 toward 4096 they go to 1024, then 1408.
  if ((m_steer < 0) != (m_wheelAngle < 0) || m_steer == 0 || m_wheelAngle == 0)
    m_wheelAngle = (m_steer + 3 * m_wheelAngle) / 4;
  else
    m_wheelAngle = (m_steer + 7 * m_wheelAngle) / 8;
}

// Steering in the air, for human-driven cars only. Releasing the buttons drops the steering to 0
// at once instead of easing it back, and the wheel angles stay as they were.
void CCar::UpdateTurningInFlight(int input) {
  if (!(m_flags & CarFlag::kHuman) || !DrivingOn()) return;
  const int b = static_cast<int>(carcfg::Get(carcfg::IN_FLIGHT_TURN_FACTOR));
  const int t = GetMaxTurning();
  const bool slow = GetSpeed() < m_speed120Kmh;
  if (!ButtonSteer(input, b, t, slow, m_steer, m_steerVelocity, m_steerRate)) {
    m_steer = 0;
    m_steerVelocity = 0;
  }
  m_fullLockSteps = 0;
  m_steerSmoothed = (m_steer + 15 * m_steerSmoothed) / 16;
}

// The reverse of UpdateDriveSpeed within the current gear: finds the cursor that yields the given
// speed. The gear is not changed, so the speed should lie in its range.
void CCar::SetTimeCursorByDriveSpeed(int speed) {
  const int below = m_gear > 0 ? m_gears[m_gear - 1].speed : 0;
  const int span = m_gears[m_gear].speed - below;
  // A gear that covers no speed range leaves the cursor as it was, avoiding a division by zero.
  if (span == 0) return;
  double f = static_cast<double>(speed - below) / span;
  // Solves f = (3x - x * x) / 2 for the run-through share x, with c as x in 4096ths. For f = 0.625
  // the root is 8192 and c is 2048, half of the gear.
  double disc = 12288.0 * 12288.0 - 134217728.0 * f;
  if (disc < 0.0) disc = 0.0;
  const double c = (12288.0 - std::sqrt(disc)) / 2.0;
  m_gearCursor = static_cast<int>(c * m_gears[m_gear].duration / 4096.0);
}

// One step of a car before the collision pass. The input moves the gear cursor, the cursor gives
// the drive speed, and that along the forward direction gives the wanted velocity, which grip
// limits before the position changes. The order matters, as the stages pass results on through the
// car's fields. Frozen, crashed and busted cars leave early.
void CCar::UpdateBeforeCollisions(int input, const RoadStruct* road, CMultiArray<CCar*>& cars) {
  Game* game = TheGame();
  Scene* scene = TheScene();
  const bool player = IsPlayerCar();
  // 1. Landing.
  if (m_landedCounter > 0) {
    for (float& a : m_displayAngles) a = -1.0f;
    --m_landedCounter;
  }
  if (m_landedCounter == 0) m_flags &= ~CarFlag::kJustLanded;
  // 2-3.
  UpdateNitroEmitters();
  // A frozen car refreshes only its wheels and direction; its race timers do not advance.
  if (m_frozen) {
    ComputeWheelPositionAndLanes(road);
    UpdateDirectionVector();
    return;
  }
  // 4. Contact slow motion.
  if (m_contactCar) {
    // Contact slow motion lasts until the fortieth step, then the normal rate is restored.
    if (++m_contactSlowMoSteps > 39) {
      if (scene) {
        scene->ChangeLogicalFPS(0, 10);
        scene->m_slowMoCar = nullptr;
        scene->m_slowMoCarFlag = false;
      }
      m_contactCar = nullptr;
    }
  } else {
    m_contactSlowMoSteps = 0;
  }
  // 5. No pedals for the player before the start.
  if (player && scene && scene->m_startPhase == 0) input &= ~(CarInput::kAccelerate | CarInput::kAINitro);
  // 6. The revs follower.
  if (m_gear < m_prevGear) {
    // A downshift makes the revs jump to 70% of the new gear's top, so 7000 gives 4900.
    m_engineRevs = m_gears[m_gear].rpmHigh * 70 / 100;
  } else if (!(input & kInputPedals)) {
    m_engineRevs -= 60;
    if (m_engineRevs > m_rpm) m_engineRevs = m_rpm;
    const int floor = m_gear == 1 ? 10 : 3000;
    if (m_engineRevs < floor) m_engineRevs = floor;
  } else if (m_rpm - m_engineRevs <= 500 || m_gearChangeTimer != 0) {
    // Close behind, the revs take 10 parts of the target to 6 of the old value: 4600 toward 5000
    // gives 4850.
    m_engineRevs = (m_rpm * 10 + m_engineRevs * 6) / 16;
  } else {
    // More than 500 behind, the engine must rev up first: the accelerator is withheld from the
    // rest of this step.
    input &= ~CarInput::kAccelerate;
    m_engineRevs += 150;
  }
  m_prevGear = m_gear;
  // 7-9.
  if (m_brakeLightTimer > 0) --m_brakeLightTimer;
  if (!m_raceFinished && scene && scene->m_startPhase == 6) {
    ++m_lapTime.frames;
    ++m_raceTime.frames;
  }
  m_flags &= ~CarFlag::kHitCar;
  // The timer may be positive or negative and moves toward 0 from either side.
  if (m_collisionEffectTimer > 0) --m_collisionEffectTimer;
  if (m_collisionEffectTimer < 0) ++m_collisionEffectTimer;
  const int decay = game && game->m_activeAiProfile ? game->m_activeAiProfile[5] : 0;
  m_errorPenalty -= decay;
  if (m_errorPenalty < 0) m_errorPenalty = 0;
  // 10. The crash camera of the player's car.
  if (player && scene && scene->m_crashCameraCountdown != -1) {
    // -1 means no countdown. At 0 the normal rate returns, the crash is finished and the step ends
    // there.
    if (scene->m_crashCameraCountdown == 0) {
      scene->ChangeLogicalFPS(0, 1);
      scene->m_crashEnd = false;
      scene->m_crashCameraCountdown = -1;
      FinishCrashAnimation();
      scene->StopCamAnim();
      return;
    }
    --scene->m_crashCameraCountdown;
  }
  // 11.
  if (m_respawnTimer > 0) --m_respawnTimer;
  // 12. Crash and push.
  if (m_crashFrame != -1 || m_crashHold != 0) {
    m_flags &= ~CarFlag::kJustLanded;
    m_nitroLevel = 0;
    if (scene && m_slot >= 0 && m_slot < Scene::kRacerSlots && scene->m_racerObjects[m_slot])
      scene->m_racerObjects[m_slot]->RemoveSparksEmitters();
    m_frontalStart = m_pushFrame = m_landAnimState = m_brakeAnimState = m_balanceAnimState = -1;
    m_steer = m_slideAngle = m_driftAngle = m_landedCounter = 0;
    // Replaces the driver's input. It matters in the step that ends the crash, which carries on
    // below with the brake held.
    input = CarInput::kBrake;
    // Takes 2621 a step off the cursor, dropping at most one gear a step, so the speed runs down
    // during the crash.
    m_gearCursor -= 65536 / kFps;
    if (m_gearCursor < 0) {
      if (m_gear <= 1) {
        m_gear = 1;
        m_gearCursor = 0;
      } else {
        --m_gear;
        m_gearCursor = m_gears[m_gear].duration;
      }
    }
    UpdateDriveSpeed();
    // Must come before the flag is cleared below, or the end of the drift would go unreported.
    if (m_flags & CarFlag::kDriftingBoth) NotifyDriftEnd();
    m_rampFlight = false;
    m_rampHeightOffset = 0;
    m_rampVerticalSpeed = 0.0f;
    m_driftShift = m_driftAngle = 0;
    m_flags &= ~(CarFlag::kAirborne | CarFlag::kDriftingBoth);
    ComputeWheelPositionAndLanes(road);
    UpdateCrash();
    const int frames = m_crashFrame >= 0 ? CCarAnim::GetAnim(m_crashAnim).frameCount : 0;
    // Counts the steps spent on the last frame of the animation.
    if (m_crashFrame >= 0 && m_crashFrame >= frames - 1) ++m_crashHold;
    if (m_crashFrame == -1 || m_crashHold > 0) {
      // The player goes on as soon as the animation is over; another car lies there until the
      // count reaches 220, or 8.8 s at 25 steps a second.
      if (player || m_crashHold > 219) {
        m_crashHold = 0;
        if (scene) scene->ChangeLogicalFPS(0, 1);
        FinishCrashAnimation();
      } else {
        GAME_ASSERT(!(m_crashHold > 0 && m_crashFrame == -1));
        m_bodyValid = false;
        return;
      }
    } else {
      if (player && scene && m_crashFrame == frames - 6) scene->m_crashEnd = true;
      m_bodyValid = false;
      return;
    }
  } else if (m_pushFrame != -1) {
    UpdatePush();
  }
  // 13. Busted.
  m_flags &= ~CarFlag::kCrashed;
  if (m_flags & CarFlag::kBusted) {
    // Until the count runs out the car is held still in first gear and the rest of the step is
    // skipped.
    if (--m_bustSteps > 0) {
      SetInitialVelocity(Vector4s());
      m_rampFlight = false;
      m_flags &= ~(CarFlag::kEnginePulling | CarFlag::kAirborne | CarFlag::kBrakeLights);
      m_nitroLevel = 0;
      m_gear = 1;
      m_driveSpeed = 0.0f;
      m_brakeIntensity = m_accelState = m_shiftLean = 0;
      m_steer = m_slideAngle = m_driftAngle = m_gearCursor = 0;
      return;
    }
    m_flags &= ~(CarFlag::kBusted | CarFlag::kCrashed);
    m_copChaseState = 1;
    // 1024 is half of the 2048 units in a full turn.
    SetRotation(Vector4s(0, GetYOrient(Vector4s(), GetRoadVectorUnderCar()) + 1024, 0));
    if (scene) {
      for (int i = Scene::kRacerSlots; i < Scene::kCarSlots; ++i)
        if (scene->m_cars[i]) scene->m_cars[i]->m_flags |= CarFlag::kDisabled;
      for (int i = 0; i < scene->m_carList.Count(); ++i)
        if (scene->m_carList[i]) scene->m_carList[i]->ClearCollision();
    }
  }
  const bool human = (m_flags & CarFlag::kHuman) != 0;
  const bool drivingOn = DrivingOn();
  // Read before UpdateDrift, so in a step that starts or ends a drift the comparisons below still
  // use the earlier bound.
  const int t = GetMaxTurning();
  // 14-16. Brake and skid lights, the brake count.
  if ((input & CarInput::kBrake) && drivingOn) {
    m_flags |= CarFlag::kBrakeLights;
    m_brakeLightTimer = 10;
  } else {
    m_flags &= ~CarFlag::kBrakeLights;
  }
  // A standing car does not brake, but its brake lights were already set above.
  if (GetSpeed() == 0) input &= ~CarInput::kBrake;
  if (drivingOn && std::abs(m_steer) >= t && std::abs(m_slideAngle) >= GetMaxSliding()) m_flags |= CarFlag::kBrakeLights;
  // Must be counted before UpdateDrift, which takes fewer than 5 held steps as a tap.
  m_brakeHeldSteps = (input & CarInput::kBrake) ? m_brakeHeldSteps + 1 : 0;
  // 17. Drift, for the human-driven car only.
  const bool ghostRace = game && game->m_raceType == 4 && !(scene && scene->m_ghostRun);
  if (!human || m_raceFinished || ghostRace || (m_flags & CarFlag::kBike)) {
    if (m_flags & CarFlag::kDriftingBoth) NotifyDriftEnd();
    m_flags &= ~CarFlag::kDriftingBoth;
    m_driftSteps = m_driftStepCount = m_driftIntoSteps = m_driftCounterSteps = 0;
    m_driftShift = m_driftAngle = 0;
  } else {
    UpdateDrift(input);
  }
  const bool airborne = (m_flags & CarFlag::kAirborne) != 0;
  // 18. The player's drift loop.
  if (player && game && game->m_soundManager) {
    SoundManager* sounds = game->m_soundManager;
    if ((m_flags & CarFlag::kDriftingBoth) && !airborne) {
      if (sounds->SamplePlaying(kDriftSample, 0, 0) < 0) sounds->SampleStart(kDriftSample, true, 0, 0);
      sounds->SampleSetVolume(kDriftSample, 0, BaseSoundManager::s_globalVolumeGain * Profile()->GetSoundVolume() * 0.5f, 0);
    } else if ((m_flags & CarFlag::kDriftingBoth) && airborne) {
      sounds->SampleStop(kDriftSample);
    }
  }
  // 19. Reverse.
  if (input & CarInput::kReverse) {
    // Reversing uses the same gearbox as driving forward; the flag makes UpdateDriveSpeed turn the
    // sign.
    input |= CarInput::kAccelerate;
    m_flags |= CarFlag::kReversing;
  } else if (m_driveSpeed < 0.0f) {
    m_flags |= CarFlag::kReversing;
    // While the car still rolls backwards the accelerator works as a brake; only after it has
    // stopped does the car pull forward.
    if (input & CarInput::kAccelerate) input = (input & ~CarInput::kAccelerate) | CarInput::kBrake;
  } else {
    m_flags &= ~CarFlag::kReversing;
  }
  // 20. Turning.
  if (!airborne) {
    m_flags2 = 0;
    ComputeWheelPositionAndLanes(road);
    UpdateTurning(input);
  } else {
    m_flags2 |= 8;
    // Without ground contact the brakes have no effect.
    input &= ~(CarInput::kBrake | CarInput::kSlowDown);
    ComputeWheelPositionAndLanes(road);
    UpdateTurningInFlight(input);
  }
  // 21-22.
  UpdateBraking(input);
  UpdateEngineBraking(input);
  UpdateRoadSlowdown(road);
  // InitCar's -1 is no request: only a request the AI made presses the nitro.
  if (m_nitroRequest > 0) {
    m_nitroRequest = 0;
    input |= CarInput::kNitro;
  }
  input = UpdateNitro(input);
  UpdateAcceleration(input);
  // 23. Slipstream for the player.
  CCar* pc = scene ? scene->GetPlayerCar() : nullptr;
  // Run by the other cars on the player's behalf: this car must be 1 to 2499 units ahead of the
  // player, within 99 to either side, and no faster.
  if (pc && pc != this && m_driveSpeed >= static_cast<float>(m_speed120Kmh) && pc->m_driveSpeed >= m_driveSpeed) {
    const Vector4s d = m_pos - pc->m_pos;
    const int a = (d.x * pc->m_forward.x + d.y * pc->m_forward.y + d.z * pc->m_forward.z) >> 12;
    const int b = (d.x * pc->m_right.x + d.y * pc->m_right.y + d.z * pc->m_right.z) >> 12;
    if (a >= 1 && a <= 2499 && b >= -99 && b <= 99) pc->m_slipstream = true;
  }
  // 24. The drive speed, once the race runs.
  if (CountdownCounter() < 1) {
    UpdateDriveSpeed();
    if (game) {
      CMultiArray<CCar*>& list = scene ? scene->m_carList : cars;
      const int index = list.LastIndexOf(this);
      if (index >= 0) game->RecordParameter(index, 2, static_cast<int>(m_driveSpeed), false);
    }
  }
  // 25. The velocity the car wants.
  const int ds = static_cast<int>(m_driveSpeed);
  m_desiredVelocity = Vector4s(m_forward.x * ds / 4096, m_forward.y * ds / 4096, m_forward.z * ds / 4096);
  // Cleared only after UpdateAcceleration has used it, so the cars ahead must grant it anew for
  // the next step.
  m_slipstream = false;
  // 26.
  if (m_frontalStart != -1)
    UpdateFrontalCollisionVelocity(road, cars);
  else if (!human && m_aiState == AI_STATE_ESCORT)
    UpdateAIDesiredVelocity(road, cars);
  // 27. Grip and the velocity turned toward the desired one.
  if (m_pos.y - m_groundY > 9) {
    // Without grip the limit is 0 and the velocity stays as it is, so a car in the air keeps its
    // course. On the ground the grip returns by 1638 a step.
    m_grip = 0;
  } else {
    m_grip += 40960 / kFps;
    if (m_grip > 0x100000) m_grip = 0x100000;
  }
  Vector4s d = m_desiredVelocity - m_velocity;
  // In the same scale as n, 4096 per unit: a grip of 40960 gives 32768, so the velocity may change
  // by 8 units in this step.
  const int64_t limit = static_cast<int64_t>(m_grip) * 500 / (kFps * kFps);
  // 4096 |d|; a length beyond the root's range is taken at its end.
  const int64_t sq64 = static_cast<int64_t>(d.x) * d.x + static_cast<int64_t>(d.y) * d.y + static_cast<int64_t>(d.z) * d.z;
  const unsigned sq = sq64 > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<unsigned>(sq64);
  const int64_t n = static_cast<int64_t>(ISqrt8(sq)) * 16;
  // Shortens the change to the limit but keeps its direction. During a frontal collision the full
  // change applies.
  if (n != 0 && m_frontalStart == -1 && limit < n)
    d = Vector4s(static_cast<int>(d.x * limit / n), static_cast<int>(d.y * limit / n), static_cast<int>(d.z * limit / n));
  Vector4s move = m_velocity + d;
  // 28. The turn limit.
  const int s = GetSpeed();
  const CarGear* g = m_gears;
  // In this function the turn limit steers the heading only after the race is finished.
  if (m_flags & CarFlag::kReversing) {
    m_turnLimit = m_speed120Kmh > 0 ? g[0].turnAngle * (-s) / (2 * m_speed120Kmh) : 0;
  } else if (m_gear <= 1) {
    if (s < m_speed120Kmh) {
      // Grows in a line from 0 at standstill, so a slow car cannot turn on the spot.
      m_turnLimit = s == 0 || m_speed120Kmh <= 0 ? 0 : g[0].turnAngle * s / m_speed120Kmh;
    } else {
      const int span = g[1].speed - m_speed120Kmh;
      m_turnLimit = span > 0 ? g[0].turnAngle + (g[1].turnAngle - g[0].turnAngle) * (s - m_speed120Kmh) / span : g[1].turnAngle;
    }
  } else {
    const CarGear& cur = g[m_gear];
    const int lowAngle = g[m_gear - 1].turnAngle;
    m_turnLimit = cur.duration < 1 ? lowAngle : lowAngle + m_gearCursor * (cur.turnAngle - lowAngle) / cur.duration;
    // Lifting the accelerator allows a quarter more turning: 400 becomes 500.
    if (!(input & CarInput::kAccelerate)) m_turnLimit = m_turnLimit * 10 / 8;
  }
  // 29. Lean and slide of a human-driven car.
  if (human) {
    if (m_accelState != 1) m_flags &= ~CarFlag::kLeanBound;
    // Once the lean has reached its bound it settles back even under acceleration, from -10 by way
    // of -6 and -2 to 0.
    if (s == 0 || (m_flags & CarFlag::kLeanBound)) {
      if (m_shiftLean < -3)
        m_shiftLean += 4;
      else if (m_shiftLean <= 1)
        m_shiftLean = 0;
      else
        m_shiftLean -= 2;
    } else {
      // Low gears lean further: 40 in first gear, 10 in sixth.
      const int bound = (7 - m_gear) * 6 + 4;
      const int dir = (m_flags & CarFlag::kReversing) ? -1 : 1;
      if (m_accelState == -1) {
        m_shiftLean = Limit(m_shiftLean - 6 * dir, -bound, bound);
      } else if (m_accelState == 1) {
        m_shiftLean += 6 * dir;
        if (m_shiftLean >= bound || m_shiftLean <= -bound) {
          m_shiftLean = Limit(m_shiftLean, -bound, bound);
          m_flags |= CarFlag::kLeanBound;
        }
      }
    }
    const int maxSlide = GetMaxSliding();
    int& slide = m_slideAngle;
    const bool steering = (input & (CarInput::kSteerPositive | CarInput::kSteerNegative)) != 0;
    // Full lock begins a slide, and any steering button then keeps it growing, in both cases only
    // above m_speed120Kmh.
    if (((slide != 0 && steering) || std::abs(m_steer) >= t) && s > m_speed120Kmh) {
      if (m_steer < 1) {
        slide -= m_slideGrowth;
        // A slide toward the other side shrinks at double rate: with a growth of 10, 25 becomes 5.
        if (slide > 0) slide -= m_slideGrowth;
      } else {
        slide += m_slideGrowth;
        if (slide < 0) slide += m_slideGrowth;
      }
    } else {
      const int r = m_slideDecay;
      if (slide >= r) {
        slide -= r;
        // Half of the slide given up goes into the heading, so the car keeps part of the angle it
        // showed: with a decay of 8, 20 becomes 12 and the yaw gains 4.
        m_yaw += r / 2;
      } else if (slide <= -r) {
        slide += r;
        m_yaw -= r / 2;
      } else {
        slide = 0;
      }
    }
    // Also needed without growth, since rain or a change of surface can lower the maximum.
    if (std::abs(slide) > maxSlide) slide = slide < 0 ? -maxSlide : maxSlide;
    // A record without a slide (or one rounded to none) has no slide offset.
    if (maxSlide > 0) {
      const int index = std::abs(slide) * 4096 / maxSlide;
      GAME_ASSERT(index >= 0 && index <= 4096);
      const int clamped = index < 0 ? 0 : (index > 4096 ? 4096 : index);
      // Small slides count for little: 100 of a maximum of 200 gives index 2048, a square of 1024
      // and an offset of 50.
      m_slideOffset = Sign(slide) * maxSlide * SquareCurve(clamped) / 4096;
      if (slide == 0) m_slideOffset = 0;
    } else {
      m_slideOffset = 0;
    }
    // An offset of 64 raises the turn limit by a quarter.
    m_turnLimit = m_turnLimit * (16 * std::abs(m_slideOffset) + 4096) / 4096;
    // Hard braking starts a slide of 1, which steering can then enlarge; UpdateBraking brakes at
    // half strength from the next step while it lasts.
    if (slide == 0 && m_brakeIntensity > 15) {
      slide = 1;
      m_turnLimit = m_turnLimit * (16 * maxSlide + 4096) / 4096;
    }
    if (std::abs(m_steer) >= t)
      m_flags |= CarFlag::kSlideSteer;
    else
      m_flags &= ~CarFlag::kSlideSteer;
  }
  // 30-31. The heading.
  m_steer = Limit(m_steer, -t, t);
  int c = m_steer < 0 ? -SCurve(-m_steer) : SCurve(m_steer);
  int k = 100;
  // Long full lock tightens the turn from 102% at 14 steps to 130% at 28.
  if (player && m_fullLockSteps >= 14) k = m_fullLockSteps * 2 + 74;
  const bool drifting = (m_flags & CarFlag::kDriftingBoth) != 0;
  int dd = 0;
  if (drifting) {
    // The constant pull of a drift, about 1747 against the sign of m_driftDir, and 873 in its
    // first second.
    dd = -(2 * m_driftDir * SCurve(2457)) / 3;
    if (human && game && game->m_frameStartTime - m_driftStartTime <= 1000) dd /= 2;
    const int bound = std::abs(dd) * 120 / 100;
    const bool cNeg = c <= 0, dNeg = dd <= 0;
    // Steering against the drift counts for at most 120% of the pull, so it can just overcome it:
    // 1047 against 873 in the first second.
    if (bound < std::abs(c) && cNeg != dNeg) c = Sign(c) * bound;
  }
  if (!m_raceFinished) {
    float r = 0.0f;
    if (s >= 1) {
      const float v90 = TurnRate(0), v60 = TurnRate(1), v55 = TurnRate(2);
      const float at150 = 24000.0f / (kFps * 9), at350 = 56000.0f / (kFps * 9);
      // Clamped at its ends: reversing (a negative drive speed) takes the rate at speed 0.
      const float v = m_driveSpeed;
      // The turn rate falls with speed, from 38 at standstill to 25 at about 107 and 23 at about
      // 249.
      r = v < at150 ? InterpolateFloatLimited(v90, v60, 0.0f, v, at150) : InterpolateFloatLimited(v60, v55, at150, v, at350);
    }
    // Full lock at a rate of 25 gives 25 * 100 * 65 / 10000 = 16 of the 2048 units a step.
    m_yawDelta = static_cast<int>(static_cast<float>(c + dd) * r / 4096.0f) * k * 65 / 10000;
  } else {
    // Widened to 64 bits because the product of limit, curve and percentage can exceed an int.
    m_yawDelta = static_cast<int>(static_cast<int64_t>(k) * (static_cast<int64_t>(m_turnLimit) * c + dd) / 409600);
  }
  // Rolling backwards swings the heading the other way for the same steering.
  if (m_driveSpeed < 0.0f)
    m_yaw -= m_yawDelta;
  else
    m_yaw += m_yawDelta;
  // 32. The move.
  if (airborne) move.y = 0;
  if (!m_raceFinished || player) {
    m_pos = m_pos + move;
    if (human && drifting) NotifyEvent(2, 1);
  } else {
    const int racers = scene ? scene->m_racerCount : 1;
    // Other cars roll on for a limited time after the finish: of 6 racers the first gets 150 steps
    // and the last 25.
    const int bound = (racers + 1 - m_rank) * kFps;
    if (m_finishSteps < bound) {
      m_pos = m_pos + move;
      ++m_finishSteps;
    }
    if (m_finishSteps > bound) m_finishSteps = bound < 0 ? 0 : bound;
  }
  // 33. The drift's sideways shift.
  if (human && m_driftAngle != 0) {
    // A shift of 64 with a maximum of 1024 gives 16, which moves a level car sideways by 1 unit.
    const int o = m_driftShift * m_driftShiftMax / 4096;
    m_pos.x -= -m_forward.z * o / 65536;
    m_pos.y -= m_forward.y * o / 65536;
    m_pos.z -= m_forward.x * o / 65536;
  }
  // 34-36.
  if (!human && m_aiState == AI_STATE_ESCORT) UpdateAIPositionConstraints(road, cars);
  if (m_crashFrame == -1 && m_crashHold == 0) UpdateRotationByCollisions();
  // Wraps the heading into 0 to 2047, negative values included: -5 becomes 2043. Done before the
  // direction is updated from it.
  m_yaw &= 2047;
  UpdateDirectionVector();
  m_bodyValid = false;
  if (m_raceFinished) StopEngineSounds();
}
