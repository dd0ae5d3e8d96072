// The engine-sound profiles against the recorded tables, and the car's sound glue over the
// real sound manager and the host fake: reported gear, throttle hold, the revs of a car
// with no revs range, the gain the host holds, the off-road loop, wrecks and the menu car.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BaseSoundManager_Android.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "CarSounds.h"
#include "Physics/CCar.h"
#include "Physics/EngineSoundProfiles.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;

namespace {

// One throttle layer of one profile. The arrays have room for seven samples; a row with a count of
// 6 leaves the last element of each at zero, so count has to bound every read of them.
struct LayerRow {
  const char* profile;
  bool on;
  int count;
  int ids[7], ref[7], in[7], out[7];
};

// The layer tables as recorded for each profile.
const LayerRow kLayers[] = {
    {"V8", true, 7, {102, 106, 103, 104, 105, 101, 101}, {1500, 2314, 3360, 5168, 5868, 6208, 6210}, {0, 1686, 2684, 3701, 4845, 5770, 7050}, {2264, 3263, 4321, 5248, 6233, 7075, 7100}},
    {"V8", false, 7, {93, 95, 100, 96, 97, 99, 99}, {780, 3000, 3876, 4644, 5376, 6024, 6210}, {0, 1266, 2471, 3627, 4575, 5541, 7050}, {1759, 3119, 4031, 4991, 6073, 7075, 7100}},
    {"V6Turbo", true, 6, {88, 91, 89, 90, 87, 87}, {2000, 3000, 3944, 5000, 6500, 6580}, {0, 2060, 3132, 4311, 5775, 7250}, {2662, 3787, 4981, 6703, 7275, 7300}},
    {"V6Turbo", false, 6, {80, 86, 83, 84, 82, 82}, {800, 1455, 3000, 5000, 6500, 6580}, {0, 852, 2000, 3400, 5363, 7250}, {1600, 2600, 4400, 6172, 7275, 7300}},
    {"V6na", true, 6, {63, 66, 64, 65, 62, 62}, {1070, 2000, 3000, 4500, 6000, 6580}, {0, 1566, 2777, 4080, 5627, 7160}, {2226, 3352, 4813, 6416, 7185, 7210}},
    {"V6na", false, 6, {55, 61, 58, 59, 57, 57}, {900, 2400, 3000, 4500, 6000, 6580}, {0, 1144, 2385, 3407, 5138, 7160}, {1633, 2954, 4116, 5976, 7185, 7210}},
    {"V12", true, 6, {76, 79, 77, 78, 75, 75}, {2000, 3000, 4500, 6500, 8000, 7522}, {0, 1869, 3287, 4626, 6165, 7950}, {2380, 3725, 5326, 6914, 7975, 8000}},
    {"V12", false, 7, {67, 70, 74, 71, 72, 69, 69}, {1000, 2335, 3000, 4500, 6500, 8000, 7522}, {0, 1260, 2612, 3382, 4516, 6049, 7950}, {1694, 2979, 3768, 5138, 6738, 7975, 8000}},
    {"Superbike", true, 6, {51, 54, 52, 53, 50, 50}, {3000, 4000, 5500, 8500, 11500, 11500}, {0, 2954, 4477, 6569, 9073, 12950}, {3843, 5303, 7789, 10394, 12975, 13000}},
    {"Superbike", false, 7, {42, 45, 49, 46, 47, 44, 44}, {1250, 3000, 4000, 5500, 8500, 11500, 11500}, {0, 1541, 3221, 4743, 6674, 8395, 12950}, {2098, 3936, 5532, 7732, 9802, 12975, 13000}},
    {"4CylTurbo", true, 7, {36, 41, 38, 39, 40, 35, 35}, {1500, 2332, 3000, 4000, 6000, 7020, 6800}, {0, 1464, 2405, 3336, 4492, 5571, 7450}, {1872, 2840, 3881, 4974, 5992, 7475, 7500}},
    {"4CylTurbo", false, 6, {29, 34, 31, 32, 30, 30}, {1000, 1300, 3000, 5000, 7000, 6800}, {0, 1029, 1806, 3336, 5270, 7450}, {1349, 2108, 4206, 5982, 7475, 7500}},
    {"4CylNa", true, 6, {25, 28, 26, 27, 24, 24}, {2000, 3000, 4500, 6500, 8018, 8725}, {0, 2183, 3486, 4960, 6428, 8715}, {2803, 4135, 5700, 6985, 8720, 8725}},
    {"4CylNa", false, 6, {18, 23, 21, 27, 20, 20}, {1000, 3000, 4500, 6500, 8000, 8725}, {0, 1309, 2966, 3847, 5119, 8675}, {1908, 3456, 4269, 5859, 8700, 8725}},
};

// The settings that are not part of a layer. A zero in rumbleId, rumblePitchRef or startUpId
// stands for "not used" and changes which flags and gains the test expects, so a real sample id
// cannot be 0 here.
struct ProfileRow {
  EngineSound::Kind kind;
  const char* name;
  int idle, span, maxRevs;
  float smoothing;
  int rumbleId;  // 0: no rumble
  float rumbleGain;
  int rumblePitchRef;  // 0: the pitch does not follow the revs
  int rumbleStart, rumbleFull, rumbleEnd;
  int startUpId;
  bool turbo, resetsThrottle;
};

// In each row idle plus span gives maxRevs, as in the V8's 780 + 6320 = 7100. The names have to
// match the profile strings in kLayers exactly, because the layers are looked up by strcmp.
const ProfileRow kProfiles[] = {
    {EngineSound::kV8, "V8", 780, 6320, 7100, 0.3f, 98, 0.5f, 0, 3003, 3700, 7015, 106, false, false},
    {EngineSound::kV6Turbo, "V6Turbo", 800, 6500, 7300, 0.3f, 85, 1.0f, 4669, 2775, 4353, 7300, 0, true, false},
    {EngineSound::kV6na, "V6na", 900, 6310, 7210, 0.3f, 60, 0.5f, 6670, 3003, 3829, 6881, 66, false, false},
    {EngineSound::kV12, "V12", 1000, 7000, 8000, 0.3f, 73, 0.5f, 0, 2985, 4514, 8000, 79, false, true},
    {EngineSound::kSuperbike, "Superbike", 1250, 11750, 13000, 0.3f, 48, 0.5f, 0, 3009, 4422, 13000, 0, false, true},
    {EngineSound::k4CylTurbo, "4CylTurbo", 1000, 6500, 7500, 0.3f, 33, 0.5f, 0, 4299, 5123, 7500, 0, false, true},
    {EngineSound::k4CylNa, "4CylNa", 1000, 7725, 8725, 0.8f, 0, 0.0f, 0, 0, 0, 0, 28, false, true},
};

// Compares one layer sample by sample. A fatal failure in here returns from this helper only, so
// the calling test goes on with its other checks; the trace tells which profile and throttle side
// failed.
void ExpectLayer(const CarSoundLayerSettings& got, const LayerRow& want) {
  SCOPED_TRACE(std::string(want.profile) + (want.on ? " on" : " off"));
  // The count is settled first because it bounds the loop below; with differing counts the
  // sample-by-sample comparison would mean nothing.
  ASSERT_EQ(got.count, want.count);
  EXPECT_FLOAT_EQ(got.gain, 1.0f);
  for (int i = 0; i < want.count; ++i) {
    EXPECT_EQ(got.ids[i], want.ids[i]) << i;
    EXPECT_EQ(got.referenceRPM[i], want.ref[i]) << i;
    EXPECT_EQ(got.fadeInStart[i], want.in[i]) << i;
    EXPECT_EQ(got.fadeOutEnd[i], want.out[i]) << i;
  }
}

TEST(EngineSoundProfiles, EveryProfileFillsTheRecordedSettings) {
  for (const ProfileRow& row : kProfiles) {
    SCOPED_TRACE(row.name);
    const EngineSound::Profile& p = EngineSound::Get(row.kind);
    EXPECT_STREQ(p.name, row.name);
    // A new object for each row, so a field that Fill leaves alone cannot pass on the value of the
    // profile before it.
    CarSoundSettings s;
    // The 3 is an arbitrary gear that has to come back as initialGear below.
    ASSERT_TRUE(EngineSound::Fill(p, 3, s));
    EXPECT_EQ(p.idleRevs, row.idle);
    EXPECT_EQ(p.revSpan, row.span);
    EXPECT_EQ(s.maxRPM, row.maxRevs);
    EXPECT_EQ(s.idleRPM, row.idle);
    EXPECT_EQ(s.initialGear, 3);
    EXPECT_EQ(s.initialThrottleState, 0);
    EXPECT_EQ(s.rpmHysteresis, 20);
    EXPECT_FLOAT_EQ(s.rpmRateSmoothing, row.smoothing);
    EXPECT_EQ(s.excludedGear[0], -1);
    EXPECT_EQ(s.excludedGear[1], 0);
    EXPECT_EQ(s.rpmFilterEnabled, 1);
    EXPECT_FLOAT_EQ(s.rpmFilterFrequency, 0.1f);
    EXPECT_FLOAT_EQ(s.rumbleRateLow, 40.0f);
    EXPECT_FLOAT_EQ(s.rumbleRateHigh, 50.0f);
    EXPECT_EQ(s.clutchEnabled, 0);
    // The start-up flag is on for every profile, even one without a start-up sample. The gain
    // makes the difference: the V8 has id 106 at gain 1, the V6Turbo has id 0 at gain 0.
    EXPECT_EQ(s.startUpEnabled, 1);
    EXPECT_EQ(s.startUpId, row.startUpId);
    EXPECT_FLOAT_EQ(s.startUpGain, row.startUpId ? 1.0f : 0.0f);
    EXPECT_EQ(s.rumbleEnabled, row.rumbleId != 0);
    // A profile without a rumble, here only the 4CylNa, is checked for the cleared flag alone; its
    // remaining rumble fields are left open.
    if (row.rumbleId) {
      EXPECT_EQ(s.rumbleId, row.rumbleId);
      EXPECT_FLOAT_EQ(s.rumbleGain, row.rumbleGain);
      EXPECT_EQ(s.rumbleStopsOnThrottle, 1);
      // Only the V6Turbo (4669) and the V6na (6670) bend the rumble's pitch with the revs. The
      // others need both the flag and the reference at 0.
      EXPECT_EQ(s.rumblePitchFollowsRPM, row.rumblePitchRef != 0);
      EXPECT_EQ(s.rumbleReferenceRPM, row.rumblePitchRef);
      EXPECT_EQ(s.rumbleMinRPM, row.rumbleStart);
      EXPECT_EQ(s.rumbleFullGainRPM, row.rumbleFull);
      EXPECT_EQ(s.rumbleMaxRPM, row.rumbleEnd);
    }
    EXPECT_EQ(s.turbo.enabled, row.turbo);
    if (row.turbo) {
      EXPECT_EQ(s.turbo.spoolId, 92);
      EXPECT_FLOAT_EQ(s.turbo.spoolGain, 0.5f);
      EXPECT_FLOAT_EQ(s.turbo.turboFactor, 0.5f);
      EXPECT_EQ(s.turbo.valuesGiven, 0);
      EXPECT_EQ(s.turbo.secondEnabled, 0);
      EXPECT_EQ(s.turbo.blowOffCount, 0);
    }
    EXPECT_EQ(p.resetsThrottle, row.resetsThrottle);
    // Counts the rows found for this profile. Without it a misspelt name in either table would
    // skip the layer checks and still pass.
    int layers = 0;
    for (const LayerRow& l : kLayers) {
      if (std::strcmp(l.profile, row.name) != 0) continue;
      ExpectLayer(l.on ? s.on : s.off, l);
      ++layers;
      // Every layer ends on the maximum revs; its last two samples sit just below it.
      const CarSoundLayerSettings& got = l.on ? s.on : s.off;
      // The 4CylNa on-throttle layer is the one with tighter ends: with 8725 revs at most, its
      // last sample fades in from 8715 and the one before ends at 8720. Its off-throttle layer has
      // the usual 8675 and 8700.
      const bool narrow = row.kind == EngineSound::k4CylNa && l.on;
      EXPECT_EQ(got.fadeInStart[0], 0);
      EXPECT_EQ(got.fadeOutEnd[got.count - 1], row.maxRevs);
      // The last sample starts before the one below it has ended, which leaves an overlap at the
      // top: for the V8 from 7050 to 7075.
      EXPECT_EQ(got.fadeInStart[got.count - 1], row.maxRevs - (narrow ? 10 : 50));
      EXPECT_EQ(got.fadeOutEnd[got.count - 2], row.maxRevs - (narrow ? 5 : 25));
    }
    EXPECT_EQ(layers, 2);
  }
}

// The number in the car table is not the value of the Kind enum, so KindOf has to translate it.
// Both a number past the end and a negative one fall back to the V12 instead of being refused.
TEST(EngineSoundProfiles, CarTableKindsChooseTheProfileAndAnyOtherIsTheV12) {
  const struct {
    int kind;
    EngineSound::Kind profile;
  } cases[] = {{0, EngineSound::k4CylNa}, {1, EngineSound::k4CylTurbo}, {2, EngineSound::kSuperbike},
               {3, EngineSound::kV6na},   {4, EngineSound::kV6Turbo},   {5, EngineSound::kV8},
               {6, EngineSound::kV12},    {9, EngineSound::kV12},       {-1, EngineSound::kV12}};
  for (const auto& c : cases) EXPECT_EQ(EngineSound::KindOf(c.kind), c.profile) << c.kind;

  // On a car: kind 9 gives the V12's revs and clears the throttle it last reported.
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 4);
  // Set to 1 beforehand, since a throttle that was already 0 could not show that InitForKind
  // clears it. The V12 has resetsThrottle set in the table above, the V8 has not.
  car->m_prevThrottle = 1;
  EngineSound::InitForKind(*car, 9);
  EXPECT_EQ(car->m_idleRevs, 1000);
  EXPECT_EQ(car->m_revSpan, 7000);
  EXPECT_EQ(car->m_maxRevs, 8000);
  EXPECT_EQ(car->m_prevThrottle, 0);
  // The V8 keeps it.
  car->m_prevThrottle = 1;
  // The same car is set up a second time, so the V8's idle revs must replace the V12's 1000.
  EngineSound::InitForKind(*car, 5);
  EXPECT_EQ(car->m_idleRevs, 780);
  EXPECT_EQ(car->m_prevThrottle, 1);
}

