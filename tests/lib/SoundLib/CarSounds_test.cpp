// The engine-sound model on counting callbacks.
#include "CarSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "BaseSoundManager_Android.h"

namespace {

// One callback seen by the recorder. value holds the volume for loop, once and volume entries, the
// pitch for pitch entries, and 0 for stop.
struct Call {
  std::string what;
  int sound;
  int instance;
  float value;
};

// What the callbacks saw, and which instances play.
struct Recorder {
  std::vector<Call> calls;
  std::map<int, bool> playing;  // instance -> playing
  // Instance numbers only count up, across all sounds, and are never reused, so playing can be
  // keyed by the instance alone.
  int next = 0;
  int queries = 0;
};
// The callbacks are plain functions with no context argument, so they find the recorder through
// this pointer. It is set before they are registered and cleared after CarSounds::Clean().
Recorder* g_rec = nullptr;

bool IsPlaying(int, int instance) {
  ++g_rec->queries;
  return instance >= 0 && g_rec->playing[instance];
}
int Play(int sound, bool loop, float volume, float pitch) {
  const int inst = g_rec->next++;
  g_rec->playing[inst] = true;
  g_rec->calls.push_back({loop ? "loop" : "once", sound, inst, volume});
  (void)pitch;
  return inst;
}
void Stop(int sound, int instance) {
  g_rec->playing[instance] = false;
  g_rec->calls.push_back({"stop", sound, instance, 0.0f});
}
void Pitch(int sound, int instance, float pitch) { g_rec->calls.push_back({"pitch", sound, instance, pitch}); }
void Volume(int sound, int instance, float v) { g_rec->calls.push_back({"volume", sound, instance, v}); }

int* Ints(std::initializer_list<int> v) {
  int* out = new int[v.size()];
  int i = 0;
  for (int x : v) out[i++] = x;
  return out;
}

// count comes from ids alone, so the other three lists need one entry for each id.
void SetLayer(CarSoundLayerSettings& l, float gain, std::initializer_list<int> ids, std::initializer_list<int> refs,
              std::initializer_list<int> in, std::initializer_list<int> out) {
  l.count = static_cast<int>(ids.size());
  l.gain = gain;
  l.ids = Ints(ids);
  l.referenceRPM = Ints(refs);
  l.fadeInStart = Ints(in);
  l.fadeOutEnd = Ints(out);
}

class CarSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rec = &m_rec;
    // A global gain other than 1 tells a start, which carries it, from a volume update, which does
    // not.
    BaseSoundManager::s_globalVolumeGain = 0.5f;
    CarSounds::RegisterCallbacks(new CarSoundCallbacks{IsPlaying, Play, Stop, Pitch, Volume});
    m_settings.maxRPM = 8000;
    m_settings.idleRPM = 800;
    m_settings.excludedGear[0] = -1;
    m_settings.excludedGear[1] = 0;
    m_settings.initialGear = 1;
    // Two on samples overlapping over 3000..4000; the last fades in and out at the limit.
    SetLayer(m_settings.on, 1.0f, {20, 21}, {2000, 6000}, {0, 3000}, {4000, 8000});
    SetLayer(m_settings.off, 0.5f, {30}, {2000}, {0}, {8000});
  }
  void TearDown() override {
    // The model goes first, while the callbacks and the recorder are still there; the pointer to
    // the recorder is cleared last.
    m_model.reset();
    CarSounds::Clean();
    BaseSoundManager::s_globalVolumeGain = 1.0f;
    g_rec = nullptr;
  }

  // Created at first use, so a test can still change m_settings, for instance the clutch or turbo
  // values, before Init() gets them.
  CarSounds& Model() {
    if (!m_model) {
      m_model = std::make_unique<CarSounds>();
      m_model->Init(&m_settings);
    }
    return *m_model;
  }
  void Step(int rpm, int throttle, int gear = 1, float volume = 1.0f, int turbo = 0) {
    CarSoundParameters p;
    p.state = 1;
    p.startUp = 0;
    p.rpm = rpm;
    p.throttleState = throttle;
    p.gear = gear;
    p.volume = volume;
    p.blowOffValue = 0;
    p.turboValue = turbo;
    Model().Update(&p);
  }
  std::vector<Call> Of(const std::string& what, int sound) const {
    std::vector<Call> out;
    for (const Call& c : m_rec.calls)
      if (c.what == what && c.sound == sound) out.push_back(c);
    return out;
  }

  Recorder m_rec;
  CarSoundSettings m_settings;
  std::unique_ptr<CarSounds> m_model;
};

