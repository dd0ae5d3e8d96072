// The per-package best-results files and the current scene's results.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "ProfileFixture.h"

namespace {

using content::SceneResult;
using kvtest::Profile;
using kvtest::ProfileTest;
using kvtest::ReadBytes;

// The tests rely on the six scenes being split in list order: indices 0 to 3 belong to package 0
// and indices 4 and 5 to package 1. Scene() counts from 0, whereas m_sceneNumber counts from 1.
class Results : public ProfileTest {
 protected:
  // The ASSERT leaves only this helper when the write fails. The calling test is marked as failed
  // but runs on.
  void WriteResults(const char* package, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(content::WriteFile(ResultsPath(package), bytes));
  }
  SceneInfo& Scene(int index) { return game->m_scenes[index]; }
};

}  // namespace

TEST_F(Results, SaveWritesThePackagesScenesInListOrder) {
  Scene(1).bestTime = 61000;
  Scene(1).bestScore = 4000;
  // The 7 and the 255 are there to show that the flags are stored as bytes and not squeezed to 0
  // or 1.
  const unsigned char flags[10] = {7, 1, 0, 0, 0, 0, 0, 0, 0, 255};
  std::memcpy(Scene(1).shortcutFlags, flags, 10);
  ASSERT_EQ(game->SavePackages(), 0);

  // Untouched scenes are expected to equal a default SceneResult apart from their number. Numbers
  // restart at 1 in each package, so package B's second scene is 2 and not 6.
  std::vector<SceneResult> a(4);
  for (int i = 0; i < 4; ++i) a[i].numberInPackage = i + 1;
  a[1].bestTime = 61000;
  a[1].bestScore = 4000;
  std::memcpy(a[1].shortcuts.data(), flags, 10);
  EXPECT_EQ(ReadBytes(ResultsPath(kPackageA)), content::WriteResults(a));
  std::vector<SceneResult> b(2);
  b[1].numberInPackage = 2;
  EXPECT_EQ(ReadBytes(ResultsPath(kPackageB)), content::WriteResults(b));

  // Back byte for byte, a 7 stays 7.
  std::memset(Scene(1).shortcutFlags, 0, 10);
  // Together with the zeroed flags this spoils the values in memory, so the checks below can pass
  // only if the load brought them back from the file.
  Scene(1).bestTime = 1;
  ASSERT_EQ(game->LoadPackages(), 0);
  EXPECT_EQ(std::memcmp(Scene(1).shortcutFlags, flags, 10), 0);
  EXPECT_EQ(Scene(1).bestTime, 61000);
  EXPECT_EQ(Scene(1).bestScore, 4000);
}

// Moving scenes 4 and 5 to package 0 leaves package 1 empty. Its file is then just the four-byte
// count, and loading it succeeds without touching a scene, so the 12 set in between survives.
TEST_F(Results, APackageWithoutScenesWritesACountOfZero) {
  Scene(4).package = Scene(5).package = 0;
  ASSERT_EQ(game->SavePackage(1), 0);
  EXPECT_EQ(ReadBytes(ResultsPath(kPackageB)), (std::vector<uint8_t>{0, 0, 0, 0}));
  Scene(4).bestScore = 12;
  EXPECT_EQ(game->LoadPackage(1), 0);
  EXPECT_EQ(Scene(4).bestScore, 12);
}

// The records are out of order on purpose: a record finds its scene by number, not by its position
// in the file. Number 2 of package 1 is index 5, and number 1 is index 4.
TEST_F(Results, LoadMatchesByNumberWithinThePackage) {
  std::vector<SceneResult> records(3);
  records[0].numberInPackage = 2;
  records[0].bestTime = 50000;
  records[1].numberInPackage = 9;  // names no scene: skipped
  records[1].bestTime = 1;
  records[2].numberInPackage = 1;
  records[2].bestScore = 77;
  WriteResults(kPackageB, content::WriteResults(records));
  Scene(0).bestScore = 5;
  EXPECT_EQ(game->LoadPackage(1), 0);
  EXPECT_EQ(Scene(5).bestTime, 50000);
  EXPECT_EQ(Scene(4).bestScore, 77);
  EXPECT_EQ(Scene(4).bestTime, Game::kNoBestTime);  // taken from the record: 0x3FFFFFFF
  EXPECT_EQ(Scene(1).bestTime, Game::kNoBestTime);  // package 0's number 2 is another scene
  EXPECT_EQ(Scene(0).bestScore, 5);
}

// Package B's file is valid, yet its 300 points never arrive: the failure on package A's missing
// file ends LoadPackages before B is applied.
TEST_F(Results, WithoutTheFirstPackagesFileNothingLoads) {
  std::vector<SceneResult> records(1);
  records[0].bestScore = 300;
  WriteResults(kPackageB, content::WriteResults(records));
  EXPECT_EQ(game->LoadPackages(), -1);
  EXPECT_EQ(Scene(4).bestScore, 0);
}

