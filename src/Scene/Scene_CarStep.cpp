// The cars' step: traffic, crash slow motion, the player's input bitmask from the pad (or
// tilt, or the on-screen wheel), every car's driving step, the collisions, skill points and
// after-collision step, ranks, engine and siren sounds, the race type's end rule and the
// race's end. Also the replay form of the step and the opponents' engine sounds.
#include <cmath>
#include <cstdlib>

#include "Assert.h"
#include "CFG.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/GamePad.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

namespace {

// Pad 0's keys that the step reads.
enum : unsigned {
  kPadLeft = 0x1,
  kPadRight = 0x2,
  kPadBrake = 0x4,
  kPadAccelerate = 0x8,
  kPadRain = 0x200,
  kPadNitro = 0x4000,
};
// The car input bitmask.
enum : int { kInLeft = 0x1, kInRight = 0x2, kInAccelerate = 0x4, kInBrake = 0x8, kInNitro = 0x20, kInReverse = 0x40 };
// A request to disable: UpdateCars turns it into kDisabled for cars other than the player's.
constexpr uint32_t kToDisable = 0x200000;
constexpr int kLeadingEvent = 23;
constexpr int kLeadingAfterMs = 2000;
constexpr int kBrakeFadeDrop = 15, kBrakeFadeGain = 3, kBrakeFadeMin = 30, kBrakeFadeMax = 100;
constexpr int kBrakeFadeRecoverSteps = 30;
constexpr int kEliminationRaceType = 2;
constexpr float kHalfPi = 1.5707964f;
// Used by UpdateWheelPosition as 16 parts of the centre angle against 48 parts of the current one.
constexpr float kWheelReturnTarget = 25.132742f;  // 16 x pi / 2
constexpr float kWheelSnap = 0.0785398f;
constexpr float kWheelTurn = 1.3089968f;
constexpr float kAiSoundMaxKmh = 300.0f;
constexpr int kAiSoundFadeMs = 150;
constexpr int kMouseControlRow = 3;


int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Race types 0, 3 and 4 have no rule here, so UpdateCars neither asks isGameFinished nor calls
// EndRace for them.
bool RaceTypeHasEndRule(int t) { return t == 1 || t == 2 || (t >= 5 && t <= 12); }

// Steering range at the car's speed: from the range at rest to the range at 65 % of top
// speed, not clamped above it. A car without that speed gets the range at rest.
int SteeringRange(const Scene& scene, const CCar& car) {
  // Percentages become steering units with 4096 as 100 %: 50 % gives 2048.
  const int lo = static_cast<int>(scene.m_steerPercentAtRest * 4096.0f / 100.0f);
  const int hi = static_cast<int>(scene.m_steerPercentAtSpeed * 4096.0f / 100.0f);
  if (car.m_maxSpeed <= 0) return lo;
  // With 2048 at rest and 1024 at speed, a car at half of m_maxSpeed gets 1536.
  return static_cast<int>(static_cast<float>(lo) +
                          static_cast<float>(hi - lo) * car.m_driveSpeed / static_cast<float>(car.m_maxSpeed));
}

}  // namespace

