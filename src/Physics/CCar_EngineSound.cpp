// Engine-sound profiles and the car's sound glue: the settings each profile gives the
// engine-sound model, the per-step translation of the engine's state into the model's
// parameters, the off-road rolling loop, the wreck sounds and the nitro sounds.
#include <new>

#include "BaseSoundManager_Android.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "CarSounds.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/EngineSoundProfiles.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

namespace EngineSound {
namespace {

// Layers: sound ids, reference revs, fade-in starts, fade-out ends.
constexpr Profile kProfiles[kKindCount] = {
    {"4CylNa", 1000, 7725, 8725, 0.8f, false, 0, 0.0f, false, 0, 0, 0, 0, 28, 1.0f, false, true,
     {6, {25, 28, 26, 27, 24, 24}, {2000, 3000, 4500, 6500, 8018, 8725}, {0, 2183, 3486, 4960, 6428, 8715},
      {2803, 4135, 5700, 6985, 8720, 8725}},
     {6, {18, 23, 21, 27, 20, 20}, {1000, 3000, 4500, 6500, 8000, 8725}, {0, 1309, 2966, 3847, 5119, 8675},
      {1908, 3456, 4269, 5859, 8700, 8725}}},
    {"4CylTurbo", 1000, 6500, 7500, 0.3f, true, 33, 0.5f, false, 0, 4299, 5123, 7500, 0, 0.0f, false, true,
     {7, {36, 41, 38, 39, 40, 35, 35}, {1500, 2332, 3000, 4000, 6000, 7020, 6800},
      {0, 1464, 2405, 3336, 4492, 5571, 7450}, {1872, 2840, 3881, 4974, 5992, 7475, 7500}},
     {6, {29, 34, 31, 32, 30, 30}, {1000, 1300, 3000, 5000, 7000, 6800}, {0, 1029, 1806, 3336, 5270, 7450},
      {1349, 2108, 4206, 5982, 7475, 7500}}},
    {"Superbike", 1250, 11750, 13000, 0.3f, true, 48, 0.5f, false, 0, 3009, 4422, 13000, 0, 0.0f, false, true,
     {6, {51, 54, 52, 53, 50, 50}, {3000, 4000, 5500, 8500, 11500, 11500}, {0, 2954, 4477, 6569, 9073, 12950},
      {3843, 5303, 7789, 10394, 12975, 13000}},
     {7, {42, 45, 49, 46, 47, 44, 44}, {1250, 3000, 4000, 5500, 8500, 11500, 11500},
      {0, 1541, 3221, 4743, 6674, 8395, 12950}, {2098, 3936, 5532, 7732, 9802, 12975, 13000}}},
    {"V6na", 900, 6310, 7210, 0.3f, true, 60, 0.5f, true, 6670, 3003, 3829, 6881, 66, 1.0f, false, false,
     {6, {63, 66, 64, 65, 62, 62}, {1070, 2000, 3000, 4500, 6000, 6580}, {0, 1566, 2777, 4080, 5627, 7160},
      {2226, 3352, 4813, 6416, 7185, 7210}},
     {6, {55, 61, 58, 59, 57, 57}, {900, 2400, 3000, 4500, 6000, 6580}, {0, 1144, 2385, 3407, 5138, 7160},
      {1633, 2954, 4116, 5976, 7185, 7210}}},
    {"V6Turbo", 800, 6500, 7300, 0.3f, true, 85, 1.0f, true, 4669, 2775, 4353, 7300, 0, 0.0f, true, false,
     {6, {88, 91, 89, 90, 87, 87}, {2000, 3000, 3944, 5000, 6500, 6580}, {0, 2060, 3132, 4311, 5775, 7250},
      {2662, 3787, 4981, 6703, 7275, 7300}},
     {6, {80, 86, 83, 84, 82, 82}, {800, 1455, 3000, 5000, 6500, 6580}, {0, 852, 2000, 3400, 5363, 7250},
      {1600, 2600, 4400, 6172, 7275, 7300}}},
    {"V8", 780, 6320, 7100, 0.3f, true, 98, 0.5f, false, 0, 3003, 3700, 7015, 106, 1.0f, false, false,
     {7, {102, 106, 103, 104, 105, 101, 101}, {1500, 2314, 3360, 5168, 5868, 6208, 6210},
      {0, 1686, 2684, 3701, 4845, 5770, 7050}, {2264, 3263, 4321, 5248, 6233, 7075, 7100}},
     {7, {93, 95, 100, 96, 97, 99, 99}, {780, 3000, 3876, 4644, 5376, 6024, 6210},
      {0, 1266, 2471, 3627, 4575, 5541, 7050}, {1759, 3119, 4031, 4991, 6073, 7075, 7100}}},
    {"V12", 1000, 7000, 8000, 0.3f, true, 73, 0.5f, false, 0, 2985, 4514, 8000, 79, 1.0f, false, true,
     {6, {76, 79, 77, 78, 75, 75}, {2000, 3000, 4500, 6500, 8000, 7522}, {0, 1869, 3287, 4626, 6165, 7950},
      {2380, 3725, 5326, 6914, 7975, 8000}},
     {7, {67, 70, 74, 71, 72, 69, 69}, {1000, 2335, 3000, 4500, 6500, 8000, 7522},
      {0, 1260, 2612, 3382, 4516, 6049, 7950}, {1694, 2979, 3768, 5138, 6738, 7975, 8000}}},
};

// Returns a new array that the caller must release with delete[], or null when the allocation
// fails, so the result has to be tested before use.
int* Copy(const int* src, int n) {
  int* out = new (std::nothrow) int[static_cast<unsigned>(n)];
  if (out)
    for (int i = 0; i < n; ++i) out[i] = src[i];
  return out;
}

// Works on a half-filled layer too, since delete[] on null does nothing. The reset afterwards
// leaves no pointer to a freed array behind.
void FreeLayer(CarSoundLayerSettings& l) {
  delete[] l.ids;
  delete[] l.referenceRPM;
  delete[] l.fadeInStart;
  delete[] l.fadeOutEnd;
  l = CarSoundLayerSettings{};
}

// Makes four separate copies of the table's arrays, so the model's settings never point into the
// constant profiles. It is all or nothing: if one copy fails, the others are freed and the layer
// is reset.
bool FillLayer(const Layer& in, CarSoundLayerSettings& out) {
  out.count = in.count;
  out.gain = 1.0f;
  out.ids = Copy(in.ids, in.count);
  out.referenceRPM = Copy(in.referenceRevs, in.count);
  out.fadeInStart = Copy(in.fadeInStart, in.count);
  out.fadeOutEnd = Copy(in.fadeOutEnd, in.count);
  if (out.ids && out.referenceRPM && out.fadeInStart && out.fadeOutEnd) return true;
  FreeLayer(out);
  return false;
}

}  // namespace

// Numbers from 0 up to, but not including, kV12 map straight across; a negative or larger number
// falls back to kV12.
Kind KindOf(int carTableKind) {
  return carTableKind >= 0 && carTableKind < kV12 ? static_cast<Kind>(carTableKind) : kV12;
}

// The kind is the row index, so the rows of kProfiles must stay in the order of Kind's values. A
// kind outside the table gets the V12 row.
const Profile& Get(Kind kind) { return kProfiles[kind >= 0 && kind < kKindCount ? kind : kV12]; }

// On success the settings hold eight allocated arrays, four for each layer. On failure neither
// layer keeps its arrays, but the plain fields are already written, so the settings must not be
// passed on.
bool Fill(const Profile& p, int gear, CarSoundSettings& s) {
  s.initialThrottleState = 0;
  s.maxRPM = p.maxRevs;
  s.idleRPM = p.idleRevs;
  s.rpmRateSmoothing = p.revsRateSmoothing;
  s.initialGear = gear;
  // -1 and 0 are the values UpdateCarSounds sends in place of gear 1 when the car reverses or
  // stands still.
  s.excludedGear[0] = -1;
  s.excludedGear[1] = 0;
  s.rumbleRateLow = 40.0f;
  s.rumbleRateHigh = 50.0f;
  s.rpmFilterEnabled = 1;
  s.rpmFilterFrequency = 0.1f;
  s.clutchEnabled = 0;
  // Left on: the model only asks whether the start-up sound plays, so it never sounds.
  s.startUpEnabled = 1;
  s.startUpId = p.startUpId;
  s.startUpGain = p.startUpGain;
  // The other rumble fields are written only for a profile that has a rumble, so this flag has to
  // be set either way.
  s.rumbleEnabled = p.rumble ? 1 : 0;
  if (p.rumble) {
    s.rumbleStopsOnThrottle = 1;
    s.rumblePitchFollowsRPM = p.rumblePitchFollowsRevs ? 1 : 0;
    s.rumbleId = p.rumbleId;
    s.rumbleGain = p.rumbleGain;
    s.rumbleReferenceRPM = p.rumbleReferenceRevs;
    s.rumbleMinRPM = p.rumbleStartRevs;
    s.rumbleFullGainRPM = p.rumbleFullGainRevs;
    s.rumbleMaxRPM = p.rumbleEndRevs;
  }
  if (p.turbo) {
    // No explicit ranges: the model derives them from the maximum revs.
    s.turbo.enabled = 1;
    s.turbo.valuesGiven = 0;
    s.turbo.spoolId = 92;
    s.turbo.spoolGain = 0.5f;
    s.turbo.turboFactor = 0.5f;
    s.turbo.secondEnabled = 0;
    s.turbo.blowOffCount = 0;
  }
  if (!FillLayer(p.on, s.on)) return false;
  // FillLayer cleans up only the layer it was given, so the finished on-throttle layer must be
  // freed here.
  if (!FillLayer(p.off, s.off)) {
    FreeLayer(s.on);
    return false;
  }
  return true;
}

// Goes through the car's own Init methods, which all end in ApplyProfile, so the car's revs
// numbers change together with the model's settings.
void InitForKind(CCar& car, int carTableKind) {
  switch (KindOf(carTableKind)) {
    case k4CylNa: car.Init4CylNaSounds(); break;
    case k4CylTurbo: car.Init4CylTurboSounds(); break;
    case kSuperbike: car.InitSuperbikeSounds(); break;
    case kV6na: car.InitV6naSounds(); break;
    case kV6Turbo: car.InitV6TurboSounds(); break;
    case kV8: car.InitV8Sounds(); break;
    default: car.InitV12Sounds(); break;
  }
}

}  // namespace EngineSound

