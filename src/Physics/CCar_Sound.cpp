// The car's engine-sound callbacks over the game's sound manager.
#include <new>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "CarSounds.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Sound/SoundManager.h"

namespace {
// Null while there is no main game object, so the callbacks below test the result and then do
// nothing, or answer -1 or false.
SoundManager* Sounds() { return g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr; }
}  // namespace

void CCar::RegisterCarSoundsCallbacks() {
  // The initialisers are positional, so their order must match the fields of CarSoundCallbacks. A
  // failed allocation gives null here and registration is skipped.
  CarSoundCallbacks* table = new (std::nothrow) CarSoundCallbacks{
      isSoundPlayingCallback, playSoundCallback, stopSoundCallback, setPitchCallback, setVolumeCallback};
  if (table) CarSounds::RegisterCallbacks(table);
}

void CCar::UnRegisterCarSoundsCallbacks() { CarSounds::UnRegisterCallbacks(); }

// The engine and master volumes of the profile scale every engine sound's start.
int CCar::playSoundCallback(int soundId, bool loop, float volume, float pitch) {
  SoundManager* s = Sounds();
  if (!s) return -1;
  const CGameSettings* p = CSingleton<CGameSettings>::GetInstance();
  // Both settings are divided by 100: engine 50, master 80 and a volume of 1.0 give 0.5 * 0.8 =
  // 0.4. setVolumeCallback passes its volume on without this scaling.
  const float gain = static_cast<float>(p->GetEngineVolume()) / 100.0f * static_cast<float>(p->GetMasterVolume()) /
                     100.0f * volume;
  return s->playEx(soundId, nullptr, loop, gain, 0, 0, pitch, nullptr);
}

bool CCar::isSoundPlayingCallback(int soundId, int instance) {
  SoundManager* s = Sounds();
  // playSoundCallback answers -1 without a manager, so a negative instance is refused before the
  // manager is asked.
  return instance >= 0 && s && s->isSoundPlaying(soundId, instance, 0) != 0;
}

void CCar::stopSoundCallback(int soundId, int instance) {
  SoundManager* s = Sounds();
  if (instance < 0 || !s) return;
  s->setVolume(soundId, instance, 0.0f, 0);
  s->stop(soundId, instance, 0, 0);
}

void CCar::setPitchCallback(int soundId, int instance, float pitch) {
  if (SoundManager* s = Sounds(); s && instance >= 0) s->setPitch(soundId, instance, pitch, 0);
}

void CCar::setVolumeCallback(int soundId, int instance, float volume) {
  if (SoundManager* s = Sounds(); s && instance >= 0) s->setVolume(soundId, instance, volume, 0);
}