// Every car takes its driving step before any collision is resolved, and the after-collision steps
// wait for a second pass. Merging the two loops would make cars collide with neighbours that
// haven't moved yet.
int Scene::UpdateCars() {
  Game* game = m_game;
  CCar* player = GetPlayerCar();
  if (!m_map) return 0;
  const RoadStruct* road = &m_map->m_roadData;
  // 1. Traffic from ten sections behind the player's.
  if (player) {
    int s = road->ConvertIndexToMainTrack(player->m_section) - 10;
    // Wraps round the start of the main track: section 4 of 200 gives -6, then 194.
    if (s < 0) s += road->m_mainSectionCount;
    TraficGenerate(s, *road);
  }
  // 2.
  UpdateCrashSlowMotion();
  // 3. Driving steps.
  int mask = 0;
  GamePadManager* pads = GamePadManager::s_instance;
  const unsigned held = pads ? pads->GetKeys() : 0u;
  const unsigned pressed = pads ? pads->GetKeysPressed() : 0u;
  const int raceType = game ? game->m_raceType : 0;
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (!car) continue;
    if (car->m_flags & CarFlag::kHuman) {
      // 3.1 The first gear's limit by the gear option, and the brakes' recovery.
      const bool shortFirstGear = Profile()->m_handlingSwitches[CGameSettings::kSwitchD] != 0;
      // Derived each step from the untouched m_firstGearDuration, so the 60 % is not applied twice
      // and a changed option takes effect at once.
      car->m_gears[1].duration = shortFirstGear ? car->m_firstGearDuration * 60 / 100 : car->m_firstGearDuration;
      // Strength comes back by 3 points on every 31st step. ApplyBrakeRules zeroes this counter
      // while the player's brake is held, so his brakes recover only between brakings.
      if (++car->m_brakeFadeSteps > kBrakeFadeRecoverSteps) {
        car->m_brakeFadePct = Clamp(car->m_brakeFadePct + kBrakeFadeGain, kBrakeFadeMin, kBrakeFadeMax);
        car->m_brakeFadeSteps = 0;
      }
    }
    if (car == player) {
      // 3.2
      mask = BuildPlayerInput(car, held, pressed);
      // The input is built even when the AI drives the player's car, after the finish or before
      // the ghost run starts. BuildPlayerInput also updates the brake state, its sound and the
      // tilt steering, and the mask is still recorded.
      if (car->m_raceFinished || (raceType == 4 && !m_ghostRun))
        car->UpdateAIBeforeCollisions(road, m_carList);
      else
        car->UpdateBeforeCollisions(mask, road, m_carList);
      car->m_lastInput = mask;
    } else if (car->m_flags & kToDisable) {
      // 3.3
      car->m_flags |= CarFlag::kDisabled;
    } else if (car->ShouldUpdateAndRender()) {
      car->UpdateAIBeforeCollisions(road, m_carList);
    }
  }
  // 4.
  UpdateCarCollisions();
  // 5. The recorded input word: the bitmask's low byte, the steering's low 16 bits.
  if (game && game->IsRecordingRace()) {
    const int steer = player ? player->m_steer : 0;
    // Mask 0x24 with a steering of -300 (0xFED4 in 16 bits) is stored as 0xFED424. Masking the
    // steering keeps its sign bits out of the upper byte, so a reader has to sign-extend it.
    game->RecordInput((mask & 0xFF) | ((steer & 0xFFFF) << 8));
  }
  // 6. Skill points and after-collision steps.
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (!car) continue;
    if (car == player) {
      car->UpdateSkillPoints();
      UpdatePlayerSkillPoints();
      car->UpdateAfterCollisions(road, m_carList);
      continue;
    }
    // Tested again so that a request raised since the first pass, for example during the
    // collisions, takes effect in this same step.
    if (car->m_flags & kToDisable) {
      car->m_flags |= CarFlag::kDisabled;
      continue;
    }
    // Cars disabled in the first pass stop here, with no skill points and no after-collision step.
    if ((car->m_flags & CarFlag::kDisabled) || !car->ShouldUpdateAndRender()) continue;
    car->UpdateSkillPoints();
    car->ApplySkillPoints();
    car->UpdateAfterCollisions(road, m_carList);
  }
  // 7.
  if (player) player->UpdateCrimeLevel();
  // 8.
  if (game && game->m_pointSystem)
    game->m_pointSystem->UpdatePointMessage();
  else
    AssertFailed("src/Scene/Scene", "UpdateCars", 7877);
  // 9. Leading.
  if (player && player->m_rank == 1 && player->m_raceTime.GetTimeInMilliSeconds() > kLeadingAfterMs)
    player->NotifyEvent(kLeadingEvent, 1);
  // 10.
  if (m_raceOver) return 0;
  // 11.
  ComputeRanks();
  // Once m_raceOver is set the cars still drive and collide, but the return above skips ranks,
  // sounds and the end rule. That also keeps EndRace from running again.
  UpdateEngineSound2(0, 0);
  UpdateAISound();
  UpdateCopsSound(mask);
  if (!player) return 0;
  // 12.
  if (player->m_nearMissTrafficCooldown != 0) --player->m_nearMissTrafficCooldown;
  if (player->m_nearMissCooldown != 0) --player->m_nearMissCooldown;
  // Taken before the end rule can change it, so the finish sound below plays on the step of the
  // change and not on later ones.
  const bool finishedBefore = player->m_raceFinished;
  // 13.
  if (raceType == kEliminationRaceType) UpdateElimination();
  // 14. The race type's end rule.
  bool ended = false;
  if (RaceTypeHasEndRule(raceType)) {
    // isGameFinished receives copies that start from the player's current state; finish and rank
    // are then written back.
    bool finished = player->m_raceFinished;
    bool won = false;
    int rank = player->m_rank;
    isGameFinished(finished, won, rank);
    player->m_raceFinished = finished;
    player->m_rank = rank;
    const int laps = game ? game->m_lapCount : 0;
    // FirstCount limits the loop to the first of the two joined lists, which leaves the second
    // one's cars out of the lap test.
    for (int i = 0; i < m_carList.FirstCount(); ++i)
      if (CCar* car = m_carList[i]; car && car->m_lapsDone >= laps) car->m_raceFinished = true;
    if (player->m_raceFinished) {
      // The player's finish ends the race for the whole first list, however many laps the others
      // have done.
      for (int i = 0; i < m_carList.FirstCount(); ++i)
        if (CCar* car = m_carList[i]) car->m_raceFinished = true;
      ended = true;
    }
  }
  // 15. The finish sound.
  if (player->m_raceFinished && !finishedBefore) {
    if (game && game->m_soundManager) game->m_soundManager->SampleStart(kFinishSample, false, 0, 0);
    // The rivals' engines fall silent here; the player's own are stopped in EndRace.
    for (int i = 0; i < m_carList.FirstCount(); ++i)
      if (CCar* car = m_carList[i]; car && car != player) car->StopEngineSounds();
  }
  // 16.
  if (ended) EndRace(player);
  return 0;
}

