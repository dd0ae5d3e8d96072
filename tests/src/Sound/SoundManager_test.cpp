// The game's sound manager over the library, against a recording host.
#include "Sound/SoundManager.h"

#include <gtest/gtest.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/SoundHostFake.h"

namespace {

// Tests the game's SoundManager directly, without a Game, by comparing its sound records and
// return values with the calls a recording host receives. SetUp registers package 0 but leaves
// init to the tests that start sounds, so the state before init can be tested as well. The global
// gain is static and the profile a singleton, so TearDown restores both for the tests that follow.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BaseSoundManager::s_globalVolumeGain = 1.0f;
    m_mgr.Package_Register(0);
  }
  void TearDown() override {
    BaseSoundManager::s_globalVolumeGain = 1.0f;
    CSingleton<CGameSettings>::GetInstance()->SetMasterVolume(100);
  }

  kvtest::EngineGlobals m_globals;
  kvtest::LogCapture m_log;
  kvtest::SoundHostFake m_host;
  // Declared last, so it is built after the log and host fakes and destroyed before them; calls
  // from its constructor or destructor still find both alive.
  SoundManager m_mgr;
};

// A second manager logs an assertion in each constructor and takes over both singletons. Its
// destructor sets them to null instead of giving them back to m_mgr, and asking for the file
// manager then logs one more assertion.
TEST_F(SoundManagerTest, SingletonsFollowTheInstance) {
  EXPECT_EQ(SoundManager::Singleton, &m_mgr);
  EXPECT_EQ(SoundFileManager::Instance(), &m_mgr.m_fileManager);
  {
    SoundManager second;
    EXPECT_EQ(m_log.Count("ASSERT", "src/Sound/SoundManager: SoundManager: 37"), 1);
    EXPECT_EQ(m_log.Count("ASSERT", "src/Sound/SoundFileManager: SoundFileManager: 28"), 1);
    EXPECT_EQ(SoundManager::Singleton, &second);
  }
  EXPECT_EQ(SoundManager::Singleton, nullptr);
  EXPECT_EQ(SoundFileManager::Instance(), nullptr);
  EXPECT_EQ(m_log.Count("ASSERT", "src/Sound/SoundFileManager: Instance: 46"), 1);
}

TEST_F(SoundManagerTest, SampleStartBeforeInitSendsNothing) {
  EXPECT_EQ(m_mgr.SampleStart(150, false, 0, 0), -1);
  EXPECT_EQ(m_mgr.SamplePlaying(150, 0, 0), -1);
  EXPECT_TRUE(m_host.Calls().empty());
}

// No volume is set here, so both sounds start from a gain of 0.75, which the global 0.5 brings to
// 0.375. The pooled sound gets pitch 1.0 and then 1.05 after it starts; the streamed one takes the
// host's Big calls and no pitch.
TEST_F(SoundManagerTest, PooledStartPlaysThenRepitchesStreamedGetsNoPitch) {
  m_mgr.init();
  BaseSoundManager::s_globalVolumeGain = 0.5f;
  EXPECT_EQ(m_mgr.SampleStart(150, false, 0, 0), 0);
  EXPECT_EQ(m_host.Names(), "isSoundLoaded loadSound playSound setPitch setPitch");
  EXPECT_FLOAT_EQ(m_host.Of("playSound")[0].value, 0.75f * 0.5f);
  EXPECT_FLOAT_EQ(m_host.Of("setPitch")[0].value, 1.0f);
  EXPECT_FLOAT_EQ(m_host.Of("setPitch")[1].value, 1.05f);
  m_host.Clear();
  EXPECT_EQ(m_mgr.SampleStart(0, true, 0, 0), 0);
  EXPECT_EQ(m_host.Names(), "isSoundLoadedBig loadSoundBig playSoundBig");
  EXPECT_FLOAT_EQ(m_host.Of("playSoundBig")[0].value, 0.75f * 0.5f);
  EXPECT_EQ(m_mgr.SamplePlaying(0, 0, 0), 0);
  EXPECT_EQ(m_mgr.SamplePlaying(151, 0, 0), -1);
}

