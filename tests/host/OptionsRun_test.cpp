// The host's headless runs through the option, help and career-record screens: the first
// start's language choice tapped as a player does, and host/options.script from the title
// screen through every options tab, the help pages, the credits, the statistics and the
// awards, with the profile it leaves and a screenshot of each screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/HostFiles.h"
#include "host/HostProcess.h"
#include "host/HostShots.h"
#include "support/TestDirs.h"

namespace {

using kvtest::HostResult;
using kvtest::ReadShot;
using kvtest::RunHost;
using kvtest::Shot;
using kvtest::Shots;

int32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// "data.sav": the magic word, the language, the master volume, ...; the control mode byte
// after the four volumes; the minimap style in the last word but one.
constexpr size_t kProfileSize = 14819, kLanguageAt = 4, kMasterAt = 8, kControlModeAt = 24, kMinimapAt = 14811;

// Pixels that differ between two shots inside a rectangle.
int Differing(const Shot& a, const Shot& b, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

TEST(OptionsRun, FirstStartLanguageTappedIsSavedAndTheTitleFollows) {
  std::string dir = kvtest::MakeTempDir("optionsrun");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  // The third row (language 2) of the first start's eight, laid out from the top.
  std::ofstream(dir + "/input.script") << "140 touch down 447 173 0\n142 touch up 447 173 0\n";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 170 --shots 135,169 --language -1 --profile none --script '" + dir +
                         "/input.script'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("front-end loader done: the language choice"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;

  const std::vector<uint8_t> profile = kvtest::ReadFile(dir + "/data/data.sav");
  ASSERT_EQ(profile.size(), kProfileSize) << "the choice saves the profile";
  EXPECT_EQ(WordAt(profile, kLanguageAt), 2);
  EXPECT_EQ(WordAt(profile, kMasterAt), 100) << "a first start's unset master volume becomes 100";

  const Shot choice = ReadShot(Shots(dir + "/shots", 135)), after = ReadShot(Shots(dir + "/shots", 169));
  ASSERT_EQ(choice.w, 854);
  ASSERT_EQ(after.w, 854);
  // The row's orange rim, and another screen once it was chosen.
  EXPECT_TRUE(kvtest::Orange(choice.At(447, 155))) << std::hex << choice.At(447, 155);
  EXPECT_NE(choice.At(447, 155), after.At(447, 155));
}

TEST(OptionsRun, TheOptionsScriptVisitsEveryScreenAndTheProfileKeepsTheOptions) {
  std::string dir = kvtest::MakeTempDir("optionsrun");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  // One shot a screen: controls, visuals, sound before and after the master went to 0, the
  // language screen in Deutsch and in English, two help pages, the credits, statistics and
  // awards.
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 720 --shots 205,240,262,275,330,345,430,445,520,650,680 --profile '" +
                         content + "/profiles/career/data.sav' --script '" KV_SOURCE_DIR "/host/options.script'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;

  const std::vector<int> states = kvtest::StateIds(r.output);
  // The start-up states and the title; the main menu, controls, visuals, sound, language, the
  // main menu; information, a help page, information, the credits, information, the main
  // menu; the career hub, statistics, awards and the hub.
  EXPECT_EQ(states, (std::vector<int>{98, 40, 28, 31, 2, 12, 11, 10, 9, 2, 24, 47, 24, 57, 24, 2, 55, 17, 19, 55}))
      << r.output;

  // The career profile's tilt (1) became buttons (2) and its road minimap (2) none (0);
  // the master volume came back to 100 and the language to 0.
  const std::vector<uint8_t> profile = kvtest::ReadFile(dir + "/data/data.sav");
  ASSERT_EQ(profile.size(), kProfileSize);
  EXPECT_EQ(WordAt(profile, kLanguageAt), 0);
  EXPECT_EQ(WordAt(profile, kMasterAt), 100);
  EXPECT_EQ(profile[kControlModeAt], 2);
  EXPECT_EQ(WordAt(profile, kMinimapAt), 0);

  std::vector<Shot> shots;
  for (int frame : {205, 240, 262, 275, 330, 345, 430, 445, 520, 650, 680}) {
    shots.push_back(ReadShot(Shots(dir + "/shots", frame)));
    ASSERT_EQ(shots.back().w, 854) << frame;
  }
  const Shot &sound = shots[2], &muted = shots[3], &german = shots[4], &english = shots[5];
  EXPECT_GT(Differing(sound, muted, 205, 190, 320, 175), 1000) << "the three other bars dimmed at master 0";
  EXPECT_EQ(Differing(sound, muted, 730, 0, 124, 480), 0) << "the same tab bar";
  EXPECT_GT(Differing(german, english, 30, 5, 200, 35), 100) << "the title in the other language";
  // Every screen differs from the one before it.
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_GT(Differing(shots[i - 1], shots[i], 0, 0, 854, 480), 500) << i;
}

}  // namespace
