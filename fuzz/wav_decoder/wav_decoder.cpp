// The WAV decoders: the fuzzed file is a named asset opened by the container decoder,
// then decoded in fuzzed piece sizes, with and without looping, rewound, cached and
// queried. Every decode stays within the samples asked for.
#include <cstring>
#include <vector>

#include "CSoundDecoderMSWAV.h"
#include "content/WavWriter.h"
#include "support/EngineGlobals.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

constexpr int kMaxOps = 24;
constexpr int kMaxPiece = 9000;
// Fills the buffer before each decode; the 16 samples past the allowed area must still hold it
// afterwards.
constexpr int16_t kGuard = 0x5A5A;

// kOpCount stays last, so the modulo in FuzzOne maps each byte to an operation: 7 % 5 is 2, kGoTo.
enum Op : uint8_t { kDecode, kLoop, kGoTo, kCache, kQuery, kOpCount };

// The asset is set before the decoder is built, because the constructor is given only its name.
int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzAssets assets;
  assets.SetAsset("fuzz.wav", in.File(), in.FileSize());
  CSoundDecoderMSWAV decoder("fuzz.wav");
  const int channels = decoder.GetChannel();
  // The channel count is held to 1 or 2 only when the decoder has an inner one.
  if (decoder.Inner() && (channels < 1 || channels > 2)) Fail("a decoder of %d channels", channels);
  std::vector<int16_t> buffer;
  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    switch (in.U8() % kOpCount) {
      case kDecode:
      case kLoop: {
        const int piece = in.Range(0, kMaxPiece);
        // Pieces are counted in frames but the buffer in samples: 100 stereo frames use 200. A
        // channel count of zero or less is treated as one.
        const size_t used = static_cast<size_t>(piece) * (channels > 0 ? channels : 1);
        // The whole buffer is refilled each time, so nothing from an earlier decode can be
        // mistaken for a new write.
        buffer.assign(used + 16, kGuard);
        const int n = decoder.Decode(buffer.data(), piece, in.Bool());
        if (n < 0 || n > piece) Fail("Decode of %d gave %d", piece, n);
        for (size_t i = used; i < buffer.size(); ++i)
          if (buffer[i] != kGuard) Fail("Decode of %d frames wrote past them", piece);
        break;
      }
      // Half of the choices rewind to the start, the others pass a position from 1 to 100.
      case kGoTo: decoder.GoTo(in.Bool() ? 0 : in.Range(1, 100)); break;
      case kCache: decoder.CacheFile(); break;
      case kQuery: {
        if (decoder.GetTotalSamples() < 0 || decoder.GetPCMSize() < 0) Fail("negative sizes");
        if (decoder.GetNumSamplesPerDecode(in.Range(0, 5000)) < 0) Fail("negative samples per decode");
        (void)decoder.GetSamplingRate();
        (void)decoder.GetBitsNo();
        (void)decoder.GetNbEffectiveSamples();
        break;
      }
    }
  }
  return 0;
}

// A repeatable sawtooth between -10000 and 9999, interleaved when stereo: sample 0 is -10000,
// sample 1 is -9603, and sample 51 has wrapped to -9753.
std::vector<int16_t> Wave(int frames, int channels) {
  std::vector<int16_t> s;
  for (int f = 0; f < frames * channels; ++f) s.push_back(static_cast<int16_t>((f * 397) % 20000 - 10000));
  return s;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  // Each seed gets the same operation bytes, so the seeds differ only in their WAV data.
  const std::vector<uint8_t> ops = {kDecode, 100, 0, 0, kLoop, 200, 1, 1, kQuery, 7, kGoTo, 1, kDecode, 50, 0, 0,
                                    kCache, kDecode, 40, 1, 1};
  out.push_back({"pcm_mono", kvfuzz::MakeInput(content::PcmWav16(8000, 1, Wave(300, 1)), ops)});
  out.push_back({"pcm_stereo", kvfuzz::MakeInput(content::PcmWav16(22050, 2, Wave(200, 2)), ops)});
  out.push_back({"pcm8", kvfuzz::MakeInput(content::PcmWav8(8000, 1, std::vector<uint8_t>(99, 128)), ops)});
  out.push_back({"ima_mono", kvfuzz::MakeInput(content::ImaAdpcmWav(8000, 1, Wave(1200, 1), 256), ops)});
  out.push_back({"ima_stereo", kvfuzz::MakeInput(content::ImaAdpcmWav(22050, 2, Wave(900, 2), 512), ops)});
}

KV_FUZZ_TARGET("wav_decoder", FuzzOne, Seeds);

}  // namespace