// The second argument sets the needed mark and the third chooses the flag word, so sound 160 gets
// new flags although it is not marked.
TEST_F(SoundManagerTest, MarksRewriteTheFlagWords) {
  m_mgr.MarkSoundForLoading(5, true, false, 0);
  m_mgr.MarkSoundForLoading(40, true, true, 0);
  m_mgr.MarkSoundForLoading(160, false, true, 0);
  EXPECT_EQ(m_mgr.Info(5, 0)->flags, 0xB40002u);
  EXPECT_EQ(m_mgr.Info(5, 0)->needed, 1);
  EXPECT_EQ(m_mgr.Info(40, 0)->flags, 0x340001u);
  EXPECT_EQ(m_mgr.Info(160, 0)->flags, 0x340001u);
  EXPECT_EQ(m_mgr.Info(160, 0)->needed, 0);
  // Package 1 is not registered: both calls must return without printing, and package 0's entry
  // for sound 40 must stay as it was.
  testing::internal::CaptureStdout();
  m_mgr.MarkSoundForLoading(40, true, false, 1);
  m_mgr.SetSndUsed(40, true, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(m_mgr.Info(40, 0)->flags, 0x340001u);
  testing::internal::CaptureStdout();
  // Valid ids run from 0 to 186, so 187 and -1 each fail just outside the range. The failed check
  // prints its message and the test goes on.
  m_mgr.MarkSoundForLoading(187, true, true, 0);
  m_mgr.SetSndUsed(-1, true, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("assert (0 <= soundId) && (soundId < m_sndLib[package_id]->snd_num) failed(296) "
                     "src/Sound/SoundManager "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("failed(281)"), std::string::npos) << out;
  // Marked sounds load: the host's instance and three more records.
  m_mgr.loadNeededSounds();
  EXPECT_EQ(m_mgr.Info(40, 0)->count, 4);
  EXPECT_EQ(m_mgr.Info(5, 0)->count, 1);
  EXPECT_EQ(m_mgr.Info(160, 0)->count, 0);
}

// The percentage passed in does not affect the gain: with 80 in the profile, a call with 50 gives
// 0.8.
TEST_F(SoundManagerTest, MasterGainFollowsTheProfile) {
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  profile->SetMasterVolume(80);
  m_mgr.SetMasterVolume(50);
  EXPECT_FLOAT_EQ(BaseSoundManager::s_globalVolumeGain, 0.8f);
  profile->SetMasterVolume(0);
  m_mgr.SetMasterVolume(100);
  EXPECT_FLOAT_EQ(BaseSoundManager::s_globalVolumeGain, 0.0f);
}

TEST_F(SoundManagerTest, PercentVolumesAndPauseResumeTouchOnlyTheRecords) {
  m_mgr.init();
  m_mgr.SampleStart(40, false, 0, 0);
  m_host.Clear();
  // SampleSetVolume takes a percentage: 40 reaches the host as 0.4, since the global gain is 1.
  m_mgr.SampleSetVolume(40, 0, 40.0f, 0);
  ASSERT_EQ(m_host.Names(), "setVolume");
  EXPECT_FLOAT_EQ(m_host.Calls()[0].value, 0.4f);
  m_host.Clear();
  m_mgr.SamplePause(40, 0, 0);
  EXPECT_EQ(m_mgr.isSoundPlaying(40, 0, 0), 0);
  m_mgr.SampleResume(40, 0, 0);
  EXPECT_EQ(m_mgr.isSoundPlaying(40, 0, 0), 1);
  EXPECT_TRUE(m_host.Calls().empty());
  // No music plays, so this changes the stored gain without a host call; the final check would
  // otherwise list more than stopSound.
  m_mgr.SetMusicVolume(60.0f);
  EXPECT_FLOAT_EQ(m_mgr.m_musicGain, 0.6f);
  m_mgr.SampleStop(40);
  EXPECT_EQ(m_host.Names(), "stopSound");
}

}  // namespace
