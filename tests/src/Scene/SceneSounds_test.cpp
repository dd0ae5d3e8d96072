// The scene's own sounds over the real sound manager and the host's media player (the
// spy under it): the siren by the nearest police car, the countdown, the gate of the
// player's engine, the two AI cars that may be heard; the wheel dust and the tilt's curve.
#include <gtest/gtest.h>

#include <cmath>

#include "BaseSoundManager_Android.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Sound/SoundManager.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::RaceHarness;

class SceneSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    CSingleton<CGameSettings>::GetInstance()->SetMasterVolume(100);
    BaseSoundManager::s_globalVolumeGain = 1.0f;
    player = h.AddRacer(0, 10);
    cop = h.AddRacer(8, 12);
    cop->m_isPolice = true;
    scene = h.scene();
    sounds = h.game()->m_soundManager;
  }
  // The police car dx, dy, dz away from the player's car.
  void CopAt(int dx, int dy, int dz) { cop->m_pos = player->m_pos + Vector4s(dx, dy, dz); }
  // The last volume the host was given for a sample, -1 for none.
  float LastVolume(int sample) {
    float v = -1.0f;
    for (const kvtest::SoundCall& c : h.sounds().Of("setVolume"))
      if (c.sound == sample) v = c.value;
    return v;
  }
  bool Playing(int sample) const { return sounds->SamplePlaying(sample, 0, 0) >= 0; }

  RaceHarness h;
  CCar* player = nullptr;
  CCar* cop = nullptr;
  Scene* scene = nullptr;
  SoundManager* sounds = nullptr;
};

TEST_F(SceneSounds, APoliceCarOnThePlayerStartsTheSirenAtAThird) {
  CopAt(0, 0, 0);
  scene->UpdateCopsSound(0);
  EXPECT_EQ(h.Started(138), 1);
  EXPECT_TRUE(scene->m_sirenPlaying);
  // 100 / 3 percent, with the master volume (100) folded in once.
  EXPECT_FLOAT_EQ(LastVolume(138), 0.33f);
}

// The siren's range by the squared distance shifted by 13: v = 1 at 905 units, silent at
// 906 and for the far corner of the axes' limit (whose square needs more than 32 bits).
TEST_F(SceneSounds, TheSirenIsHeardTo905Units) {
  struct Case {
    int dx, dy, dz;
    bool heard;
  };
  const Case cases[] = {{905, 0, 0, true},      {0, 0, 906, false},    {640, 0, 639, true},
                        {32767, 32767, 32767, false}, {32768, 0, 0, false}, {-905, 0, 0, true}};
  for (const Case& c : cases) {
    CopAt(c.dx, c.dy, c.dz);
    scene->m_sirenPlaying = 0;
    h.sounds().Clear();
    scene->UpdateCopsSound(0);
    EXPECT_EQ(h.Started(138), c.heard ? 1 : 0) << c.dx << " " << c.dy << " " << c.dz;
    EXPECT_EQ(scene->m_sirenPlaying, c.heard ? 1 : 0);
    if (c.heard && c.dx == 905) {
      EXPECT_FLOAT_EQ(LastVolume(138), 0.0f) << "v = 1 gives 1 / 3 = 0 %";
    }
    sounds->SampleStop(138);
  }
}

TEST_F(SceneSounds, TheLoopWaitsForTheStartThenStopsOutOfRange) {
  CopAt(300, 0, 0);
  scene->UpdateCopsSound(0);
  ASSERT_TRUE(Playing(138));
  h.sounds().Clear();
  CopAt(100, 0, 0);
  scene->UpdateCopsSound(0);  // while 138 plays: no loop, no volume change
  EXPECT_TRUE(h.sounds().Calls().empty());
  sounds->SampleStop(138);  // the start sample has ended
  h.sounds().Clear();
  scene->UpdateCopsSound(0);
  const int loop = scene->m_sirenSample;
  EXPECT_TRUE(loop == 139 || loop == 140) << loop;
  EXPECT_EQ(h.Started(loop), 1);
  EXPECT_TRUE(Playing(loop));
  EXPECT_GE(LastVolume(loop), 0.0f);
  scene->UpdateCopsSound(0);
  EXPECT_EQ(h.Started(loop), 1) << "a playing loop is not started again";
  // A crashed police car does not count: out of range, every siren sample stops.
  cop->m_flags |= CarFlag::kCrashed;
  scene->UpdateCopsSound(0);
  EXPECT_FALSE(scene->m_sirenPlaying);
  for (int id : {138, 139, 140}) EXPECT_FALSE(Playing(id)) << id;
  // Nothing more once the player has finished.
  cop->m_flags &= ~CarFlag::kCrashed;
  player->m_raceFinished = true;
  h.sounds().Clear();
  scene->UpdateCopsSound(0);
  EXPECT_TRUE(h.sounds().Calls().empty());
}

TEST_F(SceneSounds, EachCountdownPhasePlaysItsSampleOnce) {
  struct Phase {
    int phase;
    int starts, stops;  // -1: none
  };
  const Phase phases[] = {{0, -1, -1}, {1, -1, -1}, {2, 180, -1}, {3, 179, -1}, {4, 178, 180}, {6, 181, 179}};
  for (const Phase& p : phases) {
    scene->m_startPhase = p.phase;
    scene->m_startPhasePlayed = false;  // the phase changed
    h.sounds().Clear();
    for (int i = 0; i < 3; ++i) scene->UpdateStartRaceSounds();
    int started = 0;
    for (const kvtest::SoundCall& c : h.sounds().Of("playSound")) started += c.sound == p.starts ? 1 : 100;
    EXPECT_EQ(started, p.starts < 0 ? 0 : 1) << p.phase;
    if (p.stops >= 0) {
      EXPECT_FALSE(Playing(p.stops)) << p.phase;
      // The stop comes before the start.
      const std::string names = h.sounds().Names();
      EXPECT_LT(names.find("stopSound"), names.find("playSound")) << names;
    }
  }
}

