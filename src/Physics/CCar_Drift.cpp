// Drift and nitro: the drift's start by a brake tap, its hold and its ends with their race
// events, and the nitro levels bought from the reserve.
#include <cmath>
#include <cstdlib>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CCar.h"
#include "Physics/CCar_Config.h"
#include "PointsSystem/PointSystem.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

// The device tilt of the host's sensors (jni/app.h).
float GetPhoneOrientationAngle(int orientation);

namespace {

constexpr int kFps = 25;
constexpr int kScreechStart = 119;
constexpr int kScreech = 120;
// Shares its number with kNitroLevelSample without a clash: the level is at least 1 when a level
// sample is played or stopped, so that sum starts at 111.
constexpr int kNitroRefused = 110;
constexpr int kNitroLevelSample = 110;  // + level: 111 to 113
constexpr int kNitroEnd = 154;
constexpr float kPhoneTurnLimit = 0.5235988f;

Game* TheGame() { return g_pMainGameClass; }
Scene* TheScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }
SoundManager* Sounds() { return g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr; }
// The frame's wall-clock time, stored by the frame callback.
int Now() { return g_pMainGameClass ? g_pMainGameClass->m_frameStartTime : 0; }

bool Playing(int id) {
  SoundManager* s = Sounds();
  return s && s->SamplePlaying(id, 0, 0) >= 0;
}
// Does nothing when the sample is silent, so callers may ask for a stop on each step.
void Stop(int id) {
  if (SoundManager* s = Sounds(); s && s->SamplePlaying(id, 0, 0) >= 0) s->SampleStop(id);
}
// Starts the loop without checking whether it already runs; callers test Playing first.
void StartLoop(int id) {
  if (SoundManager* s = Sounds()) s->SampleStart(id, true, 0, 0);
}
// A one-shot sample at the effects volume (the master gain is applied once, by the gain).
void Play(int id) {
  SoundManager* s = Sounds();
  if (!s) return;
  s->SampleStart(id, false, 0, 0);
  s->SampleSetVolume(id, 0, BaseSoundManager::s_globalVolumeGain * static_cast<float>(Profile()->GetSoundVolume()), 0);
}
// The screech pair: 120 takes over from 119.
void StartScreech() {
  if (Playing(kScreech)) return;
  Stop(kScreechStart);
  StartLoop(kScreech);
}
// Without a game both the start angle and the current angle are 0, so the phone test in
// UpdateDrift cannot end a drift.
float PhoneAngle() {
  const Game* g = TheGame();
  return g ? GetPhoneOrientationAngle(g->GetOrientation()) : 0.0f;
}

}  // namespace

// Reports the end of a drift: event 8, then 6 or 7 for the lanes crossed, then one event for the
// length. It leaves the drift flags, angle and shift alone, so the caller must clear the flags
// itself, or the same drift would be reported again.
void CCar::NotifyDriftEnd() {
  Game* game = TheGame();
  if (game) {
    game->m_skillMessagePhase = 2;
    game->m_skillMessageCounter = 0;
  }
  NotifyEvent(8, 1);
  if (!(m_flags & CarFlag::kAirborne)) Stop(kScreech);
  Scene* scene = TheScene();
  const CCar* p = scene ? scene->GetPlayerCar() : nullptr;
  GAME_ASSERT(p != nullptr);
  if (p) {
    // The extremes are sums of two successive segment indexes. UpdateDrift starts them at 18 and
    // 0, outside both ranges, so a drift that never recorded a pair earns neither event. Segments
    // 2 then 2 give 4 and satisfy the low range; 6 then 7 give 13 and satisfy the high one. Both
    // ranges give event 6, exactly one gives event 7.
    const bool a = p->m_driftEdgeMin >= 1 && p->m_driftEdgeMin <= 5;
    const bool b = p->m_driftEdgeMax >= 11 && p->m_driftEdgeMax <= 17;
    if (a && b) {
      NotifyEvent(6, 1);
    } else if (a != b) {
      // The multiplier is 2 only while event 7 is being sent; the old value is back before the
      // length event below.
      PointSystem* points = game ? game->m_pointSystem : nullptr;
      const int old = points ? points->m_moneyMultiplier : 0;
      if (points) points->m_moneyMultiplier = 2;
      NotifyEvent(7, 1);
      if (points) points->m_moneyMultiplier = old;
    }
  }
  // The drift's length: under 2.5 s event 3, under 3.5 s event 4, under 7 s event 5.
  const int length = Now() - m_driftStartTime;
  // The bounds are exclusive: exactly 2500 ms already gives event 4, and 7000 ms or more gives no
  // length event.
  if (length < 2500)
    NotifyEvent(3, 1);
  else if (length < 3500)
    NotifyEvent(4, 1);
  else if (length < 7000)
    NotifyEvent(5, 1);
}