namespace {

constexpr int kOffRoadLoopScene2 = 121;
constexpr int kOffRoadLoop = 122;
// Base id for the wreck sounds; UpdateCarDestroyedSounds adds a random offset to it.
constexpr int kWreckSample = 126;
constexpr int kNitroSamples[3] = {111, 112, 113};
// This replay parameter holds the revs above idle, not the full revs that the model receives.
constexpr int kReplayRevs = 4;
constexpr int kReplayGear = 3;
constexpr int kReplaySampleEvent = 8;

// Null while there is no game object, so callers have to test the result.
SoundManager* Sounds() { return g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr; }
Scene* CurrentScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }

// Accepts a null manager and answers false. A true result therefore proves that the manager
// exists, which StopNitroAudio relies on.
bool Playing(SoundManager* s, int id) { return s && s->SamplePlaying(id, 0, 0) >= 0; }

// The revs numbers are set before the model is looked at, so a car without one still gets them. If
// the settings can't be filled, Init is not called.
void ApplyProfile(CCar& car, EngineSound::Kind kind) {
  const EngineSound::Profile& p = EngineSound::Get(kind);
  car.m_idleRevs = p.idleRevs;
  // Idle revs plus the span give the maximum revs, as 1000 + 7725 = 8725 for the first profile.
  // UpdateCarSounds scales the engine's revs over this span.
  car.m_revSpan = p.revSpan;
  car.m_maxRevs = p.maxRevs;
  if (p.resetsThrottle) car.m_prevThrottle = 0;
  if (!car.m_sounds) return;
  CarSoundSettings settings;
  if (EngineSound::Fill(p, car.m_gear, settings)) car.m_sounds->Init(&settings);
}

}  // namespace

