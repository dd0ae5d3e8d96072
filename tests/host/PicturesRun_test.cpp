// A headless run with the career profile and host/pictures.script: the career hub's pictures
// screen, two steps and a select, the gallery with three swipes, the six hidden taps opening
// the developer menu there and its done row, then back to the hub. The screens come in that
// order, a shot in the middle of a slide shows the gap between the two pictures where the
// shot at rest shows one picture, the saved profile holds the new chosen girl and the engine
// logs no error line or assertion.
#include <gtest/gtest.h>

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

TEST(PicturesRun, GalleryAndDeveloperMenuAndTheChosenGirlSaved) {
  std::string dir = kvtest::MakeTempDir("pictures");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 740 --shots 305,378,545,600 --profile '" + content +
                         "/profiles/career/data.sav' --script '" KV_SOURCE_DIR "/host/pictures.script'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;
  const std::vector<int> states = kvtest::StateIds(r.output);
  // The hub, the pictures, the gallery, the developer menu, the gallery, the pictures, the hub.
  const std::vector<int> tail = {55, 29, 29, 27, 29, 29, 55};
  ASSERT_GE(states.size(), tail.size()) << r.output;
  EXPECT_EQ(std::vector<int>(states.end() - static_cast<long>(tail.size()), states.end()), tail) << r.output;

  // Mid-slide the gap between the outgoing and the incoming picture is black at x = 150;
  // at rest the picture covers it.
  const kvtest::Shot sliding = kvtest::ReadShot(dir + "/shots/frame_00378.png");
  const kvtest::Shot resting = kvtest::ReadShot(dir + "/shots/frame_00545.png");
  ASSERT_GT(sliding.w, 150);
  ASSERT_GT(resting.w, 150);
  EXPECT_EQ(sliding.At(154, 200), 0u);
  EXPECT_NE(resting.At(154, 200), 0u);

  // The career profile chose girl 1; the steps showed 2, then 3, and select chose her.
  const std::vector<uint8_t> saved = kvtest::ReadFile(dir + "/data/data.sav");
  const size_t girl = kvtest::ProfileFieldOffset([](content::ProfileDescription& p) { p.selectedGirl = 77; });
  ASSERT_GT(saved.size(), girl);
  EXPECT_EQ(saved[girl], 3);
}

}  // namespace
