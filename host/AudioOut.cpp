#include "AudioOut.h"

#include <SDL.h>
#include <dlfcn.h>

#include "AudioMixer.h"
#include "HostLog.h"

namespace host {

namespace {
// Without a sound card ALSA prints a dozen lines of its own on stderr while SDL tries it:
// its error handler is silenced (the library stays loaded, so SDL's load shares it), and
// the host says what happened in one line.
void Silent(const char*, int, const char*, int, const char*, ...) {}
void QuietAlsa() {
  static const bool done = [] {
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (set) set(Silent);
    return true;
  }();
  (void)done;
}

void Pull(void* user, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(user)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

SdlAudioOut::~SdlAudioOut() { Close(); }

bool SdlAudioOut::Open(AudioMixer& mixer) {
  Close();
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    HostLog('W', "no audio, playing without sound: %s", SDL_GetError());
    return false;
  }
  m_subsystem = true;
  SDL_AudioSpec want{}, have{};
  want.freq = AudioMixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Pull;
  want.userdata = &mixer;
  m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!m_device) {
    HostLog('W', "no audio device, playing without sound: %s", SDL_GetError());
    Close();
    return false;
  }
  SDL_PauseAudioDevice(m_device, 0);
  return true;
}

void SdlAudioOut::Close() {
  if (m_device) SDL_CloseAudioDevice(m_device);
  m_device = 0;
  if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_subsystem = false;
}

}  // namespace host