void CCar::Init4CylNaSounds() { ApplyProfile(*this, EngineSound::k4CylNa); }
void CCar::Init4CylTurboSounds() { ApplyProfile(*this, EngineSound::k4CylTurbo); }
void CCar::InitSuperbikeSounds() { ApplyProfile(*this, EngineSound::kSuperbike); }
void CCar::InitV6naSounds() { ApplyProfile(*this, EngineSound::kV6na); }
void CCar::InitV6TurboSounds() { ApplyProfile(*this, EngineSound::kV6Turbo); }
void CCar::InitV8Sounds() { ApplyProfile(*this, EngineSound::kV8); }
void CCar::InitV12Sounds() { ApplyProfile(*this, EngineSound::kV12); }

void CCar::StartEngineSounds() { m_engineSoundState = 1; }
// State 2 is a one-time request: the next UpdateCarSounds passes it to the model and drops the
// state to 0.
void CCar::StopEngineSounds() { m_engineSoundState = 2; }

void CCar::UpdateCarSounds() {
  // A car without a model (the menu car) sends nothing.
  if (!m_sounds || !m_soundParams) {
    // The stop request is used up here as well, so it can't linger on a car that has no model.
    if (m_engineSoundState == 2) m_engineSoundState = 0;
    return;
  }
  CarSoundParameters& p = *m_soundParams;
  p.state = m_engineSoundState;
  if (m_engineSoundState == 2) {
    // Only the state is refreshed for a stop; the other parameters keep their values from the last
    // running step.
    m_sounds->Update(&p);
    m_engineSoundState = 0;
    return;
  }
  if (m_engineSoundState != 1) return;

  // A revs range of 0 gives no revs above idle rather than 0 / 0.
  float above = 0.0f;
  if (m_rpmRange != 0.0f)
    above = (static_cast<float>(m_rpm) - m_rpmMin) / m_rpmRange * static_cast<float>(m_revSpan);
  // The fraction is cut off. Halfway through the range with a span of 7725, 3862.5 becomes 3862,
  // and idle revs of 1000 make it 4862 below.
  int revsAbove = static_cast<int>(above);

  Game* game = g_pMainGameClass;
  Scene* scene = CurrentScene();
  // A car outside the scene's list gets -1 and is neither recorded nor driven by the replay.
  const int index = scene ? scene->m_carList.IndexOf(this) : -1;
  const bool replay = game && game->IsReplay();
  if (game && index >= 0) {
    // Playback overwrites both the computed revs and the car's gear. Both directions use revs
    // above idle, so the idle revs are added once, after this block.
    if (replay) {
      revsAbove = game->GetReplayParameter(index, kReplayRevs, false);
      m_gear = game->GetReplayParameter(index, kReplayGear, false);
    } else if (game->IsRecordingRace()) {
      game->RecordParameter(index, kReplayRevs, revsAbove, false);
      game->RecordParameter(index, kReplayGear, m_gear, false);
    }
  }

  const int revs = revsAbove + m_idleRevs;
  p.rpm = revs;
  p.startUp = m_startupSoundRequest;
  p.gear = m_gear;
  // First gear also covers standing and reversing, which the model gets as 0 and -1. Only the
  // parameter changes; m_gear stays 1 for the gear comparison below.
  if (m_gear == 1) {
    if (GetSpeed() == 0)
      p.gear = 0;
    else if (m_flags & CarFlag::kReversing)
      p.gear = -1;
  }

  int throttle;
  // The throttle is guessed from the revs: rising in an unchanged gear means on, steady keeps the
  // last state, and falling revs, zero revs or a gear change mean off. While a hold runs, the last
  // state stays, so small swings in the revs don't toggle the sound.
  if (m_throttleHold != 0) {
    throttle = m_prevThrottle;
  } else if (m_gear == m_prevGear && revs >= m_prevSoundRevs && revs != 0) {
    throttle = revs > m_prevSoundRevs ? 1 : m_prevThrottle;
  } else {
    throttle = 0;
    if (replay) m_prevGear = m_gear;
  }
  // A change starts the hold, and the next line already takes one step off. With
  // m_throttleHoldSteps at 5, the four following calls keep the new state and the fifth decides
  // again.
  if (throttle != m_prevThrottle) m_throttleHold = m_throttleHoldSteps;
  if (m_throttleHold > 0) --m_throttleHold;
  p.throttleState = throttle;

  const CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  // Both settings are percentages: a master volume of 80 and an engine volume of 50 give 0.4.
  p.volume = static_cast<float>(profile->GetMasterVolume()) / 100.0f * static_cast<float>(profile->GetEngineVolume()) /
             100.0f;
  p.blowOffValue = revs;
  p.turboValue = revs;

  m_sounds->Update(&p);
  // Stored only after the decision above, because the next call compares its revs and throttle
  // with these.
  m_prevSoundRevs = revs;
  m_prevThrottle = throttle;
  // Cleared once sent, so one request reaches the model in a single update.
  m_startupSoundRequest = 0;
}

