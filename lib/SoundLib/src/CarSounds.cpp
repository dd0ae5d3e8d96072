/*
 * Turns the state of a car, step by step, into calls on a shared callback object that start, stop
 * and adjust its sounds. Init copies the settings, then builds two layers of engine loops, one for
 * throttle on and one for off, and the turbo tables. Update first refreshes revs, gear and
 * throttle, then moves the cross-fade between the layers, then lets each group of sounds react. A
 * sound that is not running has instance -1. The layers point into the arrays of m_cfg, so the
 * settings must be copied before the layers are set up.
 */
#include "CarSounds.h"

#include <cmath>
#include <initializer_list>
#include <new>
#include <numbers>

#include "BaseSoundManager_Android.h"

CarSoundCallbacks* CarSounds::s_pSoundCallbacks = nullptr;
// Counted in fade steps. UpdateLayer compares it with the steps remaining to recognise the first
// step of a fade-in.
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
  // Settings are filled with 0, tables of instances with -1, which means not started.
  for (int i = 0; i < n; ++i) out[i] = src ? src[i] : fill;
  return out;
}

// Converts before dividing, so 3000 over 4000 gives 0.75 and not 0. Callers must rule out a zero
// den.
float Ratio(int num, int den) { return static_cast<float>(num) / static_cast<float>(den); }
}  // namespace

bool TurboSoundSettings::CopyFrom(const TurboSoundSettings& o) {
  if (this == &o) return true;
  int* ids = CopyArray(o.blowOffIds, o.blowOffCount, 0);
  // One more threshold than sounds, since n ranges have n + 1 bounds. Both copies are made before
  // anything old is freed, so a failure leaves this object as it was.
  int* thresholds = o.blowOffThresholds ? CopyArray(o.blowOffThresholds, o.blowOffCount + 1, 0) : nullptr;
  if (o.blowOffCount > 0 && (!ids || (o.blowOffThresholds && !thresholds))) {
    delete[] ids;
    delete[] thresholds;
    return false;
  }
  delete[] blowOffIds;
  delete[] blowOffThresholds;
  int* keepIds = ids;
  int* keepThresholds = thresholds;
  // Every scalar, then the arrays of our own.
  enabled = o.enabled;
  valuesGiven = o.valuesGiven;
  initialTurboValue = o.initialTurboValue;
  blowOffThresholdsGiven = o.blowOffThresholdsGiven;
  initialBlowOffValue = o.initialBlowOffValue;
  spoolId = o.spoolId;
  turboFactor = o.turboFactor;
  spoolReference = o.spoolReference;
  spoolGain = o.spoolGain;
  spoolFullGain = o.spoolFullGain;
  spoolStart = o.spoolStart;
  secondEnabled = o.secondEnabled;
  secondId = o.secondId;
  secondGain = o.secondGain;
  secondFullGain = o.secondFullGain;
  secondStart = o.secondStart;
  blowOffCount = o.blowOffCount;
  blowOffGain = o.blowOffGain;
  blowOffIds = keepIds;
  blowOffThresholds = keepThresholds;
  return true;
}

TurboSoundSettings::~TurboSoundSettings() {
  delete[] blowOffIds;
  delete[] blowOffThresholds;
}

namespace {
bool CopyLayerSettings(CarSoundLayerSettings& out, const CarSoundLayerSettings& in) {
  CarSoundLayerSettings l;
  l.count = in.count > 0 ? in.count : 0;
  l.gain = in.gain;
  l.ids = CopyArray(in.ids, l.count, 0);
  l.referenceRPM = CopyArray(in.referenceRPM, l.count, 0);
  l.fadeInStart = CopyArray(in.fadeInStart, l.count, 0);
  l.fadeOutEnd = CopyArray(in.fadeOutEnd, l.count, 0);
  if (l.count > 0 && (!l.ids || !l.referenceRPM || !l.fadeInStart || !l.fadeOutEnd)) {
    FreeLayerSettings(l);
    return false;
  }
  FreeLayerSettings(out);
  // The new arrays pass to out with this assignment and must not be freed through l afterwards.
  out = l;
  return true;
}
}  // namespace

