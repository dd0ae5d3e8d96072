// Game's music and sound front over the sound manager, against a recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "CarSounds.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/SoundHostFake.h"

namespace {

// Checks how Game turns the profile's volumes, the track rotation and the state of a race into
// sound calls, by comparing what reaches a recording host. SetUp puts the shared profile and the
// static global gain at known values, then builds a Game around its own SoundManager. A test
// drives Game, the manager or the CarSounds model, then reads Game's fields or the host's recorded
// calls, clearing the record first where earlier calls would blur a count. TearDown puts the three
// volumes and the gain back because they outlive a single test.
class GameSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Profile()->SetMasterVolume(100);
    Profile()->SetMusicVolume(100);
    Profile()->SetEngineVolume(50);
    BaseSoundManager::s_globalVolumeGain = 1.0f;
    // A fixed seed makes the random track picks repeat from run to run.
    setRand(1234);
    m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game;
    m_game->m_soundManager = new SoundManager;
    // Both steps must come before a test starts a sample: with the package registered but no init,
    // SampleStart returns -1 and sends the host nothing.
    Sounds().Package_Register(0);
    Sounds().init();
  }
  void TearDown() override {
    delete m_game;
    // The global would otherwise point at the deleted game until the next SetUp.
    g_pMainGameClass = nullptr;
    CarSounds::Clean();
    Profile()->SetMasterVolume(100);
    Profile()->SetMusicVolume(100);
    Profile()->SetEngineVolume(50);
    BaseSoundManager::s_globalVolumeGain = 1.0f;
  }
  static CGameSettings* Profile() { return CSingleton<CGameSettings>::GetInstance(); }
  SoundManager& Sounds() { return *m_game->m_soundManager; }
  // Master volume as the profile loader applies it.
  void ApplyMaster(int percent) {
    // The profile goes first because the sound manager computes the global gain from the profile's
    // master volume, not from the percentage it is given. In the other order the gain would lag
    // one change behind.
    Profile()->SetMasterVolume(percent);
    m_game->SetMasterVolume(percent);
  }

  kvtest::EngineGlobals m_globals;
  kvtest::LogCapture m_log;
  kvtest::SoundHostFake m_host;
  Game* m_game = nullptr;
};

// Fourteen picks must cover tracks 4 to 17 with no repeat, tracked by one bit per track in
// m_playedMusicMask. Twenty cycles exercise many different orders.
TEST_F(GameSoundTest, RotationPlaysEveryRaceTrackOnceThenNeverRepeatsTheCurrent) {
  for (int cycle = 0; cycle < 20; ++cycle) {
    std::set<int> seen;
    for (int i = 0; i < 14; ++i) {
      const int t = m_game->GetNextMusicToPlay();
      EXPECT_GE(t, 4);
      EXPECT_LE(t, 17);
      seen.insert(t);
      // The pick becomes the current track, which the first pick after a full round has to avoid.
      m_game->m_crtMusic = t;
    }
    EXPECT_EQ(seen.size(), 14u);
    const int current = m_game->m_crtMusic;
    // The fifteenth pick finds all 14 bits set, so the mask starts over with the new track's bit
    // alone: a pick of track 6 leaves 1 << 2 = 4.
    const int next = m_game->GetNextMusicToPlay();
    EXPECT_NE(next, current);
    EXPECT_EQ(m_game->m_playedMusicMask, 1 << (next - 4));
    m_game->m_playedMusicMask = 0;
  }
}

// Asking for the track that is already current does nothing unless m_musicRecreate is set; the
// flag is used up by that one call.
TEST_F(GameSoundTest, CreateMusicRecreatesOnlyWhenAskedAndIgnoresBadTracks) {
  m_game->m_crtMusic = 0;
  m_game->CreateMusic(0);
  EXPECT_TRUE(m_host.Calls().empty());
  m_game->m_musicRecreate = 1;
  m_game->CreateMusic(0);
  EXPECT_EQ(m_host.Names(), "stopAllBig");
  EXPECT_EQ(m_game->m_musicRecreate, 0);
  m_host.Clear();
  // Track 20 is out of range: the streamed sounds are still stopped, but the current track stays
  // 0.
  m_game->CreateMusic(20);
  EXPECT_EQ(m_host.Names(), "stopAllBig");
  EXPECT_EQ(m_game->m_crtMusic, 0);
  m_game->CreateMusic(5);
  EXPECT_EQ(m_game->m_crtMusic, 5);
  // A negative delay selects the default countdown of 4, while 1 is taken as given.
  m_game->ResumeAudio(false, -3);
  EXPECT_EQ(m_game->m_musicResumeCountdown, 4);
  m_game->ResumeAudio(false, 1);
  EXPECT_EQ(m_game->m_musicResumeCountdown, 1);
}

