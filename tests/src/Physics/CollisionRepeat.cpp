// Digest of 3,000 race steps of the collisions: the human-driven demo car (at full nitro
// now and then, against the traffic), 7 racers weaving between lanes on scripted input and
// 20 traffic cars round the demo city loop, with their contacts, crashes, forced crashes
// and respawns. Built at -O0 and -O2 with the physics' sources; both must give the digest
// below and a second run the same one. When collision behaviour changes on purpose, replace
// kDigest with the value the failing test prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Random.h"
#include "RepeatDigest.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "support/SizedCars.h"
#include "support/TrafficDriver.h"

namespace {

constexpr uint64_t kDigest = 0x41dd2aca77b6e391ull;
constexpr int kRacers = 8;
constexpr int kTraffic = 20;
constexpr int kSteps = 3000;

using kvtest::Sized;

// One self-contained run: the constructor sets racers and traffic on the road, and Run steps them
// and hashes their state. Run moves the cars and adds to the counters without resetting either, so
// a repeat needs a fresh Race. The road is held by reference and must outlive it.
struct Race {
  explicit Race(const RoadStruct& r) : road(r) {
    for (int i = 0; i < kRacers; ++i) {
      racers.push_back(std::make_unique<Sized<CCar>>());
      Sized<CCar>& car = *racers.back();
      car.Size();
      car.m_slot = i;
      car.m_road = &road;
      car.m_carKind = CCarBase::kCarKindRacing;
      car.m_topSpeed = 200;
      car.m_maxSpeed = 150;
      // Masses climb from 1000 in slot 0 to 1700 in slot 7, so two racers that touch never weigh
      // the same.
      car.m_mass = 1000 + 100 * i;
      car.m_class = i % 3;
      car.m_speed120Kmh = 85;
      car.m_speed60Kmh = 43;
      if (i == 0) car.m_flags |= CarFlag::kHuman;
      Place(car, (i * 7) % road.m_mainSectionCount, (i % 3 - 1) * 120, i == 0);
      list[i] = &car;
    }
    cars.Set(list, kRacers, nullptr, 0);
    for (int i = 0; i < kTraffic; ++i) {
      traffic.push_back(std::make_unique<Sized<CTrafficCar>>());
      Sized<CTrafficCar>& t = *traffic.back();
      t.Size();
      t.m_road = &road;
      t.m_topSpeed = 200;
      t.m_maxSpeed = 130;
      t.m_mass = 1500;
      t.m_class = 1;
      t.m_laneOffset = (i % 2) ? 1024 : 3072;
      Place(t, (i * 16 + 3) % road.m_mainSectionCount, (i % 2) ? -160 : 160, false);
      t.ResetFactors();
    }
  }

  // Puts a car halfway between the lane points of section s and the section before it, heading
  // along the line between their centres. The section indices come first because the position and
  // the heading both read m_prevSection.
  void Place(CCarBase& car, int s, int side, bool backward) {
    car.m_section = s;
    car.m_prevSection = road.GetPrevSectionIndex(s, 1);
    car.m_nextSection = road.GetNextSectionIndex(s, 1);
    car.m_pos = (kvtest::LanePoint(road.GetSection(s), side) + kvtest::LanePoint(road.GetSection(car.m_prevSection), side)) / 2;
    const Vector4s a = road.GetSection(car.m_prevSection).Centre(), b = road.GetSection(s).Centre();
    // A turn has 2048 units. GetYOrient gives 0 towards +z while a car at yaw 0 faces -z, as m_dir
    // below shows, hence the half turn of 1024. A backward car gets a second one: on a road
    // towards +z the others get 1024 and it gets 2048 & 2047 = 0.
    const int yaw = (Lib3D_NameSpace::GetYOrient(a, b) + 1024 + (backward ? 1024 : 0)) & 2047;
    car.SetRotation(Vector4s(0, yaw, 0));
    if (CTrafficCar* t = car.CastToCTrafficCar()) t->m_dir = Vector2s(0, -4096).GetRotated(yaw);
    car.UpdateDirectionVector();
    car.SetInitialVelocity(Vector4s());
    car.ComputeWheelPositionAndLanes(&road);
  }

