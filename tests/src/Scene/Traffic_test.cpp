// The traffic's set-up, distribution and per-step placement on a closed road of 300 sections
// about 1000 units apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Physics/CCarAnim.h"
#include "Physics/FixedMath.h"
#include "Random.h"
#include "TrafficFixture.h"

namespace {

using kvtest::TrafficRace;

int Circular(int a, int b, int n) {
  const int d = std::abs(a - b);
  return d >= n / 2 ? n - d : d;
}

// The advance of an entry between two sections: 196000 over the distance of their centre
// points measured in sixteenths (0 crosses a whole section).
int ExpectedAdvance(const RoadStruct& road, int a, int b) {
  const Vector4s p = road.GetSection(a).Centre(), q = road.GetSection(b).Centre();
  const double dx = (p.x - q.x) / 16, dz = (p.z - q.z) / 16;
  const int L = 16 * static_cast<int>(std::floor(std::sqrt(dx * dx + dz * dz) + 1e-9));
  return L > 0 ? 196000 / L : 4096;
}

class Traffic : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.Ready());
    setRandInGame(4321);
    ASSERT_TRUE(r.h.SetUpTraffic());
  }
  TrafficRace r;
};

TEST_F(Traffic, SetUpGivesTheFirstHalfTheForwardLaneAndTheSecondTheOther) {
  Scene& s = r.scene();
  ASSERT_EQ(s.m_trafficCount, 20);
  ASSERT_EQ(s.m_trafficCars.Size(), 20);
  EXPECT_EQ(s.m_trafficSpacing, 60);
  EXPECT_EQ(s.m_trafficMode, 0);
  EXPECT_EQ(s.m_trafficArrayCount, 20);
  for (int i = 0; i < 20; ++i) {
    const CTrafficCar& c = r.Car(i);
    EXPECT_EQ(c.m_laneOffset, i < 10 ? 1024 : 3072) << i;
    EXPECT_EQ(c.m_trafficFlags, (i < 10 ? 0u : 0x06u) | Scene::kTrafficOutOfPlay) << i;
    EXPECT_EQ(c.m_trafficInfo->model, kvtest::RaceHarness::kTrafficModel);
    ASSERT_NE(c.GetMesh(), nullptr);
    EXPECT_EQ(c.m_mass, 1200);  // record 0
    EXPECT_EQ(c.m_presetCount, 2);
    EXPECT_GE(c.m_preset, 0);
    EXPECT_LT(c.m_preset, 2);
    // The second and third preset values are kept times 100.
    const content::CarRecord sample = content::SampleCarRecord(6, 2, 1200);
    EXPECT_FLOAT_EQ(c.m_presets[1][0], sample.presets[1][0]);
    EXPECT_FLOAT_EQ(c.m_presets[1][2], sample.presets[1][2] * 100.0f);
  }
  EXPECT_EQ(r.h.Asserts(), 0);
}

TEST_F(Traffic, DistributionKeepsClearOfThePlayerAndSpacesEachCar) {
  const int N = r.sections(), p = TrafficRace::kPlayerSection;
  int entries = 0;
  for (int dir = 0; dir < 2; ++dir) {
    for (int s = 0; s < N; ++s) {
      const TRAFFIC_DISTRIB& e = r.Entry(dir, s);
      if (!e.car) continue;
      ++entries;
      EXPECT_GE(Circular(s, p, N), 21) << dir << " " << s;
      // Each half's cars stand for their own direction.
      EXPECT_EQ(e.car <= 10, dir == 0) << s;
      EXPECT_LT(e.preset, 2);
    }
    for (int car = 0; car < 20; ++car) {
      const std::vector<int> at = r.EntriesOf(dir, car);
      for (size_t k = 1; k < at.size(); ++k) EXPECT_GE(at[k] - at[k - 1], 30) << "car " << car;
    }
  }
  EXPECT_GT(entries, 10);
  // The forward walk starts on a section it leaves empty.
  setRandTraffic(static_cast<unsigned>(r.scene().m_trafficSeed));
  const int first = getRandTraffic(0, 120);
  EXPECT_EQ(r.Entry(0, first).car, 0);
}

