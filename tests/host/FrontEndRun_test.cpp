// The play command's headless run with the career profile and host/demo.script: the title
// screen, the main menu, the garage choosing a car and the quick race's location choice, the
// career hub, its garage with the tuning screen and its purchase panel and the colours
// screen, the location choice again, each named by the host's line when it comes, then the
// race loading the race button starts, without an error line; the profile it leaves holds
// the kit bought and fitted and the colour chosen.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "content/ProfileFile.h"
#include "demo/DemoCars.h"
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

TEST(FrontEndRun, TheDemoScriptGoesThroughTheGarageIntoTheRaceLoading) {
  std::string dir = kvtest::MakeTempDir("frontend");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 700 --shots 136,440,662 --profile '" + content +
                         "/profiles/career/data.sav' --script '" KV_SOURCE_DIR "/host/demo.script'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;
  // Each screen in the player's order, from the host's lines.
  const std::vector<int> states = kvtest::StateIds(r.output);
  // The logo, the movie placeholder, the loader, the title, the main menu, its garage, the
  // quick race's location choice, back through the garage to the main menu, the career hub,
  // its garage, the tuning screen, its panel and back, the garage, the colours, the garage,
  // the hub, the location choice and the race loading.
  EXPECT_EQ(states, (std::vector<int>{98, 40, 28, 31, 2, 21, 20, 21, 2, 55, 21, 51, 8, 51, 21, 21, 21, 55, 20, 35}))
      << r.output;

  const Shot title = ReadShot(Shots(dir + "/shots", 136)), tuning = ReadShot(Shots(dir + "/shots", 440)),
             location = ReadShot(Shots(dir + "/shots", 662));
  ASSERT_EQ(title.w, 854);
  ASSERT_EQ(tuning.w, 854);
  ASSERT_EQ(location.w, 854);
  EXPECT_NE(title.At(427, 100), location.At(427, 100)) << "two different screens";

  // The profile the run left: the engine's second level of the first type (kit 1) bought and
  // fitted for the car raced (model 11), and its body in the third preset's colour.
  const std::vector<uint8_t> saved = kvtest::ReadFile(dir + "/data/data.sav");
  ASSERT_EQ(saved.size(), 14819u);
  const size_t kits = kvtest::ProfileFieldOffset([](content::ProfileDescription& p) { p.tuningKits[11][2] = 1; });
  EXPECT_EQ(saved[kits], 1) << "kit 1 owned";
  EXPECT_EQ(saved[kits + 1], 1) << "and fitted";
  EXPECT_EQ(saved[kits - 1], 0) << "kit 0 no longer fitted";
  const size_t hue = kvtest::ProfileFieldOffset([](content::ProfileDescription& p) { p.storedAspects[11].groups[0][0] = 123.456f; });
  float stored[3];
  std::memcpy(stored, &saved[hue], sizeof stored);
  const std::array<float, 12> preset = demo::DemoCarRecords()[11].presets[2];
  EXPECT_EQ(stored[0], preset[0]);
  EXPECT_EQ(stored[1], preset[1]);
  EXPECT_EQ(stored[2], preset[2]);
}

}  // namespace