// A player's car with a V8 model, running, its revs range 1000 + 5000.
class CarSoundTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test uses a null car. Gear and
  // previous gear are set alike so that the first update does not count as a gear change.
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    CCar::RegisterCarSoundsCallbacks();
    car = h.AddRacer(0, 6);
    car->m_sounds = new CarSounds;
    car->m_soundParams = new CarSoundParameters;
    car->m_gear = 1;
    car->m_prevGear = 1;
    // With these values the car's 1000 to 6000 maps onto the V8's 780 to 7100: revs = (rpm - 1000)
    // / 5000 * 6320 + 780.
    car->m_rpmMin = 1000.0f;
    car->m_rpmRange = 5000.0f;
    car->m_rpm = 1000;
    car->InitV8Sounds();
    car->StartEngineSounds();
  }
  // The profile singleton and the static gain outlive the fixture, so volumes changed by one test
  // would reach the next. This runs while the harness still exists, because members are destroyed
  // only after TearDown.
  void TearDown() override {
    CarSounds::Clean();
    Profile()->SetMasterVolume(100);
    Profile()->SetEngineVolume(50);
    Profile()->SetSoundVolume(100);
    BaseSoundManager::s_globalVolumeGain = 1.0f;
  }
  static CGameSettings* Profile() { return CSingleton<CGameSettings>::GetInstance(); }
  // A reference to the car's own parameter block, so it shows what the latest UpdateCarSounds left
  // there. It needs a car that still has its parameters, which is why the test that deletes the
  // sounds does not use it.
  const CarSoundParameters& Sent() const { return *car->m_soundParams; }

  RaceHarness h;
  CCar* car = nullptr;
};

