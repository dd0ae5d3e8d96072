// The seven engine-sound profiles of the racing cars as data, and the builder that turns one
// into the engine-sound model's settings. The car's profile functions (CCar::InitV8Sounds
// and the others) go through it; tests read the same settings.
#pragma once

class CCar;
struct CarSoundSettings;

namespace EngineSound {

constexpr int kMaxLayerSamples = 7;

struct Layer {
  int count;
  int ids[kMaxLayerSamples];
  int referenceRevs[kMaxLayerSamples];
  int fadeInStart[kMaxLayerSamples];
  int fadeOutEnd[kMaxLayerSamples];
};

struct Profile {
  const char* name;
  int idleRevs;
  int revSpan;
  int maxRevs;
  float revsRateSmoothing;
  bool rumble;
  int rumbleId;
  float rumbleGain;
  bool rumblePitchFollowsRevs;
  int rumbleReferenceRevs;
  int rumbleStartRevs;
  int rumbleFullGainRevs;
  int rumbleEndRevs;
  int startUpId;  // 0 when the profile names none
  float startUpGain;
  bool turbo;
  bool resetsThrottle;
  Layer on;
  Layer off;
};

// Profiles by their car-table kind: 0 4CylNa, 1 4CylTurbo, 2 Superbike, 3 V6na, 4 V6Turbo,
// 5 V8, 6 V12.
enum Kind { k4CylNa, k4CylTurbo, kSuperbike, kV6na, kV6Turbo, kV8, kV12, kKindCount };

// The profile of a car-table kind: any value outside 0..5 is the V12.
Kind KindOf(int carTableKind);
const Profile& Get(Kind kind);

// Fills settings (from their defaults, layer arrays allocated here and owned by the settings)
// for a car in the given gear; false when memory ran out (the settings stay without layers).
bool Fill(const Profile& p, int gear, CarSoundSettings& settings);

// The profile of a car-table kind applied to the car (its revs values and the model's Init).
void InitForKind(CCar& car, int carTableKind);

}  // namespace EngineSound
