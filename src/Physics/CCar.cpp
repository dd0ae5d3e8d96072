/*
 * Connects CarSounds to the game's sound manager through a table of five plain functions,
 * installed on registration. A start returns an instance number, and the other four callbacks take
 * it together with the sound id to reach that one playing sound. The manager is looked up afresh
 * in each call, so without a game or a manager a call does nothing or reports failure.
 */
#include "Physics/CCar.h"

#include <new>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "CarSounds.h"
#include "Game.h"
#include "Sound/SoundManager.h"

void CCar::RegisterCarSoundsCallbacks() {
  CarSoundCallbacks* table = new (std::nothrow) CarSoundCallbacks;
  if (!table) return;
  table->isSoundPlaying = &isSoundPlayingCallback;
  table->playSound = &playSoundCallback;
  table->stopSound = &stopSoundCallback;
  table->setPitch = &setPitchCallback;
  table->setVolume = &setVolumeCallback;
  CarSounds::RegisterCallbacks(table);
}

void CCar::UnRegisterCarSoundsCallbacks() { CarSounds::UnRegisterCallbacks(); }

// ------------------------------------------------------------------ engine sounds
// The five callbacks over the game's sound manager, pack 0.

namespace {
SoundManager* Sounds() { return g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr; }
}  // namespace

// The engine and master volumes of the profile scale every engine sound's start.
int CCar::playSoundCallback(int soundId, bool loop, float volume, float pitch) {
  SoundManager* s = Sounds();
  // -1 means no instance: the other four callbacks turn negative instances away, so the result of
  // a failed start can be passed to them without effect.
  if (!s) return -1;
  const CGameSettings* p = CSingleton<CGameSettings>::GetInstance();
  // The stored volumes are percentages: engine 50 and master 80 with a volume of 1.0 give 0.5 *
  // 0.8 = 0.4.
  const float gain = static_cast<float>(p->GetEngineVolume()) / 100.0f * static_cast<float>(p->GetMasterVolume()) /
                     100.0f * volume;
  return s->playEx(soundId, nullptr, loop, gain, 0, 0, pitch, nullptr);
}

bool CCar::isSoundPlayingCallback(int soundId, int instance) {
  SoundManager* s = Sounds();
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
