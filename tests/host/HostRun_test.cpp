// The host program itself, headless, against the engine library.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "content/ByteWriter.h"
#include "host/HostProcess.h"
#include "support/TestDirs.h"

namespace {

using kvtest::HostResult;
using kvtest::RunHost;

// A copy of the content folder (hard links: the files are replaced, never written).
std::string CopyContent(const std::string& from, const std::string& to) {
  std::string cmd = "cp -al '" + from + "' '" + to + "'";
  return std::system(cmd.c_str()) == 0 ? to : std::string();
}

int ErrorLines(const std::string& output) {
  int n = 0;
  for (size_t at = output.find("E/"); at != std::string::npos; at = output.find("E/", at + 2))
    if (at == 0 || output[at - 1] == '\n') ++n;
  return n;
}

TEST(HostRun, HeadlessRunPlaysTheScriptAndWritesOpaqueShots) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  std::ofstream(dir + "/input.script") << "1 touch down 400 240 0\n2 touch up 400 240 0\n3 key down 4\n4 key up 4\n"
                                          "5 tilt 0 1 9\n6 pause\n8 resume\n10 unfocus\n11 focus\n"
                                          "12 pause\n12 context-lost\n13 resume\n14 music-end 0\n";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 40 --shots 0,7,39 --language 9 --script '" + dir + "/input.script'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("40 frames headless; 3 screenshots in " + dir + "/shots"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("peak memory"), std::string::npos) << r.output;
  // Frame 7 is paused: the black clear's alpha must not reach the file.
  for (const char* shot : {"frame_00000.png", "frame_00007.png", "frame_00039.png"})
    EXPECT_EQ(kvtest::PngColorType(dir + "/shots/" + shot), PNG_COLOR_TYPE_RGB) << shot;
  struct stat st;
  EXPECT_EQ(stat((dir + "/data").c_str(), &st), 0) << "the data folder was not made";
}

TEST(HostRun, DemoContentRunsHundredsOfFramesWithoutErrors) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 300");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ErrorLines(r.output), 0) << r.output;
  EXPECT_EQ(r.output.find("start-up"), std::string::npos) << r.output;
}

// Peak memory of a long headless run levels off: each frame ends as the phone's surface would.
TEST(HostRun, LongHeadlessRunKeepsMemoryFlat) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  // The sanitizer's quarantine of freed blocks would grow the figure by itself.
  const char* asan = getenv("ASAN_OPTIONS");
  std::string env = std::string("ASAN_OPTIONS='") + (asan ? asan : "") + ":quarantine_size_mb=0'";
  // Under ThreadSanitizer, the first race inside the GL driver (suppressed by module name)
  // makes the runtime read the debug information of every library to name the frames: some
  // 40 MB, at whatever frame the driver's threads first race. Module names need no symbols,
  // so the suppressions match the same and a race of ours still fails the run, unnamed.
  const char* tsan = getenv("TSAN_OPTIONS");
  env += std::string(" TSAN_OPTIONS='") + (tsan ? tsan : "") + ":symbolize=0'";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --frames 3000 "
                         "--frame-ms 40 --memory-every 1000", env);
  ASSERT_EQ(r.status, 0) << r.output;
  long peak[4] = {-1, -1, -1, -1}, own[4] = {-1, -1, -1, -1};
  for (int k = 1; k <= 3; ++k) {
    const std::string frame = "frame " + std::to_string(k * 1000) + ": peak memory ";
    std::vector<long> at = kvtest::NumbersAfter(r.output, frame);
    if (!at.empty()) peak[k] = at[0];
    std::vector<long> engine = kvtest::NumbersAfter(r.output, frame + std::to_string(peak[k]) + " KiB, the engine's own ");
    if (!engine.empty()) own[k] = engine[0];
  }
  ASSERT_GT(peak[1], 0) << r.output;
  ASSERT_GT(peak[3], 0) << r.output;
  EXPECT_LT(peak[3] - peak[1], 8 * 1024) << "KiB at frames 1000 and 3000: " << peak[1] << ", " << peak[3];
  // The engine's own allocator total: the front end's textures and sheets, far below the
  // process's figure (which holds the GL driver's), the same at both frames.
  ASSERT_GT(own[1], 1024) << r.output;
  EXPECT_LT(own[1], peak[1]) << r.output;
  EXPECT_LT(own[3], 48 * 1024) << r.output;
  EXPECT_LT(own[3] - own[1], 256) << "engine's own KiB at frames 1000 and 3000: " << own[1] << ", " << own[3];
  EXPECT_NE(r.output.find("MiB, the engine's own at most "), std::string::npos) << r.output;
}