int Scene::BuildPlayerInput(CCar* player, unsigned held, unsigned pressed) {
  int mask = 0;
  // 1-5.
  if (held & kPadRain) Debug_ToggleRain();
  // Brake wins over accelerate: with both held only the brake bit is set.
  if ((held & (kPadBrake | kPadAccelerate)) == kPadAccelerate) mask |= kInAccelerate;
  // Nitro fires on the press alone, while holding the key merely accelerates through the next
  // test. A long hold gives 0x24 on the first step and 0x4 afterwards; the brake suppresses both.
  if ((pressed & kPadNitro) && !(held & kPadBrake)) mask |= kInNitro;
  if ((held & (kPadNitro | kPadBrake)) == kPadNitro) mask |= kInAccelerate;
  if (held & kPadBrake) mask |= kInBrake;
  // 6, 7. Steering.
  const int mode = Profile()->GetControlMode();
  if (mode == 2 || mode == 3) {
    if (held & kPadLeft) mask |= kInLeft;
    if (held & kPadRight) mask |= kInRight;
  } else if (mode == 1) {
    // Tilt steering writes the player's m_steer directly and adds no left or right bit to the
    // mask.
    ProcessPhoneRotationAngle();
  }
  if (CFG::Get(kMouseControlRow) != 0.0f) ProcessPhoneRotationAngle();
  // 8.
  mask = ApplyBrakeRules(player, mask);
  // 9. Rolling backwards: reverse alone.
  if (player->m_driveSpeed < 0.0f) mask &= ~kInBrake;
  return mask;
}

