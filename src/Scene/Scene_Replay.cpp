// The scene's side of the fixed step: each step's replay transfer of the cars, the display
// positions saved after a step and the slow-motion bases, the slow-motion ramp and the crash
// slow motion; the ghost tracks' reset, the lap quadrant reset, the debug view's car switch.
#include <climits>
#include <cmath>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Replay/ReplayFile.h"
#include "Scene/Scene.h"
#include "app.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegreesPerRadian = 57.29578f;
// Steering units (4096 = full lock) per radian of wheel: full lock is 60 degrees.
constexpr float kFullLock = kPi / 3.0f;
constexpr int kRaceTypeRoadBlocks = 8;
constexpr int kCrashHoldSteps = 24;
constexpr int kCrashEndSteps = 9;
constexpr int kCrashRampFrames = 10;
constexpr int kQuadrantSection = 100;

Vector3d AsFloats(const Vector4s& p) {
  return Vector3d(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// A replayed position: the step before is kept, the display takes the new one.
void TakeReplayedPosition(CCarBase& car, const Vector4s& p) {
  car.m_prevPos = car.m_pos;
  car.m_pos = p;
}

}  // namespace

// Meant for two calls around a step: with after false a replay puts the recorded frame into the
// cars, with after true a recording reads the finished step out of them. The frame moves on in the
// second call, once the countdown is over. Slots and parameter numbers of the two branches must
// stay paired.
int Scene::updateReplay(bool after) {
  Game* game = m_game ? m_game : g_pMainGameClass;
  if (!game) return 0;
  const bool recording = game->IsRecordingRace();
  const bool replay = game->IsReplay();
  const int n = m_racerCount;

  // 1.
  // The player is racer slot 0 also before a road map names it.
  CCar* player = m_map ? GetPlayerCar() : m_cars[0];
  if (player && player->m_raceFinished && recording) game->EndRecordRace();
  const bool record = after && game->IsRecordingRace();
  const bool play = !after && replay;

  // 2.
  if (play) game->Recorder().ActivateFrameEvents();
  if (record) {
    // Four bits for each racer, slot 0 lowest: ranks 2, 1 and 3 in slots 0 to 2 pack to 0x312. An
    // empty slot leaves its bits 0.
    uint32_t ranks = 0;
    for (int i = 0; i < n && i < kRacerSlots; ++i)
      if (const CCar* car = m_carList[i]) ranks |= (static_cast<uint32_t>(car->m_rank) & 0xF) << (4 * i);
    game->AddEventToFrame(ReplayFile::kEventRanks, static_cast<int>(ranks));
  }

  // 3. Racers; 4. the police cars after them: their position and steering only.
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (!car) continue;
    const bool racer = i < n;
    if (play) {
      TakeReplayedPosition(*car, game->GetReplayPosition(i, false));
      car->m_displayPos = AsFloats(car->m_pos);
      // The recording holds whole degrees: 30 becomes about 2048 units, half of full lock. One
      // degree is about 68 units, so finer steering is lost in a replay.
      car->m_steer = static_cast<int>(static_cast<float>(game->GetReplayParameter(i, 1, false)) * kPi / 180.0f * 4096.0f /
                                      kFullLock);
      if (!racer) continue;
      car->m_collisionFlags = static_cast<uint32_t>(game->GetReplayParameter(i, 7, false));
      car->m_flags = (static_cast<uint32_t>(game->GetReplayParameter(i, 5, false)) & ReplayFile::kParam5Mask) |
                     (car->m_flags & ~ReplayFile::kParam5Mask);
      // A recorded 5 shows as 6, while 0 must stay 0 because it stands for no impact.
      const int impact = game->GetReplayParameter(i, 6, false) & 0xFF;
      car->m_impactSpeed = impact ? impact + 1 : 0;
    } else if (record) {
      game->RecordPosition(i, false);
      const int steer = (car->m_flags & CarFlag::kBike)
                            ? 0
                            : static_cast<int>(static_cast<float>(car->m_steer) * kFullLock / 4096.0f * kDegreesPerRadian);
      game->RecordParameter(i, 1, steer, false);
      if (!racer) continue;
      game->RecordParameter(i, 7, static_cast<int>(car->m_collisionFlags), false);
      game->RecordParameter(i, 5, static_cast<int>(car->m_flags & ReplayFile::kParam5Mask), false);
      if (car->m_impactSpeed != 0) ++car->m_impactSpeed;
      game->RecordParameter(i, 6, car->m_impactSpeed, false);
    }
  }

  // 5. The road-block cars of a road-block race, as police slots 7-36.
  if (game->m_raceType == kRaceTypeRoadBlocks) {
    for (int e = 0; e < ReplayFile::kBlockingSlots; ++e) {
      CCar* car = m_blockingCars[e];
      if (!car) continue;
      // Goes by the place in m_blockingCars, after racers and police: with 6 racers and 7 police
      // slots, place 0 is index 13. UpdateBlockingCarsMatrices numbers its rotations the same way,
      // so both must change together.
      const int index = n + ReplayFile::kScenePoliceSlots + e;
      if (play)
        TakeReplayedPosition(*car, game->GetReplayPosition(index, false));
      else if (record)
        game->RecordPosition(index, false);
    }
  }

  // 6.
  for (int i = 0; i < m_trafficCars.Size(); ++i) {
    if (record)
      game->RecordPosition(i, true);
    else if (play)
      TakeReplayedPosition(m_trafficCars[i], game->GetReplayPosition(i, true));
  }

  // 7.
  if (after && m_startCountdown <= 0) game->IncrementFrame();
  return 0;
}

