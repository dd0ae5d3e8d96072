// The engine-sound model: one car's revs, throttle and gear, given every logic step, become
// looping engine samples whose volumes and pitches follow the revs (two cross-fading layers),
// with an optional rumble on quick rev changes, a clutch sound and turbo sounds. Every sound
// action goes through the callback table registered once for all cars.
#pragma once

#include "SoundFade.h"

struct CarSoundCallbacks {
  bool (*isSoundPlaying)(int soundId, int instance);
  int (*playSound)(int soundId, bool loop, float volume, float pitch);
  void (*stopSound)(int soundId, int instance);
  void (*setPitch)(int soundId, int instance, float pitch);
  void (*setVolume)(int soundId, int instance, float volume);
};

struct CarSoundParameters {
  CarSoundParameters() {}
  ~CarSoundParameters() {}

  int state;             // 0 nothing, 1 running, 2 stop every engine sound
  unsigned char startUp;
  int rpm;
  int throttleState;     // > 0 on-throttle, 0 off-throttle, < 0 starts no cross-fade
  int gear;
  float volume;
  int blowOffValue;
  int turboValue;
};

// One layer of engine samples; the arrays hold count entries and belong to the settings.
struct CarSoundLayerSettings {
  int count = 0;
  int* ids = nullptr;
  float gain = 0.0f;
  int* referenceRPM = nullptr;
  int* fadeInStart = nullptr;
  int* fadeOutEnd = nullptr;
};

// The turbo part of a setting (spool, second sound, blow-offs); the arrays belong to it.
struct TurboSoundSettings {
  TurboSoundSettings() = default;
  ~TurboSoundSettings();
  TurboSoundSettings(const TurboSoundSettings&) = delete;
  TurboSoundSettings& operator=(const TurboSoundSettings&) = delete;
  // A copy with arrays of its own; false (unchanged) when memory runs out.
  bool CopyFrom(const TurboSoundSettings& other);

  unsigned char enabled = 0;
  unsigned char valuesGiven = 0;
  int initialTurboValue = 0;
  unsigned char blowOffThresholdsGiven = 0;
  int initialBlowOffValue = 0;
  int spoolId = 0;
  float turboFactor = 1.0f;
  int spoolReference = 0;
  float spoolGain = 0.0f;
  int spoolFullGain = 0;
  int spoolStart = 0;
  unsigned char secondEnabled = 0;
  int secondId = 0;
  float secondGain = 0.0f;
  int secondFullGain = 0;
  int secondStart = 0;
  int blowOffCount = 0;
  int* blowOffIds = nullptr;         // blowOffCount entries
  int* blowOffThresholds = nullptr;  // blowOffCount + 1 entries
  float blowOffGain = 0.0f;
};

struct CarSoundSettings {
  CarSoundSettings() = default;
  ~CarSoundSettings();
  CarSoundSettings(const CarSoundSettings&) = delete;
  CarSoundSettings& operator=(const CarSoundSettings&) = delete;
  // A copy with arrays of its own; false when memory runs out.
  bool CopyFrom(const CarSoundSettings& other);

  int initialThrottleState = 0;
  int rpmHysteresis = 20;
  int maxRPM = 0;
  int idleRPM = 0;
  float rpmRateSmoothing = 0.8f;
  int initialGear = 0;
  int excludedGear[2] = {0, 0};
  CarSoundLayerSettings on;
  CarSoundLayerSettings off;
  unsigned char rumbleEnabled = 0;
  unsigned char rumbleStopsOnThrottle = 0;
  unsigned char rumblePitchFollowsRPM = 0;
  int rumbleId = 0;
  float rumbleGain = 0.0f;
  int rumbleReferenceRPM = 0;
  int rumbleFullGainRPM = 0;
  int rumbleMinRPM = 0;
  int rumbleMaxRPM = 0;
  float rumbleRateLow = 40.0f;
  float rumbleRateHigh = 50.0f;
  unsigned char startUpEnabled = 1;
  int startUpId = 0;
  float startUpGain = 0.0f;
  unsigned char clutchEnabled = 0;
  int clutchId = 0;
  float clutchGain = 0.0f;
  TurboSoundSettings turbo;
  unsigned char rpmFilterEnabled = 0;
  float rpmFilterFrequency = 0.1f;
};