bool CarSoundSettings::CopyFrom(const CarSoundSettings& o) {
  if (this == &o) return true;
  // The parts are replaced one after another, so a failure leaves the earlier ones already
  // changed. Init therefore stays uninitialised when this returns false.
  if (!CopyLayerSettings(on, o.on) || !CopyLayerSettings(off, o.off) || !turbo.CopyFrom(o.turbo)) return false;
  initialThrottleState = o.initialThrottleState;
  rpmHysteresis = o.rpmHysteresis;
  maxRPM = o.maxRPM;
  idleRPM = o.idleRPM;
  rpmRateSmoothing = o.rpmRateSmoothing;
  initialGear = o.initialGear;
  excludedGear[0] = o.excludedGear[0];
  excludedGear[1] = o.excludedGear[1];
  rumbleEnabled = o.rumbleEnabled;
  rumbleStopsOnThrottle = o.rumbleStopsOnThrottle;
  rumblePitchFollowsRPM = o.rumblePitchFollowsRPM;
  rumbleId = o.rumbleId;
  rumbleGain = o.rumbleGain;
  rumbleReferenceRPM = o.rumbleReferenceRPM;
  rumbleFullGainRPM = o.rumbleFullGainRPM;
  rumbleMinRPM = o.rumbleMinRPM;
  rumbleMaxRPM = o.rumbleMaxRPM;
  rumbleRateLow = o.rumbleRateLow;
  rumbleRateHigh = o.rumbleRateHigh;
  startUpEnabled = o.startUpEnabled;
  startUpId = o.startUpId;
  startUpGain = o.startUpGain;
  clutchEnabled = o.clutchEnabled;
  clutchId = o.clutchId;
  clutchGain = o.clutchGain;
  rpmFilterEnabled = o.rpmFilterEnabled;
  rpmFilterFrequency = o.rpmFilterFrequency;
  return true;
}

CarSoundSettings::~CarSoundSettings() {
  FreeLayerSettings(on);
  FreeLayerSettings(off);
}

CarSounds::~CarSounds() {
  // Must come before FreeTables, which deletes the instance numbers needed to stop the sounds.
  StopAllSounds();
  FreeTables();
}

void CarSounds::FreeTables() {
  // A layer owns only its instances and its fade; the other arrays belong to m_cfg. Resetting the
  // layer to nulls lets this run again without harm.
  for (Layer* l : {&m_on, &m_off}) {
    delete[] l->instances;
    delete l->fade;
    *l = Layer{};
  }
  delete[] m_blowOffInstances;
  m_blowOffInstances = nullptr;
}

// ------------------------------------------------------------------ statics

void CarSounds::RegisterCallbacks(CarSoundCallbacks* callbacks) {
  // The registered object is owned here and deleted when replaced. Registering the same one again
  // must not delete it.
  if (s_pSoundCallbacks != callbacks) delete s_pSoundCallbacks;
  s_pSoundCallbacks = callbacks;
}

void CarSounds::UnRegisterCallbacks() {
  delete s_pSoundCallbacks;
  s_pSoundCallbacks = nullptr;
}

void CarSounds::Clean() {
  SoundFade::Clean();
  // Makes the next Init build the fade gains again.
  s_onOffFadingInitialized = false;
  UnRegisterCallbacks();
}

void CarSounds::InitOnOffCrossFadeGains(int n) {
  // The stored duration must equal the one given to SoundFade, so the clamp to 0..100 comes before
  // both.
  n = n < 0 ? 0 : (n > 100 ? 100 : n);
  s_onOffCrossFadeDuration = n;
  SoundFade::InitFadeGains(n);
  s_onOffFadingInitialized = true;
}

// Equal bounds make a step: the far value from the bound on.
float CarSounds::InterpolateLinear(int a, int b, int x, float va, float vb) {
  if (a == b) return x >= b ? vb : va;
  // Not clamped: x beyond the bounds extrapolates. From a = 1000 to b = 3000 with values 0 to 1, x
  // = 1500 gives 0.25.
  return va + static_cast<float>(x - a) * (vb - va) / static_cast<float>(b - a);
}

float CarSounds::InterpolateLinearf(float a, float b, float x, float va, float vb) {
  if (a == b) return x >= b ? vb : va;
  return va + (x - a) * (vb - va) / (b - a);
}

