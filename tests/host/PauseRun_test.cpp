// The host's headless runs through the pause menu of a demo race (host/pause.script): the
// menu key pauses it (the race darkening for three frames, then the rows), the in-race
// options step the camera view twice, done and resume put the race camera in the new view,
// a second pause quits to the menus through the panel; and host/pause_exit.script, whose
// second pause quits the application. The race frame is drawn behind the menus.
#include <gtest/gtest.h>

#include <regex>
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

// A point of the sky clear of the interface (the minimap stands at the left, the speedometer
// at the right) and of the buildings beside the start.
constexpr int kSkyX = 640, kSkyY = 60;

bool BlueOverRed(uint32_t c) { return static_cast<int>(c & 255) > static_cast<int>(c >> 16) + 25; }

// Pixels of a row's navy plate (blue well above red, and dark) in the middle column of the
// rows, leaving out where the race behind (its frame before the pause) has blue of its own:
// the sky, darkened under the menu.
int PlatePixels(const Shot& s, const Shot& race, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 320; x < 534; ++x) {
      const uint32_t c = s.At(x, y);
      n += BlueOverRed(c) && (c & 255) < 150 && !BlueOverRed(race.At(x, y));
    }
  return n;
}

// The frame at whose end the host logged the pause menu on top the first time.
long PauseFrame(const std::string& output) {
  std::smatch m;
  if (!std::regex_search(output, m, std::regex(R"(I/host: frame (\d+): state 6\n)"))) return -1;
  return std::stol(m[1]);
}

HostResult RunScript(const std::string& dir, const std::string& content, const std::string& script, int frames,
                     const std::string& shots) {
  return RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir + "/shots' --frames " +
                 std::to_string(frames) + " --shots " + shots + " --profile '" + content +
                 "/profiles/career/data.sav' --script '" KV_SOURCE_DIR "/host/" + script + "'");
}

TEST(PauseRun, PauseOptionsViewResumeAndQuitToTheMenus) {
  std::string dir = kvtest::MakeTempDir("pauserun");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunScript(dir, content, "pause.script", 850, "515,519,520,521,522,523,524,525,526,527,528,529,590,640,840");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;
  // Start-up, title, main menu, hub, locations, loading, the race; the pause menu, its
  // options, the pause menu, the race; the pause menu, the panel, the pause menu; the
  // front-end loader, the hub over the main menu and the main menu.
  EXPECT_EQ(kvtest::StateIds(r.output),
            (std::vector<int>{98, 40, 28, 31, 2, 55, 20, 35, 1, 6, 49, 6, 1, 6, 8, 6, 28, 55, 2}))
      << r.output;
  // Two steps from view 5 (6, then 4): the race takes view 4 on resume.
  EXPECT_NE(r.output.find("I/Camera: view 5 -> 4"), std::string::npos) << r.output;

  const std::string shots = dir + "/shots";
  const Shot race = ReadShot(Shots(shots, 515));
  ASSERT_EQ(race.w, 854);
  // The race's frame darkens for three frames with no rows, then the rows show.
  const long paused = PauseFrame(r.output);
  ASSERT_GE(paused, 518) << r.output;
  ASSERT_LE(paused, 525) << r.output;
  int last = static_cast<int>(race.At(kSkyX, kSkyY) >> 16);
  // (The frame that logs the menu on top is its first: the race's step that pushed it drew
  // nothing.)
  for (long frame = paused; frame <= paused + 2; ++frame) {
    const Shot s = ReadShot(Shots(shots, static_cast<int>(frame)));
    ASSERT_EQ(s.w, 854) << frame;
    const int red = static_cast<int>(s.At(kSkyX, kSkyY) >> 16);
    EXPECT_LT(red, last) << frame;
    last = red;
    // (What is left is the race's own darkened blues, well under one row's plate.)
    EXPECT_LT(PlatePixels(s, race, 100, 400), 2000) << frame;
  }
  const Shot rows = ReadShot(Shots(shots, static_cast<int>(paused + 3)));
  // (The upper rows stand over the race's sky, which the count leaves out.)
  EXPECT_GT(PlatePixels(rows, race, 100, 400), 15000) << "five rows";
  EXPECT_LT(static_cast<int>(rows.At(kSkyX, kSkyY) >> 16), last);
  // The options: the done row in the top-left corner.
  const Shot options = ReadShot(Shots(shots, 590));
  int corner = 0;
  for (int x = 10; x < 190; ++x) corner += static_cast<int>(options.At(x, 10) & 255) > static_cast<int>(options.At(x, 10) >> 16) + 25;
  EXPECT_GT(corner, 100);
  // After the resume no menu is drawn.
  EXPECT_LT(PlatePixels(ReadShot(Shots(shots, 640)), race, 100, 400), 2000);
  // The main menu's race button.
  EXPECT_TRUE(kvtest::Orange(ReadShot(Shots(shots, 840)).At(300, 440)));
}

TEST(PauseRun, TheSecondRunQuitsTheApplicationFromThePauseMenu) {
  std::string dir = kvtest::MakeTempDir("pauserun");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunScript(dir, content, "pause_exit.script", 800, "695");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("the game asks to exit"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;
  const std::vector<int> states = kvtest::StateIds(r.output);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(std::vector<int>(states.end() - 3, states.end()), (std::vector<int>{6, 8, 6})) << r.output;
}

}  // namespace