TEST_F(Traffic, TheSameSeedGivesTheSameEntries) {
  std::vector<int> cars;
  for (int dir = 0; dir < 2; ++dir)
    for (int s = 0; s < r.sections(); ++s) cars.push_back(r.Entry(dir, s).car);
  r.ClearEntries();
  r.scene().InitializeTrafficState();
  std::vector<int> again;
  for (int dir = 0; dir < 2; ++dir)
    for (int s = 0; s < r.sections(); ++s) again.push_back(r.Entry(dir, s).car);
  EXPECT_EQ(again, cars);
}

TEST_F(Traffic, AnEntryIsPlacedWithin29SectionsOfTheReference) {
  const int N = r.sections(), P = 50;
  struct Case {
    int section;
    bool placed;
  } cases[] = {{P + 29, true}, {P + 30, false}, {P - 29, true}, {P - 30, false}, {P, true}};
  for (const Case& c : cases) {
    r.ClearEntries();
    r.Entry(0, c.section).car = 1;
    r.Generate(P);
    EXPECT_EQ(r.Placed(0), c.placed) << c.section;
    for (int i = 1; i < 20; ++i) EXPECT_FALSE(r.Placed(i));
  }
  // The offset moves the entry: 29 sections ahead of it, plus one section of offset, is 30.
  r.ClearEntries();
  r.Entry(0, P + 29).car = 1;
  r.Entry(0, P + 29).offset = 4096;
  r.Generate(P);
  EXPECT_FALSE(r.Placed(0));
  (void)N;
}

TEST_F(Traffic, EveryEntryAdvances196000OverTheSectionLength) {
  r.ClearEntries();
  TRAFFIC_DISTRIB& near = r.Entry(0, 60);
  TRAFFIC_DISTRIB& far = r.Entry(1, 200);
  near.car = 1;
  far.car = 12;
  r.Generate(50);
  EXPECT_EQ(near.offset, ExpectedAdvance(r.road(), 60, 61));
  EXPECT_GT(near.offset, 196);  // the sixteenths make 1000-unit sections a little shorter
  EXPECT_EQ(far.offset, ExpectedAdvance(r.road(), 200, 201));
  EXPECT_EQ(far.prevOffset, 0);
  // An entry standing for no car, or for a car beyond the count, still advances.
  TRAFFIC_DISTRIB& none = r.Entry(0, 55);
  none.car = 25;
  r.Generate(50);
  EXPECT_GT(none.offset, 0);
  EXPECT_EQ(r.h.Asserts(), 0);
}

TEST_F(Traffic, ACarStandsOnItsLaneAQuarterOfTheWayFromTheCentreLine) {
  for (int i : {0, 10}) {
    r.ClearEntries();
    const int s = 70;
    r.Entry(i == 0 ? 0 : 1, s).car = static_cast<uint8_t>(i + 1);
    r.Generate(60);
    ASSERT_TRUE(r.Placed(i));
    const CTrafficCar& c = r.Car(i);
    // Forward cars lie between points 4 and 3 of their section, backward cars between 4 and 5
    // of the next one, at the entry's start.
    const RoadSection& sec = r.road().GetSection(i == 0 ? s : s + 1);
    const Vector4s toward = sec.m_points[i == 0 ? 3 : 5];
    const Vector4s centre = sec.m_points[4];
    EXPECT_NEAR(c.m_pos.x, centre.x + (toward.x - centre.x) / 4, 1) << i;
    EXPECT_NEAR(c.m_pos.z, centre.z + (toward.z - centre.z) / 4, 1) << i;
    // Heading along the road: forward cars the road's way, backward cars against it.
    const Vector4s ahead = r.road().GetSection(s + 1).Centre() - r.road().GetSection(s).Centre();
    const int64_t along = static_cast<int64_t>(c.m_dir.x) * ahead.x + static_cast<int64_t>(c.m_dir.y) * ahead.z;
    EXPECT_EQ(along > 0, i == 0) << i;
    EXPECT_EQ(c.m_damageRecord, reinterpret_cast<uint8_t*>(&r.Entry(i == 0 ? 0 : 1, s)));
    EXPECT_EQ(c.m_entrySection, s);
  }
}

