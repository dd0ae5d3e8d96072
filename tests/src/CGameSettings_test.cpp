/*
 * Checks the player profile and the car paint it stores: what a new career holds, what a reset
 * wipes or keeps, and how event wins, handling settings and tutorial ids are packed and bounded.
 * Paint travels from a CCarAspect through SaveTo into a stored slot of the profile, on request
 * into a confirmed slot as well, and back through LoadFrom. The bit tests share one profile and
 * call FreshProfile before and after, so their values don't leak. The ring of recent hues is
 * static too, so the test that drives it puts the old contents back.
 */
#include "CGameSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ProfileFixture.h"
#include "Random.h"
#include "Scene/CarSceneObject.h"

namespace {

using kvtest::Profile;
using kvtest::ProfileTest;

bool Owns(int model) { return Profile()->m_ownedCars[model] != 0; }

}  // namespace

TEST_F(ProfileTest, NewCareerHasOnlyLevelZero) {
  Profile()->Init();
  CGameSettings* p = Profile();
  for (int model = 0; model < 100; ++model) EXPECT_EQ(Owns(model), model == 3 || model == 11) << model;
  // Slot 0 of cities 0 and 1, and the level-0 event (2, 0); nothing of tree B or level 2.
  for (int e = 0; e < 48; ++e) EXPECT_EQ(game->m_cityEventLocks[e] == 0, e == 0 || e == 4 || e == 8) << e;
  EXPECT_EQ(game->m_tuningKits[3 * 1 + 2].words[9], 100);
  EXPECT_EQ(game->m_tuningKits[3 * 0 + 1].words[9], 100);
  // Models 3 and 11 are both owned, but just 11 carries the new-car mark.
  for (int model = 0; model < 100; ++model) EXPECT_EQ(p->m_newCarMarks[model], model == 11 ? 1 : 0);
  EXPECT_EQ(p->m_selectedGirl, -1);
  EXPECT_EQ(p->m_money, 0);
  EXPECT_EQ(p->m_totalPoints, 0);
  EXPECT_EQ(p->GetMinimapStyle(), 1);
  EXPECT_EQ(p->m_assistLevel, 3);
  EXPECT_EQ(p->m_completionLevel, 0);
  for (int s = 0; s < CCarAspect::kSlotCount; ++s) {
    CCarAspect a;
    EXPECT_EQ(a.LoadFrom(s), 0) << s;
  }
  EXPECT_EQ(game->m_visualOption, 2);
  EXPECT_EQ(game->m_resetAspects, 1);
  EXPECT_EQ(Game::m_achievements[12].target, 5);
  EXPECT_EQ(Game::m_achievements[14].target, 4);
}