// Ends a drift at once: unlike endDrift in UpdateDrift, which leaves two thirds of the angle and
// shift to ease out, this zeroes both.
void CCar::ExitDrift() {
  if (m_flags & CarFlag::kDriftingBoth) NotifyDriftEnd();
  // Must run before the shift is cleared below. A zero shift leaves the earlier exit shift in
  // place.
  if (m_driftShift != 0) m_driftExitShift = 2 * m_driftShift;
  m_driftStepCount = m_driftIntoSteps = m_driftCounterSteps = m_driftSteps = 0;
  m_slideAngle = m_driftShift = m_driftAngle = 0;
  m_flags &= ~CarFlag::kDriftingBoth;
}

// Runs one step of the drift state, called by UpdateBeforeCollisions after it has counted the
// brake steps. The results stay in the flags, m_driftDir, m_driftAngle and m_driftShift, which the
// steering, heading and move read later in the same step.
void CCar::UpdateDrift(int& input) {
  if (m_crashFrame != -1 || m_crashHold != 0) return;
  bool drifting = (m_flags & CarFlag::kDriftingBoth) != 0;
  // With the direction at 0 outside a drift, only steering beyond 1024 can pass the start test
  // below; a running drift passes it by its direction.
  if (!drifting) m_driftDir = 0;
  const bool airborne = (m_flags & CarFlag::kAirborne) != 0;
  // In the air only the sound changes. The flag, counters, angle and shift are kept, so a drift
  // goes on after landing, and the flight counts toward its length.
  if (airborne) {
    if (Playing(kScreech))
      Stop(kScreech);
    else
      Stop(kScreechStart);
    return;
  }
  const int now = Now();
  // The lowest speed for a drift, 40% of m_speed120Kmh: a value of 150 gives 60. At or below it no
  // drift starts and a running one ends.
  const int o = m_speed120Kmh * 40 / 100;
  const float speed = m_driveSpeed;
  // A drift's end by speed, time, phone or counter-steer: event, flags, shift eased.
  auto endDrift = [this]() {
    NotifyDriftEnd();
    m_flags &= ~CarFlag::kDriftingBoth;
    m_driftStepCount = m_driftIntoSteps = m_driftCounterSteps = 0;
    m_driftAngle = m_driftAngle * 2 / 3;
    m_driftShift = m_driftShift * 2 / 3;
  };

  if (!(m_flags & CarFlag::kBike)) {
    int& m = m_driftSteps;
    // Counts up while drifting and down otherwise, and a new drift or ExitDrift sets it to 0.
    // After a start the brake is therefore ignored for five steps; on the sixth the count is 6 and
    // braking can end the drift.
    m += drifting ? 1 : -1;
    bool hold = drifting;  // continue (step 7), else not drifting (step 10)
    const bool brake = (input & CarInput::kBrake) != 0;
    if (std::abs(m) > 5 && brake) {
      if ((std::abs(m_steer) > 1024 || m_driftDir != 0) && speed > static_cast<float>(o)) {
        // Only a fresh press starts a drift: from the fifth step of holding, the brake is plain
        // braking.
        if (!drifting && m_brakeHeldSteps < 5) {
          // The direction is opposite in sign to the steering: steering of 2000 gives -1, steering
          // of -2000 gives 1.
          m_driftDir = m_steer < 1 ? 1 : -1;
          m_driftStartTime = now;
          m_driftStartPhoneAngle = PhoneAngle();
          m_driftSteerTime = now;
          m_driftEdgeMin = 18;
          m_driftEdgeMax = 0;
          // No section matches -1, so the segment under the car is recorded in the first step.
          m_driftLastSection = -1;
          m_driftSegmentCount = 0;
          m_flags |= CarFlag::kDriftingBoth;
          m_driftIntoSteps /= 2;
          m_driftStartSpeed = static_cast<int>(speed);
          m_driftCounterSteps = 0;
          m = 0;
          StartScreech();
          // Both are set so that the holding part below already runs in the step that starts the
          // drift.
          drifting = hold = true;
        } else if (drifting && m > 5) {
          // A second tap ends the drift.
          ExitDrift();
          return;
        }
      } else if (m > 5) {
        // Braking while too slow, or with too little steering just after a drift. ExitDrift sends
        // events only if the drift flag is still set.
        ExitDrift();
        return;
      }
    }
    bool easing = true;
    if (hold) {
      const bool counter = m_driftDir == 1 ? (input & CarInput::kSteerPositive) != 0 : (input & CarInput::kSteerNegative) != 0;
      // Marks the last step without the opposing button, so only holding it for more than 1000 ms
      // without a break ends the drift.
      if (!counter) m_driftSteerTime = now;
      const float phoneTurn = std::fabs(PhoneAngle() - m_driftStartPhoneAngle);
      // The allowed speed loss is 5600 / 225, about 24.9: a drift begun at 200 ends once the speed
      // is down to 175.
      if (speed <= static_cast<float>(o) || m_driftStartSpeed - speed >= 5600.0f / (kFps * 9) ||
          now - m_driftSteerTime > 1000 || phoneTurn >= kPhoneTurnLimit) {
        // Returning here skips the easing below, so the angle and shift keep exactly the two
        // thirds set by endDrift for this step.
        endDrift();
        return;
      }
      // 8. Lane segments crossed.
      ++m_driftStepCount;
      if (m_section != m_driftLastSection) {
        const int k = GetSegmentIdx();
        if (k != -1) {
          GAME_ASSERT(m_driftSegmentCount <= 1019);
          // The ring stops filling at its size; the extremes still follow each new pair.
          const int prev = m_driftSegmentCount > 0 ? m_driftSegments[(m_driftSegmentCount - 1) < kDriftRing ? m_driftSegmentCount - 1 : kDriftRing - 1] : 0;
          // The first segment has no partner and is only stored; from the second on, each new one
          // forms a sum with its predecessor.
          if (m_driftSegmentCount > 0) {
            const int e = prev + k;
            GAME_ASSERT(e >= 0);
            if (e < m_driftEdgeMin) m_driftEdgeMin = e;
            if (e > m_driftEdgeMax) m_driftEdgeMax = e;
          }
          if (m_driftSegmentCount < kDriftRing) {
            m_driftSegments[m_driftSegmentCount++] = k;
          } else {
            // Overwriting the last slot keeps the newest segment available as the partner of the
            // next one.
            m_driftSegments[kDriftRing - 1] = k;
          }
        }
        m_driftLastSection = m_section;
      }
      // 9. Steering into and against the drift.
      if (m_driftDir < 1) {
        if (m_steer > 1024)
          ++m_driftIntoSteps;
        else
          --m_driftIntoSteps;
        if (m_steer <= -3073) {
          ++m_driftCounterSteps;
        } else {
          --m_driftCounterSteps;
          // This growth and the 15/16 decay below balance: from 0 the angle climbs to 30 and
          // stays, since 33 * 15 / 16 truncates to 30.
          m_driftAngle += 3 * m_driftDir;
        }
      } else {
        if (m_steer < -1024)
          ++m_driftIntoSteps;
        else
          --m_driftIntoSteps;
        if (m_steer > 3072) {
          ++m_driftCounterSteps;
        } else {
          --m_driftCounterSteps;
          m_driftAngle += 3 * m_driftDir;
        }
      }
      // Held at 0 so that steps steered the other way do not build up a credit.
      if (m_driftIntoSteps < 0) m_driftIntoSteps = 0;
      if (m_driftCounterSteps < 0) m_driftCounterSteps = 0;
      Scene* scene = TheScene();
      const int level = Profile()->m_assistLevel & 7;
      const int limit = scene && scene->IsRainActiveOnLevel() && level != 5 && level != 2 ? 30 : 60;
      if (m_driftIntoSteps >= limit) m_driftStepCount = m_driftIntoSteps = m_driftCounterSteps = 0;
      // No return here: the easing still runs in this step, but with the flag gone the angle no
      // longer feeds the shift.
      if (m_driftCounterSteps > 30) endDrift();
      easing = true;
    } else {
      m_driftCounterSteps = 0;
      m_driftStepCount = 0;
    }
    // 11. Easing.
    if (easing) {
      m_driftShift = m_driftShift * 15 / 16;
      // Uses the angle before its own decay on the next line. After a drift this feed stops and
      // the shift runs down to 0.
      if (m_flags & CarFlag::kDriftingBoth) m_driftShift += m_driftAngle * 15 / 16;
      m_driftAngle = m_driftAngle * 15 / 16;
      m_driftShift = speed > static_cast<float>(m_speed120Kmh) ? m_driftShift * 7 / 8 : m_driftShift / 2;
      // Beyond a sixteenth of the maximum the shift is pulled a quarter of the way back: with a
      // maximum of 1600 the bound is 100, and 140 becomes 130.
      const int j = m_driftShiftMax / 16;
      if (m_driftShift > j) m_driftShift = (3 * m_driftShift + j) / 4;
      if (m_driftShift < -j) m_driftShift = (3 * m_driftShift - j) / 4;
    }
  }
  // 12. The screech.
  if ((m_flags & CarFlag::kDriftingBoth) && !airborne) {
    if (!Playing(kScreech)) StartLoop(kScreech);
  } else {
    Stop(kScreech);
  }
}