TEST_F(Traffic, ACrashedEntryPlaysItsAnimationOnItsLaneThenSlides) {
  r.ClearEntries();
  TRAFFIC_DISTRIB& e = r.Entry(0, 70);
  TRAFFIC_DISTRIB& far = r.Entry(1, 250);
  e.car = 1;
  far.car = 11;
  r.Generate(60);
  CTrafficCar& c = r.Car(0);
  // What the collision code does when the player's car knocks it over.
  c.m_velocity = Vector4s(0, 0, 30);
  c.CrashBegin(r.player);
  ASSERT_EQ(c.m_crashFrame, 0);
  e.state |= TRAFFIC_DISTRIB::kCrashed;
  e.anim = static_cast<uint8_t>(c.m_crashAnim);
  const int frames = CCarAnim::GetAnim(c.m_crashAnim).frameCount;
  const int offset = e.offset;
  int farOffset = far.offset;
  for (int step = 1; step < frames; ++step) {
    r.Generate(60);
    ASSERT_EQ(e.frame, step);
    ASSERT_EQ(c.m_crashFrame, step);
    EXPECT_TRUE(r.Placed(0));
    EXPECT_EQ(e.offset, offset);
  }
  // The animation's last frame ends it; from then on the car slides by itself.
  r.Generate(60);
  EXPECT_EQ(c.m_crashFrame, -1);
  EXPECT_EQ(c.m_trafficYaw, c.m_crashYaw);
  const Vector4s at = c.m_pos;
  r.Generate(60);
  r.Generate(60);
  EXPECT_EQ(e.offset, offset);
  EXPECT_TRUE(e.state & TRAFFIC_DISTRIB::kCrashed);
  EXPECT_FALSE(r.scene().m_trafficAdvanceAll);
  // Far entries stand still while a car slides.
  farOffset = far.offset;
  r.Generate(60);
  EXPECT_EQ(far.offset, farOffset);
  (void)at;
  // Out of the window the entry leaves its crashed state and moves on again.
  r.Generate(200);
  EXPECT_FALSE(e.state & TRAFFIC_DISTRIB::kCrashed);
  EXPECT_EQ(e.frame, 0);
  r.Generate(200);
  r.Generate(200);
  EXPECT_GT(e.offset, offset);
}

TEST_F(Traffic, NoTrafficBeforeTheStartAfterTheFinishOrInSomeRaces) {
  r.ClearEntries();
  r.Entry(0, 60).car = 1;
  r.scene().m_startCountdown = 2;
  r.Generate(50);
  EXPECT_FALSE(r.Placed(0));
  EXPECT_EQ(r.Entry(0, 60).offset, 0);
  r.scene().m_startCountdown = 1;
  r.Generate(50);
  EXPECT_TRUE(r.Placed(0));
  r.scene().m_raceOver = 1;
  r.Generate(50);
  EXPECT_FALSE(r.Placed(0));
  r.scene().m_raceOver = 0;

  // Ghost runs (race type 4) and the races the loading marks as without traffic (types 8
  // and 12), and one traffic car only, set up no traffic.
  r.scene().m_map->m_raceType = 4;
  r.scene().TraficInit(false);
  EXPECT_EQ(r.scene().m_trafficEnabled, 0);
  r.scene().m_map->m_raceType = 1;
  r.game().m_noTraffic = 1;
  r.scene().TraficInit(false);
  EXPECT_EQ(r.scene().m_trafficEnabled, 0);
  r.game().m_noTraffic = 0;
  r.h.scene()->m_trafficCarMax = 1;
  r.scene().TraficInit(false);
  EXPECT_EQ(r.scene().m_trafficEnabled, 0);
  EXPECT_EQ(r.scene().m_trafficCount, 1);
  r.h.scene()->m_trafficCarMax = -1;
  r.scene().TraficInit(false);
  EXPECT_EQ(r.scene().m_trafficEnabled, 1);
}

