// The player's profile and race across the host's life: quitting in the middle of a race and
// starting again keeps the profile the session left; a lost GL context in a race resumes the
// race behind its pause menu; and a host killed while it saves the profile leaves the old
// profile or the new one whole, which the next start loads.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/HostProcess.h"
#include "host/HostShots.h"
#include "support/TestDirs.h"

extern char** environ;

namespace {

using kvtest::HostResult;
using kvtest::ReadShot;
using kvtest::RunHost;
using kvtest::Shot;
using kvtest::Shots;

const char* const kClean = "the engine logged 0 error lines and 0 assertions";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string Career(const std::string& content) { return content + "/profiles/career/data.sav"; }

std::string HostArgs(const std::string& dir, const std::string& content, int frames, const std::string& extra) {
  return "--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir + "/shots' --frames " +
         std::to_string(frames) + " " + extra;
}

// Distinct colours in the picture's middle band: a race frame has hundreds, a loading or
// resume screen a handful.
size_t Colours(const Shot& s) {
  std::set<uint32_t> seen;
  for (int y = 60; y < 420; y += 2)
    for (int x = 0; x < s.w; x += 2) seen.insert(s.At(x, y));
  return seen.size();
}

TEST(SaveResume, QuittingInTheMiddleOfARaceKeepsTheProfileForTheNextStart) {
  std::string dir = kvtest::MakeTempDir("saveresume");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  // The demo session buys a kit and repaints the car, then races; the host stops in the race.
  HostResult first = RunHost(HostArgs(dir, content, 1100, "--profile '" + Career(content) +
                                                               "' --script '" KV_SOURCE_DIR "/host/demo.script'"));
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find(kClean), std::string::npos) << first.output;
  const std::vector<int> states = kvtest::StateIds(first.output);
  ASSERT_FALSE(states.empty());
  ASSERT_EQ(states.back(), 1) << "the run ends in the race\n" << first.output;
  const std::string left = ReadBytes(dir + "/data/data.sav");
  ASSERT_FALSE(left.empty());
  EXPECT_TRUE(left != ReadBytes(Career(content))) << "the purchases were saved";

  // Started again on the same data folder: the profile is loaded, not refused or reset, and
  // is still the one the first run left.
  HostResult second = RunHost(HostArgs(dir, content, 200, ""));
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find(kClean), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("I/Profile: profile language 0"), std::string::npos) << second.output;
  EXPECT_TRUE(ReadBytes(dir + "/data/data.sav") == left) << "the profile changed";
}

