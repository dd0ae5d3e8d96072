/*
 * Checks the profile's bytes from two sides: Described() sets up a career for the file builder in
 * content, ApplyDescribed() sets the same career on the engine's objects, and the resulting bytes
 * or loaded values are compared. Most tests start with NewCareer(), because full loads and saves
 * are refused until the profile has been initialised. Spoiled descriptions and byte vectors
 * written straight to the profile's path drive the refusals, with LogCapture counting the
 * messages. Failures and byte counts come from function tables handed to SaveFile::SetOps, which
 * have to be taken out again with nullptr before the test ends.
 */
#include <fstream>
// "data.sav" through Game: the golden file, round trips, validation, refusals and atomic saves.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "BaseSoundManager_Android.h"
#include "GameStates/gxGameState.h"
#include "IO/SaveFile.h"
#include "ProfileFixture.h"
#include "Scene/CarSceneObject.h"
#include "app.h"

namespace {

using content::ProfileDescription;
using kvtest::Profile;
using kvtest::ProfileTest;
using kvtest::ReadBytes;

// ------------------------------------------------------------------ a career in progress

// Every field away from its default (kept inside the ranges and clear of what the load's
// unlock passes would change).
ProfileDescription Described() {
  ProfileDescription d;
  d.language = 4;
  d.masterVolume = 80;
  d.effectsVolume = 70;
  d.musicVolume = 60;
  d.engineVolume = 40;
  d.controlMode = 3;
  d.buttonVariant = 0;
  d.handlingSwitches = {1, 0, 1, 0, 1};
  d.reservedBytes = {9, 8, 7, 6};
  d.assistLevel = 6;
  d.steeringSensitivity = 130;
  d.speedUnit = 0;
  d.altButtons = 1;
  d.oneTimeFlags = {1, 1, 1, 1, 1};
  d.trackFlags = {1, 0, 0, 1, 0, 0, 0, 1};
  d.cameraView = 4;
  d.showRankBadges = 0;
  d.visualBlock = {3, 1, 2, 3};
  d.ownedCars[3] = d.ownedCars[11] = d.ownedCars[20] = 1;
  d.reservedWordC = 0x01020304;
  d.totalPoints = 1500;
  d.money = 123456;
  d.eventsWon = 1;
  d.SetEventWon(1, 2);
  d.lastGarageCar = 4;
  d.reservedWordA = 17;
  d.reservedWordB = -5;
  d.selectedGirl = 3;
  d.highestCompletionLevel = 2;
  // The formulas give neighbouring events different values, so an index shifted by one shows up:
  // event 9 scores 893 with rank 1, event 10 scores 993 with rank 255. The reserved bytes run from
  // 200 to 247 and still fit one byte.
  for (int e = 0; e < 48; ++e) {
    d.bestScore[e] = 100 * e - 7;
    d.bestRank[e] = e % 5 == 0 ? 255 : e % 8;
    d.wins[e] = e % 3;
    d.reservedEventBytes[e] = static_cast<uint8_t>(200 + e);
  }
  // A car's row holds two bytes per kit, the owned mark at 2 * kit and the equipped mark at 2 *
  // kit + 1. Kit 4 is therefore bytes 8 and 9, and [11][0] is the owned mark of kit 0 of car 11.
  d.tuningKits[3][8] = d.tuningKits[3][9] = 1;  // kit 4 owned and equipped
  d.tuningKits[11][0] = 1;
  d.storedAspects[10].groups[0][0] = 45.5f;
  d.storedAspects[10].groups[1][2] = -0.25f;
  d.storedAspects[10].groups[3][1] = 2.0f;
  d.storedAspects[10].decal = 12;
  d.storedAspects[79].groups[0][0] = 359.0f;
  d.storedAspects[79].decal = 49;
  d.confirmedAspects[10] = d.storedAspects[10];
  d.confirmedAspects[3].groups[2][2] = 0.75f;
  // A pair is indexed as 4 * first + second: (1, 2) is 6, (2, 0) is 8, and 13 is (3, 1). The pair
  // (1, 2) is also the event marked as won above.
  d.cityEventLocks[6] = 0;  // (1, 2): tree B's event, already open
  d.cityEventLocks[8] = 0;  // (2, 0): tree A's level 0
  d.cityEventLocks[13] = 0;
  d.newCarMarks[11] = 2;
  d.newCarMarks[20] = 1;
  d.gameWords = {7, -9};
  d.achievements[0] = {0, 3};
  d.achievements[5] = {6, 150};
  d.achievements[15] = {4, -2};
  d.tutorialCount = 3;
  d.tutorials[0] = 1500;
  d.tutorials[1] = 1501;
  d.tutorials[2] = 1600;
  // Lies beyond the three counted entries, so the part of the list that the count does not cover
  // has a value too.
  d.tutorials[28] = 99;
  d.minimapStyle = 2;
  d.reservedCounter = 42;
  return d;
}

// The same career set field by field on the engine's side.
void ApplyDescribed(Game* game) {
  CGameSettings* p = Profile();
  p->SetLanguage(4);
  p->SetMasterVolume(80);
  p->SetSoundVolume(70);
  p->SetMusicVolume(60);
  p->SetEngineVolume(40);
  p->SetControlMode(3);
  p->m_buttonVariant = 0;
  const unsigned char switches[5] = {1, 0, 1, 0, 1};
  std::memcpy(p->m_handlingSwitches, switches, 5);
  const unsigned char reserved[4] = {9, 8, 7, 6};
  std::memcpy(p->m_reservedBytes, reserved, 4);
  p->m_assistLevel = 6;
  p->m_steeringSensitivity = 130;
  p->SetUserMetrics(0);
  p->m_altButtons = 1;
  std::memset(p->m_oneTimeFlags, 1, 5);
  const unsigned char track[8] = {1, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(p->m_trackFlags, track, 8);
  p->SetIngameCameraView(4);
  p->m_showRankBadges = 0;
  // The description keeps these four bytes together as {3, 1, 2, 3}; in the engine the first is
  // m_visualOption and the other three are m_visualBlock.
  game->m_visualOption = 3;
  const unsigned char block[3] = {1, 2, 3};
  std::memcpy(game->m_visualBlock, block, 3);
  std::memset(p->m_ownedCars, 0, 100);
  p->m_ownedCars[3] = p->m_ownedCars[11] = p->m_ownedCars[20] = 1;
  p->m_reservedWordC = 0x01020304;
  p->m_totalPoints = 1500;
  p->m_money = 123456;
  p->m_eventsWon = 1;
  p->SetEventWon(1, 2);
  p->m_lastGarageCar = 4;
  p->m_reservedWordA = 17;
  p->m_reservedWordB = -5;
  p->m_selectedGirl = 3;
  p->m_highestCompletionLevel = 2;
  for (int e = 0; e < 48; ++e) {
    p->m_bestScore[e] = 100 * e - 7;
    p->m_bestRank[e] = e % 5 == 0 ? 255 : e % 8;
    p->m_wins[e] = e % 3;
    p->m_reservedEventBytes[e] = static_cast<unsigned char>(200 + e);
  }
  p->m_tuningKits[3][8] = p->m_tuningKits[3][9] = 1;
  p->m_tuningKits[11][0] = 1;
  CCarAspect a;
  // The twelve floats are the four groups of three laid end to end: index 5 is groups[1][2] and
  // index 10 is groups[3][1], as in Described().
  const float groups[12] = {45.5f, 0, 0, 0, 0, -0.25f, 0, 0, 0, 0, 2.0f, 0};
  a.LoadFrom(groups);
  a.m_decal = 12;
  // With true the aspect also becomes the confirmed one of slot 10, matching the copy made in
  // Described(). Slot 79 is saved with false and stays unconfirmed.
  a.SaveTo(10, true);
  CCarAspect last;
  const float lastGroups[12] = {359.0f};
  last.LoadFrom(lastGroups);
  last.m_decal = 49;
  last.SaveTo(79, false);
  p->m_confirmedAspects[3].groups[2][2] = 0.75f;
  game->m_cityEventLocks[6] = game->m_cityEventLocks[8] = game->m_cityEventLocks[13] = 0;
  p->m_newCarMarks[11] = 2;
  p->m_newCarMarks[20] = 1;
  game->m_profileWords[0] = 7;
  game->m_profileWords[1] = -9;
  Game::m_achievements[0].flags = 0;
  Game::m_achievements[0].current = 3;
  Game::m_achievements[5].flags = 6;
  Game::m_achievements[5].current = 150;
  Game::m_achievements[15].flags = 4;
  Game::m_achievements[15].current = -2;
  p->markTutorialAsSeen(1500);
  p->markTutorialAsSeen(1501);
  p->markTutorialAsSeen(1600);
  p->m_tutorialsSeen[28] = 99;
  p->SetMinimapStyle(2);
  p->m_reservedCounter = 42;
}

// Serialises the profile without touching the disk, giving a snapshot that shows whether a refused
// load changed anything. It uses EXPECT because a fatal ASSERT cannot be used in a function that
// returns a value.
std::vector<uint8_t> InMemorySave() {
  SaveWriter w;
  EXPECT_GT(Profile()->Save(&w), 0);
  return w.Data();
}

// Returns npos for equal vectors. If one is only the start of the other, the result is the shorter
// length: {1, 2} against {1, 2, 3} gives 2.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return i;
  return a.size() == b.size() ? std::string::npos : std::min(a.size(), b.size());
}

class ProfileFile : public ProfileTest {
 protected:
  void WriteProfile(const ProfileDescription& d) { ASSERT_TRUE(content::WriteFile(ProfilePath(), content::WriteProfile(d))); }
  void WriteProfileBytes(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(content::WriteFile(ProfilePath(), bytes)); }
};

}  // namespace

