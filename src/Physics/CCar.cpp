#include "Physics/CCar.h"

#include <new>

#include "CarSounds.h"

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

// Not built yet: the sound library's calls; nothing plays.
bool CCar::isSoundPlayingCallback(int, int) { return false; }
int CCar::playSoundCallback(int, bool, float, float) { return -1; }
void CCar::stopSoundCallback(int, int) {}
void CCar::setPitchCallback(int, int, float) {}
void CCar::setVolumeCallback(int, int, float) {}