// Starts a drift without the brake when the front wheels leave the middle lanes for an edge lane
// at speed. m_gripLossTurn is non-zero only after a call that started one.
void CCar::CheckForGripLost() {
  m_gripLossTurn = 0;
  if (Profile()->m_handlingSwitches[CGameSettings::kSwitchB]) return;
  const int fl = m_wheelLane[0], fr = m_wheelLane[1];
  auto mid = [](int l) { return l == 3 || l == 4; };
  auto edge = [](int l) { return l == 1 || l == 6; };
  // Both front wheels in lanes 3 or 4 arm the loss of grip; it stays armed while they cross the
  // lanes between.
  if (mid(fl) && mid(fr)) {
    m_gripLossPending = true;
    return;
  }
  // Both wheels already in the same edge lane disarm it, so only the moment when one wheel arrives
  // first can start the drift.
  if (edge(fl) && fr == fl) {
    m_gripLossPending = false;
    return;
  }
  if (!m_gripLossPending || m_driveSpeed < static_cast<float>(m_speed120Kmh) || m_driftAngle != 0 ||
      (m_flags & CarFlag::kDriftingBoth))
    return;
  if (edge(fl)) {
    m_driftDir = -1;
    m_driftAngle = -getRandInGame(21, 42);
    m_gripLossTurn = 341;
  } else if (edge(fr)) {
    m_driftDir = 1;
    m_driftAngle = getRandInGame(21, 42);
    m_gripLossTurn = -341;
  } else {
    return;
  }
  const int now = Now();
  m_flags |= CarFlag::kDriftingBoth;
  m_driftStartTime = now;
  m_driftStartPhoneAngle = PhoneAngle();
  m_driftSteerTime = now;
  // Disarmed again: the car must return to the middle lanes before this can start another drift.
  m_gripLossPending = false;
  StartScreech();
}