float CarSounds::InterpolateFlatEnded(int a, int b, int x, float va, float vb) {
  if (vb == va) return va;
  if (a == b) return x >= b ? vb : va;
  // Half a cosine wave, flat at both ends: t = 0.25 covers about 0.146 of the way and t = 0.5
  // exactly half. Beyond t = 1 the curve turns back towards va, so callers keep x between the
  // bounds.
  const float t = static_cast<float>(x - a) / static_cast<float>(b - a);
  return va + (vb - va) * (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
}

// ------------------------------------------------------------------ set-up

bool CarSounds::SetUpLayer(Layer& out, const CarSoundLayerSettings& in) {
  out.count = in.count > 0 ? in.count : 0;
  out.gain = in.gain;
  // Borrowed from m_cfg, not copied.
  out.ids = in.ids;
  out.referenceRPM = in.referenceRPM;
  out.fadeInStart = in.fadeInStart;
  out.fadeOutEnd = in.fadeOutEnd;
  out.active = 0;
  out.fade = new (std::nothrow) SoundFade;
  // An empty layer is valid but still needs its fade, which Update uses without a test.
  if (out.count == 0) return out.fade != nullptr;
  out.instances = CopyArray(nullptr, out.count, -1);
  if (!out.fade || !out.ids || !out.referenceRPM || !out.fadeInStart || !out.fadeOutEnd || !out.instances) {
    // With no entries, the loops over the layer cannot reach a missing array.
    out.count = 0;
    return false;
  }
  return true;
}

// The turbo's values the profile leaves out come from the maximum revs.
bool CarSounds::SetUpTurbo() {
  TurboSoundSettings& t = m_cfg.turbo;
  m_turboValue = t.initialTurboValue;
  m_blowOffValue = t.initialBlowOffValue;
  delete[] m_blowOffInstances;
  m_blowOffInstances = nullptr;
  if (!t.enabled) return true;
  // For a maxRPM of 8000 the spool starts at 640, has full gain at 4800 and its natural pitch at
  // 2400.
  const float max = static_cast<float>(m_cfg.maxRPM);
  if (!t.valuesGiven) {
    t.spoolReference = static_cast<int>(max * 0.3f);
    t.spoolFullGain = static_cast<int>(max * 0.6f);
    t.spoolStart = static_cast<int>(max * 0.08f);
    t.secondFullGain = m_cfg.maxRPM;
    t.secondStart = 0;
  }
  m_spoolPitchBlend = 1.0f - t.turboFactor;
  const int m = t.blowOffCount > 0 ? t.blowOffCount : 0;
  // Stays 0 until both tables exist, so after a failure nothing walks through a missing one.
  t.blowOffCount = 0;
  if (m == 0) return true;
  m_blowOffInstances = CopyArray(nullptr, m, -1);
  if (!t.blowOffThresholdsGiven || !t.blowOffThresholds) {
    t.blowOffThresholdsGiven = 0;
    delete[] t.blowOffThresholds;
    t.blowOffThresholds = new int[static_cast<unsigned>(m) + 1u];
    if (t.blowOffThresholds) {
      t.blowOffThresholds[0] = 0;
      t.blowOffThresholds[m] = m_cfg.maxRPM;
      const int step = static_cast<int>(max / static_cast<float>(m));
      // Cuts the revs into equal ranges from the top down, and the lowest takes the rounding
      // remainder. For 8000 and m = 3 the step is 2666 and the bounds are 0, 2668, 5334 and 8000.
      for (int k = m; k >= 2; --k) t.blowOffThresholds[k - 1] = t.blowOffThresholds[k] - step;
    }
  }
  if (!t.blowOffIds || !t.blowOffThresholds || !m_blowOffInstances) return false;
  t.blowOffCount = m;
  return true;
}

void CarSounds::Init(CarSoundSettings* s) {
  if (!s) return;
  // Uses the old ids and instances, so it has to run before they are freed and the settings
  // replaced.
  StopAllSounds();
  FreeTables();
  // Stays false until every part is set up; until then Update and StopAllSounds do nothing.
  m_initialised = false;
  if (!m_cfg.CopyFrom(*s)) return;
  m_updateState = 0;
  m_throttle = m_cfg.initialThrottleState;
  // Matches neither throttle on nor off, so the first Update sees a change and starts a fade.
  // Without that neither layer would become active.
  m_prevThrottle = -1;
  m_rpm = m_prevRPM = m_cfg.idleRPM;
  m_rpmRate = m_absRPMRate = 0.0f;
  m_gear = m_prevGear = m_cfg.initialGear;
  m_gearChanged = 0;
  m_rumbleInstance = m_startUpInstance = m_clutchInstance = m_spoolInstance = m_secondInstance = -1;
  if (!SetUpLayer(m_on, m_cfg.on) || !SetUpLayer(m_off, m_cfg.off)) {
    FreeTables();
    return;
  }
  // The gains are shared by all cars and built once.
  if (!s_onOffFadingInitialized) InitOnOffCrossFadeGains(s_onOffCrossFadeDuration);
  if (m_cfg.rpmFilterEnabled) SetRPMFilterCoefficients(m_cfg.rpmFilterFrequency);
  if (!SetUpTurbo()) {
    FreeTables();
    return;
  }
  m_initialised = true;
}

void CarSounds::AddTurboSounds(TurboSoundSettings* turbo) {
  // When the copy fails, the earlier turbo settings and their tables stay in use.
  if (turbo && m_cfg.turbo.CopyFrom(*turbo)) SetUpTurbo();
}

void CarSounds::SetRPMFilterCoefficients(float f) {
  // The filter was tuned with pi taken as 3.14: f = 0.1 gives a = 0.2676, b = -0.7324.
  const float c = 2.0f - std::cos(3.14f * f);
  // c is at least 1 because a cosine is at most 1, so the root is real.
  const float s = std::sqrt(c * c - 1.0f);
  m_filterA = s - c + 1.0f;
  m_filterB = s - c;
  m_filterY = 0.0f;
}

int CarSounds::FilterRPMValues(int rpm) {
  // Since a = 1 + b, steady revs come out unchanged in the end. With a = 0.2676 and b = -0.7324,
  // an input of 1000 gives about 268 on the first step, 464 on the second, and closes in on 1000.
  m_filterY = m_filterA * static_cast<float>(rpm) - m_filterB * m_filterY;
  // The negated test also catches NaN, which becomes 0. The limits matter because converting a
  // float beyond the range of int is undefined.
  if (!(m_filterY > -2.0e9f)) return m_filterY != m_filterY ? 0 : -2000000000;
  if (m_filterY > 2.0e9f) return 2000000000;
  return static_cast<int>(m_filterY);
}

int CarSounds::GetCarHighRPMSoundId() const { return m_on.count > 4 && m_on.ids ? m_on.ids[4] : -1; }

// k may equal the number of sounds, since the last range has an upper bound too.
int CarSounds::GetBlowOffThreshold(int k) const {
  return m_cfg.turbo.blowOffThresholds && k >= 0 && k <= m_cfg.turbo.blowOffCount ? m_cfg.turbo.blowOffThresholds[k] : 0;
}

// ------------------------------------------------------------------ sound calls

bool CarSounds::Playing(int soundId, int instance) const {
  // An instance of -1 is answered without asking the callbacks. Callers must have checked that
  // callbacks are registered.
  return instance >= 0 && s_pSoundCallbacks->isSoundPlaying(soundId, instance);
}

// The instance is taken by reference so that the caller's own record goes back to -1.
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
  // A negative instance means the sound did not start. Callers store it as it is, so a loop is
  // tried again on the next step.
  if (instance >= 0) s_pSoundCallbacks->setVolume(soundId, instance, gain);
  return instance;
}