// To be called once after each step: a second call without movement in between would make both
// display positions equal and lose the step.
int Scene::SaveCarPositionsConstFPS() {
  auto save = [](CCarBase& car) {
    car.m_prevDisplayPos = car.m_displayPos;
    car.m_displayPos = AsFloats(car.m_pos);
  };
  for (int i = 0; i < m_carList.Count(); ++i)
    if (CCar* car = m_carList[i]) save(*car);
  for (int i = 0; i < m_trafficCars.Size(); ++i) save(m_trafficCars[i]);
  return 0;
}

int Scene::ResetCarsInSlowMotion() {
  const Game* game = m_game ? m_game : g_pMainGameClass;
  const int divisor = game && game->m_slowMotionDivisor != 0 ? game->m_slowMotionDivisor : 1;
  const float d = static_cast<float>(divisor);
  auto reset = [d](CCarBase& car) {
    // The movement since the last call is cut into d equal parts: from x 1000 to 1080 with divisor
    // 4, the display starts at 1000 and the step is 20. m_slowMoLastPos is overwritten last, as
    // both values come from it.
    car.m_displayStart = car.m_slowMoLastPos;
    car.m_displayStartInt = Vector4s(static_cast<int>(car.m_slowMoLastPos.x), static_cast<int>(car.m_slowMoLastPos.y),
                                     static_cast<int>(car.m_slowMoLastPos.z));
    const Vector3d now = AsFloats(car.m_pos);
    car.m_slowMoStep = Vector3d((now.x - car.m_slowMoLastPos.x) / d, (now.y - car.m_slowMoLastPos.y) / d,
                                (now.z - car.m_slowMoLastPos.z) / d);
    car.m_slowMoLastPos = now;
  };
  for (int i = 0; i < m_carList.Count(); ++i)
    if (CCar* car = m_carList[i]) reset(*car);
  for (int i = 0; i < m_trafficCars.Size(); ++i) reset(m_trafficCars[i]);
  return 0;
}

// Prepares a ramp that UpdateLogicalFPS then walks; the amount itself stays as it is here. From 10
// to 0 in 10 steps gives a step of -1.
void Scene::ChangeLogicalFPS(int target, int steps) {
  m_logicalFpsTargets[0] = m_slowMotionAmount;
  m_logicalFpsTargets[1] = static_cast<float>(target);
  m_logicalFpsStep = (static_cast<float>(target) - m_slowMotionAmount) / static_cast<float>(steps != 0 ? steps : 1);
}

void Scene::ResetLogicalFPS() { ChangeLogicalFPS(0, 1); }

void Scene::UpdateLogicalFPS() {
  float& start = m_logicalFpsTargets[0];
  const float target = m_logicalFpsTargets[1];
  float& current = m_slowMotionAmount;
  if (current == -1.0f || start == target) return;
  // A step is taken while at least that much is left, so the target isn't overshot; any smaller
  // rest snaps to it exactly. UpdateCrashSlowMotion compares the two floats with == and relies on
  // that.
  if (std::fabs(target - current) >= std::fabs(m_logicalFpsStep)) {
    current += m_logicalFpsStep;
  } else {
    current = target;
    start = target;
  }
  // The fraction is cut off: 3.6 slows by 3, and an amount below 1 gives 0, full speed.
  if (Game* game = m_game ? m_game : g_pMainGameClass) game->m_slowMotionDivisor = static_cast<int>(current);
}

