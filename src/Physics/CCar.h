// A racing, police or road-block car. (First form: the lap count the section tracking
// reads and the engine-sound callbacks shared by every car; the car grows here.)
#pragma once

#include "Physics/CCarBase.h"

// What a car is built from. (First form: the keys of the player car's record.)
struct CCarSettings {
  int model = 0;
  int package = 0;
};

class CCar : public CCarBase {
 public:
  CCar() = default;
  explicit CCar(int) {}
  // Takes the car's record; the car's default paint stays as it was made.
  // 0. (First form: the driving model comes with the car physics.)
  int InitCar(const CCarSettings& settings, int, bool, bool);

  // Four groups of hue, saturation and value: the paint of a car nobody has painted
  // (no shift of the model's own colours).
  static constexpr float kDefaultColors[12] = {};
  float m_defaultColors[12] = {};
  int m_model = 0;
  int m_package = 0;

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
