// The engine-sound model. (First form: the callback table the cars register.)
#pragma once

// Shared by every car: how the model reaches the sound library.
struct CarSoundCallbacks {
  bool (*isSoundPlaying)(int soundId, int instance);
  int (*playSound)(int soundId, bool loop, float volume, float pitch);
  void (*stopSound)(int soundId, int instance);
  void (*setPitch)(int soundId, int instance, float pitch);
  void (*setVolume)(int soundId, int instance, float volume);
};

class CarSounds {
 public:
  // Takes the table (deleting one registered before, which would otherwise leak).
  static void RegisterCallbacks(CarSoundCallbacks* callbacks);
  // Deletes the registered table and clears the pointer.
  static void UnRegisterCallbacks();
  static void Clean();

  static CarSoundCallbacks* s_pSoundCallbacks;
};