TEST_F(ProfileTest, ResetKeepsOptionsAndConfirmedAspects) {
  CGameSettings* p = Profile();
  p->Init();
  p->SetLanguage(3);
  p->SetMasterVolume(40);
  p->SetSoundVolume(41);
  p->SetMusicVolume(42);
  p->SetEngineVolume(43);
  p->SetIngameCameraView(6);
  p->SetControlCount(3);
  std::memset(p->m_oneTimeFlags, 1, 5);
  p->m_reservedCounter = 77;
  CCarAspect painted;
  painted.m_groups[0][0] = 33.0f;
  painted.m_decal = 4;
  // With true the paint goes to both the stored and the confirmed slot 12, so the checks after
  // Reset can tell the two apart.
  painted.SaveTo(12, true);
  p->m_money = 5000;
  p->m_eventsWon = 3;
  p->SetEventWon(2, 1);
  p->m_ownedCars[40] = 1;
  p->m_tuningKits[3][0] = 1;
  p->markTutorialAsSeen(1500);
  game->m_scenes[5].bestTime = 1234;
  game->m_scenes[5].shortcutFlags[2] = 1;

  EXPECT_EQ(p->Reset(), 0);
  EXPECT_EQ(p->GetLanguage(), 3);
  EXPECT_EQ(p->GetMasterVolume(), 40);
  EXPECT_EQ(p->GetSoundVolume(), 41);
  EXPECT_EQ(p->GetMusicVolume(), 42);
  EXPECT_EQ(p->GetEngineVolume(), 43);
  EXPECT_EQ(p->GetIngameCameraView(), 6);
  EXPECT_EQ(p->GetControlCount(), 3);
  for (unsigned char f : p->m_oneTimeFlags) EXPECT_EQ(f, 1);
  EXPECT_EQ(p->m_reservedCounter, 77);
  EXPECT_EQ(p->m_confirmedAspects[12].groups[0][0], 33.0f);
  EXPECT_EQ(p->m_confirmedAspects[12].decal, 4);
  // A negative first hue marks the stored slot as empty again, while the confirmed copy above
  // still holds 33.
  EXPECT_LT(p->m_storedAspects[12].groups[0][0], 0.0f);
  // The career is gone.
  EXPECT_EQ(p->m_money, 0);
  EXPECT_EQ(p->m_eventsWon, 0);
  EXPECT_FALSE(p->IsEventWon(2, 1));
  EXPECT_FALSE(Owns(40));
  EXPECT_EQ(p->m_tuningKits[3][0], 0);
  EXPECT_FALSE(p->wasTutorialSeen(1500));
  EXPECT_EQ(game->m_scenes[5].bestTime, Game::kNoBestTime);
  EXPECT_EQ(game->m_scenes[5].shortcutFlags[2], 0);
}

TEST_F(ProfileTest, ResetRepaintsTheShownGarageCarOfIndexZero) {
  Profile()->Init();
  CarSceneObject shown(0, 0);
  shown.m_modelId = game->m_cars[0].animatedObject;
  game->m_loadedCar = &shown;
  // Hue 5 and decal 9 differ from the defaults 211 and -1, so the checks below fail unless Reset
  // writes both aspects.
  game->m_editedAspect.m_groups[1][0] = 5.0f;
  game->m_raceAspects[0].m_decal = 9;
  Profile()->Reset();
  EXPECT_EQ(game->m_editedAspect.m_groups[1][0], 211.0f);
  EXPECT_EQ(game->m_raceAspects[0].m_decal, -1);
  EXPECT_EQ(shown.m_aspect.m_groups[0][0], 190.0f);
  // The shown car lives on the stack, so the game's pointer to it must go before the function
  // returns.
  game->m_loadedCar = nullptr;
}

TEST_F(ProfileTest, InitAllocatesOnceAndResetsEveryTime) {
  CGameSettings* p = Profile();
  EXPECT_FALSE(p->IsInitialised());
  p->Init();
  // The addresses from the first Init are kept to show that the second one resets the values but
  // does not allocate the tables anew.
  unsigned char* owned = p->m_ownedCars;
  auto* kits = p->m_tuningKits;
  unsigned char* marks = p->m_newCarMarks;
  p->m_money = 99;
  p->Init();
  EXPECT_EQ(p->m_ownedCars, owned);
  EXPECT_EQ(p->m_tuningKits, kits);
  EXPECT_EQ(p->m_newCarMarks, marks);
  EXPECT_EQ(p->m_money, 0);
  p->Release();
  EXPECT_EQ(p->m_ownedCars, nullptr);
  EXPECT_EQ(p->m_tuningKits, nullptr);
  EXPECT_EQ(p->m_newCarMarks, nullptr);
}

