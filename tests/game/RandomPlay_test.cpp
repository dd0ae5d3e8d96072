// A player who does anything at all: a seeded stream of taps, drags, key presses, tilts,
// pauses, focus changes and lost contexts over 20,000 headless frames on the demo content,
// from the career profile through whatever screens the stream reaches. When the game quits
// itself, the host starts again on the same data folder and the stream goes on. No run may
// crash or assert, the engine's own memory stays under its budget without growing, and the
// profile the session leaves still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/HostProcess.h"
#include "support/TestDirs.h"

namespace {

using kvtest::HostResult;
using kvtest::RunHost;

constexpr int kFrames = 20000;
constexpr int kWidth = 854, kHeight = 480;

struct Event {
  int frame;
  std::string text;
};

// The whole session's input, frame by frame. Nothing reaches the game while it is paused
// or out of focus but the call that brings it back.
std::vector<Event> RandomSession(unsigned seed) {
  std::mt19937 random(seed);
  const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  static const int kKeys[] = {4, 82, 19, 20, 21, 22, 23};
  std::vector<Event> events;
  const auto add = [&](int frame, const std::string& text) { events.push_back({frame, text}); };
  bool fingerDown = false;
  int x = 0, y = 0, keyUpAt = -1, key = 0;
  for (int f = 0; f < kFrames; ++f) {
    if (keyUpAt == f) add(f, "key up " + std::to_string(key));
    if (fingerDown) {
      if (chance(0.3)) {
        x = std::clamp(x + between(-60, 60), 0, kWidth - 1);
        y = std::clamp(y + between(-40, 40), 0, kHeight - 1);
        add(f, "touch move " + std::to_string(x) + " " + std::to_string(y) + " 0");
      } else if (chance(0.3)) {
        add(f, "touch up " + std::to_string(x) + " " + std::to_string(y) + " 0");
        fingerDown = false;
      }
      continue;
    }
    if (keyUpAt > f) continue;
    if (chance(0.08)) {
      x = between(0, kWidth - 1);
      y = between(0, kHeight - 1);
      add(f, "touch down " + std::to_string(x) + " " + std::to_string(y) + " 0");
      fingerDown = true;
    } else if (chance(0.012)) {
      key = kKeys[between(0, 6)];
      add(f, "key down " + std::to_string(key));
      keyUpAt = f + between(1, 12);
    } else if (chance(0.05)) {
      add(f, "tilt " + std::to_string(between(-6, 6)) + " " + std::to_string(between(-2, 2)) + " 9");
    } else if (chance(0.0015) && f + 40 < kFrames) {
      const int back = f + between(2, 30);
      add(f, "pause");
      add(back, "resume");
      f = back;
    } else if (chance(0.0015) && f + 40 < kFrames) {
      const int back = f + between(2, 30);
      add(f, "unfocus");
      add(back, "focus");
      f = back;
    } else if (chance(0.0006)) {
      add(f, "context-lost");
    }
  }
  return events;
}

// The events from frame `from` on, counted from there.
std::string ScriptFrom(const std::vector<Event>& events, int from) {
  std::string script;
  for (const Event& e : events)
    if (e.frame >= from) script += std::to_string(e.frame - from) + " " + e.text + "\n";
  return script;
}

long AssertionCount(const std::string& output) {
  return kvtest::NumberBefore(output, " assertions") >= 0 ? kvtest::NumberBefore(output, " assertions")
                                                          : kvtest::NumberBefore(output, " assertion");
}

TEST(RandomPlay, TwentyThousandFramesOfAnyInputEndCleanly) {
  const std::string dir = kvtest::MakeTempDir("randomplay");
  const std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  const unsigned seed = 20261227;
  const std::vector<Event> events = RandomSession(seed);
  // The sanitizer's quarantine of freed blocks would grow the process by itself.
  const char* asan = getenv("ASAN_OPTIONS");
  const std::string env = std::string("ASAN_OPTIONS='") + (asan ? asan : "") + ":quarantine_size_mb=16'";

  std::vector<long> own;  // the engine's own KiB, every 500 frames of the session
  int done = 0, runs = 0;
  std::vector<int> states;
  while (done < kFrames && runs < 40) {
    const std::string script = dir + "/run" + std::to_string(runs) + ".script";
    std::ofstream(script) << ScriptFrom(events, done);
    const std::string profile = runs == 0 ? " --profile '" + content + "/profiles/career/data.sav'" : "";
    HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                               "/shots' --frames " + std::to_string(kFrames - done) +
                               " --memory-every 500 --script '" + script + "'" + profile,
                           env);
    ASSERT_EQ(r.status, 0) << "seed " << seed << ", run " << runs << " from frame " << done << ":\n" << r.output;
    EXPECT_EQ(AssertionCount(r.output), 0) << "seed " << seed << ", run " << runs << ":\n" << r.output;
    for (long kib : kvtest::NumbersAfter(r.output, " KiB, the engine's own ")) own.push_back(kib);
    for (int s : kvtest::StateIds(r.output)) states.push_back(s);
    const long ran = kvtest::NumberBefore(r.output, " frames headless");
    ASSERT_GT(ran, 0) << r.output;
    done += static_cast<int>(ran);
    ++runs;
  }
  EXPECT_EQ(done, kFrames);
  std::sort(states.begin(), states.end());
  states.erase(std::unique(states.begin(), states.end()), states.end());
  std::string reached;
  for (int s : states) reached += " " + std::to_string(s);
  std::printf("random play: %d runs, states reached:%s\n", runs, reached.c_str());

  // Under the budget, and a leak would show as the later half holding more than the earlier.
  ASSERT_GE(own.size(), 4u);
  const size_t half = own.size() / 2;
  const long early = *std::max_element(own.begin(), own.begin() + static_cast<long>(half));
  const long late = *std::max_element(own.begin() + static_cast<long>(half), own.end());
  EXPECT_LT(std::max(early, late), 48 * 1024) << "KiB";
  EXPECT_LT(late, early + 8 * 1024) << "engine's own KiB, most in the first and second half: " << early << ", "
                                    << late;

  // The profile the session left loads: a short run on it starts without an error line.
  HostResult last = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                            "/shots' --frames 150");
  ASSERT_EQ(last.status, 0) << last.output;
  EXPECT_NE(last.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << last.output;
}

}  // namespace