// Shared by live driving and the replay. It carries the reverse delay, the pressed state and the
// brake strength from step to step, so it should run once per step.
int Scene::ApplyBrakeRules(CCar* player, int mask) {
  SoundManager* sounds = m_game ? m_game->m_soundManager : nullptr;
  // SamplePlaying returns a negative number when the sample isn't playing.
  const bool brakePlaying = sounds && sounds->SamplePlaying(kBrakeSample, 0, 0) >= 0;
  if (!(mask & kInBrake)) {
    m_reverseDelay = 0;
    // Each press costs 15 points, charged once on release: 100 becomes 85, and the floor is 30.
    // m_brakePressed is cleared below so that the next step doesn't charge again.
    if (player->m_brakePressed)
      player->m_brakeFadePct = Clamp(player->m_brakeFadePct - kBrakeFadeDrop, kBrakeFadeMin, kBrakeFadeMax);
    if (brakePlaying) sounds->SampleStop(kBrakeSample);
    player->m_brakePressed = false;
    return mask;
  }
  const bool forward = player->m_driveSpeed > 0.0f;
  if (forward) {
    // Reloaded on each braking step while the car rolls forwards, so the countdown starts only
    // once it has stopped.
    m_reverseDelay = kReverseDelaySteps;
  } else if (m_reverseDelay == 0 || --m_reverseDelay == 0) {
    // With 3 left, two stopped steps pass without reverse and the third sets it. A delay already
    // at 0, as after a release, gives reverse at once, so braking from a standstill reverses
    // without waiting.
    mask |= kInReverse;
  }
  player->m_brakePressed = true;
  player->m_brakeFadeSteps = 0;
  if (!sounds) return mask;
  if (forward) {
    if (!brakePlaying) sounds->SampleStart(kBrakeSample, false, 0, 0);
    // The volume is refreshed on each braking step, so a changed sound setting is heard during a
    // long braking.
    const float volume = BaseSoundManager::s_globalVolumeGain * static_cast<float>(Profile()->GetSoundVolume());
    sounds->SampleSetVolume(kBrakeSample, 0, volume, 0);
  } else if (brakePlaying) {
    sounds->SampleStop(kBrakeSample);
  }
  return mask;
}

void Scene::UpdateElimination() {
  if (!m_map) return;
  const int n = GetCarsStillRacing();
  // Below two cars still racing nobody is left to be a lap ahead.
  if (n < 2) return;
  // Places n and n - 1 of those still racing: with five cars, entries 4 and 3. The mask with 7
  // keeps the slot within 0 to 7.
  CCar* last = m_cars[m_racerRanks[n - 1] & 7];
  CCar* ahead = m_cars[m_racerRanks[n - 2] & 7];
  // The last car drops out only when the one before it has completed more laps. The player is not
  // eliminated by this rule.
  if (!last || !ahead || last == GetPlayerCar() || ahead->m_lapsDone <= last->m_lapsDone) return;
  // The eliminated car's own drawable loses its smoke.
  const int slot = m_racerRanks[n - 1] & 7;
  // Car and drawable share the slot number, so the rank entry finds both.
  if (CarSceneObject* object = m_racerObjects[slot]) object->RemoveSmokeEmitters();
  last->CleanEmitters();
  last->m_flags |= CarFlag::kDisabled;
  --m_map->m_raceCarCount;
}