// A second PlayMusic call while the track plays must not restart it, so the host's count stays at
// 1.
TEST_F(GameSoundTest, PlayMusicStartsOnceAndRotatesWhenAsked) {
  m_game->m_crtMusic = 0;
  EXPECT_EQ(m_game->PlayMusic(true, true), 0);
  EXPECT_EQ(m_host.Count("playSoundBig"), 1);
  EXPECT_EQ(m_game->PlayMusic(true, true), 0);  // plays: left alone
  EXPECT_EQ(m_host.Count("playSoundBig"), 1);
  EXPECT_EQ(m_game->m_musicLoop, 1);
  EXPECT_EQ(m_game->m_musicVolumePending, 1);
  m_game->m_crtMusic = -1;  // the host's end report
  m_host.Clear();
  // With no current track, the second argument decides: false leaves the silence, true draws a
  // race track, hence an id of at least 4.
  m_game->PlayMusic(false, false);
  EXPECT_TRUE(m_host.Calls().empty());
  m_game->PlayMusic(false, true);
  EXPECT_GE(m_game->m_crtMusic, 4);
  EXPECT_EQ(m_host.Of("playSoundBig")[0].sound, m_game->m_crtMusic);
  // At master volume 0 PlayMusic still returns 0, as for a normal start, but the host is not
  // called.
  Profile()->SetMasterVolume(0);
  m_host.Clear();
  m_game->m_crtMusic = 3;
  EXPECT_EQ(m_game->PlayMusic(true, false), 0);
  EXPECT_TRUE(m_host.Calls().empty());
}

// At master 75 the host hears music x 0.75 once, at a start and after a change alike.
TEST_F(GameSoundTest, MasterReachesTheHostOnce) {
  ApplyMaster(75);
  EXPECT_FLOAT_EQ(BaseSoundManager::s_globalVolumeGain, 0.75f);
  // Music 50 at master 75 must arrive as 0.5 x 0.75 = 0.375. Were the master applied twice, the
  // host would get 0.28125.
  Game::SetMusicVolume(50);
  EXPECT_EQ(Profile()->GetMusicVolume(), 50);
  EXPECT_FLOAT_EQ(Sounds().m_musicGain, 0.5f);
  m_game->m_crtMusic = 0;
  m_game->PlayMusic(true, false);
  EXPECT_FLOAT_EQ(m_host.Of("playSoundBig").back().value, 0.375f);
  m_host.Clear();
  Game::SetMusicVolume(50);
  ASSERT_EQ(m_host.Count("setVolumeBig"), 1);
  EXPECT_FLOAT_EQ(m_host.Of("setVolumeBig")[0].value, 0.375f);
  Game::SetSfxVolume(40);
  EXPECT_EQ(m_game->m_sfxVolume, 40);
  m_host.Clear();
  Sounds().SampleStart(150, false, 0, 0);
  EXPECT_FLOAT_EQ(m_host.Of("playSound")[0].value, 0.4f * 0.75f);
  m_host.Clear();
  Game::SetSfxVolume(40);
  EXPECT_FLOAT_EQ(m_host.Of("setVolume")[0].value, 0.4f * 0.75f);
  // Values above the range are clamped before they reach the profile, so 150 is stored as 100.
  Game::SetMusicVolume(150);
  EXPECT_EQ(Profile()->GetMusicVolume(), 100);
}

