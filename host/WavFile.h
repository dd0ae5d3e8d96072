// PCM WAV files for the host's audio: the reader of the sound files the content builder
// writes (8- or 16-bit PCM, mono or stereo) and the writer of what the mixer recorded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct SampleData {
  int rate = 0;
  int channels = 0;          // 1 or 2
  std::vector<float> samples;  // interleaved, -1..1
  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Largest file the reader accepts.
constexpr size_t kMaxWavBytes = 64u << 20;

// False with a reason for anything but a well-formed PCM WAV within the limits.
bool ParseWav(const uint8_t* data, size_t size, SampleData* out, std::string* error);
bool ReadWavFile(const std::string& path, SampleData* out, std::string* error);
// 16-bit PCM of interleaved float samples (clipped to -1..1).
bool WriteWavFile(const std::string& path, int rate, int channels, const std::vector<float>& samples);

}  // namespace host