// With 10 steps, entry i is (sin(-pi/2 + i*pi/11) + 1) / 2, so entry 6 is about 0.571. A fade in
// starts at entry 1 and reaches entry 11 after ten updates, still in its fading state; the
// eleventh update makes it idle. A fade out starts at entry 10 and reaches entry 0 after ten.
TEST(SoundFadeTable, TenStepsGiveARaisedCosineOfTwelveEntries) {
  CarSounds::InitOnOffCrossFadeGains(10);
  ASSERT_NE(SoundFade::s_pFadeGains, nullptr);
  EXPECT_EQ(SoundFade::s_nbFadeFrames, 10);
  EXPECT_FLOAT_EQ(SoundFade::s_pFadeGains[0], 0.0f);
  EXPECT_NEAR(SoundFade::s_pFadeGains[11], 1.0f, 1e-6f);
  EXPECT_NEAR(SoundFade::s_pFadeGains[6], (std::sin(-M_PI / 2 + 6 * M_PI / 11) + 1) / 2, 1e-5);
  SoundFade in;
  in.StartFade(SoundFade::kFadingIn);
  std::vector<float> seen = {in.GetVolume()};
  for (int k = 0; k < 10; ++k) {
    in.Update();
    seen.push_back(in.GetVolume());
    EXPECT_EQ(in.GetState(), SoundFade::kFadingIn);
  }
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(seen[i], SoundFade::s_pFadeGains[i + 1]) << i;
  in.Update();  // the 12th ends it
  EXPECT_EQ(in.GetState(), SoundFade::kIdle);
  SoundFade out;
  out.StartFade(SoundFade::kFadingOut);
  EXPECT_FLOAT_EQ(out.GetVolume(), SoundFade::s_pFadeGains[10]);
  for (int k = 0; k < 10; ++k) out.Update();
  EXPECT_FLOAT_EQ(out.GetVolume(), 0.0f);
  EXPECT_EQ(out.GetNbRemainingFades(), 0);
  // A length of 150 is cut to 100. The length is static, so it is put back to 10 before the test
  // ends.
  CarSounds::InitOnOffCrossFadeGains(150);
  EXPECT_EQ(CarSounds::s_onOffCrossFadeDuration, 100);
  CarSounds::InitOnOffCrossFadeGains(10);
  CarSounds::Clean();
}

TEST_F(CarSoundsTest, FilterCoefficientsAndUnitGain) {
  CarSounds m;
  m.SetRPMFilterCoefficients(0.1f);
  // The coefficients satisfy A = 1 + B, here 0.2676 = 1 - 0.7324, the condition for y = A*x - B*y
  // to settle on a constant input. The tolerance of 1 below leaves room for integer rounding.
  EXPECT_NEAR(m.GetFilterA(), 0.2676f, 1e-4f);
  EXPECT_NEAR(m.GetFilterB(), -0.7324f, 1e-4f);
  int y = 0;
  for (int i = 0; i < 200; ++i) y = m.FilterRPMValues(5000);
  EXPECT_NEAR(y, 5000, 1);
}

TEST_F(CarSoundsTest, FadeInOfTheOnLayerStartsAtOnceAtTheGainItsUpdatesSend) {
  Step(2000, 1);  // the first throttle state: on fades in, off fades out
  auto loops = Of("loop", 20);
  ASSERT_EQ(loops.size(), 1u);
  const float g1 = SoundFade::s_pFadeGains[1];
  EXPECT_FLOAT_EQ(loops[0].value, g1 * 0.5f);  // the start carries the global gain
  auto vols = Of("volume", 20);
  ASSERT_EQ(vols.size(), 1u);
  EXPECT_FLOAT_EQ(vols[0].value, g1);  // then at once the plain gain
  for (int k = 2; k <= 12; ++k) Step(2000, 1);
  vols = Of("volume", 20);
  ASSERT_EQ(vols.size(), 12u);
  for (int k = 2; k <= 11; ++k) EXPECT_FLOAT_EQ(vols[k - 1].value, SoundFade::s_pFadeGains[k]) << k;
  EXPECT_FLOAT_EQ(vols[11].value, 1.0f);
  EXPECT_TRUE(Of("loop", 30).empty());  // the off layer never became active
  EXPECT_FLOAT_EQ(Of("pitch", 20).back().value, 1.0f);
}

TEST_F(CarSoundsTest, CrossFadeBetweenSamplesAndHysteresis) {
  // Twelve updates finish the layer's fade in, so the volumes below come from the sample windows
  // alone: (4000 - 3500) / 1000 and (3500 - 3000) / 1000.
  for (int k = 0; k < 12; ++k) Step(3500, 1);
  // Inside the overlap: sample 0 falls, sample 1 rises, both at half.
  EXPECT_FLOAT_EQ(Of("volume", 20).back().value, 0.5f);
  EXPECT_FLOAT_EQ(Of("volume", 21).back().value, 0.5f);
  EXPECT_FLOAT_EQ(Of("pitch", 21).back().value, 3500.0f / 6000.0f);
  // Just below sample 1's fade-in start but inside the hysteresis: kept at volume 0.
  Step(2990, 1);
  EXPECT_FLOAT_EQ(Of("volume", 21).back().value, 0.0f);
  EXPECT_TRUE(Of("stop", 21).empty());
  Step(2900, 1);
  EXPECT_EQ(Of("stop", 21).size(), 1u);
}

