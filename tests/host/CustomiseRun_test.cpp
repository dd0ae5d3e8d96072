// A headless run with the career profile and host/customise.script: through the career hub's
// garage to the colours, the body-part paint screen with a finger along the hue slider, back
// to the garage and into the decals screen, whose next arrow is tapped twice 600 ms apart;
// the back tab stores the look. The profile the run leaves holds the new hue in both aspect
// tables and the decal two steps on in the first, and the engine logs no error line or
// assertion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/ProfileFile.h"
#include "host/HostFiles.h"
#include "host/HostProcess.h"
#include "host/HostShots.h"
#include "support/TestDirs.h"

namespace {

using kvtest::HostResult;
using kvtest::RunHost;

TEST(CustomiseRun, PaintAndDecalsReachTheProfile) {
  std::string dir = kvtest::MakeTempDir("customise");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 540 --shots 340,495 --profile '" + content +
                         "/profiles/career/data.sav' --script '" KV_SOURCE_DIR "/host/customise.script'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;
  const std::vector<int> states = kvtest::StateIds(r.output);
  // The title, the main menu, the hub, its garage, the colours, body-part paint, the colours,
  // the garage, the decals, the garage.
  const std::vector<int> tail = {31, 2, 55, 21, 21, 45, 21, 21, 44, 21};
  ASSERT_GE(states.size(), tail.size()) << r.output;
  EXPECT_EQ(std::vector<int>(states.end() - static_cast<long>(tail.size()), states.end()), tail) << r.output;

  // The car the hub's garage shows (model 11): its look in the first aspect table.
  const std::vector<uint8_t> saved = kvtest::ReadFile(dir + "/data/data.sav");
  ASSERT_EQ(saved.size(), 14819u);
  const size_t hue = kvtest::ProfileFieldOffset([](content::ProfileDescription& p) { p.storedAspects[11].groups[0][0] = 123.456f; });
  const size_t confirmedHue =
      kvtest::ProfileFieldOffset([](content::ProfileDescription& p) { p.confirmedAspects[11].groups[0][0] = 123.456f; });
  const size_t decal = kvtest::ProfileFieldOffset([](content::ProfileDescription& p) { p.storedAspects[11].decal = 9; });
  const size_t confirmedDecal = kvtest::ProfileFieldOffset([](content::ProfileDescription& p) { p.confirmedAspects[11].decal = 9; });
  // The finger stopped at x = 480: t = 181 on the hue slider.
  const float expected = 181 * 360.0f / 256.0f;
  for (size_t at : {hue, confirmedHue}) {
    float stored = 0;
    std::memcpy(&stored, &saved[at], sizeof stored);
    EXPECT_EQ(stored, expected) << at;
  }
  // The career profile's decal 3, then the next open ones: 4 and 5; the body-part paint's
  // back stored the confirmed table before the decals screen changed it.
  EXPECT_EQ(saved[decal], 5);
  EXPECT_EQ(saved[confirmedDecal], 3);
}

}  // namespace
