/*
 * Converts between WAV bytes and interleaved float samples. Reading loads the file into memory and
 * hands it to the parser, which walks the chunks until it has a format followed by data. Writing
 * emits a fixed 44-byte header and 16-bit samples. Numbers are put together byte by byte, so the
 * machine's byte order does not matter.
 */
#include "WavFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool ParseWav(const uint8_t* data, size_t size, SampleData* out, std::string* error) {
  if (!data || size < 12) return Fail(error, "shorter than a RIFF header");
  if (size > kMaxWavBytes) return Fail(error, "larger than the host accepts");
  if (memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0) return Fail(error, "not a RIFF WAVE file");
  int channels = 0, rate = 0, bits = 0, align = 0;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    const size_t length = U32(chunk + 4);
    const size_t body = pos + 8;
    // The loop condition keeps size - body from wrapping, and comparing this way avoids adding a
    // length read from the file to body.
    if (length > size - body) return Fail(error, "a chunk runs past the end of the file");
    if (memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return Fail(error, "format chunk too short");
      const uint8_t* f = data + body;
      if (U16(f) != 1) return Fail(error, "not PCM");
      channels = U16(f + 2);
      rate = static_cast<int>(U32(f + 4));
      align = U16(f + 12);
      bits = U16(f + 14);
      if (channels < 1 || channels > 2) return Fail(error, "only mono and stereo are played");
      if (bits != 8 && bits != 16) return Fail(error, "only 8- and 16-bit samples are played");
      if (rate < 1000 || rate > 192000) return Fail(error, "sample rate outside 1000..192000");
      if (align != channels * bits / 8) return Fail(error, "block alignment does not match the format");
      haveFormat = true;
    } else if (memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "data before the format chunk");
      // Whole frames count: 7 bytes of 16-bit stereo, align 4, give 1 frame and the last 3 bytes
      // are dropped. The format check has made align nonzero.
      const size_t frames = length / static_cast<size_t>(align);
      if (frames == 0) return Fail(error, "no samples");
      out->rate = rate;
      out->channels = channels;
      out->samples.resize(frames * static_cast<size_t>(channels));
      const uint8_t* s = data + body;
      // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.99;
      // 16-bit ones are signed, -32768 becoming -1.
      for (size_t i = 0; i < out->samples.size(); ++i)
        out->samples[i] = bits == 8 ? (static_cast<float>(s[i]) - 128.0f) / 128.0f
                                    : static_cast<float>(static_cast<int16_t>(U16(s + 2 * i))) / 32768.0f;
      return true;
    }
    // Chunks are padded to an even length: after a 5-byte body the next chunk starts 6 bytes on.
    pos = body + length + (length & 1u);
  }
  return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

bool ReadWavFile(const std::string& path, SampleData* out, std::string* error) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return Fail(error, "cannot open the file");
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    bytes.insert(bytes.end(), buf, buf + n);
    // Going past the limit once is enough: the parser then refuses the size, and memory stays
    // bounded.
    if (bytes.size() > kMaxWavBytes) break;
  }
  fclose(f);
  return ParseWav(bytes.data(), bytes.size(), out, error);
}

bool WriteWavFile(const std::string& path, int rate, int channels, const std::vector<float>& samples) {
  // The samples go to a temporary name first, so a failed write leaves an existing file at path
  // untouched.
  const std::string tmp = path + ".tmp";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    fwrite(b, 1, 4, f);
  };
  auto u16 = [&](uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    fwrite(b, 1, 2, f);
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36.
  u32(36 + dataBytes);
  fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  fwrite("data", 1, 4, f);
  u32(dataBytes);
  for (float s : samples) {
    // NaN and infinities become silence; the rest is clamped, since 1.5 * 32767 would not fit in
    // 16 bits.
    const float c = std::isfinite(s) ? (s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s)) : 0.0f;
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  const bool ok = !ferror(f);
  if (fclose(f) != 0 || !ok) {
    remove(tmp.c_str());
    return false;
  }
  return rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace host