// A byte holds two cities of four slots, from the top bit down: the byte is city / 2 and the bit
// is 7 - slot - 4 * (city % 2). City 3, slot 2 gives byte 1 and bit 7 - 2 - 4 = 1; city 59, slot 3
// gives byte 29 and bit 0, the last place for 60 cities.
TEST(CGameSettingsBits, EventWonBitsTwoCitiesAByte) {
  kvtest::FreshProfile();
  CGameSettings* p = Profile();
  struct Case {
    int city, slot, byte, bit;
  } cases[] = {{0, 0, 0, 7}, {0, 3, 0, 4}, {1, 0, 0, 3}, {3, 2, 1, 1}, {59, 3, 29, 0}};
  for (const Case& c : cases) {
    std::memset(p->m_eventWonBits, 0, sizeof p->m_eventWonBits);
    p->SetEventWon(c.city, c.slot);
    for (int b = 0; b < CGameSettings::kEventWonBytes; ++b)
      EXPECT_EQ(p->m_eventWonBits[b], b == c.byte ? 1 << c.bit : 0) << c.city << "," << c.slot;
    EXPECT_TRUE(p->IsEventWon(c.city, c.slot));
  }
  // Outside the 60 cities and four slots: nothing set, nothing won.
  std::memset(p->m_eventWonBits, 0, sizeof p->m_eventWonBits);
  kvtest::LogCapture log;
  p->SetEventWon(60, 0);
  p->SetEventWon(0, 4);
  p->SetEventWon(-1, 0);
  for (unsigned char b : p->m_eventWonBits) EXPECT_EQ(b, 0);
  EXPECT_FALSE(p->IsEventWon(0, -1));
  kvtest::FreshProfile();
}

// The word packs, from bit 0 up: control mode in 2 bits, button variant 1, switches 5, assist
// level 3, top speed 7, handling bits 4 and sensitivity 6. That makes 28, so the top four bits
// stay zero. Inputs wider than their field are cut to it and must not spill into the next one:
// variant 7 comes back as 1, and handling bits 0x1A as 0xA.
TEST(CGameSettingsBits, SaveFlagsPacksTheHandlingAndLoadFlagsInvertsIt) {
  kvtest::FreshProfile();
  CGameSettings* p = Profile();
  p->SetControlMode(2);
  p->m_buttonVariant = 7;
  // The 3 is packed as its low bit, so the five switches give binary 10101, which is 0x15, and the
  // 3 comes back as 1.
  const unsigned char switches[5] = {1, 0, 3, 0, 1};
  std::memcpy(p->m_handlingSwitches, switches, 5);
  p->m_assistLevel = 5;
  p->m_topSpeedPercent = 100;
  p->m_handlingBits = 0x1A;
  // Sensitivity is stored less 50 in six bits: 150 - 50 = 100, and 100 mod 64 = 36. Loading adds
  // the 50 back and gives 86, so just the values from 50 to 113 survive the trip.
  p->m_steeringSensitivity = 150;
  uint32_t w = 0;
  p->SaveFlags(&w);
  EXPECT_EQ(w & 3, 2u);
  EXPECT_EQ((w >> 2) & 1, 1u);
  EXPECT_EQ((w >> 3) & 0x1F, 0x15u);  // A, C and E set
  EXPECT_EQ((w >> 8) & 7, 5u);
  EXPECT_EQ((w >> 11) & 0x7F, 100u);
  EXPECT_EQ((w >> 18) & 0xF, 0xAu);
  EXPECT_EQ((w >> 22) & 0x3F, 36u);  // 150 - 50 keeps six bits
  EXPECT_EQ(w >> 28, 0u);

  kvtest::FreshProfile();
  p->LoadFlags(w);
  EXPECT_EQ(p->GetControlMode(), 2);
  EXPECT_EQ(p->m_buttonVariant, 1);
  const unsigned char back[5] = {1, 0, 1, 0, 1};
  EXPECT_EQ(std::memcmp(p->m_handlingSwitches, back, 5), 0);
  EXPECT_EQ(p->m_assistLevel, 5);
  EXPECT_EQ(p->m_topSpeedPercent, 100);
  EXPECT_EQ(p->m_handlingBits, 0xA);
  EXPECT_EQ(p->m_steeringSensitivity, 86);
  uint32_t again = 0;
  p->SaveFlags(&again);
  EXPECT_EQ(again, w);
  kvtest::FreshProfile();
}