int CCar::GetCarHighRPMSoundId() { return m_sounds ? m_sounds->GetCarHighRPMSoundId() : -1; }

void CCar::UpdateCarPositionSounds() {
  if (!IsPlayerCar()) return;
  SoundManager* s = Sounds();
  if (!s) return;
  const int speed = GetSpeed();
  if (speed == 0) {
    // Both loops are checked, whatever the current scene, so a standing car silences whichever is
    // running.
    if (Playing(s, kOffRoadLoopScene2))
      s->SampleStop(kOffRoadLoopScene2);
    else if (Playing(s, kOffRoadLoop))
      s->SampleStop(kOffRoadLoop);
    return;
  }
  // During such a drift the loop is left as it is, neither started nor stopped.
  if (m_flags & CarFlag::kDriftingBoth) return;
  // The scene number as stored, counted from 1.
  const int loop = g_pMainGameClass->m_sceneNumber == 2 ? kOffRoadLoopScene2 : kOffRoadLoop;
  int offLanes = 0;
  // Counts the wheels in a lane other than 3 or 4. Lanes 3, 4, 2 and 5 give 2 and the loop plays;
  // 3, 3, 4 and 2 give 1 and it stops.
  for (uint8_t lane : m_wheelLane) offLanes += lane != 3 && lane != 4;
  if (offLanes >= 2) {
    // Started only when silent, otherwise each step would start it anew. The volume is set each
    // time, so a changed setting takes effect while the loop runs.
    if (!Playing(s, loop)) s->SampleStart(loop, true, 0, 0);
    const float effects = static_cast<float>(CSingleton<CGameSettings>::GetInstance()->GetSoundVolume());
    s->SampleSetVolume(loop, 0, BaseSoundManager::s_globalVolumeGain * effects * 0.5f, 0);
  } else if (Playing(s, loop)) {
    s->SampleStop(loop);
  }
}

