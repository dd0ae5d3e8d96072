#include "WavWriter.h"

#include "ByteWriter.h"

namespace content {

namespace {
std::vector<uint8_t> Wav(int rate, int channels, int bits, const void* data, size_t bytes) {
  ByteWriter w;
  w.str("RIFF");
  w.u32(static_cast<uint32_t>(36 + bytes + (bytes & 1u)));
  w.str("WAVE");
  w.str("fmt ");
  w.u32(16);
  w.u16(1);  // PCM
  w.u16(static_cast<uint16_t>(channels));
  w.u32(static_cast<uint32_t>(rate));
  w.u32(static_cast<uint32_t>(rate * channels * bits / 8));
  w.u16(static_cast<uint16_t>(channels * bits / 8));
  w.u16(static_cast<uint16_t>(bits));
  w.str("data");
  w.u32(static_cast<uint32_t>(bytes));
  w.bytes(data, bytes);
  if (bytes & 1u) w.u8(0);  // chunks are padded to even sizes
  return w.data();
}
}  // namespace

std::vector<uint8_t> PcmWav16(int rate, int channels, const std::vector<int16_t>& samples) {
  ByteWriter pcm;
  for (int16_t s : samples) pcm.i16(s);
  return Wav(rate, channels, 16, pcm.data().data(), pcm.size());
}

std::vector<uint8_t> PcmWav8(int rate, int channels, const std::vector<uint8_t>& samples) {
  return Wav(rate, channels, 8, samples.data(), samples.size());
}

}  // namespace content