// Only first gear is reported differently: 0 at rest, even with the reversing flag set, and -1
// when moving in reverse. Third gear at rest stays 3 and second gear with the flag stays 2.
TEST_F(CarSoundTest, ReportedGearAtRestAndReversing) {
  const struct {
    int gear, speed;
    bool reversing;
    int reported;
  } cases[] = {{1, 0, false, 0}, {1, 0, true, 0}, {1, 6, true, -1}, {1, 6, false, 1}, {3, 0, false, 3}, {2, 6, true, 2}};
  for (const auto& c : cases) {
    // Both gears change together, so no case is mixed up with a gear change.
    car->m_gear = car->m_prevGear = c.gear;
    car->m_speed = c.speed;
    // The flag is cleared before it is set again, otherwise a reversing case would carry over into
    // the next one. The car's other flags stay as they are.
    car->m_flags = (car->m_flags & ~CarFlag::kReversing) | (c.reversing ? CarFlag::kReversing : 0u);
    car->UpdateCarSounds();
    EXPECT_EQ(Sent().gear, c.reported) << c.gear << " " << c.speed << " " << c.reversing;
    EXPECT_EQ(Sent().state, 1);
  }
}

TEST_F(CarSoundTest, RisingRevsHoldTheThrottleAndAGearChangeDropsIt) {
  car->m_speed = 20;
  car->m_rpm = 2000;
  // The jump from 1000 to 2000 is itself a rise that switches the throttle on and holds it. Ten
  // updates outlast the hold, but steady revs keep the 1, so throttle and hold are then cleared by
  // hand.
  for (int i = 0; i < 10; ++i) car->UpdateCarSounds();
  car->m_prevThrottle = 0;
  car->m_throttleHold = 0;
  car->UpdateCarSounds();  // steady revs keep what was sent
  EXPECT_EQ(Sent().throttleState, 0);
  car->m_rpm = 2100;
  car->UpdateCarSounds();
  EXPECT_EQ(Sent().throttleState, 1);
  // Falling revs cannot change it while it is held: the change step and the next seven.
  for (int i = 0; i < 7; ++i) {
    car->m_rpm -= 50;
    car->UpdateCarSounds();
    EXPECT_EQ(Sent().throttleState, 1) << i;
  }
  car->m_rpm -= 50;
  car->UpdateCarSounds();
  EXPECT_EQ(Sent().throttleState, 0);

  // A gear change: throttle 0 in that step even with rising revs.
  for (int i = 0; i < 10; ++i) car->UpdateCarSounds();
  car->m_rpm += 300;
  car->m_gear = 2;
  car->UpdateCarSounds();
  EXPECT_EQ(Sent().throttleState, 0);
  // 1700 + 300 = 2000 gives 1264 above idle, so 2044 is sent. The revs follow the car at once even
  // in the step that changes gear; only the throttle is overruled.
  EXPECT_EQ(Sent().rpm, static_cast<int>((car->m_rpm - 1000) / 5000.0f * 6320.0f) + 780);
}