TEST_F(CarSoundsTest, LimiterGainIsFinite) {
  for (int k = 0; k < 12; ++k) Step(9000, 1);  // clamped to 8000, the last sample's zero-width window
  auto vols = Of("volume", 21);
  ASSERT_FALSE(vols.empty());
  // A division by the zero width would give an infinity or NaN, so the values sent during the fade
  // are checked too, not just the last.
  for (const Call& c : vols) EXPECT_TRUE(std::isfinite(c.value));
  EXPECT_FLOAT_EQ(vols.back().value, 1.0f);
  EXPECT_EQ(Model().GetRPM(), 8000);
}

TEST_F(CarSoundsTest, ThrottleChangeIsHeldThroughACrossFade) {
  Step(2000, 1);
  Step(2000, 0);  // arrives during the fade: held
  EXPECT_EQ(Model().GetThrottleState(), 1);
  // Updates 3 to 11 of the fade; the twelfth ends it and the thirteenth starts the off layer.
  for (int k = 0; k < 9; ++k) Step(2000, 0);
  EXPECT_TRUE(Of("loop", 30).empty());
  Step(2000, 0);  // the fade ends on this update
  EXPECT_TRUE(Of("loop", 30).empty());
  Step(2000, 0);  // the first update after it sees the change
  EXPECT_EQ(Model().GetThrottleState(), 0);
  EXPECT_EQ(Of("loop", 30).size(), 1u);
  // Two changes inside one fade that return to the held state start nothing.
  for (int k = 0; k < 11; ++k) Step(2000, k == 3 ? 1 : 0);
  const size_t loops = Of("loop", 20).size();
  Step(2000, 0);
  EXPECT_EQ(Of("loop", 20).size(), loops);
  EXPECT_EQ(Model().GetThrottleState(), 0);
}

TEST_F(CarSoundsTest, ExcludedGearsFireNoClutch) {
  m_settings.clutchEnabled = 1;
  m_settings.clutchId = 60;
  m_settings.clutchGain = 0.8f;
  Step(2000, 1, 1);
  Step(2000, 1, 0);   // to neutral
  Step(2000, 1, -1);  // to reverse
  // Leaving an excluded gear is silent too: gear 1 is not in the list, but the gear before it is.
  Step(2000, 1, 1);
  EXPECT_TRUE(Of("once", 60).empty());
  Step(2000, 1, 2);
  auto once = Of("once", 60);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_FLOAT_EQ(once[0].value, 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(Of("volume", 60).back().value, 0.8f);
}

TEST_F(CarSoundsTest, BlowOffThresholdsSpreadOverTheRange) {
  m_settings.turbo.enabled = 1;
  m_settings.turbo.spoolId = 70;
  m_settings.turbo.spoolGain = 1.0f;
  m_settings.turbo.blowOffCount = 4;
  m_settings.turbo.blowOffIds = Ints({80, 81, 82, 83});
  m_settings.turbo.blowOffGain = 0.6f;
  Model();
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(Model().GetBlowOffThreshold(k), 2000 * k) << k;
  Step(5000, 1, 1);
  // Four sounds split 0 to 8000 into bands of 2000; 5000 falls in 4000 to 6000, band 2, which is
  // id 82.
  Step(5000, 1, 2);  // a gear change at 5000
  EXPECT_EQ(Of("once", 82).size(), 1u);
  for (int id : {80, 81, 83}) EXPECT_TRUE(Of("once", id).empty()) << id;
  // Marks the earlier sounds as finished, so that the silence below comes from the rpm and not
  // from a sound still playing.
  m_rec.playing.clear();
  Step(8000, 1, 3);  // at the top threshold: nothing
  for (int id : {80, 81, 82, 83}) EXPECT_LE(Of("once", id).size(), id == 82 ? 1u : 0u) << id;
}

TEST_F(CarSoundsTest, StateTwoStopsEverythingAndCleanUnregisters) {
  for (int k = 0; k < 3; ++k) Step(3500, 1);
  CarSoundParameters p{};
  p.state = 2;
  Model().Update(&p);
  EXPECT_EQ(Of("stop", 20).size(), 1u);
  EXPECT_EQ(Of("stop", 21).size(), 1u);
  EXPECT_EQ(Model().GetCarHighRPMSoundId(), -1);
  CarSounds::Clean();
  EXPECT_EQ(CarSounds::s_pSoundCallbacks, nullptr);
  const size_t before = m_rec.calls.size();
  // With the callbacks gone, Update() must do without them and not call through a null pointer.
  // TearDown() runs Clean() a second time, so it has to accept repeated calls.
  Step(3500, 1);
  EXPECT_EQ(m_rec.calls.size(), before);
}

}  // namespace