TEST(CGameSettingsBits, PerformanceSettingsLeaveSwitchEAndTheButtons) {
  kvtest::FreshProfile();
  CGameSettings* p = Profile();
  // The fifth switch, E, and the button variant must come through the call as they are; the other
  // fields checked are forced to fixed values.
  std::memset(p->m_handlingSwitches, 1, 5);
  p->m_buttonVariant = 0;
  p->m_handlingBits = 9;
  p->ApplyPerformanceSettings();
  const unsigned char expected[5] = {0, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(p->m_handlingSwitches, expected, 5), 0);
  EXPECT_EQ(p->m_buttonVariant, 0);
  EXPECT_EQ(p->m_topSpeedPercent, 100);
  EXPECT_EQ(p->m_handlingBits, 0);
  EXPECT_EQ(p->m_assistLevel, 3);
  kvtest::FreshProfile();
}

TEST(CGameSettingsBits, TutorialListRefusesTheThirtiethId) {
  kvtest::FreshProfile();
  CGameSettings* p = Profile();
  kvtest::LogCapture log;
  // Fills the list with the 29 ids 3000 to 3028. The next id must be refused with a log line and
  // must not run over into the field that follows.
  for (int i = 0; i < CGameSettings::kTutorialCapacity; ++i) EXPECT_TRUE(p->markTutorialAsSeen(3000 + i));
  EXPECT_FALSE(p->markTutorialAsSeen(4000));
  EXPECT_EQ(p->m_tutorialCount, 29);
  EXPECT_EQ(p->m_reservedCounter, -1);  // the field after the list is untouched
  EXPECT_TRUE(p->wasTutorialSeen(3028));
  EXPECT_FALSE(p->wasTutorialSeen(4000));
  EXPECT_EQ(log.Count("Profile", "tutorial 4000"), 1);
  kvtest::FreshProfile();
}

TEST_F(ProfileTest, AspectSlotsKeyedByAnimatedObject) {
  Profile()->Init();
  CCarAspect a;
  a.m_groups[0][0] = 120.0f;
  a.m_groups[3][2] = 0.5f;
  a.m_decal = 7;
  // With false just the stored slot is written; the confirmed one stays as it was until the save
  // with true.
  a.SaveTo(15, false);
  EXPECT_EQ(Profile()->m_storedAspects[15].groups[3][2], 0.5f);
  EXPECT_EQ(Profile()->m_confirmedAspects[15].decal, 0);
  a.SaveTo(15, true);
  EXPECT_EQ(Profile()->m_confirmedAspects[15].decal, 7);

  CCarAspect b;
  // Set apart from the constructor's 0x2F, to show that LoadFrom brings the groups and the decal
  // but leaves m_pending alone.
  b.m_pending = 0;
  EXPECT_EQ(b.LoadFrom(15), 1);
  EXPECT_EQ(b.m_groups[0][0], 120.0f);
  EXPECT_EQ(b.m_decal, 7);
  EXPECT_EQ(b.m_pending, 0);

  // A negative group-0 hue is an empty slot: 0, nothing changed.
  Profile()->m_storedAspects[15].groups[0][0] = -0.5f;
  CCarAspect c;
  EXPECT_EQ(c.LoadFrom(15), 0);
  EXPECT_EQ(c.m_groups[0][0], 190.0f);
  EXPECT_EQ(c.m_decal, -1);

  // Slots outside 0-79 are refused both ways.
  kvtest::LogCapture log;
  a.SaveTo(80, true);
  a.SaveTo(-1, false);
  EXPECT_EQ(c.LoadFrom(80), 0);
  EXPECT_EQ(log.Count("Profile", "slot"), 3);
}