void CCar::UpdateCarDestroyedSounds() {
  SoundManager* s = Sounds();
  // Repeated calls don't stack wreck sounds: a new one waits until the last has ended. The value
  // -1 means none has been started yet.
  if (m_lastWreckSound != -1 && Playing(s, m_lastWreckSound)) return;
  m_lastWreckSound = getRand(0, 1) + kWreckSample;
  if (s) s->SampleStart(m_lastWreckSound, false, 0, 0);
  // The chosen id is recorded rather than the fact of a wreck, since the random choice could not
  // be repeated in a replay.
  if (g_pMainGameClass && g_pMainGameClass->IsRecordingRace())
    g_pMainGameClass->AddEventToFrame(kReplaySampleEvent, m_lastWreckSound);
}

bool CCar::IsNitroSoundPlaying() {
  SoundManager* s = Sounds();
  for (int id : kNitroSamples)
    if (Playing(s, id)) return true;
  return false;
}

void CCar::StopNitroAudio() {
  // Cleared first, so the flag is off even when no sample is playing.
  m_nitroSoundOn = false;
  SoundManager* s = Sounds();
  for (int id : kNitroSamples)
    if (Playing(s, id)) {
      s->SampleStop(id);
      return;
    }
}

void CCar::DeleteSounds() {
  if (m_sounds) {
    delete m_sounds;
    delete m_soundParams;
  }
  // With both pointers null a second call does nothing, and UpdateCarSounds takes its path for a
  // car without a model.
  m_sounds = nullptr;
  m_soundParams = nullptr;
}