void CarSounds::StopAllSounds() {
  if (!m_initialised || !s_pSoundCallbacks) return;
  for (Layer* l : {&m_off, &m_on})
    for (int i = 0; i < l->count; ++i)
      if (Playing(l->ids[i], l->instances[i])) Silence(l->ids[i], l->instances[i]);
  if (m_cfg.startUpEnabled && Playing(m_cfg.startUpId, m_startUpInstance)) Silence(m_cfg.startUpId, m_startUpInstance);
  if (m_cfg.rumbleEnabled && Playing(m_cfg.rumbleId, m_rumbleInstance)) Silence(m_cfg.rumbleId, m_rumbleInstance);
  if (m_cfg.clutchEnabled && Playing(m_cfg.clutchId, m_clutchInstance)) Silence(m_cfg.clutchId, m_clutchInstance);
  if (m_cfg.turbo.enabled) {
    if (Playing(m_cfg.turbo.spoolId, m_spoolInstance)) Silence(m_cfg.turbo.spoolId, m_spoolInstance);
    if (m_cfg.turbo.secondEnabled && Playing(m_cfg.turbo.secondId, m_secondInstance)) Silence(m_cfg.turbo.secondId, m_secondInstance);
    for (int k = 0; k < m_cfg.turbo.blowOffCount; ++k)
      if (Playing(m_cfg.turbo.blowOffIds[k], m_blowOffInstances[k])) Silence(m_cfg.turbo.blowOffIds[k], m_blowOffInstances[k]);
  }
}