class CarSounds {
 public:
  CarSounds() = default;
  ~CarSounds();
  CarSounds(const CarSounds&) = delete;
  CarSounds& operator=(const CarSounds&) = delete;

  void Init(CarSoundSettings* settings);
  void Update(CarSoundParameters* params);
  void StopAllSounds();
  // The on-throttle layer's fifth sample (the garage's engine preview); -1 without one.
  int GetCarHighRPMSoundId() const;
  int FilterRPMValues(int rpm);
  void SetRPMFilterCoefficients(float f);
  // Nothing calls these two.
  void AddTurboSounds(TurboSoundSettings* turbo);
  void RemoveTurboSounds() { m_cfg.turbo.enabled = 0; }

  // Takes the table (deleting one registered before, which would otherwise leak).
  static void RegisterCallbacks(CarSoundCallbacks* callbacks);
  static void UnRegisterCallbacks();
  static void Clean();
  static void InitOnOffCrossFadeGains(int n);

  static float InterpolateLinear(int a, int b, int x, float va, float vb);
  static float InterpolateLinearf(float a, float b, float x, float va, float vb);
  static float InterpolateFlatEnded(int a, int b, int x, float va, float vb);

  static CarSoundCallbacks* s_pSoundCallbacks;
  static int s_onOffCrossFadeDuration;
  static bool s_onOffFadingInitialized;

  // Read by tests and the car.
  bool IsInitialised() const { return m_initialised; }
  int GetRPM() const { return m_rpm; }
  float GetFilterA() const { return m_filterA; }
  float GetFilterB() const { return m_filterB; }
  int GetThrottleState() const { return m_throttle; }
  int GetBlowOffThreshold(int k) const;

 private:
  // A layer's samples (the arrays are the copied settings') and what plays of them.
  struct Layer {
    int count = 0;
    const int* ids = nullptr;
    float gain = 0.0f;
    const int* referenceRPM = nullptr;
    const int* fadeInStart = nullptr;
    const int* fadeOutEnd = nullptr;
    int* instances = nullptr;
    SoundFade* fade = nullptr;
    int active = 0;
  };

  void FreeTables();
  static bool SetUpLayer(Layer& out, const CarSoundLayerSettings& in);
  bool SetUpTurbo();
  bool Playing(int soundId, int instance) const;
  // Stops a recorded instance: volume 0, stop, forgotten.
  void Silence(int soundId, int& instance);
  // Starts a sample at the gain its updates send.
  int Start(int soundId, bool loop, float gain, float pitch);
  void UpdateLayer(Layer& layer);
  void UpdateRumble();
  void UpdateClutch();
  void UpdateTurbo();

  CarSoundSettings m_cfg;  // the copy in use
  int m_updateState = 0;
  bool m_initialised = false;
  int m_throttle = 0;
  int m_prevThrottle = -1;
  int m_rpm = 0;
  int m_prevRPM = 0;
  float m_rpmRate = 0.0f;
  float m_absRPMRate = 0.0f;
  float m_volume = 0.0f;
  float m_filterY = 0.0f;
  float m_filterA = 0.0f;
  float m_filterB = 0.0f;
  int m_gear = 0;
  int m_prevGear = 0;
  unsigned char m_gearChanged = 0;
  Layer m_on;
  Layer m_off;
  int m_rumbleInstance = -1;
  int m_startUpInstance = -1;
  int m_clutchInstance = -1;
  int m_spoolInstance = -1;
  int m_secondInstance = -1;
  int* m_blowOffInstances = nullptr;
  unsigned char m_startUpFlag = 0;
  int m_turboValue = 0;
  int m_blowOffValue = 0;
  float m_spoolPitchBlend = 0.0f;
};
