// A racing, police or road-block car. (First form: the lap count the section tracking
// reads and the engine-sound callbacks shared by every car; the car grows here.)
#pragma once

#include "Physics/CCarBase.h"

class CCar : public CCarBase {
 public:
  CCar() = default;

  CCar* CastToCCar() override { return this; }
  const CCar* CastToCCar() const override { return this; }

  // Hands CarSounds a new table of the five callbacks below; called once by Game::InitGame.
  static void RegisterCarSoundsCallbacks();
  static void UnRegisterCarSoundsCallbacks();

  static bool isSoundPlayingCallback(int soundId, int instance);
  static int playSoundCallback(int soundId, bool loop, float volume, float pitch);
  static void stopSoundCallback(int soundId, int instance);
  static void setPitchCallback(int soundId, int instance, float pitch);
  static void setVolumeCallback(int soundId, int instance, float volume);

  // Completed laps.
  int m_lapsDone = 0;

  // Flag word; bit kMotorbike is set from the car record's class byte 0 (read by the sound
  // front for the scene sound); FLAG_AIRBORNE while the car is in the air (read by the tyre
  // marks).
  static constexpr unsigned kMotorbike = 0x4000000;
  enum { FLAG_AIRBORNE = 8 };
  unsigned m_flags = 0;
};