TEST(SaveResume, ALostContextInARaceResumesTheRaceBehindItsPauseMenu) {
  std::string dir = kvtest::MakeTempDir("saveresume");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  // Into the race as the pause run does; the phone leaves and comes back with a new context;
  // the pause menu's resume row.
  {
    std::ifstream pause(KV_SOURCE_DIR "/host/pause.script");
    std::ofstream script(dir + "/lost.script");
    std::string line;
    while (std::getline(pause, line) && line.rfind("520 ", 0) != 0) script << line << "\n";
    script << "470 pause\n470 context-lost\n472 resume\n610 touch down 427 120 0\n612 touch up 427 120 0\n";
  }
  HostResult r = RunHost(HostArgs(dir, content, 660, "--profile '" + Career(content) + "' --shots 465,520,600,650 --script '" +
                                                         dir + "/lost.script'"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(kClean), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("resume after a lost context"), std::string::npos) << r.output;
  // The race, the resume screen, the race again under its pause menu, the race.
  const std::vector<int> states = kvtest::StateIds(r.output);
  ASSERT_GE(states.size(), 4u) << r.output;
  EXPECT_EQ(std::vector<int>(states.end() - 4, states.end()), (std::vector<int>{89, 1, 6, 1})) << r.output;

  const std::string shots = dir + "/shots";
  const Shot before = ReadShot(Shots(shots, 465));
  const Shot resuming = ReadShot(Shots(shots, 520));
  const Shot paused = ReadShot(Shots(shots, 600));
  const Shot after = ReadShot(Shots(shots, 650));
  ASSERT_EQ(before.w, 854);
  ASSERT_EQ(resuming.w, 854);
  ASSERT_EQ(paused.w, 854);
  ASSERT_EQ(after.w, 854);
  EXPECT_GT(kvtest::BarFill(resuming), 20) << "the resume screen's bar";
  EXPECT_GT(Colours(before), 300u);
  EXPECT_LT(Colours(resuming), 100u);
  // The race is drawn again in the new context: behind the menu, then on its own.
  EXPECT_GT(Colours(paused), 300u);
  EXPECT_GT(Colours(after), 300u);
  EXPECT_EQ(kvtest::BarFill(after), 0);
}

// The demo session from the career profile up to the colours: it saves the profile when the
// kit is bought (about frame 462) and when the colours screen is left (about frame 566).
std::string DemoArgs(const std::string& dir, const std::string& content, int frames) {
  return HostArgs(dir, content, frames, "--script '" KV_SOURCE_DIR "/host/demo.script'");
}

pid_t SpawnHost(const std::string& dir, const std::string& content) {
  const std::string cmd = "exec '" KV_HOST_EXE "' --library '" KV_ENGINE_LIBRARY "' " + DemoArgs(dir, content, 620) +
                          " >/dev/null 2>&1";
  const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  return pid;
}

// The next start on the data folder loads its profile, refusing nothing (it saves nothing
// before frame 130).
void ExpectLoads(const std::string& dir, const std::string& content, const std::string& when) {
  HostResult next = RunHost(HostArgs(dir, content, 130, ""));
  ASSERT_EQ(next.status, 0) << when << "\n" << next.output;
  EXPECT_NE(next.output.find(kClean), std::string::npos) << when << "\n" << next.output;
  EXPECT_NE(next.output.find("I/Profile: profile language"), std::string::npos) << when << "\n" << next.output;
  EXPECT_EQ(next.output.find("refused"), std::string::npos) << when << "\n" << next.output;
}

TEST(SaveResume, AHostKilledWhileItSavesLeavesAProfileThatLoads) {
  std::string dir = kvtest::MakeTempDir("saveresume");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  const std::string old = ReadBytes(Career(content));
  ASSERT_FALSE(old.empty());
  const std::string profile = dir + "/data/data.sav";
  const std::string temp = profile + ".tmp";

  // What a whole run saves after its first save and after its second.
  std::set<std::string> whole{old};
  for (int frames : {520, 620}) {
    HostResult r = RunHost(DemoArgs(dir, content, frames) + " --profile '" + Career(content) + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string saved = ReadBytes(profile);
    ASSERT_EQ(saved.size(), old.size());
    whole.insert(saved);
  }
  ASSERT_EQ(whole.size(), 3u) << "each save changed the profile";

  // Each run starts from the old profile and is killed at once when the save's temporary
  // file shows, or (every other run) when the first save is done, or after a delay that grows
  // run by run.
  int duringSave = 0;
  for (int run = 0; run < 8; ++run) {
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << old;
    std::remove(temp.c_str());
    const pid_t pid = SpawnHost(dir, content);
    ASSERT_GT(pid, 0);
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(1500 + 900 * run);
    bool killed = false;
    while (!killed) {
      const bool saving = Exists(temp);
      if (saving || (run % 2 && ReadBytes(profile) != old) || std::chrono::steady_clock::now() - start > limit) {
        kill(pid, SIGKILL);
        killed = true;
        duringSave += saving;
      } else {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;  // ended before any kill
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    int status = 0;
    if (killed) waitpid(pid, &status, 0);
    // Never a torn file: the old profile or one the run saved whole (the session saves at
    // more places than the two above; any other must be whole and load).
    const std::string left = ReadBytes(profile);
    ASSERT_EQ(left.size(), old.size()) << "run " << run;
    if (!whole.count(left)) ExpectLoads(dir, content, "run " + std::to_string(run));
  }
  std::printf("killed during the save %d of 8 times\n", duringSave);

  ExpectLoads(dir, content, "after the last run");
}

}  // namespace
