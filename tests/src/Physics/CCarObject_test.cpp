// The racing car built from its record by InitCar on the race harness: the gear table's
// conversion, the AI's and the player's differences, tuning kits and girl bonuses, the lap
// quarters, the garage's data-only call, the collision outline, and the records refused.
#include <gtest/gtest.h>

#include <cstring>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Physics/CCar.h"
#include "Physics/CMesh.h"
#include "Physics/ConvexHull.h"
#include "content/CarRecord.h"
#include "support/LogCapture.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;

namespace {

// The profile is a singleton that lasts from test to test, so Init runs only when it has not been
// done yet.
CGameSettings* InitedProfile() {
  CGameSettings* p = Profile();
  if (!p->IsInitialised()) p->Init();
  return p;
}

// Equips kit k on car model 0 with the given words 2 to 7.
void EquipKit(RaceHarness& h, int k, std::initializer_list<std::pair<int, int>> words) {
  // The kit is zeroed first, so words not named in the list have no effect. In the profile kit k
  // takes two neighbouring entries, 2k and 2k + 1, and both are set; kit 1 uses entries 2 and 3.
  TUNING_KIT& kit = h.game()->m_tuningKits[k];
  std::memset(&kit, 0, sizeof kit);
  for (auto [w, v] : words) kit.words[w] = v;
  InitedProfile()->m_tuningKits[0][2 * k] = 1;
  InitedProfile()->m_tuningKits[0][2 * k + 1] = 1;
}

// Undoes EquipKit and the chosen girl in the profile, which outlives the harness. The kit
// definitions themselves belong to the harness's game and are not touched.
void ClearKits() {
  CGameSettings* p = InitedProfile();
  std::memset(p->m_tuningKits, 0, CGameSettings::kCarCount * CGameSettings::kKitBytes);
  p->m_selectedGirl = -1;
}

TEST(CCarObject, SixGearsConvertForThePlayerAndTheAI) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  CCar* player = h.AddCar(0, 10);
  CCar* ai = h.AddCar(1, 20);
  ASSERT_TRUE(player && ai);
  const content::CarRecord rec = RaceHarness::DefaultCarRecords()[0];
  EXPECT_EQ(player->m_topGear, 5);
  for (int g = 0; g < 6; ++g) {
    const content::CarRecordGear& r = rec.gears[g];
    // Multiplying before dividing keeps the small values: a duration of 1 becomes 40, where
    // dividing first would give 0.
    EXPECT_EQ(player->m_gears[g].duration, r.duration * 4096 / 100) << g;
    EXPECT_EQ(player->m_gears[g].rpmLow, r.rpmLow);
    EXPECT_EQ(player->m_gears[g].rpmHigh, r.rpmHigh);
    // The player's extra half is applied after the first division has truncated. An angle of 1
    // gives 2 and then 3, while a single combined division would give 4.
    EXPECT_EQ(player->m_gears[g].turnAngle, r.angle * 2048 / 720 * 3 / 2) << g;
    EXPECT_EQ(ai->m_gears[g].turnAngle, r.angle * 2048 / 720) << g;
    // Speeds are truncated too: 150 km/h becomes 106, and the 120 and 60 km/h marks checked below
    // become 85 and 42.
    const int speed = r.topSpeedKmh * 160 / 225;
    EXPECT_EQ(player->m_gears[g].speed, speed) << g;
    // Only the AI's last gear is raised, by 30 percent after the conversion, so 106 becomes 137.
    EXPECT_EQ(ai->m_gears[g].speed, g == 5 ? speed * 130 / 100 : speed) << g;
  }
  // The AI's raised top gear leaves the base's speeds at the record's.
  EXPECT_EQ(ai->m_topSpeed, player->m_topSpeed);
  EXPECT_EQ(player->m_topSpeed, player->m_gears[5].speed);
  // Everything derived from the top speed starts from the converted integer: 106 gives 68.
  EXPECT_EQ(player->m_maxSpeed, player->m_topSpeed * 65 / 100);
  EXPECT_EQ(player->GetMaxSpeed(), player->m_maxSpeed);
  EXPECT_EQ(player->m_speed120Kmh, 85);
  EXPECT_EQ(player->m_speed60Kmh, 42);
  EXPECT_EQ(player->m_maxRpm, rec.gears[5].rpmHigh);
  // The car starts in gear 1, and the first gear's duration is likewise taken from index 1, not 0.
  EXPECT_EQ(player->m_firstGearDuration, player->m_gears[1].duration);
  EXPECT_EQ(player->m_gear, 1);
  EXPECT_EQ(player->m_rpm, 1000);
  EXPECT_EQ(player->m_grip, 0x100000);
  EXPECT_EQ(player->m_steerRate, 4096);  // record value 150
  EXPECT_EQ(player->m_brakePower, rec.brake);
  EXPECT_EQ(player->m_engineBrakePower, rec.slideSlowdown * 60 / 100);
  EXPECT_EQ(player->m_maxSlideBase, rec.maxSlide * 5 / 2);
  EXPECT_EQ(player->m_driftShiftMax, rec.driftShift * 2 / 3);
  EXPECT_EQ(player->GetGearChangeTime(), rec.gearChangeTime + 4);
  EXPECT_EQ(player->m_mass, 1200);
  EXPECT_EQ(player->m_class, 2);
  EXPECT_EQ(player->m_presetCount, 2);
  EXPECT_FLOAT_EQ(player->m_presets[1][0], rec.presets[1][0]);
  // The tenth value of camera6 goes to its own field, not after the first nine in m_camera; that
  // place belongs to camera5.
  EXPECT_EQ(player->m_cameraValues[0], rec.camera6[9]);
  EXPECT_EQ(player->m_camera[8], rec.camera6[8]);
  // B5: the camera keeps the first two after B6's nine; the display angles read the last two.
  EXPECT_EQ(player->m_camera[9], rec.camera5[0]);
  EXPECT_EQ(player->m_cameraB5[2], rec.camera5[2]);
  EXPECT_EQ(player->m_cameraB5[3], rec.camera5[3]);
  EXPECT_FLOAT_EQ(player->m_rampGravityReset, 2.5f);
  EXPECT_EQ(player->GetCarBounceFactor(), 1024);
  // A quarter of the capacity, nitro off; the record's section and position.
  EXPECT_EQ(player->m_nitroCapacity, 1500);
  EXPECT_FLOAT_EQ(player->m_nitro, 375.0f);
  EXPECT_EQ(player->m_section, 10);
  EXPECT_EQ(player->m_aiRandomFlag, -1);
  EXPECT_EQ(player->m_nitroRequest, -1);
  EXPECT_EQ(ai->m_rank, 1);
  EXPECT_EQ(ai->m_aiLapTarget, 1);
  // Setting up both cars must not trip an assert on the way, even if every value comes out right.
  EXPECT_EQ(h.Asserts(), 0);
}