void Scene::EndRace(CCar* player) {
  Game* game = m_game;
  SoundManager* sounds = game ? game->m_soundManager : nullptr;
  player->StopEngineSounds();
  UpdateEngineSound2(0, 0);
  if (sounds) {
    // Everything is silenced before the result music and sample start below; in the other order
    // they would be cut off as well.
    sounds->stopAllSounds();
    sounds->stopAllMusics(-1);
  }
  if (game) {
    const bool won = game->GameWonByType();
    game->CreateMusic(won ? 1 : 2);
    game->PlayMusic(true, true);
    if (sounds) sounds->SampleStart(won ? kWonSample : kLostSample, false, 0, 0);
  }
  // The police slots follow the racers', so starting there stops the police and leaves the racers
  // enabled.
  for (int i = kRacerSlots; i < kCarSlots; ++i)
    if (m_cars[i]) m_cars[i]->m_flags |= CarFlag::kDisabled;
  m_rankTrophyShown = true;
  // UpdateCars tests this before its ranks, sounds and end rule, which makes the ending a one-time
  // event.
  m_raceOver = 1;
}

int Scene::UpdateCarsReplay() {
  Game* game = m_game;
  if (!m_map || !game) return 0;
  const RoadStruct* road = &m_map->m_roadData;
  SoundManager* sounds = game->m_soundManager;
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (!car) continue;
    // 1.
    car->m_bodyValid = false;
    car->ComputeCollisionBody();
    // Engine, rival and siren sounds are updated in this branch, so they follow the player's car
    // and not each car in the list.
    if (car->ShouldUpdateAndRender() && car->IsPlayerCar()) {
      // 2. The recorded input through the live brake rules (no backward-speed rule, no
      // fade counter).
      const int input = ApplyBrakeRules(car, game->GetReplayInput());
      car->UpdateSectionAndGroundY(road, true);
      car->UpdateReplayCarParameters(input, road, m_carList);
      UpdateEngineSound2(0, 0);
      UpdateAISound();
      UpdateCopsSound(input);
      // Starts the hit sample only when it isn't already playing, so a contact lasting several
      // frames doesn't restart it.
      if ((car->m_collisionFlags & (0x1000 | 0x2000 | 0x8000)) && sounds &&
          sounds->SamplePlaying(kReplayHitSample, 0, 0) < 0)
        sounds->SampleStart(kReplayHitSample, false, 0, 0);
    } else if (car->ShouldUpdateAndRender() && !(car->m_isPolice && !(car->m_flags & CarFlag::kHuman))) {
      // 3.
      car->UpdateReplayCarParameters(0, road, m_carList);
    }
  }
  // Runs after the loop, when every car's collision body has been computed.
  m_map->CollideCarsWithBGObjects(m_carList);
  CollideCarsWithDynamicObjects();
  return 0;
}

int Scene::ProcessPhoneRotationAngle() {
  CCar* player = GetPlayerCar();
  // 1, 2.
  if (m_camera && m_camera->m_animating) m_tiltAngle = 0.0f;
  // A percentage scale: 100 leaves the angle alone, 50 halves it. The result is stored back in
  // m_tiltAngle.
  m_tiltAngle = m_tiltAngle * static_cast<float>(Profile()->m_steeringSensitivity) / 100.0f;
  // 3.
  if (!player || !m_game || m_game->GetOrientation() == -1 || (player->m_flags & CarFlag::kAirborne)) return 0;
  // 4.
  const int R = SteeringRange(*this, *player);
  // 5. The curved value reaches the full range at 24 degrees.
  const float a = m_tiltAngle;
  // Two values come from the tilt: a curved one, t, that steers, and a linear one, v, for the
  // camera's roll.
  float c = std::fabs(a);
  if (c > kTiltFullAngle) c = kTiltFullAngle;
  const float s = GetTurningCorrection(c, kTiltFullAngle);
  // The divisor is 24 degrees in radians. The sign flips below, so a positive tilt gives negative
  // steering.
  int t = static_cast<int>(static_cast<double>(R) * static_cast<double>(s) / 0.41887903213500977);
  if (a > 0.0f) t = -t;
  // The linear value needs a quarter turn for the full range: a range of 2048 and a tilt of 0.7854
  // give 1024.
  const float linear = std::fabs(a) < kHalfPi ? std::fabs(a) : kHalfPi;
  int v = static_cast<int>(static_cast<float>(R) * linear / kHalfPi);
  if (a > 0.0f) v = -v;
  // 6. Orientations 2 and 3 mirror it.
  const int orientation = m_game->GetOrientation();
  if (orientation == 3 || orientation == 2) {
    t = -t;
    v = -v;
  }
  // 7. The delay line the camera's roll reads.
  if (CFG::Get(kMouseControlRow) != 0.0f) {
    m_tiltRoll = 0;
  } else {
    m_tiltHistory[0] = m_tiltHistory[1];
    for (int i = 1; i < 15; ++i) m_tiltHistory[i] = m_tiltHistory[i + 1];
    // Written after the shift, so v moves to entry 1 on the next call and to entry 0 on the one
    // after. The roll therefore lags the tilt by two calls, and the entries above 2 don't affect
    // it.
    m_tiltHistory[2] = v;
    m_tiltRoll = m_tiltHistory[0];
  }
  // 8.
  m_wheelAngle = R != 0 ? static_cast<float>(t) * kWheelRange / static_cast<float>(R) + kHalfPi : kHalfPi;
  // Steering takes the curved value, while the wheel angle above shows the same value around its
  // centre.
  player->m_steer = t;
  return 0;
}

