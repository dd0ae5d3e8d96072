#include "CarSounds.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "BaseSoundManager_Android.h"

CarSoundCallbacks* CarSounds::s_pSoundCallbacks = nullptr;
int CarSounds::s_onOffCrossFadeDuration = 10;
bool CarSounds::s_onOffFadingInitialized = false;

namespace {
void FreeLayerSettings(CarSoundLayerSettings& l) {
  delete[] l.ids;
  delete[] l.referenceRPM;
  delete[] l.fadeInStart;
  delete[] l.fadeOutEnd;
  l = CarSoundLayerSettings{};
}

// A copy of n entries of src (zeros for a missing source); null when n is 0 or memory ran out.
int* CopyArray(const int* src, int n, int fill) {
  if (n <= 0) return nullptr;
  int* out = new int[static_cast<unsigned>(n)];
  if (!out) return nullptr;
  for (int i = 0; i < n; ++i) out[i] = src ? src[i] : fill;
  return out;
}

float Ratio(int num, int den) { return static_cast<float>(num) / static_cast<float>(den); }
}  // namespace

TurboSoundSettings::~TurboSoundSettings() {
  delete[] blowOffIds;
  delete[] blowOffThresholds;
}

CarSoundSettings::~CarSoundSettings() {
  FreeLayerSettings(on);
  FreeLayerSettings(off);
}

CarSounds::~CarSounds() {
  StopAllSounds();
  FreeTables();
}

void CarSounds::FreeTables() {
  for (Layer* l : {&m_on, &m_off}) {
    delete[] l->ids;
    delete[] l->referenceRPM;
    delete[] l->fadeInStart;
    delete[] l->fadeOutEnd;
    delete[] l->instances;
    delete l->fade;
    *l = Layer{};
  }
  delete[] m_blowOffIds;
  delete[] m_blowOffThresholds;
  delete[] m_blowOffInstances;
  m_blowOffIds = m_blowOffThresholds = m_blowOffInstances = nullptr;
  m_blowOffCount = 0;
}

// ------------------------------------------------------------------ statics

void CarSounds::UnRegisterCallbacks() {
  delete s_pSoundCallbacks;
  s_pSoundCallbacks = nullptr;
}

void CarSounds::Clean() {
  SoundFade::Clean();
  s_onOffFadingInitialized = false;
  UnRegisterCallbacks();
}

void CarSounds::InitOnOffCrossFadeGains(int n) {
  n = n < 0 ? 0 : (n > 100 ? 100 : n);
  s_onOffCrossFadeDuration = n;
  SoundFade::InitFadeGains(n);
  s_onOffFadingInitialized = true;
}

// Equal bounds make a step: the far value from the bound on.
float CarSounds::InterpolateLinear(int a, int b, int x, float va, float vb) {
  if (a == b) return x >= b ? vb : va;
  return va + static_cast<float>(x - a) * (vb - va) / static_cast<float>(b - a);
}

float CarSounds::InterpolateLinearf(float a, float b, float x, float va, float vb) {
  if (a == b) return x >= b ? vb : va;
  return va + (x - a) * (vb - va) / (b - a);
}

