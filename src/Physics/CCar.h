// The physics car. (First form: what the sound code needs of it.)
#pragma once

class CCar {
 public:
  // Flag word bit of a motorbike (set from the car record's class byte 0).
  static constexpr unsigned kMotorbike = 0x4000000;
  unsigned m_flags = 0;

  // --- engine sounds: the five callbacks of the engine-sound model, answered by the
  // game's sound manager on pack 0 ---
  static void RegisterCarSoundsCallbacks();
  static void UnRegisterCarSoundsCallbacks();
  static bool isSoundPlayingCallback(int soundId, int instance);
  static int playSoundCallback(int soundId, bool loop, float volume, float pitch);
  static void stopSoundCallback(int soundId, int instance);
  static void setPitchCallback(int soundId, int instance, float pitch);
  static void setVolumeCallback(int soundId, int instance, float volume);
};