// Each bad file differs from the good one in a single respect. Byte 0 is the low byte of the
// count, so 3 there claims one record too many, and 0x80 in byte 3 sets the sign bit. The cut file
// loses its last 22 bytes while its count still says two.
TEST_F(Results, FilesWhoseSizeDisagreesWithTheirCountAreRefused) {
  std::vector<SceneResult> two(2);
  two[0].bestScore = 10;
  two[1].numberInPackage = 2;
  two[1].bestScore = 20;
  std::vector<uint8_t> good = content::WriteResults(two);
  std::vector<uint8_t> countTooBig = good;
  countTooBig[0] = 3;
  std::vector<uint8_t> extraByte = good;
  extraByte.push_back(0);
  std::vector<uint8_t> cut(good.begin(), good.end() - 22);
  std::vector<uint8_t> negative = good;
  negative[3] = 0x80;
  const std::vector<uint8_t>* cases[] = {&countTooBig, &extraByte, &cut, &negative};
  for (const auto* bytes : cases) {
    WriteResults(kPackageB, *bytes);
    kvtest::LogCapture log;
    EXPECT_EQ(game->LoadPackage(1), -1);
    EXPECT_EQ(log.Count("Profile", "refused"), 1);
    // Neither scene changes, not even through the first record, which is intact in these files:
    // the size is checked before any record is applied.
    EXPECT_EQ(Scene(4).bestScore, 0);
    EXPECT_EQ(Scene(5).bestScore, 0);
  }
  WriteResults(kPackageB, {});
  EXPECT_EQ(game->LoadPackage(1), -1);
  // The unaltered bytes load, which shows that the refusals above came from the alterations.
  WriteResults(kPackageB, good);
  EXPECT_EQ(game->LoadPackage(1), 0);
  EXPECT_EQ(Scene(5).bestScore, 20);
}

// Read as unsigned, -5 is 4294967291, so as a time it is far longer than 61000 and loses. As a
// score, -1 is the largest value there is: it beats 500, and 7000 cannot replace it afterwards.
TEST_F(Results, BestTimeAndScoreCompareUnsigned) {
  game->m_sceneNumber = 3;
  SceneInfo& s = Scene(2);
  struct Step {
    int time;
    int expected;
  } times[] = {{61000, 61000}, {70000, 61000}, {-5, 61000}, {60999, 60999}, {0x3FFFFFFF, 60999}};
  for (const Step& t : times) {
    game->SetCrtScene_BestTime(t.time);
    EXPECT_EQ(s.bestTime, t.expected) << t.time;
  }
  // 0 is logged and then wins like any shorter time.
  kvtest::LogCapture log;
  game->SetCrtScene_BestTime(0);
  EXPECT_EQ(s.bestTime, 0);
  EXPECT_EQ(log.Count("ASSERT", "SetCrtScene_BestTime"), 1);

  // Reuses Step for the scores, so its time member holds the score to submit.
  Step scores[] = {{500, 500}, {400, 500}, {-1, -1}, {7000, -1}};
  for (const Step& t : scores) {
    game->SetCrtScene_BestScore(t.time);
    EXPECT_EQ(s.bestScore, t.expected) << t.time;
  }
}

TEST_F(Results, ShortcutIndicesOutsideTheTenAndScenesOutsideTheTableChangeNothing) {
  game->m_sceneNumber = 2;
  game->SetCrtScene_ShortcutUnlocked(9, true);
  EXPECT_EQ(game->GetCrtScene_ShortcutUnlocked(9), 1);
  SceneInfo before[6];
  // Taken after shortcut 9 was set, so the comparison at the end covers just the calls that must
  // change nothing.
  std::memcpy(before, game->m_scenes, sizeof before);
  kvtest::LogCapture log;
  game->SetCrtScene_ShortcutUnlocked(10, true);
  game->SetCrtScene_ShortcutUnlocked(-1, true);
  EXPECT_EQ(game->GetCrtScene_ShortcutUnlocked(10), 0);
  EXPECT_EQ(game->GetCrtScene_ShortcutUnlocked(-1), 0);
  // The scene numbers on either side of the valid range 1 to 6. Four calls for each of the two
  // numbers give the eight "no such scene" lines counted below.
  for (int number : {0, 7}) {
    game->m_sceneNumber = number;
    game->SetCrtScene_BestTime(10);
    game->SetCrtScene_BestScore(10);
    game->SetCrtScene_ShortcutUnlocked(0, true);
    EXPECT_EQ(game->GetCrtScene_ShortcutUnlocked(0), 0);
  }
  EXPECT_EQ(std::memcmp(before, game->m_scenes, sizeof before), 0);
  // An index above 9 asserts in the setter and in the getter alike.
  EXPECT_EQ(log.Count("ASSERT", "src/Game: SetCrtScene_ShortcutUnlocked:"), 1);
  // One assert, although two bad indices were passed: -1 is turned away without one.
  EXPECT_EQ(log.Count("ASSERT", "src/Game: GetCrtScene_ShortcutUnlocked:"), 1);
  EXPECT_EQ(log.Count("Profile", "no such scene"), 8);
}

// Follows a score of 900 through memory and file. The reset clears memory only, and the
// profile-only save leaves the results file alone, so the load brings 900 back. After a second
// reset the full save writes the zeros, and the next load keeps them.
TEST_F(Results, ACareerRestartClearsTheResultsAndTheNextFullSaveWritesThem) {
  NewCareer();
  Scene(4).bestScore = 900;
  Scene(4).shortcutFlags[0] = 1;
  ASSERT_EQ(game->SaveData(false), 0);
  Profile()->Reset();
  EXPECT_EQ(Scene(4).bestScore, 0);
  ASSERT_EQ(game->SaveData(true), 0);  // the profile alone: the file keeps 900
  ASSERT_EQ(game->LoadData(false, false), 0);
  EXPECT_EQ(Scene(4).bestScore, 900);
  Profile()->Reset();
  ASSERT_EQ(game->SaveData(false), 0);
  ASSERT_EQ(game->LoadData(false, false), 0);
  EXPECT_EQ(Scene(4).bestScore, 0);
  EXPECT_EQ(Scene(4).shortcutFlags[0], 0);
}
