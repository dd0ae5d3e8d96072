// A headless run on the demo content writes what it mixed, a frame's worth of samples for
// every frame. Nothing plays through the start-up: the title screen, not built yet, is what
// starts the menu music on a first start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "WavFile.h"
#include "content/SoundSynth.h"
#include "support/DemoContent.h"
#include "support/TestDirs.h"

namespace {

// Magnitude of one frequency in the left channel of stereo frames [from, to).
double Tone(const std::vector<float>& stereo, size_t from, size_t to, double hz) {
  const double w = 2.0 * std::numbers::pi * hz / 48000.0, c = 2.0 * std::cos(w);
  double a = 0.0, b = 0.0;
  for (size_t f = from; f < to; ++f) {
    const double n = stereo[2 * f] + c * a - b;
    b = a;
    a = n;
  }
  return std::sqrt(a * a + b * b - c * a * b) / static_cast<double>(to - from);
}

TEST(HeadlessAudio, RunWritesEveryFramesSamplesAndTheStartUpIsSilent) {
  ASSERT_TRUE(kvtest::HaveContentTool());
  const std::string dir = kvtest::MakeTempDir("kvheadaudio");
  ASSERT_EQ(kvtest::BuildDemoContent(dir + "/content"), 0);
  const std::string cmd = std::string("'") + KV_HOST_EXE + "' --library '" + KV_ENGINE_LIBRARY +
                          "' --headless --frames 60 --content '" + dir + "/content' --data '" + dir +
                          "/data' --out '" + dir + "' --audio '" + dir + "/audio.wav' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  host::SampleData audio;
  std::string error;
  ASSERT_TRUE(host::ReadWavFile(dir + "/audio.wav", &audio, &error)) << error;
  EXPECT_EQ(audio.rate, 48000);
  ASSERT_EQ(audio.Frames(), size_t(60 * 33 * 48));
  const double menu = content::DescribeDemoSound(0).frequency;
  EXPECT_LT(Tone(audio.samples, 0, audio.Frames(), menu), 1e-4);
  float peak = 0.0f;
  for (float v : audio.samples) peak = std::max(peak, std::fabs(v));
  EXPECT_EQ(peak, 0.0f);
}

}  // namespace
