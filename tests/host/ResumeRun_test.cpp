// A lost graphics context during the front end, as the play command's input script makes
// it: the resume screen shows in the re-created context, then the front-end loader it
// interrupted starts again and ends on the title screen, with no error logged.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/HostProcess.h"
#include "host/HostShots.h"
#include "support/TestDirs.h"

namespace {

using kvtest::BarFill;
using kvtest::ReadShot;
using kvtest::Shot;
using kvtest::Shots;

bool White(uint32_t c) { return (c >> 16) > 200 && (c >> 8 & 255) > 200 && (c & 255) > 200; }

int WhiteIn(const Shot& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += White(s.At(x, y));
  return n;
}

TEST(ResumeRun, ContextLostDuringTheFrontEndShowsTheResumeScreenAndGoesBack) {
  std::string dir = kvtest::MakeTempDir("resume");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  {
    std::ofstream script(dir + "/lost.script");
    script << "108 pause\n108 context-lost\n110 resume\n";
  }
  kvtest::HostResult r = kvtest::RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" +
                                         dir + "/shots' --frames 200 --shots 106,112,125 --profile none --script '" +
                                         dir + "/lost.script'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("resume after a lost context"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("front-end loader done: the title screen"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;

  const Shot before = ReadShot(Shots(dir + "/shots", 106));
  const Shot resume = ReadShot(Shots(dir + "/shots", 112));
  const Shot after = ReadShot(Shots(dir + "/shots", 125));
  ASSERT_EQ(before.w, 854);
  ASSERT_EQ(resume.w, 854);
  ASSERT_EQ(after.w, 854);
  // The resume screen: the loading background, its bar and its text, drawn in the new context.
  EXPECT_GT(BarFill(resume), 20);
  EXPECT_GT(WhiteIn(resume, 300, 450, 554, 475), 20) << "the resume text";
  EXPECT_EQ(WhiteIn(resume, 0, 100, 854, 400), 0) << "no hint box over the resume";
  // Back on the front-end loader's screen, its bar growing again from its first step.
  EXPECT_GT(BarFill(after), 20);
  EXPECT_GT(WhiteIn(after, 300, 450, 554, 475), 20) << "the loading text";
}

}  // namespace