void Scene::UpdateWheelPosition(int dx, int, bool dragging) {
  // Negative means not decided yet; the two end stops set it directly and the general formula then
  // leaves it alone.
  int percent = -1;
  if (!dragging) {
    // 1. A quarter of the way back to the centre, snapped within 4.5 degrees.
    m_wheelAngle = (m_wheelAngle * 48.0f + kWheelReturnTarget) / 64.0f;
    // The shrinking offset would approach the centre without quite reaching it, and the zero
    // steering below needs exact equality.
    if (std::fabs(m_wheelAngle - kHalfPi) < kWheelSnap) m_wheelAngle = kHalfPi;
  } else {
    // 2.
    const int k = static_cast<int>(static_cast<float>(Profile()->m_steeringSensitivity - 50) / 100.0f * 5.0f + 3.0f);
    // A sensitivity of 50 gives a factor of 3, and 100 gives 5 because the fraction is cut off.
    const int d = dx * k;
    if (d != 0) {
      // At factor 3 a drag of 10 makes d 30 and turns the wheel by 0.39 radians. A negative drag
      // raises the angle, a positive one lowers it.
      const float turn = kWheelTurn * static_cast<float>(std::abs(d)) / 100.0f;
      m_wheelAngle += d < 0 ? turn : -turn;
    }
    if (m_wheelAngle < kWheelMin) {
      m_wheelAngle = kWheelMin;
      percent = 100;
    } else if (m_wheelAngle > kWheelMax) {
      m_wheelAngle = kWheelMax;
      percent = 99;
    }
  }
  // 3.
  if (percent < 0) percent = static_cast<int>(std::fabs(m_wheelAngle - kHalfPi) * 100.0f / kWheelTurn);
  // 4.
  CCar* player = GetPlayerCar();
  // The wheel has already moved by now, so it still turns and recentres without a player car.
  if (!player) return;
  const int steering = SteeringRange(*this, *player) * percent / 100;
  // Below the centre angle the steering is negative, above it positive, with the size taken from
  // the speed-dependent range.
  if (m_wheelAngle < kHalfPi)
    player->m_steer = -steering;
  else if (m_wheelAngle == kHalfPi)
    player->m_steer = 0;
  else
    player->m_steer = steering;
}

