// The host's headless runs through the option screens: the first start's language choice
// tapped as a player does, the profile it saves and the screen that follows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/HostProcess.h"
#include "host/HostShots.h"
#include "support/TestDirs.h"

namespace {

using kvtest::HostResult;
using kvtest::ReadShot;
using kvtest::RunHost;
using kvtest::Shot;
using kvtest::Shots;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

int32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// "data.sav": the magic word, then the language and the master volume.
constexpr size_t kProfileSize = 14819, kLanguageAt = 4, kMasterAt = 8;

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

  const std::vector<uint8_t> profile = ReadFile(dir + "/data/data.sav");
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

}  // namespace
