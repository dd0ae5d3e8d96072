// The play command's headless run through the start-up states: the logo, the front-end
// loader's screen with its bar growing, and the state it ends in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/HostProcess.h"
#include "host/HostShots.h"
#include "support/TestDirs.h"

namespace {

using kvtest::HostResult;
using kvtest::RunHost;
using kvtest::BarFill;
using kvtest::ReadShot;
using kvtest::Shot;
using kvtest::Shots;

TEST(StartUpRun, PlayRunShowsTheLogoThenTheLoaderAndEndsOnTheTitleScreen) {
  std::string dir = kvtest::MakeTempDir("startup");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  // The four shot frames all fall inside the 140 frames run, and each one samples a different
  // stage: 50 the logo, 106 and 118 the loader, 134 the title. If the start-up timing changes,
  // these numbers must move with it.
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 140 --shots 50,106,118,134 --profile none");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("front-end loader done: the title screen"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;

  const Shot logo = ReadShot(Shots(dir + "/shots", 50));
  // The width is asserted before any pixel is read, because the coordinates below only fit an
  // 854x480 picture: 848 and 474 lie 5 pixels in from the last column, 853, and the last row, 479.
  ASSERT_EQ(logo.w, 854);
  EXPECT_EQ(logo.At(5, 5), 0u);
  EXPECT_EQ(logo.At(848, 474), 0u);
  EXPECT_NE(logo.At(448, 197), 0u) << "the logo at the centre";

  const Shot early = ReadShot(Shots(dir + "/shots", 106)), late = ReadShot(Shots(dir + "/shots", 118));
  ASSERT_EQ(early.w, 854);
  ASSERT_EQ(late.w, 854);
  EXPECT_GT(BarFill(early), 20);
  // The two shots are 12 frames apart. With an early fill of 21, the least the check above
  // accepts, the late fill must be at least 122.
  EXPECT_GT(BarFill(late), BarFill(early) + 100) << "the bar grows with the steps";

  const Shot title = ReadShot(Shots(dir + "/shots", 134));
  ASSERT_EQ(title.w, 854);
  EXPECT_EQ(BarFill(title), 0) << "the loader is gone";
}

TEST(StartUpRun, UnsupportedPhoneLanguageEndsOnTheLanguageChoice) {
  std::string dir = kvtest::MakeTempDir("startup");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  // No shots are asked for here: the verdict comes from the printed end state and the data folder
  // alone.
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --frames 140 "
                         "--language -1 --profile none");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("front-end loader done: the language choice"), std::string::npos) << r.output;
  FILE* saved = fopen((dir + "/data/data.sav").c_str(), "rb");
  // A null handle is the passing case. EXPECT lets the test run on, so a file that does exist is
  // still closed below.
  EXPECT_EQ(saved, nullptr) << "no profile is written before a language is chosen";
  if (saved) fclose(saved);
}

}  // namespace