// The top gear is an index, so a car with a single gear has 0, and its top speed comes from that
// gear: 106 for 150 km/h.
TEST(CCarObject, OneGearAndTheBike) {
  std::vector<content::CarRecord> records = RaceHarness::DefaultCarRecords();
  // The records are changed before the harness is built from them.
  records[0].gears.resize(1);
  records[0].gears[0].topSpeedKmh = 150;
  RaceHarness h(nullptr, records);
  CCar* car = h.AddCar(0, 10);
  ASSERT_TRUE(car);
  EXPECT_EQ(car->m_topGear, 0);
  EXPECT_EQ(car->m_topSpeed, 150 * 160 / 225);
  CCar* bike = h.AddCar(1, 20, 1, 1);
  ASSERT_TRUE(bike);
  EXPECT_EQ(bike->m_class, 0);
  EXPECT_NE(bike->m_flags & CarFlag::kBike, 0u);
  // Half the 1024 of the car in the test above.
  EXPECT_EQ(bike->GetCarBounceFactor(), 512);
}

TEST(CCarObject, TuningKitsAndGirlBonuses) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  // Kits left in the profile would change the plain car, which is built first as the untuned
  // baseline.
  ClearKits();
  const CCar* plain = h.AddCar(1, 30, 0, 0, true);
  ASSERT_TRUE(plain);
  EXPECT_FLOAT_EQ(plain->m_nitroBonus, 0.0f);

  // The two kits share only word 7, which shows how kits combine; their other words each come from
  // one kit.
  EquipKit(h, 0, {{2, -20}, {7, 2}});
  EquipKit(h, 1, {{4, -200}, {7, 3}, {6, 1}});
  h.game()->m_girlBonus[2][1] = 20;
  // Only the row of the selected girl counts, here 2.
  h.game()->m_girlBonus[2][2] = 10;
  InitedProfile()->m_selectedGirl = 2;
  TUNING_KIT kit;
  EXPECT_TRUE(CCar::GetCumulatedTuningEffect(0, kit));
  EXPECT_EQ(kit.words[2], -20);
  EXPECT_EQ(kit.words[7], 3);  // the largest, not the sum
  EXPECT_EQ(kit.words[5], 10);  // girl bonus 2 x 100

  const CCar* tuned = h.AddCar(2, 40, 0, 0, true);
  ASSERT_TRUE(tuned);
  const content::CarRecord rec = RaceHarness::DefaultCarRecords()[0];
  // The -20 leaves 80 percent, cut to an integer before the conversion. A duration of 33 becomes
  // 26 and then 1064; carrying the 26.4 through would give 1081.
  for (int g = 0; g < 6; ++g)
    EXPECT_EQ(tuned->m_gears[g].duration, static_cast<int>(rec.gears[g].duration * 80.0f / 100.0f) * 4096 / 100) << g;
  // A word of -200 stops the steering rate at 0 and does not make it negative.
  EXPECT_EQ(tuned->m_steerRate, 0);
  EXPECT_FLOAT_EQ(tuned->m_nitroBonus, 0.15f);
  // The kit's 500 is added before the girl's 20 percent, so the result is 2400, not 1500 * 1.2 +
  // 500 = 2300.
  EXPECT_EQ(tuned->m_nitroCapacity, static_cast<int>((1500 + 500) * 1.2f));
  // The 10 percent is added in km/h, before the change of units: 150 becomes 165 and then 117,
  // while raising the converted 106 would give 116.
  const int topKmh = rec.gears[5].topSpeedKmh + rec.gears[5].topSpeedKmh * 10 / 100;
  EXPECT_EQ(tuned->m_topSpeed, topKmh * 160 / 225);

  // Models outside the profile's table: nothing equipped, the kit cleared.
  for (int model : {-1, 100, 1000}) {
    // A nonzero word beforehand, renewed for each model, shows that the call clears the kit even
    // when it returns false.
    kit.words[3] = 9;
    EXPECT_FALSE(CCar::GetCumulatedTuningEffect(model, kit)) << model;
    EXPECT_EQ(kit.words[3], 0);
  }
  // The profile would otherwise carry these kits and the girl into the tests that follow.
  ClearKits();
}