TEST_F(ProfileFile, SaveEqualsTheBuildersFileByteForByte) {
  NewCareer();
  ApplyDescribed(game);
  const std::vector<uint8_t> saved = Saved();
  const std::vector<uint8_t> golden = content::WriteProfile(Described());
  ASSERT_EQ(golden.size(), 14819u);
  ASSERT_EQ(saved.size(), golden.size());
  EXPECT_EQ(FirstDifference(saved, golden), std::string::npos) << "first difference at offset " << FirstDifference(saved, golden);
  // The girl is one byte at 226, the magic leads.
  EXPECT_EQ(saved[226], 3);
  EXPECT_EQ(saved[0], 0x59);
  EXPECT_EQ(saved[3], 0x77);
}

TEST_F(ProfileFile, RoundTripReturnsEveryStoredField) {
  NewCareer();
  ApplyDescribed(game);
  // The girl goes out as a single byte, so -1 is stored as 255 and read back as that. Saving again
  // writes the same 255, which is why the final comparison needs no correction for it.
  Profile()->m_selectedGirl = -1;
  Profile()->m_oneTimeFlags[2] = 0;
  Game::m_achievements[5].blink = 30;
  const std::vector<uint8_t> before = Saved();

  // Another career in memory, then the file back.
  Profile()->Reset();
  Profile()->m_money = 1;
  ASSERT_EQ(game->LoadData(false, false), 0);
  CGameSettings* p = Profile();
  EXPECT_EQ(p->m_selectedGirl, 255);  // none comes back as 255
  for (unsigned char f : p->m_oneTimeFlags) EXPECT_EQ(f, 1);
  EXPECT_EQ(p->m_completionLevel, 1);  // from the 1500 points
  EXPECT_EQ(Game::m_achievements[5].target, 200);
  EXPECT_EQ(Game::m_achievements[5].blink, 0);
  EXPECT_EQ(Game::m_achievements[5].current, 150);
  EXPECT_EQ(game->m_currentCar, 4);
  EXPECT_EQ(p->m_confirmedAspects[3].groups[2][2], 0.75f);

  std::vector<uint8_t> expected = before;
  // The five one-time flags start at offset 46. A load sets them all to 1, so the byte of the flag
  // cleared above is the only one that may differ from the first save.
  expected[46 + 2] = 1;  // the one-time flag the load set
  const std::vector<uint8_t> after = Saved();
  EXPECT_EQ(FirstDifference(after, expected), std::string::npos) << "first difference at offset " << FirstDifference(after, expected);
}