TEST_F(CarSoundTest, RevsAboveIdleAndARevsRangeOfZero) {
  car->m_rpm = 3500;
  car->UpdateCarSounds();
  // 3500 is halfway through the range: 2500 / 5000 * 6320 = 3160.
  EXPECT_EQ(Sent().rpm, 780 + 3160);
  // The blow-off and turbo values are sent with the same revs even though the V8 profile has no
  // turbo.
  EXPECT_EQ(Sent().blowOffValue, Sent().rpm);
  EXPECT_EQ(Sent().turboValue, Sent().rpm);
  // A gear table without a revs range: idle revs, not 0 / 0.
  car->m_rpmRange = 0.0f;
  car->m_rpm = 1000;
  car->m_rpmMin = 1000.0f;
  car->UpdateCarSounds();
  EXPECT_EQ(Sent().rpm, 780);
}

// The expected gain is 0.75 * 0.8 = 0.6. Applying master twice would give 0.45 and engine twice
// 0.48, so either mistake shows in the value.
TEST_F(CarSoundTest, TheHostHoldsTheModelsGainWithMasterAndEngineOnce) {
  Profile()->SetMasterVolume(75);
  Profile()->SetEngineVolume(80);
  BaseSoundManager::s_globalVolumeGain = 0.75f;
  car->m_speed = 10;
  // 174 / 5000 * 6320 is 219 after truncation, plus 780 makes 999. The second on-throttle sample
  // fades in only from 1686.
  car->m_rpm = 1174;  // revs 999: the first on-throttle sample alone at full gain
  // The first update sees rising revs and switches the throttle on; the steady ones after it keep
  // it on, so the on-throttle layer is the one measured at the end.
  for (int i = 0; i < 30; ++i) car->UpdateCarSounds();
  EXPECT_FLOAT_EQ(Sent().volume, 0.75f * 0.8f);
  // Starts at a value no gain can have, so the test also fails if the host was never given a
  // volume for sample 102.
  float last = -1.0f;
  for (const auto& c : h.sounds().Of("setVolume"))
    if (c.sound == 102) last = c.value;
  EXPECT_FLOAT_EQ(last, 0.75f * 0.8f);
  // A step after a sample starts the host already holds its update gain.
  const auto& calls = h.sounds().Calls();
  int starts = 0;
  // Looks at the calls that follow each start in the recorded order. A start left without a volume
  // would be heard at whatever gain the host has by default.
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name != "playSound") continue;
    ++starts;
    // The start's pitch, then its volume: the update gain, with master and engine once.
    size_t j = i + 1;
    while (j < calls.size() && calls[j].name == "setPitch") ++j;
    // Guards the reads below for a start that is followed by nothing but pitch calls.
    ASSERT_LT(j, calls.size());
    EXPECT_EQ(calls[j].name.rfind("setVolume", 0), 0u) << calls[j].name;
    EXPECT_EQ(calls[j].sound, calls[i].sound);
    // An upper bound and not an equality, because a sample may start partway through a fade; the
    // small margin is for float rounding.
    EXPECT_LE(calls[j].value, 0.75f * 0.8f + 1e-6f);
  }
  // Without a single start the loop would have checked nothing.
  EXPECT_GT(starts, 0);
}