int Scene::UpdateAISound() {
  CCar* player = GetPlayerCar();
  if (!player) return 0;
  Game* game = m_game;
  SoundManager* sounds = game ? game->m_soundManager : nullptr;
  // 1, 2.
  m_listenerForward = Vector3d(static_cast<float>(player->m_forward.x), static_cast<float>(player->m_forward.y),
                               static_cast<float>(player->m_forward.z));
  UpdateAIPlaybackState();
  // Falls back to 25 steps per second when the game gives no positive rate, so speeds don't come
  // out as zero.
  const int fps = game && game->m_stepsPerSecond > 0 ? game->m_stepsPerSecond : 25;
  const int n = m_racerCount < kRacerSlots ? m_racerCount : kRacerSlots;
  for (int i = 0; i < n; ++i) {
    CCar* car = m_cars[i];
    bool stop = false;
    if (car && car != player && car->GetEngineSoundsState() == 1) {
      const float k = static_cast<float>(fps) * 9.0f / 160.0f;
      Vector3d v(static_cast<float>(car->m_velocity.x - player->m_velocity.x) * k,
                 static_cast<float>(car->m_velocity.y - player->m_velocity.y) * k,
                 static_cast<float>(car->m_velocity.z - player->m_velocity.z) * k);
      const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      // Shortens the vector and keeps its direction: (400, 0, 300) has length 500 and becomes
      // (240, 0, 180).
      if (len > kAiSoundMaxKmh) v = v * (kAiSoundMaxKmh / len);
      // Negative when the two cars face opposite ways on the ground plane; the relative velocity
      // is then set to zero.
      const int dot = car->m_forward.x * player->m_forward.x + car->m_forward.z * player->m_forward.z;
      if (dot < 0) v = Vector3d(0.0f, 0.0f, 0.0f);
      m_aiSoundVelocity = v;
      if (m_aiSoundAudible[i]) {
        if (!sounds) continue;
        float pos[3] = {m_aiSoundPos[i].x, m_aiSoundPos[i].y, m_aiSoundPos[i].z};
        // -1 marks a rival without a playing instance. Its first step only starts the sound at the
        // car's position; velocity follows from the next step on.
        if (m_aiSoundInstance[i] == -1) {
          // The library applies the master gain itself.
          const float volume = static_cast<float>(Profile()->GetEngineVolume()) / 100.0f * m_aiSoundGain;
          m_aiSoundInstance[i] = sounds->playEx(m_aiSoundSample[i], pos, true, volume, kAiSoundFadeMs, 0, 1.0f, nullptr);
        } else {
          float vel[3] = {v.x, v.y, v.z};
          sounds->setSourcePos(m_aiSoundSample[i], m_aiSoundInstance[i], pos, 0);
          sounds->setSourceVelocity(m_aiSoundSample[i], m_aiSoundInstance[i], vel, 0);
        }
        // An audible rival is done here. The code below is for one that went out of hearing or
        // whose engine state is 2.
        continue;
      }
      stop = true;
    } else if (car && car->GetEngineSoundsState() == 2) {
      stop = true;
    }
    if (stop && m_aiSoundInstance[i] != -1) {
      if (sounds) {
        sounds->setVolumeSoundId(m_aiSoundSample[i], m_aiSoundInstance[i], 0.0f);
        sounds->stop(m_aiSoundSample[i], m_aiSoundInstance[i], kAiSoundFadeMs, 0);
      }
      // Forgetting the instance lets the sound start afresh when the rival becomes audible again,
      // and keeps later steps from stopping it twice.
      m_aiSoundInstance[i] = -1;
    }
  }
  return 0;
}

void Scene::SetEngineSoundVolume(int sample, int instance, int percent) {
  if (instance == -1 || !m_game || !m_game->m_soundManager) return;
  // Capped above only; a negative percentage passes through.
  const int p = percent < 100 ? percent : 100;
  // The scaling is done in integers before the conversion: an engine volume of 75 at 50 percent
  // gives 37, not 37.5.
  m_game->m_soundManager->setVolumeSoundId(sample, instance,
                                           static_cast<float>(Profile()->GetEngineVolume() * p / 100));
}