// SetMasterVolume clamps to 0-100. Switching sound off sets the volume to 0 and stops the streamed
// music, and ChangeVolume adds a step to the current value, 30 + 5 = 35.
TEST_F(GameSoundTest, MasterVolumeAndSoundStatus) {
  m_game->SetMasterVolume(150);
  EXPECT_EQ(m_game->m_masterVolume, 100);
  m_game->SetMasterVolume(-5);
  EXPECT_EQ(m_game->m_masterVolume, 0);
  Profile()->SetMasterVolume(80);
  Profile()->SetSoundVolume(70);
  m_game->SetSoundStatus(true);
  EXPECT_EQ(m_game->m_masterVolume, 70);  // the effects volume, not the master volume
  EXPECT_FLOAT_EQ(BaseSoundManager::s_globalVolumeGain, 0.8f);  // the gain still follows the master
  m_game->m_crtMusic = 0;
  m_game->PlayMusic(true, false);
  m_host.Clear();
  m_game->SetSoundStatus(false);
  EXPECT_EQ(m_game->m_masterVolume, 0);
  EXPECT_EQ(m_host.Names(), "stopAllBig");
  m_game->m_masterVolume = 30;
  m_game->ChangeVolume(5);
  EXPECT_EQ(m_game->m_masterVolume, 35);
}

// The first call takes the profile's 60 as gain 0.6; the later change to 20 is not picked up by a
// second call.
TEST_F(GameSoundTest, DoPlayMusicAppliesTheSavedVolumeOnce) {
  Profile()->SetMusicVolume(60);
  m_game->DoPlayMusic();
  EXPECT_FLOAT_EQ(Sounds().m_musicGain, 0.6f);
  Profile()->SetMusicVolume(20);
  m_game->DoPlayMusic();
  EXPECT_FLOAT_EQ(Sounds().m_musicGain, 0.6f);
}

// The marks of a race by engine-sound kind; the scene's own sound only inside 155-177.
TEST_F(GameSoundTest, RefreshGameSoundsMarksTheRaceByEngineKind) {
  CarInfo_Player cars[8] = {};
  // Car k gets engine sound k, so selecting car c.kind also selects that engine kind.
  for (int k = 0; k < 8; ++k) cars[k].engineSound = k;
  m_game->m_cars = cars;
  m_game->m_carCount = 8;
  m_game->m_scene = new Scene;
  struct Case {
    int kind, first, last;
  } cases[] = {{0, 18, 28}, {1, 29, 41}, {2, 42, 54}, {3, 55, 66}, {4, 80, 91}, {5, 93, 106}, {6, 67, 79}, {7, 67, 79}};
  for (const Case& c : cases) {
    // Marks from the previous kind would otherwise remain and make its range look wanted here too.
    Sounds().releaseBuffers(true);
    for (int id = 0; id < 187; ++id) Sounds().Info(id, 0)->needed = 0;
    m_game->m_selectedCar = c.kind;
    m_game->m_sceneNumber = 3;
    m_game->RefreshGameSounds();
    for (int id = 18; id <= 106; ++id) {
      // Ranges include both ends. Kind 4 also needs id 92, which lies just past its 80-91 range;
      // kinds 6 and 7 share 67-79.
      const bool want = (id >= c.first && id <= c.last) || (id == 92 && c.kind == 4);
      EXPECT_EQ(Sounds().Info(id, 0)->needed, want ? 1 : 0) << "kind " << c.kind << " id " << id;
    }
  }
  for (int id = 107; id <= 147; ++id) {
    EXPECT_EQ(Sounds().Info(id, 0)->flags, 0x340001u) << id;
  }
  EXPECT_EQ(Sounds().Info(154, 0)->flags, 0x340001u);
  EXPECT_EQ(Sounds().Info(159, 0)->flags, 0x340002u);  // scene 3
  EXPECT_EQ(Sounds().Info(4, 0)->flags, 0xB40002u);
  EXPECT_EQ(Sounds().Info(180, 0)->flags, 0x340002u);
  EXPECT_EQ(Sounds().Info(0, 0)->needed, 0);
  delete m_game->m_scene;
  m_game->m_scene = nullptr;
  // The array lives on this test's stack, while the game is deleted later in TearDown, so the
  // pointer must be dropped first.
  m_game->m_cars = nullptr;
  m_game->m_carCount = 0;
  for (int scene : {12, 17, 0}) {
    m_game->m_sceneNumber = scene;
    // Clearing per scene lets the count below show exactly one message for each failed lookup and
    // none for scene 12.
    m_log.Clear();
    const int id = m_game->SceneSoundId();
    if (scene == 12) EXPECT_EQ(id, 177);
    else EXPECT_EQ(id, -1) << scene;
    EXPECT_EQ(m_log.Count("Game", "no scene sound"), id < 0 ? 1 : 0);
  }
}

