// The host program itself, headless, against the engine library.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/ByteWriter.h"
#include "support/TestDirs.h"

namespace {

struct HostResult {
  int status;
  std::string output;
};

HostResult RunHost(const std::string& args) {
  std::string cmd = std::string("'") + KV_HOST_EXE + "' --library '" + KV_ENGINE_LIBRARY + "' " + args + " 2>&1";
  HostResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return r;
}

bool IsPng(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  return f && std::string(sig + 1, 3) == "PNG";
}

TEST(HostRun, HeadlessRunPlaysTheScriptAndWritesTheShots) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::string content = dir + "/content";
  content::ByteWriter shaders;
  shaders.i32(0);
  ASSERT_TRUE(content::MakeDirs(content));
  ASSERT_TRUE(content::WriteFile(content + "/shaderSettings.bar", shaders.data()));
  std::ofstream(dir + "/input.script") << "1 touch down 400 240 0\n2 touch up 400 240 0\n3 key down 4\n4 key up 4\n"
                                          "5 tilt 0 1 9\n6 pause\n8 resume\n10 unfocus\n11 focus\n"
                                          "12 pause\n12 context-lost\n13 resume\n14 music-end 0\n";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                  "/shots' --frames 40 --shots 0,7,39 --language 9 --script '" + dir + "/input.script'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("40 frames headless; 3 screenshots in " + dir + "/shots"), std::string::npos) << r.output;
  for (const char* shot : {"frame_00000.png", "frame_00007.png", "frame_00039.png"})
    EXPECT_TRUE(IsPng(dir + "/shots/" + shot)) << shot;
  struct stat st;
  EXPECT_EQ(stat((dir + "/data").c_str(), &st), 0) << "the data folder was not made";
}

// The demo content as the play command builds it.
std::string BuildDemoContent(const std::string& dir) {
  std::string content = dir + "/demo";
  std::string cmd = std::string("'") + KV_BINARY_DIR + "/tools/kvcontent' demo '" + content + "' >/dev/null 2>&1";
  return system(cmd.c_str()) == 0 ? content : std::string();
}

int ErrorLines(const std::string& output) {
  int n = 0;
  for (size_t at = output.find("E/"); at != std::string::npos; at = output.find("E/", at + 2))
    if (at == 0 || output[at - 1] == '\n') ++n;
  return n;
}

TEST(HostRun, DemoContentStartsAndRunsHundredsOfFramesWithoutErrors) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::string content = BuildDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 300");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ErrorLines(r.output), 0) << r.output;
  EXPECT_EQ(r.output.find("start-up"), std::string::npos) << r.output;

  // Without the shader table start-up fails, naming the asset; the run still ends cleanly.
  ASSERT_EQ(std::remove((content + "/shaderSettings.bar").c_str()), 0);
  r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir + "/shots' --frames 5");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("missing asset \"shaderSettings.bar\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Init3DShaders failed (-101)"), std::string::npos) << r.output;
}

TEST(HostRun, BadOptionsAndScriptsStopBeforeTheEngineRuns) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::ofstream(dir + "/bad.script") << "1 pause\n2 jump\n";
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"--headless --content '" + dir + "' --script '" + dir + "/bad.script'", "bad.script: line 2: unknown event"},
      {"--headless --content '" + dir + "' --frames -3", "--frames must be 0 or more"},
      {"--headless --content '" + dir + "' --shots 1,x", "--shots: not a frame number: x"},
      {"--headless", "--content is required"},
      {"--headless --content '" + dir + "' --bogus", "unknown option --bogus"},
  };
  for (const auto& c : cases) {
    HostResult r = RunHost(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  EXPECT_EQ(RunHost("--help").status, 0);
}

}  // namespace
