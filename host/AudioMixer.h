// The host's mixer: float stereo at 48 kHz. Each voice plays one sample buffer at a gain and a
// playback rate (pitch 1.0 = recorded pitch; resampled linearly, clamped). SDL's audio thread
// pulls from it in a window; headless, the host renders it by each frame's milliseconds and
// may keep what it mixed. Voices that reach their end are kept for the main thread to collect.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "WavFile.h"

namespace host {

class AudioMixer {
 public:
  static constexpr int kRate = 48000;
  static constexpr float kMinPitch = 0.25f;
  static constexpr float kMaxPitch = 4.0f;

  // A voice is named by the caller's key; starting a key that plays restarts it.
  void Start(int key, std::shared_ptr<const SampleData> data, float gain, float pitch, bool loop);
  void Stop(int key);
  void StopAll();
  void SetGain(int key, float gain);
  void SetPitch(int key, float pitch);
  void SetPaused(int key, bool paused);
  void Rewind(int key);
  bool Playing(int key) const;
  int Voices() const;

  // Adds frames of stereo into out (interleaved, zeroed first).
  void Mix(float* out, int frames);
  // Headless: mixes the milliseconds of one frame, kept when recording.
  void Advance(int ms);
  void SetRecording(bool on) { m_recording = on; }
  const std::vector<float>& Recorded() const { return m_recorded; }
  // Keys of voices that ended since the last call (never looping ones).
  std::vector<int> TakeEnded();

  static float ClampPitch(float pitch);

 private:
  struct Voice {
    std::shared_ptr<const SampleData> data;
    double position = 0.0;
    double step = 1.0;
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
  };
  static double StepFor(const SampleData& data, float pitch);

  mutable std::mutex m_lock;
  std::map<int, Voice> m_voices;
  std::vector<int> m_ended;
  std::vector<float> m_scratch;
  std::vector<float> m_recorded;
  bool m_recording = false;
  double m_owedFrames = 0.0;
};

}  // namespace host