// The change lies between sections 100 and 101. Up to 100 a car starts in quarter 0 with 0 as the
// previous one; from 101 it starts in quarter 3 and the previous one is -1.
TEST(CCarObject, StartSectionsGiveTheLapQuarters) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  const struct {
    int section, quarter, previous;
  } cases[] = {{100, 0, 0}, {101, 3, -1}, {0, 0, 0}, {250, 3, -1}};
  int slot = 1;
  for (const auto& c : cases) {
    const CCar* car = h.AddCar(slot++, c.section);
    ASSERT_TRUE(car);
    EXPECT_EQ(car->m_lapQuarter, c.quarter) << c.section;
    EXPECT_EQ(car->m_prevLapQuarter, c.previous) << c.section;
    EXPECT_EQ(car->m_startSection, c.section);
  }
}

TEST(CCarObject, EngineSoundProfileOfACarOutsideTheTable) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  // The count before the car is added is subtracted, so messages already in the log do not matter.
  // An unknown model is reported once and still gets its sounds.
  const int before = h.log().Count("CCar", "V12");
  CCar* car = h.AddCar(1, 30, 0, 99);
  ASSERT_TRUE(car);
  EXPECT_NE(car->m_sounds, nullptr);
  EXPECT_EQ(h.log().Count("CCar", "V12"), before + 1);
}

TEST(CCarObject, DisabledStart) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  CCar car(3);
  CCarSettings s = h.SettingsFor(3, 50, 0);
  // An inactive start is no error: InitCar returns 0, flags the car and stores the section before
  // its start, 50 - 1 = 49.
  s.active = 0;
  ASSERT_EQ(car.InitCar(s, 0, false, false), 0);
  EXPECT_NE(car.m_flags & CarFlag::kDisabled, 0u);
  EXPECT_EQ(car.m_disabledSection, 49);
}

