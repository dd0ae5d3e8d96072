// The mixer heard through SDL2's audio device (48 kHz float stereo); its callback runs on
// SDL's audio thread and only mixes.
#pragma once
#include <cstdint>

namespace host {

class AudioMixer;

class SdlAudioOut {
 public:
  SdlAudioOut() = default;
  ~SdlAudioOut();
  SdlAudioOut(const SdlAudioOut&) = delete;
  SdlAudioOut& operator=(const SdlAudioOut&) = delete;

  // False (logged) when no device opens; the game then runs silent.
  bool Open(AudioMixer& mixer);
  void Close();

 private:
  uint32_t m_device = 0;
  bool m_subsystem = false;
};

}  // namespace host