TEST_F(Traffic, PassingThePlayerPlaysItsSoundAndRecordsIt) {
  TrafficRace& t = r;
  t.game().m_isRecording = 1;
  struct Case {
    int apart;
    bool wrongWay;
    int sample;  // -1: none
  } cases[] = {{511, false, 145}, {511, true, 141}, {512, false, -1}, {-511, false, 145}};
  for (const Case& c : cases) {
    t.game().m_soundManager->SampleStop(145);
    t.game().m_soundManager->SampleStop(141);
    t.game().m_trafficPassSound = -1;
    t.spy().events.clear();
    t.ClearEntries();
    TRAFFIC_DISTRIB& e = t.Entry(0, 95);
    e.car = 1;
    t.player->m_section = 10;  // elsewhere: no sound, and the car's place is known
    t.Generate(90);
    const TRAFFIC_DISTRIB after = e;
    e.offset = 0;
    e.prevOffset = 0;
    const CTrafficCar& car = t.Car(0);
    t.player->m_section = car.m_section;
    t.player->m_roadFactor = car.m_roadFactor + c.apart;
    t.player->m_flags = c.wrongWay ? CarFlag::kWrongWay : 0;
    const int before = c.sample >= 0 ? t.h.Started(c.sample) : 0;
    t.Generate(90);
    EXPECT_EQ(e.offset, after.offset);
    if (c.sample < 0) {
      EXPECT_EQ(t.game().m_trafficPassSound, -1) << c.apart;
      EXPECT_TRUE(t.spy().events.empty());
      continue;
    }
    EXPECT_EQ(t.h.Started(c.sample), before + 1) << c.apart;
    EXPECT_EQ(t.game().m_trafficPassSound, c.sample);
    ASSERT_FALSE(t.spy().events.empty());
    EXPECT_EQ(t.spy().events[0], std::make_pair(8, c.sample));
  }
}

TEST(TrafficRoads, A30SectionTrackHasEveryEntryNear) {
  TrafficRace r(kvtest::TrafficLoop(30), 5);
  ASSERT_TRUE(r.Ready());
  ASSERT_TRUE(r.h.SetUpTraffic());
  for (int P = 0; P < 30; P += 3) {
    for (int s = 0; s < 30; s += 7) {
      r.ClearEntries();
      r.Entry(1, s).car = 11;
      r.Generate(P);
      EXPECT_TRUE(r.Placed(10)) << P << " " << s;
    }
  }
}

TEST(TrafficRoads, ASectionOfNoLengthIsCrossedInOneStep) {
  content::TrackRoad road = kvtest::TrafficLoop();
  for (int k = 0; k < 9; ++k) road.main[201].points[k] = road.main[200].points[k];
  TrafficRace r(road);
  ASSERT_TRUE(r.Ready());
  ASSERT_TRUE(r.h.SetUpTraffic());
  r.ClearEntries();
  r.Entry(0, 200).car = 1;
  r.Generate(50);
  EXPECT_EQ(r.Entry(0, 200).offset, 4096);
}

TEST(TrafficRoads, RecordsWithoutPresetsOrAnEmptyTableGiveNoTraffic) {
  std::vector<content::CarRecord> records = kvtest::RaceHarness::DefaultCarRecords();
  records[0].presets.clear();
  const content::TrackRoad road = kvtest::TrafficLoop();
  kvtest::RaceHarness h(&road, records);
  ASSERT_TRUE(h.Ready());
  h.AddRacer(0, 100);
  EXPECT_FALSE(h.SetUpTraffic());
  EXPECT_GT(h.log().Count("Traffic", "no traffic"), 0);
  for (int i = 0; i < h.scene()->m_trafficCars.Size(); ++i) EXPECT_EQ(h.Traffic(i).GetMesh(), nullptr);
  // The step does nothing then.
  h.scene()->TraficGenerate(50, *h.road());
  h.game()->m_trafficCarCount = 0;
  EXPECT_FALSE(h.SetUpTraffic());
}

}  // namespace
