// The play command's headless run with the career profile and host/demo.script: the title
// screen, the main menu, the career hub and the location choice, each named by the host's
// line when it comes, then the race loading the race button starts, without an error line.
#include <gtest/gtest.h>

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

TEST(FrontEndRun, TheDemoScriptTapsFromTheTitleIntoTheRaceLoading) {
  std::string dir = kvtest::MakeTempDir("frontend");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 272 --shots 136,249 --profile '" + content +
                         "/profiles/career/data.sav' --script '" KV_SOURCE_DIR "/host/demo.script'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;
  // Each screen once, in the player's order, from the host's lines.
  const std::vector<int> states = kvtest::StateIds(r.output);
  // The logo, the movie placeholder, the loader, the title, the main menu, the career hub,
  // the location choice and the race loading.
  EXPECT_EQ(states, (std::vector<int>{98, 40, 28, 31, 2, 55, 20, 35})) << r.output;

  const Shot title = ReadShot(Shots(dir + "/shots", 136)), location = ReadShot(Shots(dir + "/shots", 249));
  ASSERT_EQ(title.w, 854);
  ASSERT_EQ(location.w, 854);
  EXPECT_NE(title.At(427, 100), location.At(427, 100)) << "two different screens";
}

}  // namespace
