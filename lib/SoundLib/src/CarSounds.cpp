#include "CarSounds.h"

CarSoundCallbacks* CarSounds::s_pSoundCallbacks = nullptr;

void CarSounds::RegisterCallbacks(CarSoundCallbacks* callbacks) {
  if (s_pSoundCallbacks != callbacks) delete s_pSoundCallbacks;
  s_pSoundCallbacks = callbacks;
}

void CarSounds::UnRegisterCallbacks() {
  delete s_pSoundCallbacks;
  s_pSoundCallbacks = nullptr;
}

// Not built yet: the shared gain table; only the callbacks go.
void CarSounds::Clean() { UnRegisterCallbacks(); }