float CarSounds::InterpolateFlatEnded(int a, int b, int x, float va, float vb) {
  if (vb == va) return va;
  if (a == b) return x >= b ? vb : va;
  const float t = static_cast<float>(x - a) / static_cast<float>(b - a);
  return va + (vb - va) * (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
}

// ------------------------------------------------------------------ set-up

bool CarSounds::CopyLayer(Layer& out, const CarSoundLayerSettings& in) {
  const int n = in.count > 0 ? in.count : 0;
  out.count = n;
  out.gain = in.gain;
  out.active = 0;
  out.fade = new SoundFade;
  if (n == 0) return out.fade != nullptr;
  out.ids = CopyArray(in.ids, n, 0);
  out.referenceRPM = CopyArray(in.referenceRPM, n, 0);
  out.fadeInStart = CopyArray(in.fadeInStart, n, 0);
  out.fadeOutEnd = CopyArray(in.fadeOutEnd, n, 0);
  out.instances = CopyArray(nullptr, n, -1);
  if (!out.fade || !out.ids || !out.referenceRPM || !out.fadeInStart || !out.fadeOutEnd || !out.instances) {
    out.count = 0;
    return false;
  }
  return true;
}

bool CarSounds::SetUpTurbo(const TurboSoundSettings& t) {
  m_turboEnabled = t.enabled != 0;
  m_blowOffThresholdsGiven = t.blowOffThresholdsGiven != 0;
  m_turboValue = t.initialTurboValue;
  m_blowOffValue = t.initialBlowOffValue;
  m_spoolId = t.spoolId;
  m_spoolGain = t.spoolGain;
  m_secondEnabled = t.secondEnabled != 0;
  m_secondId = t.secondId;
  m_secondGain = t.secondGain;
  m_blowOffGain = t.blowOffGain;
  if (!m_turboEnabled) return true;
  if (t.valuesGiven) {
    m_spoolReference = t.spoolReference;
    m_spoolFullGain = t.spoolFullGain;
    m_spoolStart = t.spoolStart;
    m_secondFullGain = t.secondFullGain;
    m_secondStart = t.secondStart;
  } else {
    m_spoolReference = static_cast<int>(static_cast<float>(m_maxRPM) * 0.3f);
    m_spoolFullGain = static_cast<int>(static_cast<float>(m_maxRPM) * 0.6f);
    m_spoolStart = static_cast<int>(static_cast<float>(m_maxRPM) * 0.08f);
    m_secondFullGain = m_maxRPM;
    m_secondStart = 0;
  }
  m_spoolPitchBlend = 1.0f - t.turboFactor;
  delete[] m_blowOffIds;
  delete[] m_blowOffThresholds;
  delete[] m_blowOffInstances;
  m_blowOffIds = m_blowOffThresholds = m_blowOffInstances = nullptr;
  m_blowOffCount = 0;
  const int m = t.blowOffCount > 0 ? t.blowOffCount : 0;
  if (m == 0) return true;
  m_blowOffIds = CopyArray(t.blowOffIds, m, 0);
  m_blowOffInstances = CopyArray(nullptr, m, -1);
  m_blowOffThresholds = new int[static_cast<unsigned>(m) + 1u];
  if (!m_blowOffIds || !m_blowOffInstances || !m_blowOffThresholds) return false;
  if (m_blowOffThresholdsGiven && t.blowOffThresholds) {
    for (int k = 0; k <= m; ++k) m_blowOffThresholds[k] = t.blowOffThresholds[k];
  } else {
    m_blowOffThresholdsGiven = false;
    m_blowOffThresholds[0] = 0;
    m_blowOffThresholds[m] = m_maxRPM;
    const int step = static_cast<int>(static_cast<float>(m_maxRPM) / static_cast<float>(m));
    for (int k = m; k >= 2; --k) m_blowOffThresholds[k - 1] = m_blowOffThresholds[k] - step;
  }
  m_blowOffCount = m;
  return true;
}

void CarSounds::Init(CarSoundSettings* s) {
  if (!s) return;
  StopAllSounds();
  FreeTables();
  m_initialised = false;
  m_updateState = 0;
  m_throttle = s->initialThrottleState;
  m_prevThrottle = -1;
  m_hysteresis = s->rpmHysteresis;
  m_maxRPM = s->maxRPM;
  m_idleRPM = s->idleRPM;
  m_rpm = m_prevRPM = s->idleRPM;
  m_rpmRate = m_absRPMRate = 0.0f;
  m_smoothing = s->rpmRateSmoothing;
  m_gear = m_prevGear = s->initialGear;
  m_gearChanged = 0;
  m_excludedGear[0] = s->excludedGear[0];
  m_excludedGear[1] = s->excludedGear[1];
  m_rumbleEnabled = s->rumbleEnabled != 0;
  m_rumbleStopsOnThrottle = s->rumbleStopsOnThrottle != 0;
  m_rumblePitchFollowsRPM = s->rumblePitchFollowsRPM != 0;
  m_rumbleId = s->rumbleId;
  m_rumbleGain = s->rumbleGain;
  m_rumbleReferenceRPM = s->rumbleReferenceRPM;
  m_rumbleFullGainRPM = s->rumbleFullGainRPM;
  m_rumbleMinRPM = s->rumbleMinRPM;
  m_rumbleMaxRPM = s->rumbleMaxRPM;
  m_rumbleRateLow = s->rumbleRateLow;
  m_rumbleRateHigh = s->rumbleRateHigh;
  m_startUpEnabled = s->startUpEnabled != 0;
  m_startUpId = s->startUpId;
  m_startUpGain = s->startUpGain;
  m_clutchEnabled = s->clutchEnabled != 0;
  m_clutchId = s->clutchId;
  m_clutchGain = s->clutchGain;
  m_rumbleInstance = m_startUpInstance = m_clutchInstance = m_spoolInstance = m_secondInstance = -1;
  if (!CopyLayer(m_on, s->on) || !CopyLayer(m_off, s->off)) {
    FreeTables();
    return;
  }
  if (!s_onOffFadingInitialized) InitOnOffCrossFadeGains(s_onOffCrossFadeDuration);
  m_filterEnabled = s->rpmFilterEnabled != 0;
  if (m_filterEnabled) SetRPMFilterCoefficients(s->rpmFilterFrequency);
  if (!SetUpTurbo(s->turbo)) {
    FreeTables();
    return;
  }
  m_initialised = true;
}

void CarSounds::AddTurboSounds(TurboSoundSettings* turbo) {
  if (turbo) SetUpTurbo(*turbo);
}

void CarSounds::SetRPMFilterCoefficients(float f) {
  // The filter was tuned with pi taken as 3.14: f = 0.1 gives a = 0.2676, b = -0.7324.
  const float c = 2.0f - std::cos(3.14f * f);
  const float s = std::sqrt(c * c - 1.0f);
  m_filterA = s - c + 1.0f;
  m_filterB = s - c;
  m_filterY = 0.0f;
}

int CarSounds::FilterRPMValues(int rpm) {
  m_filterY = m_filterA * static_cast<float>(rpm) - m_filterB * m_filterY;
  if (!(m_filterY > -2.0e9f)) return m_filterY != m_filterY ? 0 : -2000000000;
  if (m_filterY > 2.0e9f) return 2000000000;
  return static_cast<int>(m_filterY);
}

int CarSounds::GetCarHighRPMSoundId() const { return m_on.count > 4 && m_on.ids ? m_on.ids[4] : -1; }

int CarSounds::GetBlowOffThreshold(int k) const {
  return m_blowOffThresholds && k >= 0 && k <= m_blowOffCount ? m_blowOffThresholds[k] : 0;
}

// ------------------------------------------------------------------ sound calls

bool CarSounds::Playing(int soundId, int instance) const {
  return instance >= 0 && s_pSoundCallbacks->isSoundPlaying(soundId, instance);
}

void CarSounds::Silence(int soundId, int& instance) {
  s_pSoundCallbacks->setVolume(soundId, instance, 0.0f);
  s_pSoundCallbacks->stopSound(soundId, instance);
  instance = -1;
}

// The start's own gain is scaled by the global gain; the plain gain then set at once is
// what every later update sends, so the level does not jump a step after the start.
int CarSounds::Start(int soundId, bool loop, float gain, float pitch) {
  const int instance =
      s_pSoundCallbacks->playSound(soundId, loop, gain * BaseSoundManager::s_globalVolumeGain, pitch);
  if (instance >= 0) s_pSoundCallbacks->setVolume(soundId, instance, gain);
  return instance;
}

void CarSounds::StopAllSounds() {
  if (!m_initialised || !s_pSoundCallbacks) return;
  for (Layer* l : {&m_off, &m_on})
    for (int i = 0; i < l->count; ++i)
      if (Playing(l->ids[i], l->instances[i])) Silence(l->ids[i], l->instances[i]);
  if (m_startUpEnabled && Playing(m_startUpId, m_startUpInstance)) Silence(m_startUpId, m_startUpInstance);
  if (m_rumbleEnabled && Playing(m_rumbleId, m_rumbleInstance)) Silence(m_rumbleId, m_rumbleInstance);
  if (m_clutchEnabled && Playing(m_clutchId, m_clutchInstance)) Silence(m_clutchId, m_clutchInstance);
  if (m_turboEnabled) {
    if (Playing(m_spoolId, m_spoolInstance)) Silence(m_spoolId, m_spoolInstance);
    if (m_secondEnabled && Playing(m_secondId, m_secondInstance)) Silence(m_secondId, m_secondInstance);
    for (int k = 0; k < m_blowOffCount; ++k)
      if (Playing(m_blowOffIds[k], m_blowOffInstances[k])) Silence(m_blowOffIds[k], m_blowOffInstances[k]);
  }
}

// ------------------------------------------------------------------ one step

void CarSounds::Update(CarSoundParameters* p) {
  if (!p || !m_initialised || !s_pSoundCallbacks) return;
  m_updateState = p->state;
  if (p->state == 2) {
    StopAllSounds();
    m_updateState = 0;
    return;
  }
  if (p->state != 1) return;

  m_gear = p->gear;
  m_gearChanged = m_gear != m_prevGear && m_gear != m_excludedGear[0] && m_gear != m_excludedGear[1] &&
                  m_prevGear != m_excludedGear[0] && m_prevGear != m_excludedGear[1];
  int rpm = p->rpm;
  if (m_filterEnabled) rpm = FilterRPMValues(rpm);
  m_rpm = rpm < 0 ? 0 : (rpm > m_maxRPM ? m_maxRPM : rpm);
  m_rpmRate = (static_cast<float>(m_rpm - m_prevRPM) + m_rpmRate) * m_smoothing;
  m_absRPMRate = std::fabs(m_rpmRate);
  m_volume = p->volume;
  m_startUpFlag = p->startUp;
  m_turboValue = p->turboValue;
  m_blowOffValue = m_blowOffThresholdsGiven ? p->blowOffValue : m_rpm;

  if (m_off.fade->GetState() != SoundFade::kIdle) {
    m_off.fade->Update();
    m_on.fade->Update();
    m_throttle = m_prevThrottle;
  } else {
    m_throttle = p->throttleState;
    if (m_throttle != m_prevThrottle) {
      if (m_throttle > 0) {
        m_off.fade->StartFade(SoundFade::kFadingOut);
        m_on.fade->StartFade(SoundFade::kFadingIn);
      } else if (m_throttle == 0) {
        m_off.fade->StartFade(SoundFade::kFadingIn);
        m_on.fade->StartFade(SoundFade::kFadingOut);
      }
    }
  }

  UpdateLayer(m_off);
  UpdateLayer(m_on);
  if (m_rumbleEnabled) UpdateRumble();
  // The start-up sound is configured but the model never starts it.
  if (m_startUpEnabled && m_startUpFlag) (void)Playing(m_startUpId, m_startUpInstance);
  if (m_clutchEnabled) UpdateClutch();
  if (m_turboEnabled) UpdateTurbo();

  m_prevThrottle = m_throttle;
  m_prevRPM = m_rpm;
  m_prevGear = m_gear;
}

void CarSounds::UpdateLayer(Layer& l) {
  SoundFade& fade = *l.fade;
  if (fade.GetState() == SoundFade::kFadingOut && fade.GetNbRemainingFades() == 0) {
    for (int i = 0; i < l.count; ++i)
      if (Playing(l.ids[i], l.instances[i])) {
        s_pSoundCallbacks->stopSound(l.ids[i], l.instances[i]);
        l.instances[i] = -1;
      }
    l.active = 0;
    return;
  }
  if (fade.GetState() == SoundFade::kFadingIn && fade.GetNbRemainingFades() == s_onOffCrossFadeDuration) l.active = 1;
  if (!l.active) return;
  float G = l.gain * m_volume;
  if (fade.GetState() != SoundFade::kIdle) G *= fade.GetVolume();
  const int rpm = m_rpm;
  const int h = m_hysteresis;
  for (int i = 0; i < l.count; ++i) {
    const int id = l.ids[i];
    int& instance = l.instances[i];
    const int s = l.fadeInStart[i];
    const int e = l.fadeOutEnd[i];
    const int prevEnd = i > 0 ? l.fadeOutEnd[i - 1] : 0;
    const int nextStart = i + 1 < l.count ? l.fadeInStart[i + 1] : m_maxRPM;
    const bool playing = Playing(id, instance);
    if (playing && (rpm < s - h || rpm > e + h)) {
      s_pSoundCallbacks->stopSound(id, instance);
      instance = -1;
      continue;
    }
    if (!playing && (rpm < s || rpm > e)) continue;
    const float pitch = l.referenceRPM[i] != 0 ? Ratio(rpm, l.referenceRPM[i]) : 1.0f;
    if (playing && rpm < s) {
      s_pSoundCallbacks->setVolume(id, instance, 0.0f);
      s_pSoundCallbacks->setPitch(id, instance, pitch);
      continue;
    }
    float gain;
    if (rpm < prevEnd) gain = G * Ratio(rpm - s, prevEnd - s);
    else if (rpm < nextStart) gain = G;
    else if (rpm > e) gain = 0.0f;
    else if (e == nextStart) gain = G;  // a window of no width: full gain up to its end
    else gain = G * (1.0f - Ratio(rpm - nextStart, e - nextStart));
    if (playing) {
      s_pSoundCallbacks->setVolume(id, instance, gain);
      s_pSoundCallbacks->setPitch(id, instance, pitch);
    } else {
      instance = Start(id, true, gain, pitch);
    }
  }
}

void CarSounds::UpdateRumble() {
  const int rpm = m_rpm;
  const int h = m_hysteresis;
  const bool onThrottleStop = m_rumbleStopsOnThrottle && m_throttle > 0;
  bool playing = Playing(m_rumbleId, m_rumbleInstance);
  if (playing && (onThrottleStop || rpm < m_rumbleMinRPM - h || rpm > m_rumbleMaxRPM + h)) {
    Silence(m_rumbleId, m_rumbleInstance);
    playing = false;
  }
  if (!playing && (onThrottleStop || rpm < m_rumbleMinRPM || rpm > m_rumbleMaxRPM)) return;
  float gain = m_volume * m_rumbleGain;
  if (rpm <= m_rumbleFullGainRPM && m_rumbleFullGainRPM != m_rumbleMinRPM)
    gain *= Ratio(rpm - m_rumbleMinRPM, m_rumbleFullGainRPM - m_rumbleMinRPM);
  if (m_absRPMRate < m_rumbleRateLow) gain = 0.0f;
  else if (m_absRPMRate < m_rumbleRateHigh) gain *= (m_absRPMRate - m_rumbleRateLow) / (m_rumbleRateHigh - m_rumbleRateLow);
  const float pitch =
      m_rumblePitchFollowsRPM && m_rumbleReferenceRPM != 0 ? Ratio(rpm, m_rumbleReferenceRPM) : 1.0f;
  if (playing) {
    s_pSoundCallbacks->setVolume(m_rumbleId, m_rumbleInstance, gain);
    s_pSoundCallbacks->setPitch(m_rumbleId, m_rumbleInstance, pitch);
  } else {
    m_rumbleInstance = Start(m_rumbleId, true, gain, pitch);
  }
}

void CarSounds::UpdateClutch() {
  if (!m_gearChanged || Playing(m_clutchId, m_clutchInstance)) return;
  m_clutchInstance = Start(m_clutchId, false, m_volume * m_clutchGain, 1.0f);
}

void CarSounds::UpdateTurbo() {
  const int v = m_turboValue;
  auto gainFor = [&](float full, int fullValue, int startValue) {
    if (v > fullValue) return full;
    if (v <= startValue) return 0.0f;
    return InterpolateFlatEnded(startValue, fullValue, v, 0.0f, full);
  };
  const float spoolGain = gainFor(m_volume * m_spoolGain, m_spoolFullGain, m_spoolStart);
  float pitch = 1.0f;
  if (m_spoolReference != 0) {
    const float r = Ratio(v, m_spoolReference);
    pitch = r + (1.0f - r) * m_spoolPitchBlend;
  }
  if (Playing(m_spoolId, m_spoolInstance)) {
    s_pSoundCallbacks->setVolume(m_spoolId, m_spoolInstance, spoolGain);
    s_pSoundCallbacks->setPitch(m_spoolId, m_spoolInstance, pitch);
  } else {
    m_spoolInstance = Start(m_spoolId, true, spoolGain, pitch);
  }
  if (m_secondEnabled) {
    const float g = gainFor(m_volume * m_secondGain, m_secondFullGain, m_secondStart);
    if (Playing(m_secondId, m_secondInstance)) s_pSoundCallbacks->setVolume(m_secondId, m_secondInstance, g);
    else m_secondInstance = Start(m_secondId, true, g, 1.0f);
  }
  const int m = m_blowOffCount;
  if (m <= 0) return;
  if (!m_gearChanged && !(m_throttle == 0 && m_prevThrottle != 0)) return;
  const int value = m_blowOffValue;
  if (!(m_blowOffThresholds[0] < value && value < m_blowOffThresholds[m])) return;
  int k = 1;
  while (k < m && value > m_blowOffThresholds[k]) ++k;
  if (Playing(m_blowOffIds[k - 1], m_blowOffInstances[k - 1])) return;
  m_blowOffInstances[k - 1] = Start(m_blowOffIds[k - 1], false, m_volume * m_blowOffGain, 1.0f);
}