// ------------------------------------------------------------------ one step

void CarSounds::Update(CarSoundParameters* p) {
  if (!p || !m_initialised || !s_pSoundCallbacks) return;
  m_updateState = p->state;
  if (p->state == 2) {
    // The layers keep their active flags and fades, so a later state 1 starts the loops again at
    // the revs of that moment.
    StopAllSounds();
    m_updateState = 0;
    return;
  }
  // Any other state leaves the sounds running as they are.
  if (p->state != 1) return;

  m_gear = p->gear;
  // A change into or out of an excluded gear does not count. With 0 and -1 excluded, 1 to 2
  // counts, but 1 to 0 and 0 to 2 do not.
  m_gearChanged = m_gear != m_prevGear && m_gear != m_cfg.excludedGear[0] && m_gear != m_cfg.excludedGear[1] &&
                  m_prevGear != m_cfg.excludedGear[0] && m_prevGear != m_cfg.excludedGear[1];
  int rpm = p->rpm;
  if (m_cfg.rpmFilterEnabled) rpm = FilterRPMValues(rpm);
  // Clamped after the filter, so the sound windows below see revs from 0 to maxRPM.
  m_rpm = rpm < 0 ? 0 : (rpm > m_cfg.maxRPM ? m_cfg.maxRPM : rpm);
  // A decaying sum of the changes. With a smoothing of 0.5 and revs rising by 100 a step, the rate
  // goes 50, 75, 87.5 and on towards 100.
  m_rpmRate = (static_cast<float>(m_rpm - m_prevRPM) + m_rpmRate) * m_cfg.rpmRateSmoothing;
  m_absRPMRate = std::fabs(m_rpmRate);
  m_volume = p->volume;
  m_startUpFlag = p->startUp;
  m_turboValue = p->turboValue;
  // Thresholds not given by the profile were derived from maxRPM, so the revs are what must be
  // compared with them.
  m_blowOffValue = m_cfg.turbo.blowOffThresholdsGiven ? p->blowOffValue : m_rpm;

  if (m_off.fade->GetState() != SoundFade::kIdle) {
    m_off.fade->Update();
    m_on.fade->Update();
    // Throttle changes wait while a fade runs. Keeping the previous value means a change made
    // meanwhile is still noticed once the fade is idle. Both fades start together, so the off
    // layer's state speaks for both.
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

  // Must follow the fade handling above, because a layer wakes up only if it sees its fade-in at
  // the very first step.
  UpdateLayer(m_off);
  UpdateLayer(m_on);
  if (m_cfg.rumbleEnabled) UpdateRumble();
  // The start-up sound is configured but the model never starts it.
  if (m_cfg.startUpEnabled && m_startUpFlag) (void)Playing(m_cfg.startUpId, m_startUpInstance);
  if (m_cfg.clutchEnabled) UpdateClutch();
  if (m_cfg.turbo.enabled) UpdateTurbo();

  // Stored last, since UpdateTurbo still compares this step's throttle with the previous one.
  m_prevThrottle = m_throttle;
  m_prevRPM = m_rpm;
  m_prevGear = m_gear;
}

// Each loop covers the revs from its fadeInStart to its fadeOutEnd, and neighbours cross-fade
// where they overlap. With a start of 2000, the previous end at 3000, the next start at 5000 and
// an end of 6000, the gain is half of G at 2500, full at 4000 and half again at 5500. The pitch is
// the revs over the loop's reference, so a loop with reference 4000 plays at 0.625 for 2500.
void CarSounds::UpdateLayer(Layer& l) {
  SoundFade& fade = *l.fade;
  // A finished fade-out stops the loops and puts the layer to sleep until its next fade-in.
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
  const int h = m_cfg.rpmHysteresis;
  for (int i = 0; i < l.count; ++i) {
    const int id = l.ids[i];
    int& instance = l.instances[i];
    const int s = l.fadeInStart[i];
    const int e = l.fadeOutEnd[i];
    // The first loop has no predecessor to fade in against, and the last keeps full gain right up
    // to maxRPM if its window reaches that far.
    const int prevEnd = i > 0 ? l.fadeOutEnd[i - 1] : 0;
    const int nextStart = i + 1 < l.count ? l.fadeInStart[i + 1] : m_cfg.maxRPM;
    const bool playing = Playing(id, instance);
    // A loop starts only inside its window but stops only h beyond it, so revs wavering at an edge
    // do not restart it. With a start of 2000 and h = 100, it starts at 2000 and stops below 1900.
    if (playing && (rpm < s - h || rpm > e + h)) {
      s_pSoundCallbacks->stopSound(id, instance);
      instance = -1;
      continue;
    }
    if (!playing && (rpm < s || rpm > e)) continue;
    const float pitch = l.referenceRPM[i] != 0 ? Ratio(rpm, l.referenceRPM[i]) : 1.0f;
    // In the margin below its start the loop runs on silently, with its pitch kept up to date.
    if (playing && rpm < s) {
      s_pSoundCallbacks->setVolume(id, instance, 0.0f);
      s_pSoundCallbacks->setPitch(id, instance, pitch);
      continue;
    }
    float gain;
    // No division by zero here: rpm is at least s, so being below prevEnd puts prevEnd above s. In
    // the last branch e is likewise above nextStart.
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
  const int h = m_cfg.rpmHysteresis;
  const bool onThrottleStop = m_cfg.rumbleStopsOnThrottle && m_throttle > 0;
  bool playing = Playing(m_cfg.rumbleId, m_rumbleInstance);
  // As with the engine loops, h widens the window for stopping but not for starting. Throttle
  // stops the rumble at once if the profile says so.
  if (playing && (onThrottleStop || rpm < m_cfg.rumbleMinRPM - h || rpm > m_cfg.rumbleMaxRPM + h)) {
    Silence(m_cfg.rumbleId, m_rumbleInstance);
    playing = false;
  }
  if (!playing && (onThrottleStop || rpm < m_cfg.rumbleMinRPM || rpm > m_cfg.rumbleMaxRPM)) return;
  float gain = m_volume * m_cfg.rumbleGain;
  // Equal bounds would divide by zero, so they skip the ramp. From 1000 to a full gain at 3000,
  // revs of 2000 give half.
  if (rpm <= m_cfg.rumbleFullGainRPM && m_cfg.rumbleFullGainRPM != m_cfg.rumbleMinRPM)
    gain *= Ratio(rpm - m_cfg.rumbleMinRPM, m_cfg.rumbleFullGainRPM - m_cfg.rumbleMinRPM);
  // Scales by how fast the revs change, in either direction. With bounds 10 and 50, a rate of 30
  // halves the gain; below 10 the loop runs on silently. Equal bounds make a step and never reach
  // the division.
  if (m_absRPMRate < m_cfg.rumbleRateLow) gain = 0.0f;
  else if (m_absRPMRate < m_cfg.rumbleRateHigh) gain *= (m_absRPMRate - m_cfg.rumbleRateLow) / (m_cfg.rumbleRateHigh - m_cfg.rumbleRateLow);
  const float pitch =
      m_cfg.rumblePitchFollowsRPM && m_cfg.rumbleReferenceRPM != 0 ? Ratio(rpm, m_cfg.rumbleReferenceRPM) : 1.0f;
  if (playing) {
    s_pSoundCallbacks->setVolume(m_cfg.rumbleId, m_rumbleInstance, gain);
    s_pSoundCallbacks->setPitch(m_cfg.rumbleId, m_rumbleInstance, pitch);
  } else {
    m_rumbleInstance = Start(m_cfg.rumbleId, true, gain, pitch);
  }
}

void CarSounds::UpdateClutch() {
  // Plays once per gear change; a change while the sound is still playing is dropped, not queued.
  if (!m_gearChanged || Playing(m_cfg.clutchId, m_clutchInstance)) return;
  m_clutchInstance = Start(m_cfg.clutchId, false, m_volume * m_cfg.clutchGain, 1.0f);
}

void CarSounds::UpdateTurbo() {
  const int v = m_turboValue;
  // Silent up to startValue, full above fullValue, a smooth curve between. From 640 to 4800, v =
  // 2720 gives half. The two tests keep v within the range InterpolateFlatEnded needs and leave
  // equal bounds as a step.
  auto gainFor = [&](float full, int fullValue, int startValue) {
    if (v > fullValue) return full;
    if (v <= startValue) return 0.0f;
    return InterpolateFlatEnded(startValue, fullValue, v, 0.0f, full);
  };
  const float spoolGain = gainFor(m_volume * m_cfg.turbo.spoolGain, m_cfg.turbo.spoolFullGain, m_cfg.turbo.spoolStart);
  float pitch = 1.0f;
  if (m_cfg.turbo.spoolReference != 0) {
    const float r = Ratio(v, m_cfg.turbo.spoolReference);
    // Draws the pitch towards 1 by the blend, which is 1 - turboFactor. With r = 0.5 and a factor
    // of 0.4 the blend is 0.6 and the pitch 0.5 + 0.5 * 0.6 = 0.8.
    pitch = r + (1.0f - r) * m_spoolPitchBlend;
  }
  if (Playing(m_cfg.turbo.spoolId, m_spoolInstance)) {
    s_pSoundCallbacks->setVolume(m_cfg.turbo.spoolId, m_spoolInstance, spoolGain);
    s_pSoundCallbacks->setPitch(m_cfg.turbo.spoolId, m_spoolInstance, pitch);
  } else {
    // Started even at gain 0, so the loop is already running when the turbo value rises.
    m_spoolInstance = Start(m_cfg.turbo.spoolId, true, spoolGain, pitch);
  }
  if (m_cfg.turbo.secondEnabled) {
    const float g = gainFor(m_volume * m_cfg.turbo.secondGain, m_cfg.turbo.secondFullGain, m_cfg.turbo.secondStart);
    if (Playing(m_cfg.turbo.secondId, m_secondInstance)) s_pSoundCallbacks->setVolume(m_cfg.turbo.secondId, m_secondInstance, g);
    else m_secondInstance = Start(m_cfg.turbo.secondId, true, g, 1.0f);
  }
  const int m = m_cfg.turbo.blowOffCount;
  if (m <= 0) return;
  // A blow-off needs a counted gear change or the step on which the throttle falls to 0.
  if (!m_gearChanged && !(m_throttle == 0 && m_prevThrottle != 0)) return;
  const int value = m_blowOffValue;
  // Both outer bounds are exclusive, so a value on either of them plays nothing.
  if (!(m_cfg.turbo.blowOffThresholds[0] < value && value < m_cfg.turbo.blowOffThresholds[m])) return;
  // Finds the range with bound k - 1 below value and bound k at or above it. With bounds 0, 2668,
  // 5334 and 8000, a value of 3000 gives k = 2 and the second sound, while 2668 still gives the
  // first.
  int k = 1;
  while (k < m && value > m_cfg.turbo.blowOffThresholds[k]) ++k;
  // Only the sound of this range has to be finished; one from another range may still be playing.
  if (Playing(m_cfg.turbo.blowOffIds[k - 1], m_blowOffInstances[k - 1])) return;
  m_blowOffInstances[k - 1] = Start(m_cfg.turbo.blowOffIds[k - 1], false, m_volume * m_cfg.turbo.blowOffGain, 1.0f);
}