TEST_F(SceneSounds, TheTwoNearestAICarsAheadAreHeard) {
  scene->m_listenerForward = Vector3d(0, 0, 1);  // the player looks along +z
  CCar* cars[4];
  for (int i = 1; i <= 4; ++i) {
    cars[i - 1] = h.AddRacer(i, 10);
    cars[i - 1]->StartEngineSounds();
  }
  scene->m_racerCount = 5;
  auto place = [&](int i, int dz) { cars[i]->m_pos = player->m_pos + Vector4s(0, 0, dz); };
  place(0, -2600);  // behind: counts 5,200, past the limit of 5,050
  place(1, 2600);
  place(2, 1000);
  place(3, 4000);
  EXPECT_EQ(scene->UpdateAIPlaybackState(), 2);
  EXPECT_EQ(scene->m_aiSoundAudible[0], 0) << "the player's own car";
  EXPECT_EQ(scene->m_aiSoundAudible[1], 0);
  EXPECT_FLOAT_EQ(scene->m_aiSoundDistances[1], 5200.0f);
  EXPECT_EQ(scene->m_aiSoundAudible[2], 1);
  EXPECT_EQ(scene->m_aiSoundAudible[3], 1);
  EXPECT_EQ(scene->m_aiSoundAudible[4], 0) << "two places only";
  // Between 5,000 and 5,050 only a car already playing is kept.
  place(1, 5020);
  place(2, 7000);
  place(3, 7000);
  scene->m_aiSoundInstance[2] = -1;
  EXPECT_EQ(scene->UpdateAIPlaybackState(), 0);
  scene->m_aiSoundInstance[2] = 0;
  EXPECT_EQ(scene->UpdateAIPlaybackState(), 1);
  EXPECT_EQ(scene->m_aiSoundAudible[2], 1);
  // A car whose engine is not running is never heard.
  cars[1]->StopEngineSounds();
  cars[1]->UpdateCarSounds();
  place(1, 100);
  scene->UpdateAIPlaybackState();
  EXPECT_EQ(scene->m_aiSoundAudible[2], 0);
}

TEST_F(SceneSounds, AfterTheFinishThePlayersEngineStopsEveryUpdate) {
  CCar* car = h.AddCar(0, 10);
  ASSERT_NE(car, nullptr);
  car->StartEngineSounds();
  car->m_rpm = 3000;
  scene->m_raceOver = 0;
  scene->Scene::UpdateEngineSound2(0, 0);
  EXPECT_EQ(sounds->m_engineSoundsAllowed, 1);
  EXPECT_EQ(car->GetEngineSoundsState(), 1);
  scene->m_raceOver = 1;
  for (int i = 0; i < 3; ++i) {
    car->StartEngineSounds();
    scene->Scene::UpdateEngineSound2(0, 0);
    EXPECT_EQ(car->GetEngineSoundsState(), 0) << "stopped and sent on update " << i;
  }
  // During the race's menus a finished race's engine is allowed but not run.
  scene->m_raceOver = -1;
  h.game()->m_inRaceMenu = 1;
  car->StartEngineSounds();
  car->m_raceFinished = true;
  scene->Scene::UpdateEngineSound2(0, 0);
  EXPECT_EQ(sounds->m_engineSoundsAllowed, 1);
  EXPECT_EQ(car->GetEngineSoundsState(), 1);
  h.game()->m_inRaceMenu = 0;
  scene->Scene::UpdateEngineSound2(0, 0);
  EXPECT_EQ(sounds->m_engineSoundsAllowed, 0);
  car->StopEngineSounds();
  car->UpdateCarSounds();
}

TEST_F(SceneSounds, DustOfAnotherMaterialLeavesItsWheel) {
  ParticleManager* particles = scene->m_particleManager;
  ASSERT_NE(particles, nullptr);
  EXPECT_EQ(Scene::GetParticlesEffectByMaterial(3), 30800);
  EXPECT_EQ(Scene::GetParticlesEffectByMaterial(1), -1);
  // The wheels stand on sections of material 3 in their low lanes, 0 in their high ones.
  ParticleEmitterGroup low, high;
  low.setParticuleParamsID(30800);
  high.setParticuleParamsID(30800);
  for (int w = 0; w < 4; ++w) {
    RoadSection& s = h.map()->GetRoadSection(player->m_wheelSection[w]);
    s.m_surfaceLow = 3;
    s.m_surfaceHigh = 0;
  }
  player->m_wheelLane[0] = 2;
  player->m_wheelLane[1] = 6;
  scene->m_wheelDust[0] = &low;
  scene->m_wheelDust[1] = &high;
  EXPECT_EQ(scene->UpdatePlayerCarParticles(), 0);
  EXPECT_EQ(scene->m_wheelDust[0], &low) << "dust on dust stays";
  EXPECT_EQ(scene->m_wheelDust[1], nullptr);
  scene->m_wheelDust[0] = nullptr;
}

TEST(SceneTilt, TheTurningCurveAndTheAssistedTurn) {
  EXPECT_FLOAT_EQ(Scene::GetTurningCorrection(0.0f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(Scene::GetTurningCorrection(2.0f, 2.0f), 2.0f * std::sin(3.1415f * 0.5f));
  EXPECT_FLOAT_EQ(Scene::GetTurningCorrection(1.0f, 2.0f), 2.0f * std::sin(0.5f * 3.1415f * 0.5f));
  EXPECT_FLOAT_EQ(Scene::GetAssistedTurning(0.3f), 0.3f);
}

}  // namespace