// Returns the input, with the accelerator added for a human-driven car under nitro. It runs after
// UpdateBraking, which may cancel the level, and before UpdateAcceleration, which reads it.
int CCar::UpdateNitro(int input) {
  Scene* scene = TheScene();
  if (scene && scene->m_startCountdown >= 1) return input;
  if (m_nitroDenyTimer > 0) --m_nitroDenyTimer;
  const bool player = IsPlayerCar();
  if (m_nitroSoundOn && !IsNitroSoundPlaying()) {
    m_nitroSoundOn = false;
    Play(kNitroEnd);
  }
  if ((input & CarInput::kNitro) && !(m_flags & CarFlag::kReversing)) {
    Game* game = TheGame();
    const int now = game ? game->m_frameStartTime : 0;
    // Compare with the previous press before storing this one.
    const bool counts = !player || now == 0 || now - m_lastNitroPress >= 100;
    // Stored even for a press that does not count. A button held over steps 40 ms apart thus keeps
    // renewing the wait and buys one level, not several.
    m_lastNitroPress = now;
    if (counts) {
      const int l = m_nitroLevel;
      const float cost = l < 3 ? carcfg::Level(carcfg::NITRO_LV1_USE, l + 1) : 0.0f;
      if (l < 3 && l < m_nitroMaxLevel && m_nitro >= cost) {
        m_nitroLevel = l + 1;
        m_nitro -= cost;
        // Added to the time left, so going from level 1 to level 2 early keeps the rest of level
        // 1.
        m_nitroTime += static_cast<int>(carcfg::Level(carcfg::NITRO_LV1_TIME, m_nitroLevel));
        m_nitroSteps = 0;
        if (player) {
          StopNitroAudio();
          Play(kNitroLevelSample + m_nitroLevel);
          m_nitroSoundOn = true;
          // Reported before the flag is cleared below; the exit shift is likewise saved before the
          // shift is zeroed.
          if (m_flags & CarFlag::kDriftingBoth) NotifyDriftEnd();
          if (m_driftShift != 0) m_driftExitShift = 2 * m_driftShift;
          m_flags &= ~CarFlag::kDriftingBoth;
          m_slideAngle = m_driftShift = m_driftAngle = 0;
          if (scene && scene->m_camera) {
            scene->m_camera->SetShake(carcfg::Level(carcfg::CAMERA_SHAKE_NITRO_LV1_I, m_nitroLevel), 0);
            scene->m_camera->SetShake(0.0f, static_cast<int>(carcfg::Level(carcfg::CAMERA_SHAKE_NITRO_LV1_T, m_nitroLevel)));
          }
        }
      } else if (l != m_nitroMaxLevel && player && m_nitroDenyTimer < 1) {
        // The refusal sound is held back for 40 steps, 1.6 s at 25 steps a second. Pressing at the
        // highest level allowed makes no sound.
        m_nitroDenyTimer = 40;
        Stop(kNitroRefused);
        Play(kNitroRefused);
      }
    }
  }
  if (m_nitroTime != 0) {
    ++m_nitroSteps;
    // When the time runs out the level drops straight to 0, whichever level it was; its sample
    // must be stopped before the level is lost.
    if (--m_nitroTime == 0) {
      if (m_nitroLevel >= 1 && m_nitroLevel <= 3) Stop(kNitroLevelSample + m_nitroLevel);
      m_nitroSteps = 0;
      m_nitroLevel = 0;
    }
  }
  if (m_nitroLevel > 0) {
    if (m_flags & CarFlag::kHuman)
      input |= CarInput::kAccelerate;
    else if (m_nitroTime == 0)
      ++m_nitroSteps;
  }
  return input;
}