  // The scripted drive of a racer: a lane that changes every 90 steps, a speed by slot, and
  // the demo car against the traffic.
  void Drive(CCar& car, int step) {
    const int i = car.m_slot;
    // Slots are shifted by one lane: at step 0 slot 0 aims at -150, slot 1 at 0 and slot 2 at 150,
    // and at step 90 each moves on to the next value.
    const int lane = ((step / 90 + i) % 3 - 1) * 150;
    const bool backward = i == 0;
    const int ahead = backward ? road.GetPrevSectionIndex(car.m_section, 2) : road.GetNextSectionIndex(car.m_section, 2);
    const Vector4s aim = kvtest::LanePoint(road.GetSection(ahead), backward ? -lane : lane);
    const int target = (Lib3D_NameSpace::GetYOrient(car.m_pos, aim) + 1024) & 2047;
    // The short signed turn is held to 24 units a step, about 4 degrees. From 2000 to 10 it is 58,
    // so the car turns to 2024 in this step and comes closer in the next ones.
    int turn = Lib3D_NameSpace::AngleDiff(car.GetCarRotation2d(), target);
    if (turn > 24) turn = 24;
    if (turn < -24) turn = -24;
    // The push from contacts is added after the limit, so a hit can turn a car by more than 24
    // units. The mask brings the sum back to 0..2047, negative sums included.
    car.SetRotation(Vector4s(0, (car.GetCarRotation2d() + turn + car.m_pushRotation) & 2047, 0));
    car.UpdateDirectionVector();
    const int speed = i == 0 ? 120 : 50 + 12 * i + (step % 200 < 100 ? 10 : 0);
    const Vector4s f = car.GetCarForwardShifted12();
    // The forward vector has 12 fraction bits: a component of 4096 at speed 120 moves the car by
    // 120. The push velocity is in whole units and is added unscaled.
    car.m_pos.x += f.x * speed / 4096 + car.m_pushVelocity.x;
    car.m_pos.z += f.z * speed / 4096 + car.m_pushVelocity.z;
    car.m_nitroLevel = (i == 0 && step % 600 < 300) ? 3 : 0;
    car.UpdateSectionAndGroundY(&road, true);
    car.m_bodyValid = false;
  }

