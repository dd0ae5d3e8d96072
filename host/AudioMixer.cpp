/*
 * Sums the playing voices into interleaved stereo floats. The voice methods and Mix share one
 * lock, because Mix may run on an audio thread while the main thread changes voices. A voice that
 * runs out moves from m_voices to m_ended, where TakeEnded collects it. Advance drives the same
 * Mix from elapsed milliseconds.
 */
#include "AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace host {

float AudioMixer::ClampPitch(float pitch) { return std::clamp(pitch, kMinPitch, kMaxPitch); }

// Source frames to move per output frame: 24000 Hz data at pitch 1.0 gives 0.5, at pitch 2.0 gives
// 1.0.
double AudioMixer::StepFor(const SampleData& data, float pitch) {
  return static_cast<double>(data.rate) / kRate * ClampPitch(pitch);
}

void AudioMixer::Start(int key, std::shared_ptr<const SampleData> data, float gain, float pitch, bool loop) {
  // Mix divides by and indexes with the frame count, so empty data must never become a voice. A
  // voice already under this key plays on.
  if (!data || data->Frames() == 0) return;
  std::lock_guard<std::mutex> hold(m_lock);
  Voice& v = m_voices[key];
  v.data = std::move(data);
  v.position = 0.0;
  v.gain = gain;
  v.pitch = ClampPitch(pitch);
  v.step = StepFor(*v.data, v.pitch);
  v.loop = loop;
  v.paused = false;
}

// A stopped voice is not put in m_ended, so TakeEnded reports only those that ran out.
void AudioMixer::Stop(int key) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_voices.erase(key);
}

void AudioMixer::StopAll() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_voices.clear();
}

void AudioMixer::SetGain(int key, float gain) {
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_voices.find(key);
  if (it != m_voices.end()) it->second.gain = gain;
}

void AudioMixer::SetPitch(int key, float pitch) {
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_voices.find(key);
  if (it == m_voices.end()) return;
  it->second.pitch = ClampPitch(pitch);
  // Mix reads only step, so it must be recomputed whenever the pitch changes.
  it->second.step = StepFor(*it->second.data, it->second.pitch);
}

void AudioMixer::SetPaused(int key, bool paused) {
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_voices.find(key);
  if (it != m_voices.end()) it->second.paused = paused;
}

void AudioMixer::Rewind(int key) {
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_voices.find(key);
  if (it != m_voices.end()) it->second.position = 0.0;
}

bool AudioMixer::Playing(int key) const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_voices.count(key) != 0;
}

int AudioMixer::Voices() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return static_cast<int>(m_voices.size());
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + 2 * static_cast<size_t>(frames > 0 ? frames : 0), 0.0f);
  std::lock_guard<std::mutex> hold(m_lock);
  for (auto it = m_voices.begin(); it != m_voices.end();) {
    Voice& v = it->second;
    const SampleData& d = *v.data;
    const size_t n = d.Frames();
    const int ch = d.channels;
    bool ended = false;
    // A paused voice skips the loop: it adds nothing and keeps its position.
    for (int f = 0; f < frames && !v.paused; ++f) {
      if (v.position >= static_cast<double>(n)) {
        if (!v.loop) {
          ended = true;
          break;
        }
        // Keeps the overshoot, so a loop does not drift: position 100.5 of 100 frames becomes 0.5.
        v.position = std::fmod(v.position, static_cast<double>(n));
      }
      const size_t i0 = static_cast<size_t>(v.position);
      // The last frame blends into frame 0 when looping, otherwise into itself, so the read stays
      // inside the buffer.
      const size_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
      // At position 2.25 the output is three quarters of frame 2 and one quarter of frame 3.
      const float t = static_cast<float>(v.position - static_cast<double>(i0));
      const float* a = &d.samples[i0 * static_cast<size_t>(ch)];
      const float* b = &d.samples[i1 * static_cast<size_t>(ch)];
      const float l = a[0] + (b[0] - a[0]) * t;
      const float r = ch == 2 ? a[1] + (b[1] - a[1]) * t : l;
      out[2 * f] += l * v.gain;
      out[2 * f + 1] += r * v.gain;
      v.position += v.step;
    }
    // Also catches a voice whose data ran out exactly with this block, so it is reported now and
    // not one Mix later.
    if (ended || (!v.loop && v.position >= static_cast<double>(n))) {
      m_ended.push_back(it->first);
      it = m_voices.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioMixer::Advance(int ms) {
  if (ms <= 0) return;
  // A millisecond is 48 frames at this rate, so 33 ms gives 1584 and nothing is carried over; the
  // remainder would matter at a rate that is not a multiple of 1000.
  m_owedFrames += static_cast<double>(ms) * kRate / 1000.0;
  const int frames = static_cast<int>(m_owedFrames);
  m_owedFrames -= frames;
  m_scratch.resize(2 * static_cast<size_t>(frames));
  Mix(m_scratch.data(), frames);
  if (m_recording) m_recorded.insert(m_recorded.end(), m_scratch.begin(), m_scratch.end());
}

std::vector<int> AudioMixer::TakeEnded() {
  std::lock_guard<std::mutex> hold(m_lock);
  std::vector<int> out;
  out.swap(m_ended);
  return out;
}

}  // namespace host