TEST(CCarObject, TheGarageReadsThePresetsNotTheMesh) {
  std::vector<content::CarRecord> records = RaceHarness::DefaultCarRecords();
  // Twelve different values, so that reading the twelfth colour as 12 rules out a shifted or
  // shortened copy.
  records[0].presets[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  RaceHarness h(nullptr, records);
  CCar car(0);
  CCarSettings s;
  s.recordIndex = 0;
  // These arguments ask for data only, so a null mesh and null sounds are success here, not the
  // sign of a refusal as in the tests further down.
  ASSERT_EQ(car.InitCar(s, -1, false, true), 0);
  EXPECT_EQ(car.m_mesh, nullptr);
  EXPECT_EQ(car.m_sounds, nullptr);
  EXPECT_EQ(car.m_presetCount, 2);
  EXPECT_FLOAT_EQ(car.m_defaultColors[11], 12.0f);
  EXPECT_EQ(car.m_topGear, 0);  // the gears are converted only for a race
}

TEST(CCarObject, EnveloppeOfABox) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddCar(0, 10);
  ASSERT_TRUE(car);
  // The outline is built by this call, so it has to come before the extents and hulls are read.
  car->AddPlayerCarFeatures();
  EXPECT_EQ(car->m_extentMin.x, -RaceHarness::kHalfWidth);
  EXPECT_EQ(car->m_extentMax.x, RaceHarness::kHalfWidth);
  // The front of the car points towards negative z.
  EXPECT_EQ(car->m_extentMin.z, -RaceHarness::kFront);
  EXPECT_EQ(car->m_extentMax.z, RaceHarness::kRear);
  // Only the difference is checked, which leaves open where the box sits vertically.
  EXPECT_EQ(car->m_extentMax.y - car->m_extentMin.y, RaceHarness::kHeight);
  for (CConvexHull* hull : car->m_hulls) ASSERT_NE(hull, nullptr);
  // No vertex of a box lies in its middle third; the rear third holds its four rear
  // corners; the lower and upper outlines keep their left side (the constraint passes).
  EXPECT_EQ(car->m_hulls[0]->GetIndexCount(), 0);
  EXPECT_EQ(car->m_hulls[1]->GetIndexCount(), 4);
  EXPECT_EQ(car->m_hulls[2]->GetIndexCount(), 2);
  EXPECT_EQ(car->m_hulls[3]->GetIndexCount(), 2);
}

// Each case spoils one thing in an otherwise good record. The two overrides write a false count
// while the real entries stay in place, and the last two cases leave the record alone and ask for
// a bad index.
TEST(CCarObject, RefusedRecords) {
  struct Case {
    const char* what;
    void (*spoil)(content::CarRecord&);
    int record;
  };
  // A top gear of 1 km/h is refused because 1 * 160 / 225 truncates to 0, the same as a real 0.
  const Case cases[] = {
      {"no gears", [](content::CarRecord& r) { r.gearCountOverride = 0; }, 0},
      {"negative gear count", [](content::CarRecord& r) { r.gearCountOverride = -3; }, 0},
      {"nine gears", [](content::CarRecord& r) { r.gears.resize(9, r.gears.back()); }, 0},
      {"no presets", [](content::CarRecord& r) { r.presetCountOverride = 0; }, 0},
      {"negative presets", [](content::CarRecord& r) { r.presetCountOverride = -1; }, 0},
      {"presets beyond the lib", [](content::CarRecord& r) { r.presetCountOverride = 100000; }, 0},
      {"empty mesh", [](content::CarRecord& r) { r.mesh.clear(); }, 0},
      {"top gear of 0 km/h", [](content::CarRecord& r) { r.gears.back().topSpeedKmh = 0; }, 0},
      {"top gear below a unit a step", [](content::CarRecord& r) { r.gears.back().topSpeedKmh = 1; }, 0},
      {"record index beyond the lib", [](content::CarRecord&) {}, 7},
      {"negative record index", [](content::CarRecord&) {}, -1},
  };
  for (const Case& c : cases) {
    // Fresh records for every case, so the damage does not add up.
    std::vector<content::CarRecord> records = RaceHarness::DefaultCarRecords();
    c.spoil(records[0]);
    RaceHarness h(nullptr, records);
    // The harness accepts the spoiled lib; it is InitCar that has to refuse the record.
    ASSERT_TRUE(h.Ready()) << c.what;
    CCar car(2);
    EXPECT_EQ(car.InitCar(h.SettingsFor(2, 10, c.record), 0, false, false), -1) << c.what;
    // A refused car must not keep a half-built mesh or sounds.
    EXPECT_EQ(car.m_mesh, nullptr) << c.what;
    EXPECT_EQ(car.m_sounds, nullptr) << c.what;
  }
  // No package with the records.
  RaceHarness h;
  CCar car(2);
  CCarSettings s = h.SettingsFor(2, 10, 0);
  // The record itself is good here; only the package cannot be found.
  s.packageId = 9;
  EXPECT_EQ(car.InitCar(s, 0, false, false), -1);
}