  uint64_t Run() {
    // Both random streams restart from a fixed seed. Otherwise a second run would go on where the
    // first left them and could give another digest.
    setRandInGame(29);
    setRand(29);
    Digest d;
    for (int step = 0; step < kSteps; ++step) {
      for (auto& t : traffic) {
        if (t->m_crashFrame != -1) {
          t->UpdateCrash();
          // A crash frame of -1 means no crash. A car whose crash ends in this step is not driven
          // until the next one.
          if (t->m_crashFrame == -1) t->m_crashing = false;
        } else {
          // The pointer difference is the car's index, so the last argument runs from 30 to 50 in
          // steps of 5: car 7 gets 30 + 2 * 5 = 40.
          kvtest::DriveTraffic(*t, road, 30 + (&t - &traffic[0]) % 5 * 5);
        }
      }
      for (auto& car : racers) {
        if (car->m_crashFrame != -1) {
          car->UpdateCrash();
          if (car->m_crashFrame == -1) car->FinishCrashAnimation();
        } else {
          Drive(*car, step);
        }
        // The factor 97 spreads the forced crashes: slot 0 is due at steps 0, 1100 and 2200, slot
        // 1 at 1003 and 2103. A car already crashing at that step misses its turn.
        if ((step + 97 * car->m_slot) % 1100 == 0 && car->m_crashFrame == -1) car->ActivateCrash(&road);
      }
      for (auto& t : traffic) t->ClearCollision();
      for (auto& car : racers) car->ClearCollision();
      // Starting j above i meets each pair of racers once, 28 calls in all; 160 calls for racers
      // against traffic follow. Keep this order, as a contact can change the cars that later calls
      // see.
      for (int i = 0; i < kRacers; ++i)
        for (int j = i + 1; j < kRacers; ++j) racers[i]->CollideWithCar(racers[j].get(), true);
      for (auto& car : racers)
        for (auto& t : traffic) car->CollideWithTrafic(t.get(), &road, true);
      for (auto& car : racers) {
        if (car->m_crashFrame == -1) {
          car->UpdateVelocity();
          // The last car hit is kept until another one replaces it, and the step count restarts at
          // 0 on a hit. m_carHit is cleared last because both lines above read it.
          car->m_lastCarHit = car->m_carHit ? car->m_carHit : car->m_lastCarHit;
          car->m_stepsSinceCarHit = car->m_carHit ? 0 : car->m_stepsSinceCarHit + 1;
          car->m_carHit = nullptr;
        }
        d.Add(car->m_pos);
        d.Add(car->m_velocity);
        d.Add(car->m_collisionFlags);
        d.Add(car->m_crashFrame);
        d.Add(static_cast<int>(car->m_crashAnim));
        d.Add(car->m_section);
        d.Add(car->m_flags);
        d.Add(car->m_pushRotation);
      }
      for (auto& t : traffic) {
        d.Add(t->m_pos);
        d.Add(t->m_crashFrame);
        d.Add(t->m_collisionFlags);
      }
      for (auto& car : racers) {
        crashes += car->m_crashFrame == 0;
        // This counts car-steps, not separate contacts: one car touching for ten steps adds ten.
        contacts += (car->m_collisionFlags & CarContact::kOwnSides) != 0;
        // The timer is compared before the countdown below, so a respawn that starts at 75 is
        // counted once and stands at 74 in the next step.
        respawns += car->m_respawnTimer == 75;
        if (car->m_respawnTimer > 0) --car->m_respawnTimer;
      }
      for (auto& t : traffic) trafficCrashes += t->m_crashFrame == 0;
    }
    return d.h;
  }

  const RoadStruct& road;
  std::vector<std::unique_ptr<Sized<CCar>>> racers;
  std::vector<std::unique_ptr<Sized<CTrafficCar>>> traffic;
  CCar* list[kRacers] = {};
  CMultiArray<CCar*> cars;
  int crashes = 0, contacts = 0, respawns = 0, trafficCrashes = 0;
};

TEST(CollisionRepeat, RacersAndTrafficRoundTheDemoLoop) {
  // The setting lives in a singleton, so it is fixed here and does not depend on what ran earlier
  // in the process.
  CSingleton<CGameSettings>::GetInstance()->m_topSpeedPercent = 100;
  std::vector<uint8_t> entry;
  ASSERT_TRUE(content::WriteTrackEntry(demo::CityLoop(), entry, nullptr));
  CMap map;
  ASSERT_EQ(map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 8, 0), 0);
  Race first(map.m_roadData);
  const uint64_t a = first.Run();
  // The run exercises what it digests.
  EXPECT_GT(first.contacts, 50);
  EXPECT_GT(first.crashes, 5);
  EXPECT_GT(first.trafficCrashes, 0);
  EXPECT_GT(first.respawns, 3);
  printf("contacts %d, crashes %d, traffic crashes %d, respawns %d\n", first.contacts, first.crashes,
         first.trafficCrashes, first.respawns);
  // New cars on the same road. A difference here points to state that outlives a Race, such as the
  // road or a global, while kDigest compares separate builds.
  Race second(map.m_roadData);
  EXPECT_EQ(second.Run(), a);
  Digest d;
  d.h = a;
  EXPECT_TRUE(Matches(d, kDigest));
}

}  // namespace
