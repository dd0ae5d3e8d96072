// The physics car. (First form: the engine-sound callbacks shared by every car.)
#pragma once

class CCar {
 public:
  // Hands CarSounds a new table of the five callbacks below; called once by Game::InitGame.
  static void RegisterCarSoundsCallbacks();
  static void UnRegisterCarSoundsCallbacks();

  static bool isSoundPlayingCallback(int soundId, int instance);
  static int playSoundCallback(int soundId, bool loop, float volume, float pitch);
  static void stopSoundCallback(int soundId, int instance);
  static void setPitchCallback(int soundId, int instance, float pitch);
  static void setVolumeCallback(int soundId, int instance, float volume);
};