// What a user meets when the run cannot do what was asked: the exit code and the first words.
TEST(HostRun, StartupAndFolderProblemsExitWithTheirCodeAndCause) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::string demo = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(demo.empty()) << "kvcontent failed";
  ASSERT_TRUE(content::MakeDirs(dir + "/empty"));
  std::string truncated = CopyContent(demo, dir + "/truncated");
  std::string noShaders = CopyContent(demo, dir + "/noshaders");
  ASSERT_FALSE(truncated.empty() || noShaders.empty());
  std::string firstChunk = truncated + "/package_general.bar_001.cnk";
  ASSERT_EQ(std::remove(firstChunk.c_str()), 0);
  std::ofstream(firstChunk) << "KV";
  ASSERT_EQ(std::remove((noShaders + "/shaderSettings.bar").c_str()), 0);
  std::ofstream(dir + "/file") << "not a folder";

  const std::string data = " --data '" + dir + "/data'";
  const struct {
    std::string args;
    int status;
    std::vector<std::string> says;
  } cases[] = {
      {"--content '" + dir + "/none'", 4,
       {"the content folder " + dir + "/none does not exist", "tools/kvcontent demo '" + dir + "/none'"}},
      {"--content '" + dir + "/empty'", 4, {"the content folder " + dir + "/empty is empty", "kvcontent demo"}},
      {"--content '" + dir + "/file'", 4, {"the content folder " + dir + "/file is not a folder"}},
      {"--content '" + truncated + "'", 4, {"the game's start-up failed: E/", "kvcontent demo '" + truncated + "'"}},
      {"--content '" + noShaders + "'", 4,
       {"the game's start-up failed: E/Shader: missing asset \"shaderSettings.bar\"",
        "Init3DShaders failed (-101)", "the engine logged 2 error lines"}},
      {"--content '" + demo + "' --shots 1 --out '" + dir + "/file/shots'", 2,
       {"cannot write screenshots to " + dir + "/file/shots: Not a directory"}},
      {"--content '" + demo + "' --data '" + dir + "/file'", 2,
       {"cannot use " + dir + "/file as the data folder: it is not a folder"}},
      {"--content '" + demo + "' --shots 2,10,12 --out '" + dir + "/shots'", 0,
       {"warning: screenshot frames 10, 12 come after the last frame (9); not saved",
        "10 frames headless; 1 screenshots in"}},
  };
  for (const auto& c : cases) {
    HostResult r = RunHost("--headless --frames 10" + data + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    for (const auto& s : c.says) EXPECT_NE(r.output.find(s), std::string::npos) << s << "\n" << r.output;
  }
}

TEST(HostRun, BadOptionsAndScriptsStopBeforeTheEngineRuns) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::ofstream(dir + "/bad.script") << "1 pause\n2 jump\n";
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"--headless --content '" + dir + "' --script '" + dir + "/bad.script'", "bad.script: line 2: unknown event"},
      {"--headless --content '" + dir + "' --frames -3", "--frames: out of range (0 or more): -3"},
      {"--headless --content '" + dir + "' --frames 99999999999", "--frames: too large (0 or more): 99999999999"},
      {"--headless --content '" + dir + "' --shots 5,99999999999999999999", "--shots: too large (0 or more): 99999999999999999999"},
      {"--headless --content '" + dir + "' --frames 12x", "--frames: not a number: 12x"},
      {"--headless --content '" + dir + "' --pvrt 2", "--pvrt: out of range (0 to 1): 2"},
      {"--headless --content '" + dir + "' --frame-ms 0", "--frame-ms: out of range (1 to 60000): 0"},
      {"--headless --content '" + dir + "' --shots 1,x", "--shots: not a frame number: x"},
      {"--headless --content '" + dir + "' --shots 1,-4", "--shots: out of range (0 or more): -4"},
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

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With --ui-thread the input, sensor and lifecycle entries come from the host's UI thread and
// music ends from its media thread, while frames run on the main thread; the script's events
// still land before their frames, so the screenshots are those of a run without the threads.
// Under ThreadSanitizer (build/tsan) a race in the host or the engine fails the run.
TEST(HostRun, UiThreadRunPlaysTheScriptToTheSameFrames) {
  std::string dir = kvtest::MakeTempDir("hostrun");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  std::ofstream(dir + "/input.script") << "0 orient 1 0 0\n0 tilt 9.5 0 2.4\n1 touch down 427 240 0\n"
                                          "2 touch move 430 240 0\n3 touch up 430 240 0\n4 key down 20\n"
                                          "5 key up 20\n6 pause\n8 resume\n10 unfocus\n11 focus\n"
                                          "12 music-end 0\n14 key down 4\n15 key up 4\n";
  const std::string shots = "0,7,13,39";
  std::string common = "--headless --content '" + content + "' --frames 40 --shots " + shots + " --script '" + dir +
                       "/input.script'";
  HostResult plain = RunHost(common + " --data '" + dir + "/data1' --out '" + dir + "/plain'");
  ASSERT_EQ(plain.status, 0) << plain.output;
  HostResult threaded = RunHost(common + " --ui-thread --data '" + dir + "/data2' --out '" + dir + "/threaded'");
  ASSERT_EQ(threaded.status, 0) << threaded.output;
  EXPECT_NE(threaded.output.find("40 frames headless; 4 screenshots"), std::string::npos) << threaded.output;
  EXPECT_NE(threaded.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos)
      << threaded.output;
  for (const char* shot : {"frame_00000.png", "frame_00007.png", "frame_00013.png", "frame_00039.png"}) {
    std::string a = FileBytes(dir + "/plain/" + shot), b = FileBytes(dir + "/threaded/" + shot);
    ASSERT_FALSE(a.empty()) << shot;
    EXPECT_TRUE(a == b) << shot << " differs with the UI thread";
  }
}

}  // namespace
