// The host's mixer and WAV files: what a headless run writes holds each voice at its
// frequency and gain.
#include "AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "WavFile.h"
#include "content/WavWriter.h"
#include "support/TestDirs.h"

namespace {

// A mono tone with amplitude 0.8, so a voice at gain 1 should peak at 0.8 and one at gain 0.5 at
// 0.4.
std::shared_ptr<host::SampleData> Sine(float hz, int rate, float seconds) {
  auto d = std::make_shared<host::SampleData>();
  d->rate = rate;
  d->channels = 1;
  const int n = static_cast<int>(static_cast<float>(rate) * seconds);
  for (int i = 0; i < n; ++i)
    d->samples.push_back(0.8f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / rate));
  return d;
}

// Frequency (rising zero crossings) and peak of the left channel of stereo frames [from, to).
void Measure(const std::vector<float>& stereo, size_t from, size_t to, double* hz, float* peak) {
  int rising = 0;
  *peak = 0.0f;
  // Each frame is compared with the one before it, so the loop starts at from + 1 and `to` must be
  // greater than `from`. Samples are interleaved, and index 2 * f is the left one.
  for (size_t f = from + 1; f < to; ++f) {
    if (stereo[2 * (f - 1)] < 0.0f && stereo[2 * f] >= 0.0f) ++rising;
    *peak = std::max(*peak, std::fabs(stereo[2 * f]));
  }
  *hz = rising * static_cast<double>(host::AudioMixer::kRate) / static_cast<double>(to - from);
}

TEST(AudioMixer, HeadlessRecordingHoldsGainAndPitch) {
  host::AudioMixer mixer;
  mixer.SetRecording(true);
  auto tone = Sine(440.0f, 22050, 2.0f);
  mixer.Start(1, tone, 1.0f, 1.0f, true);
  // Ten steps of 33 ms at 48 frames per ms make 15840 frames, so each of the three settings fills
  // exactly a third of the recording.
  for (int i = 0; i < 10; ++i) mixer.Advance(33);  // 330 ms
  mixer.SetGain(1, 0.5f);
  for (int i = 0; i < 10; ++i) mixer.Advance(33);
  // Gain goes back to 1 before the pitch doubles, so the last third differs from the first in
  // frequency alone.
  mixer.SetGain(1, 1.0f);
  mixer.SetPitch(1, 2.0f);
  for (int i = 0; i < 10; ++i) mixer.Advance(33);
  const std::string dir = kvtest::MakeTempDir("kvaudio");
  ASSERT_TRUE(host::WriteWavFile(dir + "/out.wav", host::AudioMixer::kRate, 2, mixer.Recorded()));
  host::SampleData back;
  std::string error;
  ASSERT_TRUE(host::ReadWavFile(dir + "/out.wav", &back, &error)) << error;
  ASSERT_EQ(back.channels, 2);
  ASSERT_EQ(back.Frames(), size_t(3 * 10 * 33 * 48));
  const size_t part = back.Frames() / 3;
  double hz[3];
  float peak[3];
  // The margins keep each window clear of the changes between parts. A window spans 15330 frames,
  // where one zero crossing counts for about 3.1 Hz; the tolerances below allow for two or three.
  for (int k = 0; k < 3; ++k) Measure(back.samples, k * part + 500, (k + 1) * part - 10, &hz[k], &peak[k]);
  EXPECT_NEAR(hz[0], 440.0, 8.0);
  EXPECT_NEAR(peak[0], 0.8f, 0.01f);
  EXPECT_NEAR(hz[1], 440.0, 8.0);
  EXPECT_NEAR(peak[1], 0.4f, 0.01f);
  EXPECT_NEAR(hz[2], 880.0, 10.0);
  EXPECT_NEAR(peak[2], 0.8f, 0.02f);
  EXPECT_TRUE(mixer.TakeEnded().empty());  // a loop never ends
}

TEST(AudioMixer, UnloopedVoiceEndsOncePitchClamps) {
  host::AudioMixer mixer;
  mixer.Start(7, Sine(300.0f, 48000, 0.1f), 1.0f, 100.0f, false);  // clamped to 4x
  std::vector<float> out(2 * 1000);
  // At 4x these 1000 frames use 4000 of the tone's 4800 samples, so the voice must still be
  // playing.
  mixer.Mix(out.data(), 1000);
  EXPECT_TRUE(mixer.Playing(7));
  mixer.Mix(out.data(), 300);  // 1300 frames x 4 > 4800
  EXPECT_FALSE(mixer.Playing(7));
  EXPECT_EQ(mixer.TakeEnded(), std::vector<int>{7});
  // Taking the ended voices empties the list, so each end is reported once.
  EXPECT_TRUE(mixer.TakeEnded().empty());
  EXPECT_FLOAT_EQ(host::AudioMixer::ClampPitch(0.01f), host::AudioMixer::kMinPitch);
}

TEST(WavFile, ReaderTakesTheWritersFilesAndRefusesBrokenOnes) {
  const std::vector<int16_t> pcm = {0, 16384, -16384, 32767};
  host::SampleData d;
  std::string error;
  auto wav = content::PcmWav16(22050, 2, pcm);
  ASSERT_TRUE(host::ParseWav(wav.data(), wav.size(), &d, &error)) << error;
  EXPECT_EQ(d.rate, 22050);
  EXPECT_EQ(d.Frames(), 2u);
  // 16384 / 32768 = 0.5; in 8 bits, where silence is 128, (192 - 128) / 128 gives the same.
  EXPECT_FLOAT_EQ(d.samples[1], 0.5f);
  auto eight = content::PcmWav8(8000, 1, {128, 192, 64});
  ASSERT_TRUE(host::ParseWav(eight.data(), eight.size(), &d, &error)) << error;
  EXPECT_FLOAT_EQ(d.samples[1], 0.5f);
  struct Broken {
    const char* what;
    size_t at;
    uint8_t value;
  } broken[] = {{"magic", 0, 'X'}, {"format tag", 20, 3}, {"channels", 22, 7}, {"bits", 34, 12},
                {"chunk length", 40, 0xFF}, {"alignment", 32, 9}};
  for (const Broken& b : broken) {
    // A fresh copy each time, so that a refusal comes from this one damaged field.
    auto bad = wav;
    bad[b.at] = b.value;
    // The little-endian length becomes 0x7F0000FF, far beyond the 8 data bytes present.
    if (b.at == 40) bad[43] = 0x7F;
    EXPECT_FALSE(host::ParseWav(bad.data(), bad.size(), &d, &error)) << b.what;
  }
  // Nothing at all, one byte short of the 12-byte RIFF header, inside the format chunk, and a full
  // header without its data.
  for (size_t cut : {size_t(0), size_t(11), size_t(30), size_t(44)})
    EXPECT_FALSE(host::ParseWav(wav.data(), cut, &d, &error)) << cut;
}

}  // namespace