// Stopping takes two steps. StopEngineSounds only sets state 2, the next UpdateCarSounds sends it
// and falls back to 0, and updates after that are silent. A caller that stops updating right after
// the stop never gets it sent.
TEST_F(CarSoundTest, StopSendsOnceThenNothing) {
  car->m_rpm = 2000;
  for (int i = 0; i < 3; ++i) car->UpdateCarSounds();
  car->StopEngineSounds();
  EXPECT_EQ(car->GetEngineSoundsState(), 2);
  car->UpdateCarSounds();
  EXPECT_EQ(Sent().state, 2);
  EXPECT_EQ(car->GetEngineSoundsState(), 0);
  // Drops the calls made so far, so that the check sees the last update alone.
  h.sounds().Clear();
  car->UpdateCarSounds();
  EXPECT_TRUE(h.sounds().Calls().empty());
}

// Start, stop and update may all be called on a car whose sounds are gone. The start does not even
// change the state, and the high-revs sample id is reported as -1.
TEST_F(CarSoundTest, AMenuCarWithoutAModelSendsNothing) {
  car->DeleteSounds();
  h.sounds().Clear();
  car->StartEngineSounds();
  car->UpdateCarSounds();
  car->StopEngineSounds();
  car->UpdateCarSounds();
  EXPECT_EQ(car->GetEngineSoundsState(), 0);
  EXPECT_TRUE(h.sounds().Calls().empty());
  EXPECT_EQ(car->GetCarHighRPMSoundId(), -1);
}