// The scene sound follows the race's player car: a motorbike takes the second of its
// scene's pair.
TEST_F(GameSoundTest, SceneSoundOfAMotorbikeRaceIsTheSecondOfThePair) {
  // PlayerCar is found through the scene: the road map's m_playerCarIndex selects the slot in
  // m_cars. Setting the motorbike flag moves scene 3 from sound 159 to 160, and without a scene
  // the result is null.
  m_game->m_scene = new Scene;
  CMap* map = new CMap;
  m_game->m_scene->SetRoadMap(map);
  CCar* bike = new CCar(0);
  m_game->m_scene->m_cars[map->m_playerCarIndex] = bike;
  m_game->m_sceneNumber = 3;
  EXPECT_EQ(m_game->SceneSoundId(), 159);
  bike->m_flags |= CCar::kMotorbike;
  EXPECT_EQ(m_game->PlayerCar(), bike);
  EXPECT_EQ(m_game->SceneSoundId(), 160);
  // The slot is emptied before the car is deleted, so the scene is not destroyed holding a
  // dangling pointer.
  m_game->m_scene->m_cars[map->m_playerCarIndex] = nullptr;
  delete bike;
  delete m_game->m_scene;
  m_game->m_scene = nullptr;
  EXPECT_EQ(m_game->PlayerCar(), nullptr);
}

// Going on to the next race stops the effects and the music before the scene goes.
TEST_F(GameSoundTest, AutoloadNextTrackStopsTheSoundsAndTheMusic) {
  m_game->m_crtMusic = 0;
  m_game->PlayMusic(true, false);
  m_host.Clear();
  m_game->AutoloadNextTrack();
  // The search tests that both stops are present, not their order or what else was sent.
  const std::string names = m_host.Names();
  EXPECT_NE(names.find("stopAllSounds"), std::string::npos) << names;
  EXPECT_NE(names.find("stopAllBig"), std::string::npos) << names;
  m_game->ClearStateStack(false);
}

// Through the car's callbacks: one gain reaches the host for a started engine sample, and
// it is the gain every later update sends.
TEST_F(GameSoundTest, EngineSampleHostGainIsTheSteadyGainFromTheFirstUpdate) {
  // The global gain is 0.8 here and p.volume already contains the master, so multiplying by it
  // again would show as 0.32 instead of 0.4.
  ApplyMaster(80);
  CCar::RegisterCarSoundsCallbacks();
  CarSoundSettings s;
  s.maxRPM = 8000;
  s.on.count = 1;
  s.on.gain = 1.0f;
  s.on.ids = new int[1]{20};
  s.on.referenceRPM = new int[1]{2000};
  s.on.fadeInStart = new int[1]{0};
  s.on.fadeOutEnd = new int[1]{8000};
  CarSounds model;
  model.Init(&s);
  CarSoundParameters p{};
  p.state = 1;
  p.rpm = 3000;
  p.throttleState = 1;
  p.gear = 1;
  p.volume = 0.8f * 0.5f;  // master x engine, as the car passes it
  // Twelve updates outlast the start fade, and each sends one setVolume, which is why exactly 12
  // are expected below.
  for (int k = 0; k < 12; ++k) model.Update(&p);
  const auto vols = m_host.Of("setVolume");
  ASSERT_EQ(vols.size(), 12u);
  const float steady = 0.4f;  // layer gain x volume once the fade is over
  EXPECT_FLOAT_EQ(vols.back().value, steady);
  EXPECT_EQ(m_host.Count("playSound"), 1);
  // The first update ends on the fade's first gain, as the second update continues from it.
  EXPECT_FLOAT_EQ(vols[0].value, steady * SoundFade::s_pFadeGains[1]);
  // Pitch is the engine speed over the sample's reference speed: 3000 / 2000 = 1.5.
  EXPECT_FLOAT_EQ(m_host.Of("setPitch").back().value, 1.5f);
  // A stop: volume 0 then stop.
  m_host.Clear();
  CarSoundParameters stop{};
  stop.state = 2;
  model.Update(&stop);
  EXPECT_EQ(m_host.Names(), "setVolume setVolume stopSound");  // the model's silence, then the car's stop
}

}  // namespace