TEST_F(ProfileFile, EachFieldOutOfRangeLoadsItsDefault) {
  NewCareer();
  // One row of the table: spoil() damages a single value of the described career and atDefault()
  // tells whether the load replaced it. The field text is also searched for in the log, so it has
  // to match the wording the loader uses.
  struct Case {
    const char* field;
    std::function<void(ProfileDescription&)> spoil;
    std::function<bool()> atDefault;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  CGameSettings* p = Profile();
  // An aspect slot is refused as a whole: one bad float in a later group, or a bad decal, still
  // resets the first angle and the decal to -1.
  auto emptySlot = [p](int s) { return p->m_storedAspects[s].groups[0][0] == -1.0f && p->m_storedAspects[s].decal == -1; };
  // Many rows sit just outside a limit, such as 49 and 151 for the steering. The master volume
  // uses -2 because -1 is a legal value there, while for the music volume -1 is already out of
  // range. The aspect rows cover NaN, the infinities and 3.0e9, which is finite but still refused.
  // Achievement flags of 0x7E come back as 6, without the bits 8 to 64.
  const Case cases[] = {
      {"language", [](auto& d) { d.language = 8; }, [p] { return p->GetLanguage() == -1; }},
      {"language", [](auto& d) { d.language = -2; }, [p] { return p->GetLanguage() == -1; }},
      {"master volume", [](auto& d) { d.masterVolume = -2; }, [p] { return p->GetMasterVolume() == 100; }},
      {"sound-effects volume", [](auto& d) { d.effectsVolume = 101; }, [p] { return p->GetSoundVolume() == 100; }},
      {"music volume", [](auto& d) { d.musicVolume = -1; }, [p] { return p->GetMusicVolume() == 100; }},
      {"engine volume", [](auto& d) { d.engineVolume = 1000; }, [p] { return p->GetEngineVolume() == 50; }},
      {"control mode", [](auto& d) { d.controlMode = 4; }, [p] { return p->GetControlMode() == 1; }},
      {"assist level", [](auto& d) { d.assistLevel = 8; }, [p] { return p->m_assistLevel == 3; }},
      {"steering sensitivity", [](auto& d) { d.steeringSensitivity = 49; }, [p] { return p->m_steeringSensitivity == 100; }},
      {"steering sensitivity", [](auto& d) { d.steeringSensitivity = 151; }, [p] { return p->m_steeringSensitivity == 100; }},
      {"speed unit", [](auto& d) { d.speedUnit = 2; }, [p] { return p->GetUserMetrics() == 1; }},
      {"camera view", [](auto& d) { d.cameraView = 3; }, [p] { return p->GetIngameCameraView() == 5; }},
      {"camera view", [](auto& d) { d.cameraView = 7; }, [p] { return p->GetIngameCameraView() == 5; }},
      {"minimap style", [](auto& d) { d.minimapStyle = 3; }, [p] { return p->GetMinimapStyle() == 1; }},
      {"minimap style", [](auto& d) { d.minimapStyle = -1; }, [p] { return p->GetMinimapStyle() == 1; }},
      {"total points", [](auto& d) { d.totalPoints = -1; }, [p] { return p->m_totalPoints == 0; }},
      {"money", [](auto& d) { d.money = 210000001; }, [p] { return p->m_money == 0; }},
      {"events won", [](auto& d) { d.eventsWon = 49; }, [p] { return p->m_eventsWon == 0; }},
      {"highest completion level", [](auto& d) { d.highestCompletionLevel = -2; }, [p] { return p->m_highestCompletionLevel == 0; }},
      {"highest completion level", [](auto& d) { d.highestCompletionLevel = 49; }, [p] { return p->m_highestCompletionLevel == 0; }},
      {"last garage car", [](auto& d) { d.lastGarageCar = 6; }, [p] { return p->m_lastGarageCar == 0; }},
      {"last garage car", [](auto& d) { d.lastGarageCar = -1; }, [p] { return p->m_lastGarageCar == 0; }},
      {"owned car", [](auto& d) { d.ownedCars[50] = 2; }, [p] { return p->m_ownedCars[50] == 0; }},
      {"owned kit", [](auto& d) { d.tuningKits[3][2] = 5; }, [p] { return p->m_tuningKits[3][2] == 0; }},
      {"equipped kit", [](auto& d) { d.tuningKits[3][9] = 255; }, [p] { return p->m_tuningKits[3][9] == 0; }},
      {"new-car mark", [](auto& d) { d.newCarMarks[7] = 3; }, [p] { return p->m_newCarMarks[7] == 0; }},
      {"stored aspect", [nan](auto& d) { d.storedAspects[10].groups[2][1] = nan; }, [emptySlot] { return emptySlot(10); }},
      {"stored aspect", [inf](auto& d) { d.storedAspects[10].groups[0][0] = inf; }, [emptySlot] { return emptySlot(10); }},
      {"stored aspect", [](auto& d) { d.storedAspects[10].groups[1][0] = 3.0e9f; }, [emptySlot] { return emptySlot(10); }},
      {"stored aspect", [](auto& d) { d.storedAspects[79].decal = 50; }, [emptySlot] { return emptySlot(79); }},
      {"stored aspect", [](auto& d) { d.storedAspects[79].decal = -2; }, [emptySlot] { return emptySlot(79); }},
      {"confirmed aspect", [inf](auto& d) { d.confirmedAspects[3].groups[3][2] = -inf; },
       [p] { return p->m_confirmedAspects[3].groups[0][0] == -1.0f && p->m_confirmedAspects[3].decal == -1; }},
      {"achievement 5", [](auto& d) { d.achievements[5] = {0x7E, 150}; }, [] { return Game::m_achievements[5].flags == 6; }},
      {"tutorials count", [](auto& d) { d.tutorialCount = 30; }, [p] { return p->m_tutorialCount == 0; }},
      {"tutorials count", [](auto& d) { d.tutorialCount = -1; }, [p] { return p->m_tutorialCount == 0; }},
  };
  for (const Case& c : cases) {
    // Each round starts from a new description and a new log capture, so neither an earlier fault
    // nor its message can count here.
    ProfileDescription d = Described();
    c.spoil(d);
    WriteProfile(d);
    kvtest::LogCapture log;
    ASSERT_EQ(game->LoadData(false, false), 0) << c.field;
    EXPECT_TRUE(c.atDefault()) << c.field;
    EXPECT_EQ(log.Count("Profile", std::string("data.sav: ") + c.field), 1) << c.field;
    // Only that field moved: the rest is the described career.
    EXPECT_EQ(p->m_reservedCounter, 42) << c.field;
    EXPECT_EQ(p->m_money == 123456, std::string(c.field) != "money") << c.field;
  }
}

TEST_F(ProfileFile, BadFilesAreRefusedWithTheProfileUntouched) {
  NewCareer();
  ApplyDescribed(game);
  const std::vector<uint8_t> memory = InMemorySave();
  std::vector<uint8_t> good = content::WriteProfile(Described());
  // The low byte of 123456 is 0x40, so this turns the amount into 123409, a value within the range
  // that only a load could bring into memory.
  good[176] = 0x11;  // money differs, so a load would show
  std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
  std::vector<uint8_t> longFile = good;
  longFile.push_back(0);
  std::vector<uint8_t> wrongMagic = good;
  wrongMagic[1] = 0x01;
  const struct {
    const char* what;
    const std::vector<uint8_t>* bytes;
    const char* logged;
  } cases[] = {{"short", &shortFile, "14818 bytes"},
               {"long", &longFile, "14820 bytes"},
               {"magic", &wrongMagic, "magic"},
               {"empty", nullptr, "0 bytes"},
               {"missing", nullptr, nullptr}};
  for (const auto& c : cases) {
    // Without this the missing case would find the empty file left by the case before it.
    std::remove(ProfilePath().c_str());
    if (c.bytes) WriteProfileBytes(*c.bytes);
    if (std::string(c.what) == "empty") WriteProfileBytes({});
    // The start-up reads the file twice (its language, then the whole): a refusal is said once.
    kvtest::LogCapture log;
    for (bool languageOnly : {true, false}) {
      EXPECT_EQ(game->LoadData(false, languageOnly), -1) << c.what;
      EXPECT_EQ(InMemorySave(), memory) << c.what;
    }
    if (c.logged) {
      EXPECT_EQ(log.Count("Profile", c.logged), 1) << c.what;
      EXPECT_EQ(log.Count("Profile", "refused"), 1) << c.what;
    }
  }
}

namespace {
// Counts the bytes the file layer reads.
size_t g_bytesRead = 0;
size_t CountingRead(void* dest, size_t size, size_t count, FILE* file) {
  // The call returns a count of items, as fread does, so it is multiplied by the item size to get
  // bytes. A short read counts only what arrived.
  const size_t got = SaveFile::LibraryOps().read(dest, size, count, file);
  g_bytesRead += got * size;
  return got;
}
}  // namespace

TEST_F(ProfileFile, LanguageOnlyLoadReadsEightBytesAndTheResults) {
  ProfileDescription d = Described();
  d.language = 5;
  d.money = 777;
  WriteProfile(d);
  std::vector<content::SceneResult> resultsA(1), resultsB(1);
  resultsA[0].numberInPackage = 2;
  resultsA[0].bestTime = 61000;
  resultsB[0].numberInPackage = 1;
  resultsB[0].bestScore = 900;
  ASSERT_TRUE(content::WriteFile(ResultsPath(kPackageA), content::WriteResults(resultsA)));
  ASSERT_TRUE(content::WriteFile(ResultsPath(kPackageB), content::WriteResults(resultsB)));

  SaveFileOps counting = SaveFile::LibraryOps();
  counting.read = CountingRead;
  g_bytesRead = 0;
  SaveFile::SetOps(&counting);
  // Each of the two results files has one scene and takes 4 + 22 = 26 bytes. With the 8 bytes read
  // from the profile the total is 60, far from the 14819 of a whole file.
  const size_t resultsBytes = 2 * (4 + 22);
  EXPECT_EQ(game->LoadData(false, true), 0);
  SaveFile::SetOps(nullptr);
  EXPECT_EQ(g_bytesRead, 8 + resultsBytes);
  EXPECT_EQ(Profile()->GetLanguage(), 5);
  EXPECT_EQ(Profile()->m_money, 0);  // nothing past the language
  // Scene 2 of package A lands at index 1. Scene 1 of package B is at index 4, behind the scenes
  // of package A.
  EXPECT_EQ(game->m_scenes[1].bestTime, 61000);
  EXPECT_EQ(game->m_scenes[4].bestScore, 900);
  EXPECT_EQ(game->m_profileLoaded, 1);
}

TEST_F(ProfileFile, SavesWaitForInitAndForTheFirstLoad) {
  // No load yet: nothing is written, and that is no failure.
  EXPECT_EQ(game->SaveData(true), 0);
  EXPECT_FALSE(std::ifstream(ProfilePath()).good());
  // The start-up language load found nothing; the arrays do not exist yet.
  EXPECT_EQ(game->LoadData(true, true), -1);
  EXPECT_EQ(game->m_profileLoaded, 1);
  kvtest::LogCapture log;
  EXPECT_EQ(game->SaveData(false), -1);
  EXPECT_FALSE(std::ifstream(ProfilePath()).good());
  // A full load before Init is refused as well.
  WriteProfile(Described());
  EXPECT_EQ(game->LoadData(false, false), -1);
  EXPECT_EQ(log.Count("Profile", "refused"), 2);
  Profile()->Init();
  EXPECT_EQ(game->SaveData(true), 0);
  EXPECT_EQ(ReadBytes(ProfilePath()).size(), 14819u);
}

TEST_F(ProfileFile, KitAssertionsNameLoadAndSave) {
  NewCareer();
  ProfileDescription d = Described();
  // Car 50 is not among the owned cars 3, 11 and 20. On car 3, byte 3 is the equipped mark of kit
  // 1, whose owned mark at byte 2 is 0. Both faults are asserted on load and again on save, and
  // neither stops the operation.
  d.tuningKits[50][0] = 1;  // a kit of a car not owned
  d.tuningKits[3][3] = 1;   // equipped, not owned
  WriteProfile(d);
  kvtest::LogCapture log;
  ASSERT_EQ(game->LoadData(false, false), 0);
  EXPECT_EQ(log.Count("ASSERT", "src/CGameSettings: Load"), 2);
  Saved();
  EXPECT_EQ(log.Count("ASSERT", "src/CGameSettings: Save"), 2);
  EXPECT_EQ(Profile()->m_tuningKits[50][0], 1);  // kept, as the file had it
}

TEST_F(ProfileFile, ResetDataLeavesAFileTheNextLoadRefuses) {
  NewCareer();
  ApplyDescribed(game);
  EXPECT_EQ(game->ResetData(), 0);
  // Four zero bytes have neither the full length nor the right magic, so the next load returns -1.
  EXPECT_EQ(ReadBytes(ProfilePath()), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Profile()->m_money, 0);
  kvtest::LogCapture log;
  EXPECT_EQ(game->LoadData(false, false), -1);
}

// ------------------------------------------------------------------ atomic saves

namespace {
// Fails the n-th writing call (open, each write, flush, sync, close, rename) of a save.
int g_failAt = 0;
int g_calls = 0;
// Shared by all the replacements below, so the position counts across the different functions.
// With g_failAt = 3 the open and the first write pass and the second write fails.
bool Hit() { return ++g_calls == g_failAt; }
FILE* FailOpen(const char* path, const char* mode) {
  // Only opens for writing count. For other modes the && stops before Hit(), so reading leaves the
  // counter alone.
  if (mode[0] == 'w' && Hit()) return nullptr;
  return SaveFile::LibraryOps().open(path, mode);
}
size_t FailWrite(const void* src, size_t size, size_t count, FILE* file) {
  if (Hit()) return count / 2;  // a short write, as on a full disk
  return SaveFile::LibraryOps().write(src, size, count, file);
}
int FailFlush(FILE* file) { return Hit() ? EOF : SaveFile::LibraryOps().flush(file); }
int FailSync(FILE* file) { return Hit() ? -1 : SaveFile::LibraryOps().sync(file); }
int FailClose(FILE* file) {
  // The file is really closed even when a failure is reported, so a simulated error does not leave
  // the handle open.
  const int r = SaveFile::LibraryOps().close(file);
  return Hit() ? EOF : r;
}
int FailRename(const char* from, const char* to) { return Hit() ? -1 : SaveFile::LibraryOps().rename(from, to); }

SaveFileOps FailingOps() {
  SaveFileOps ops = SaveFile::LibraryOps();
  ops.open = FailOpen;
  ops.write = FailWrite;
  ops.flush = FailFlush;
  ops.sync = FailSync;
  ops.close = FailClose;
  ops.rename = FailRename;
  return ops;
}
}  // namespace

TEST_F(ProfileFile, AFailureAtAnyWriteKeepsThePreviousFile) {
  NewCareer();
  ApplyDescribed(game);
  const std::vector<uint8_t> previous = Saved();
  Profile()->m_money = 99;

  const SaveFileOps failing = FailingOps();
  SaveFile::SetOps(&failing);
  int points = 0;
  // The loop has no fixed end: it moves the failure one call further each time, until a save
  // finishes in fewer calls than g_failAt. That last save is the one that stores the 99.
  for (g_failAt = 1;; ++g_failAt) {
    g_calls = 0;
    kvtest::LogCapture log;
    const int result = game->SaveData(true);
    if (g_calls < g_failAt) {
      EXPECT_EQ(result, 0);  // every call passed: the save went through
      break;
    }
    ++points;
    EXPECT_EQ(result, -1) << "failure at call " << g_failAt;
    EXPECT_EQ(ReadBytes(ProfilePath()), previous) << "failure at call " << g_failAt;
    EXPECT_FALSE(std::ifstream(ProfilePath() + ".tmp").good()) << "failure at call " << g_failAt;
    EXPECT_EQ(log.Count("SaveFile", "the old file is kept"), 1);
  }
  SaveFile::SetOps(nullptr);
  // Open, four writes of up to 4 KiB, flush, sync, close, rename.
  EXPECT_EQ(points, 9);
  EXPECT_EQ(ReadBytes(ProfilePath())[176], 99);

  // The results files go the same way.
  const std::vector<uint8_t> results = (game->SavePackage(0), ReadBytes(ResultsPath(kPackageA)));
  game->m_scenes[0].bestScore = 5;
  SaveFile::SetOps(&failing);
  g_calls = 0;
  g_failAt = 2;
  EXPECT_EQ(game->SavePackage(0), -1);
  g_calls = 0;
  g_failAt = 10;                         // the open of the first results file
  EXPECT_EQ(game->SaveData(false), -1);  // the profile is written, the packages are not
  SaveFile::SetOps(nullptr);
  EXPECT_EQ(ReadBytes(ResultsPath(kPackageA)), results);
}

TEST_F(ProfileFile, ALeftOverTemporaryFileIsIgnoredAndReplaced) {
  NewCareer();
  ApplyDescribed(game);
  Saved();
  ASSERT_TRUE(content::WriteFile(ProfilePath() + ".tmp", std::vector<uint8_t>(300, 0xEE)));
  Profile()->m_money = 0;
  ASSERT_EQ(game->LoadData(false, false), 0);
  EXPECT_EQ(Profile()->m_money, 123456);
  Profile()->m_money = 8;
  EXPECT_EQ(game->SaveData(true), 0);
  EXPECT_FALSE(std::ifstream(ProfilePath() + ".tmp").good());
  EXPECT_EQ(ReadBytes(ProfilePath()).size(), 14819u);
}

TEST_F(ProfileFile, KilledSavesAlwaysLeaveALoadableProfile) {
  NewCareer();
  ApplyDescribed(game);
  Profile()->m_money = 1000;
  ASSERT_EQ(game->SaveData(true), 0);
  std::mt19937 random(20);
  int kills = 0;
  kvtest::LogCapture log;
  for (int round = 0; round < 1000; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves the two careers in turn until killed.
      close(ready[0]);
      bool told = false;
      // The child does not leave this loop, so it cannot run on into the rest of the test. fork()
      // gave it its own copy of the profile, and its amounts reach the parent only through the
      // file.
      for (int n = 0;; ++n) {
        Profile()->m_money = n % 2 ? 2000 : 1000;
        game->SaveData(true);
        // One byte tells the parent that a first save is finished, so the delay before the kill
        // starts while the child is busy saving.
        if (!told) {
          told = write(ready[1], "r", 1) == 1;
        }
      }
    }
    // Without this close the parent would itself hold a writing end, and read() could wait forever
    // if the child died early.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    usleep(std::uniform_int_distribution<int>(0, 1500)(random));
    kill(child, SIGKILL);
    int status = 0;
    // The child must be gone before the load, or it could still be replacing the file.
    waitpid(child, &status, 0);
    kills += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Neither saved amount is -1, so a load that changed nothing cannot pass.
    Profile()->m_money = -1;
    ASSERT_EQ(game->LoadData(false, false), 0) << "round " << round;
    ASSERT_TRUE(Profile()->m_money == 1000 || Profile()->m_money == 2000) << "round " << round;
  }
  EXPECT_EQ(kills, 1000);
}