TEST_F(CarSoundTest, OffRoadLoopNeedsTwoWheelsOffTheLanes) {
  Profile()->SetSoundVolume(60);
  BaseSoundManager::s_globalVolumeGain = 0.8f;
  car->m_speed = 30;
  const uint8_t lanes[4] = {1, 4, 4, 3};  // one wheel off: nothing plays
  // Exactly four bytes, one for each wheel. Changing a 4 to a 7 further down is what takes a
  // second wheel off the lanes, and changing it back returns to one.
  std::memcpy(car->m_wheelLane, lanes, 4);
  car->UpdateCarPositionSounds();
  EXPECT_EQ(h.Started(122), 0);
  car->m_wheelLane[1] = 7;  // two
  car->UpdateCarPositionSounds();
  EXPECT_EQ(h.Started(122), 1);
  EXPECT_EQ(h.Started(121), 0);  // scene 1, not scene 2
  const auto vols = h.sounds().Of("setVolume");
  ASSERT_FALSE(vols.empty());
  EXPECT_EQ(vols.back().sound, 122);
  // Works out at 0.24.
  EXPECT_FLOAT_EQ(vols.back().value, 0.8f * 60.0f * 0.5f / 100.0f);
  car->UpdateCarPositionSounds();
  EXPECT_EQ(h.Started(122), 1);  // still playing: not started again
  h.sounds().Clear();
  car->m_wheelLane[1] = 4;  // back to one wheel: stopped
  car->UpdateCarPositionSounds();
  // A lower bound, so other stops sent by the same call do not matter.
  EXPECT_GE(h.sounds().Count("stopSound"), 1);
  // Drifting changes nothing; standing still stops it.
  car->m_wheelLane[1] = 7;
  // Starts the loop again, so that there is something to keep while drifting.
  car->UpdateCarPositionSounds();
  h.sounds().Clear();
  car->m_flags |= CarFlag::kDrifting;
  // Back to one wheel off, which stopped the loop a moment ago. With the drifting flag set the
  // same change must leave it playing.
  car->m_wheelLane[1] = 4;
  car->UpdateCarPositionSounds();
  EXPECT_EQ(h.sounds().Count("stopSound"), 0);
  // The drifting flag is still set, so standing still takes precedence over it.
  car->m_speed = 0;
  car->UpdateCarPositionSounds();
  EXPECT_GE(h.sounds().Count("stopSound"), 1);
}