// A mesh count past its item's end would read the next record's bytes as vertices: the car
// is refused (logged) and the next record still loads.
TEST(CCarObject, MeshCountPastItsItemIsRefused) {
  const std::vector<content::CarRecord> records = RaceHarness::DefaultCarRecords();
  ASSERT_GE(records.size(), 2u);
  std::vector<uint8_t> lib = content::WriteCarLib(records);
  // The lib starts with a 16-bit count, low byte first, followed by six bytes for each entry.
  const int count = static_cast<int16_t>(lib[0] | (lib[1] << 8));
  auto at = [&](size_t p) { return static_cast<uint32_t>(lib[p] | (lib[p + 1] << 8) | (lib[p + 2] << 16) | (lib[p + 3] << 24)); };
  // The first entry's offset counts from the end of the entry table, so the two header bytes and
  // the table are added.
  const size_t start = 2 + 6 * static_cast<size_t>(count) + at(2);
  const size_t mesh = start + content::CarRecordMeshOffset(records[0]);
  const int n = lib[mesh] | (lib[mesh + 1] << 8);
  const int more = n + 4;  // four vertices into record 1
  // At six bytes a vertex the larger count must still end inside the lib. The read is then wrong
  // only because it leaves its own item, which a check against the end of the data would miss.
  ASSERT_LT(mesh + 2 + 6 * static_cast<size_t>(more), lib.size());
  lib[mesh] = static_cast<uint8_t>(more);
  lib[mesh + 1] = static_cast<uint8_t>(more >> 8);
  RaceHarness h(nullptr, lib);
  ASSERT_TRUE(h.Ready());
  // Opened after the harness is ready, so messages from loading do not count.
  kvtest::LogCapture log;
  CCar car(2);
  EXPECT_EQ(car.InitCar(h.SettingsFor(2, 10, 0), 0, false, false), -1);
  EXPECT_EQ(car.m_mesh, nullptr);
  EXPECT_EQ(log.Count("CCarBase", "does not fit"), 1);
  CCar next(3);
  EXPECT_EQ(next.InitCar(h.SettingsFor(3, 12, 1), 0, false, false), 0);
  ASSERT_NE(next.m_mesh, nullptr);
  // The full vertex count shows that refusing record 0 did not disturb the reading of record 1.
  EXPECT_EQ(next.m_mesh->m_vertices.Count(), static_cast<int>(records[1].mesh.size()));
}

TEST(CCarObject, TruncatedAndCorruptLibsFailCleanly) {
  // A cut lib runs on into the bytes of the libs after it; the index may then point anywhere.
  const std::vector<uint8_t> full = content::WriteCarLib(RaceHarness::DefaultCarRecords());
  // Steps through at most 23 lengths, beginning with an empty lib; the added 1 keeps the step from
  // being zero.
  for (size_t cut = 0; cut < full.size(); cut += full.size() / 23 + 1) {
    std::vector<uint8_t> lib(full.begin(), full.begin() + static_cast<long>(cut));
    // A corrupt byte in the record too.
    if (lib.size() > 20) lib[20] ^= 0x5a;
    RaceHarness h(nullptr, lib);
    // A lib that cannot be loaded at all is an accepted outcome, so that length is skipped.
    if (!h.Ready()) continue;
    for (int record : {0, 1}) {
      CCar car(2);
      const int result = car.InitCar(h.SettingsFor(2, 10, record), 0, false, false);
      // Either result is allowed, but nothing in between: a car that loads has a mesh with
      // vertices, and a refused one returns -1 and has no mesh.
      if (result == 0) {
        ASSERT_NE(car.m_mesh, nullptr) << cut;
        EXPECT_GT(car.m_mesh->m_vertices.Count(), 0);
      } else {
        EXPECT_EQ(result, -1) << cut;
        EXPECT_EQ(car.m_mesh, nullptr) << cut;
      }
    }
  }
}

}  // namespace