namespace {
class GarageStand : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_GARAGE; }
  void Update() override {}
};
}  // namespace

TEST_F(ProfileFile, PauseStoresTheGarageAspectUnderTheCarsAnimatedObject) {
  NewCareer();
  gAppAlive = 1;
  // The model and the object number of this car differ, so storing under the wrong one shows: slot
  // 12 must change and slot 20 must stay negative.
  CarSceneObject shown(0, 0);
  shown.m_modelId = game->m_cars[2].animatedObject;
  game->m_loadedCar = &shown;
  game->m_garageCarIndex = 2;  // model 20, animated object 12
  game->m_editedAspect.m_groups[0][0] = 77.0f;
  game->m_editedAspect.m_decal = 6;
  game->PushState(new GarageStand);
  game->m_garageChangePending = 1;
  GamePause();
  // The shown car is a local object, so the game must let go of it before the test ends.
  game->m_loadedCar = nullptr;
  EXPECT_EQ(game->m_garageChangePending, 0);
  EXPECT_EQ(Profile()->m_storedAspects[12].groups[0][0], 77.0f);
  EXPECT_EQ(Profile()->m_storedAspects[12].decal, 6);
  EXPECT_LT(Profile()->m_storedAspects[20].groups[0][0], 0.0f);
  const std::vector<uint8_t> saved = ReadBytes(ProfilePath());
  ASSERT_EQ(saved.size(), 14819u);
  // A slot takes 49 bytes, 12 floats of 4 bytes and then one byte of decal. Counted from 6567,
  // slot 12 starts at 7155 and its decal is at 7203.
  EXPECT_EQ(saved[6567 + 49 * 12 + 48], 6);  // the decal of slot 12
}

TEST_F(ProfileFile, LoadHandsTheVolumesToTheSoundFront) {
  NewCareer();
  ProfileDescription d = Described();  // master 80, effects 70, music 60
  WriteProfile(d);
  ASSERT_EQ(game->LoadData(false, false), 0);
  EXPECT_FLOAT_EQ(BaseSoundManager::s_globalVolumeGain, 0.8f);
  EXPECT_EQ(game->m_sfxVolume, 70);
  EXPECT_EQ(Profile()->GetMusicVolume(), 60);
  // A master never set (-1) stays -1 in the profile and counts as 100 for the gain.
  d.masterVolume = -1;
  WriteProfile(d);
  ASSERT_EQ(game->LoadData(false, false), 0);
  EXPECT_EQ(Profile()->GetMasterVolume(), -1);
  EXPECT_FLOAT_EQ(BaseSoundManager::s_globalVolumeGain, 1.0f);
}