// The counter also runs during a ramp, but nothing is decided until the amount has reached its
// target. From count 25 the ramp back to 0 begins and counting restarts; from count 10, with the
// amount at 0, the slow motion ends.
void Scene::UpdateCrashSlowMotion() {
  if (!m_slowMoCar) return;
  // 1.
  ++m_slowMoCarCounter;
  if (m_slowMotionAmount != m_logicalFpsTargets[1]) return;
  // 2.
  if (m_slowMoCarCounter > kCrashHoldSteps) {
    ChangeLogicalFPS(0, kCrashRampFrames);
    m_slowMoCarCounter = 0;
  }
  // 3.
  if (m_logicalFpsTargets[1] == 0.0f && m_slowMoCarCounter > kCrashEndSteps) {
    ChangeLogicalFPS(0, 1);
    // The partner is reached through our own link, so its link must be cleared before ours is
    // dropped.
    if (m_slowMoCar->m_contactCar) m_slowMoCar->m_contactCar->m_contactCar = nullptr;
    m_slowMoCar->m_contactCar = nullptr;
    m_slowMoCarCounter = 0;
    m_slowMoCar = nullptr;
  }
}

void Scene::InitGhost() {
  for (int i = 0; i < kGhostSamples; ++i) {
    m_ghostRecTimes[i] = m_ghostShownTimes[i] = 0;
    m_ghostRecPositions[i] = m_ghostShownPositions[i] = Vector3d();
    m_ghostRecRotations[i] = m_ghostShownRotations[i] = Quat();
  }
  m_ghostBestTime = INT_MAX;
  m_ghostRecCount = 0;
  m_ghostIndex = 0;
}

void Scene::ResetCarsQuadrant() {
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (!car) continue;
    // Sections above 100 are taken as the end of a lap, quarter 3. The previous section is tested
    // too, so a car in section 0 that has 180 as its previous one also gets quarter 3.
    if (car->m_section > kQuadrantSection || car->GetPrevSectionIndexCar(1) > kQuadrantSection) {
      car->m_lapQuarter = 3;
      car->m_prevLapQuarter = -1;
    } else {
      car->m_lapQuarter = car->m_prevLapQuarter = 0;
    }
  }
}

CCar* Scene::GetNextCar() {
  const int count = m_carList.Count();
  if (count <= 0) return nullptr;
  int index = m_viewedCar;
  // Starts one past the viewed car and wraps, so that car itself is tried last: with 4 cars and 3
  // viewed, the order is 0, 1, 2, 3.
  for (int tried = 0; tried < count; ++tried) {
    index = (index + 1) % count;
    CCar* car = m_carList[index];
    if (car && !(car->m_flags & CarFlag::kDisabled)) {
      m_viewedCar = index;
      return car;
    }
  }
  return m_viewedCar >= 0 && m_viewedCar < count ? m_carList[m_viewedCar] : nullptr;
}

int Scene::GetNumUpdates() {
  int& now = m_numUpdates[0];
  int& last = m_numUpdates[1];
  int& elapsed256 = m_numUpdates[2];
  int& remainder = m_numUpdates[3];
  const Game* game = m_game ? m_game : g_pMainGameClass;
  const int fps = game && game->m_stepsPerSecond > 0 ? game->m_stepsPerSecond : 25;
  const int period = 1000 / fps > 0 ? 1000 / fps : 1;
  now = GetCurrentTimeMiliseconds();
  if (last == 0) last = now;
  // Left-over milliseconds add up to an extra step: at 25 steps a second the period is 40, so
  // frames of 55 ms leave 15, 30, then 45, and the third frame runs 2 steps and carries 5 on.
  remainder += (now - last) % period;
  int result = (now - last) / period;
  if (remainder > period) {
    ++result;
    remainder -= period;
  }
  // A fast frame still runs one step and a slow one at most 2, so after a stall the race falls
  // behind the clock instead of rushing to catch up.
  if (result == 0) result = 1;
  if (result > 1) result = 2;
  elapsed256 = (now - last) * 256;
  last = now;
  return result;
}