TEST(CCarAspectTest, DefaultsAndPatternCopies) {
  CCarAspect a;
  EXPECT_EQ(a.m_groups[2][1], -1.0f);
  EXPECT_EQ(a.m_groups[1][0], 211.0f);
  EXPECT_EQ(a.m_pending, 0x2F);
  const float colours[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  a.m_decal = 5;
  a.m_pending = 3;
  // Twelve floats fill the four groups of three in order, so the twelfth lands in [3][2]. A
  // pattern holds no decal: the 5 falls back to -1, while m_pending stays 3.
  a.LoadFrom(colours);
  EXPECT_EQ(a.m_groups[3][2], 12.0f);
  EXPECT_EQ(a.m_decal, -1);
  EXPECT_EQ(a.m_pending, 3);
}

TEST(CCarAspectTest, StreamFormIsFortyNineLittleEndianBytes) {
  CCarAspect a;
  a.m_groups[0][0] = 1.0f;  // 00 00 80 3F
  a.m_decal = -1;
  uint8_t buf[50];
  std::memset(buf, 0xAB, sizeof buf);
  // Twelve floats of 4 bytes take bytes 0 to 47 and the decal takes byte 48, where -1 is 0xFF.
  // Byte 49 is a guard that must keep its 0xAB.
  a.SaveToStream(buf);
  EXPECT_EQ(buf[0], 0x00);
  EXPECT_EQ(buf[2], 0x80);
  EXPECT_EQ(buf[3], 0x3F);
  EXPECT_EQ(buf[48], 0xFF);
  EXPECT_EQ(buf[49], 0xAB);
  CCarAspect b;
  b.Reset();
  b.m_groups[0][0] = 0.0f;
  b.LoadFromStream(buf);
  EXPECT_EQ(std::memcmp(a.m_groups, b.m_groups, sizeof a.m_groups), 0);
  EXPECT_EQ(b.m_decal, -1);
}

TEST(CCarAspectTest, RandomizeKeepsClearOfMagentaAndRecentHues) {
  setRand(12345);
  const int saved[8] = {CCarAspect::m_lastColors[0], CCarAspect::m_lastColors[1], CCarAspect::m_lastColors[2],
                        CCarAspect::m_lastColors[3], CCarAspect::m_lastColors[4], CCarAspect::m_lastColors[5],
                        CCarAspect::m_lastColors[6], CCarAspect::m_lastColors[7]};
  const int savedCP = CCarAspect::m_lastCP;
  // -50 lies more than 20 from a hue of 0 or above, so the seeded entries rule nothing out until
  // drawn hues replace them.
  for (int i = 0; i < 8; ++i) CCarAspect::m_lastColors[i] = -50;
  CCarAspect::m_lastCP = 0;
  for (int round = 0; round < 200; ++round) {
    int before[8];
    std::memcpy(before, CCarAspect::m_lastColors, sizeof before);
    // This ring entry is the one the draw overwrites, so its old hue is exempt from the distance
    // check below.
    const int slot = CCarAspect::m_lastCP;
    CCarAspect a;
    a.Randomize(10);
    const float hue = a.m_groups[0][0];
    EXPECT_FALSE(hue > 280.0f && hue < 320.0f) << hue;
    EXPECT_GE(hue, 0.0f);
    EXPECT_LT(hue, 360.0f);
    for (int i = 0; i < 8; ++i) {
      if (i != slot) {
        // The distance is a plain difference, not one around the colour circle: hues 355 and 5
        // count as 350 apart.
        EXPECT_GT(std::fabs(hue - before[i]), 20.0f) << "round " << round << " hue " << hue;
      }
    }
    EXPECT_EQ(CCarAspect::m_lastColors[slot], static_cast<int>(hue));
    EXPECT_EQ(CCarAspect::m_lastCP, (slot + 1) % 8);
    EXPECT_EQ(a.m_groups[0][1], 0.0f);
    EXPECT_EQ(a.m_groups[0][2], 1.0f);
    for (int g = 1; g < 4; ++g) {
      EXPECT_GE(a.m_groups[g][0], 0.0f);
      EXPECT_LE(a.m_groups[g][0], 360.0f);
      EXPECT_EQ(a.m_groups[g][1], 0.0f);
      EXPECT_EQ(a.m_groups[g][2], 0.0f);
    }
    EXPECT_GE(a.m_decal, -1);
    EXPECT_LE(a.m_decal, 10);
  }
  std::memcpy(CCarAspect::m_lastColors, saved, sizeof saved);
  CCarAspect::m_lastCP = savedCP;
}