TEST_F(CarSoundTest, AWreckWhileTheLastOnePlaysAddsNothing) {
  car->UpdateCarDestroyedSounds();
  const int first = car->m_lastWreckSound;
  // Either of the two samples may be picked, so the test takes the choice from the car.
  EXPECT_TRUE(first == 126 || first == 127);
  EXPECT_EQ(h.Started(first), 1);
  car->UpdateCarDestroyedSounds();
  // Adds up both samples, because a second wreck could also start the other one.
  EXPECT_EQ(h.Started(126) + h.Started(127), 1);
  EXPECT_EQ(car->m_lastWreckSound, first);
}

TEST_F(CarSoundTest, NitroSoundsAreSeenAndStopped) {
  EXPECT_FALSE(car->IsNitroSoundPlaying());
  // Started on the manager directly and not through the car. As nothing on the car changes, the
  // answer turning true shows that IsNitroSoundPlaying asks the sound manager.
  h.game()->m_soundManager->SampleStart(112, true, 0, 0);
  EXPECT_TRUE(car->IsNitroSoundPlaying());
  // Set by hand because the car did not start the sound itself; StopNitroAudio has to clear this
  // flag as well as end the sample.
  car->m_nitroSoundOn = true;
  car->StopNitroAudio();
  EXPECT_FALSE(car->m_nitroSoundOn);
  EXPECT_FALSE(car->IsNitroSoundPlaying());
}

}  // namespace
