// The host's audio inputs: a sound file of the content folder read as the media player reads
// it and mixed at a pitch, gain and loop flag the control bytes choose; or, with the first
// control byte odd, the file read as the sound table.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AudioMixer.h"
#include "HostLog.h"
#include "SoundTable.h"
#include "WavFile.h"
#include "content/SoundSynth.h"
#include "content/WavWriter.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// The table must have 187 entries however many lines the text holds or loses. Entries not marked
// as known are skipped, since only a kept name has to pass the file-name test.
void FuzzTable(const uint8_t* bytes, size_t size) {
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  int rejected = 0;
  const auto table = host::ParseSoundTable(text, 187, &rejected);
  if (table.size() != 187) Fail("table of %zu entries", table.size());
  for (const host::SoundEntry& e : table)
    if (e.known && !host::SafeSoundFileName(e.file)) Fail("unsafe file name kept: %s", e.file.c_str());
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  host::SetHostLogQuiet(true);
  // Only the lowest bit counts: the sound seeds begin with 0 and the table seed with 1.
  if (in.U8() & 1) {
    FuzzTable(in.File(), in.FileSize());
    return 0;
  }
  auto sample = std::make_shared<host::SampleData>();
  std::string error;
  // A refused file is a valid outcome and ends the run; the checks below apply only to a sound the
  // reader accepted.
  if (!host::ParseWav(in.File(), in.FileSize(), sample.get(), &error)) return 0;
  if (sample->channels < 1 || sample->channels > 2 || sample->Frames() == 0)
    Fail("accepted %d channels, %zu frames", sample->channels, sample->Frames());
  for (float s : sample->samples)
    if (!(s >= -1.0f && s <= 1.0f)) Fail("sample %f outside -1..1", s);
  host::AudioMixer mixer;
  // This gives pitches from -1.0 to 10.0, zero and backwards included, while the gain stays within
  // 0 to 1.
  const float pitch = static_cast<float>(in.Range(-100, 1000)) / 100.0f;
  const float gain = static_cast<float>(in.Range(0, 100)) / 100.0f;
  mixer.Start(1, sample, gain, pitch, in.Bool());
  // 512 frames of two interleaved channels, 1024 floats; Mix is given the count in frames.
  std::vector<float> out(2 * 512);
  for (int block = 0; block < 8 && !in.Exhausted(); ++block) {
    // The pitch changes between blocks, perhaps after the sound has already run out.
    if (in.Bool()) mixer.SetPitch(1, static_cast<float>(in.Range(-100, 1000)) / 100.0f);
    mixer.Mix(out.data(), 512);
    for (float s : out)
      if (!std::isfinite(s) || std::fabs(s) > 2.0f) Fail("mixed sample %f", s);
  }
  mixer.TakeEnded();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const content::DemoSound tone = content::DescribeDemoSound(150);
  const auto pcm = content::SynthesizeDemoSound(tone, 19);
  const std::vector<int16_t> shortPcm(pcm.begin(), pcm.begin() + 400);
  const std::vector<uint8_t> mix = {0, 40, 0, 100, 0, 50, 0, 1, 1, 200, 0, 0, 1, 0};
  out.push_back({"mono16_tone", kvfuzz::MakeInput(content::PcmWav16(22050, 1, shortPcm), mix)});
  std::vector<int16_t> stereo;
  for (size_t i = 0; i < 300; ++i) {
    stereo.push_back(pcm[i]);
    // The right channel mirrors the left, so a reader that confuses the two gives a different
    // sound.
    stereo.push_back(static_cast<int16_t>(-pcm[i]));
  }
  out.push_back({"stereo16_looped", kvfuzz::MakeInput(content::PcmWav16(44100, 2, stereo), {0, 10, 0, 80, 0, 1})});
  std::vector<uint8_t> eight(333);
  // 8-bit WAV samples are unsigned around 128: 12800 / 256 is 50 and becomes 178, while the
  // extremes -32768 and 32767 become 0 and 255, so nothing wraps.
  for (size_t i = 0; i < eight.size(); ++i) eight[i] = static_cast<uint8_t>(128 + pcm[i] / 256);
  out.push_back({"mono8_odd_length", kvfuzz::MakeInput(content::PcmWav8(8000, 1, eight), {0, 200, 1, 30, 0})});
  std::vector<uint8_t> cut = content::PcmWav16(22050, 1, shortPcm);
  cut.resize(cut.size() / 2);
  out.push_back({"data_cut_short", kvfuzz::MakeInput(cut, {0})});
  std::vector<content::DemoSound> sounds;
  for (int id : {0, 4, 18, 150}) sounds.push_back(content::DescribeDemoSound(id));
  // The two added lines carry an id beyond the 187 entries and a file name that climbs out of its
  // folder.
  const std::string table = content::SoundTableText(sounds) + "999 pooled once far.wav\n3 pooled loop ../up.wav\n";
  out.push_back({"sound_table", kvfuzz::MakeInput(std::vector<uint8_t>(table.begin(), table.end()), {1})});
}

KV_FUZZ_TARGET("host_audio", FuzzOne, Seeds);

}  // namespace
