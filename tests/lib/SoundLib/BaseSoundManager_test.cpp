// The sound library's bookkeeping against a recording host.
#include "BaseSoundManager_Android.h"

#include <gtest/gtest.h>

#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/SoundHostFake.h"

namespace {

// Fixture that runs the library against a fake host recording its calls. Pack 0 is registered
// before each test but init() is left to the test, because some cases need the library in its
// uninitialised state.
class SoundLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gain is static, so a value left by one test would scale the volumes of the next; it is
    // set here and put back in TearDown().
    BaseSoundManager::s_globalVolumeGain = 1.0f;
    m_lib.Package_Register(0);
  }
  void TearDown() override { BaseSoundManager::s_globalVolumeGain = 1.0f; }

  kvtest::EngineGlobals m_globals;
  kvtest::LogCapture m_log;
  kvtest::SoundHostFake m_host;
  // Declared last so that it is constructed after the globals, the log and the fake host and
  // destroyed before them; its destructor still finds them alive.
  BaseSoundManager m_lib;
};

// The ids checked are the ends of three ranges: 0 and 17, 18 and 154, 155 and 186. Moving a
// boundary by one breaks one of these lines, and 187, one past the last id, gives a null info.
TEST_F(SoundLibTest, RegisteredPackHoldsTheThreeFlagSchemes) {
  ASSERT_EQ(m_lib.PackCount(), 1);
  EXPECT_EQ(m_lib.Info(0, 0)->flags, 0x940002u);
  EXPECT_EQ(m_lib.Info(17, 0)->flags, 0x940002u);
  EXPECT_EQ(m_lib.Info(18, 0)->flags, 0x240001u);
  EXPECT_EQ(m_lib.Info(154, 0)->flags, 0x240001u);
  EXPECT_EQ(m_lib.Info(155, 0)->flags, 0x040002u);
  EXPECT_EQ(m_lib.Info(186, 0)->flags, 0x040002u);
  EXPECT_EQ(m_lib.Info(187, 0), nullptr);
  // A second pack gets its own words; the first keeps its scheme.
  m_lib.Package_Register(1);
  ASSERT_EQ(m_lib.PackCount(), 2);
  for (int id : {0, 17, 100, 186}) EXPECT_EQ(m_lib.Info(id, 1)->flags, 0x240001u) << id;
  EXPECT_EQ(m_lib.Info(0, 0)->flags, 0x940002u);
  m_lib.Package_UnRegister(1);
  EXPECT_EQ(m_lib.PackCount(), 1);
  EXPECT_TRUE(m_host.Calls().empty());
}

TEST_F(SoundLibTest, NothingPlaysBeforeInit) {
  EXPECT_EQ(m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), -1);
  m_lib.stop(40, 0, 0);
  m_lib.stopAllSounds();
  m_lib.setMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(m_lib.m_musicGain, 0.5f);
  EXPECT_EQ(m_lib.isSoundPlaying(40, 0, 0), 0);
  EXPECT_TRUE(m_host.Calls().empty()) << m_host.Names();
}

TEST_F(SoundLibTest, FirstPooledPlayAppendsLoadsAndPlaysWithTheGains) {
  m_lib.init();
  BaseSoundManager::s_globalVolumeGain = 0.8f;
  EXPECT_EQ(m_lib.playEx(40, nullptr, false, 0.5f, 0, 0, 1.25f, nullptr), 0);
  EXPECT_EQ(m_host.Names(), "isSoundLoaded loadSound playSound setPitch");
  // With no record yet the query carries -1. The answer that nothing is loaded makes the library
  // append record 0, and the load and the returned value use that index.
  EXPECT_EQ(m_host.Calls()[0].instance, -1);
  EXPECT_EQ(m_host.Calls()[1].instance, 0);
  // The caller's 0.5, a library factor of 0.75 that this test never sets, and the global gain 0.8
  // multiply to 0.3.
  EXPECT_FLOAT_EQ(m_host.Calls()[2].value, 0.5f * 0.75f * 0.8f);
  EXPECT_FLOAT_EQ(m_host.Calls()[3].value, 1.25f);
  EXPECT_EQ(m_lib.Info(40, 0)->count, 1);
  EXPECT_EQ(m_lib.isSoundPlaying(40, 0, 0), 1);
}

TEST_F(SoundLibTest, ExclusiveSoundIsRefusedUntilStopped) {
  m_lib.init();
  EXPECT_EQ(m_lib.playEx(155, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), 0);
  // A finished pooled instance still counts as playing.
  m_host.Clear();
  // Refused from the library's own record, without asking the host; it takes a stop() before the
  // sound plays again.
  EXPECT_EQ(m_lib.playEx(155, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), -1);
  EXPECT_TRUE(m_host.Calls().empty());
  m_lib.stop(155, 0, 0);
  EXPECT_EQ(m_host.Names(), "stopSound");
  // The host now answers that instance 0 is loaded, so the stopped record is reused and 0 comes
  // back instead of a new index.
  m_host.answers = {0};
  EXPECT_EQ(m_lib.playEx(155, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), 0);
  // The stopped record is asked for by its index.
  EXPECT_EQ(m_host.Of("isSoundLoaded").back().instance, 0);
}

TEST_F(SoundLibTest, StreamedTrackHoldsOneSlotAndStopAllMusicsKeepsOnlyTheHostTrack) {
  m_lib.init();
  m_lib.setMusicVolume(0.5f);
  m_host.Clear();
  EXPECT_EQ(m_lib.playEx(5, nullptr, true, 1.0f, 0, 0, 1.0f, nullptr), 0);
  EXPECT_EQ(m_host.Names(), "isSoundLoadedBig loadSoundBig playSoundBig");
  EXPECT_FLOAT_EQ(m_host.Of("playSoundBig")[0].value, 0.5f);
  // Stopping the record directly goes round the library, so the music slot still holds 5. The
  // replay must recognise its own entry and not take a second slot.
  m_lib.Info(5, 0)->instances[0]->Stop(0);
  m_host.answers = {0};
  EXPECT_EQ(m_lib.playEx(5, nullptr, true, 1.0f, 0, 0, 1.0f, nullptr), 0);
  int held = 0;
  for (int slot : m_lib.m_musicSlots) held += slot == 5;
  EXPECT_EQ(held, 1);
  EXPECT_EQ(m_lib.m_musicSlots[0], 5);
  m_lib.stop(5, 0, 0);
  EXPECT_EQ(m_lib.m_musicSlots[0], -1);

  m_host.answers = {0, -1};
  m_lib.playEx(5, nullptr, true, 1.0f, 0, 0, 1.0f, nullptr);
  m_lib.playEx(6, nullptr, true, 1.0f, 0, 0, 1.0f, nullptr);
  m_host.Clear();
  // One host call carries the track to keep, and the library updates its own records to match. All
  // slots are emptied, also that of track 5, which goes on playing.
  m_lib.stopAllMusics(5);
  EXPECT_EQ(m_host.Names(), "stopAllBig");
  EXPECT_EQ(m_host.Calls()[0].sound, 5);
  for (int slot : m_lib.m_musicSlots) EXPECT_EQ(slot, -1);
  EXPECT_EQ(m_lib.isSoundPlaying(5, 0, 0), 1);
  EXPECT_EQ(m_lib.isSoundPlaying(6, 0, 0), 0);
}

TEST_F(SoundLibTest, ChannelVolumesClampAndReachEveryRecordWithTheGlobalGain) {
  m_lib.init();
  m_lib.playEx(2, nullptr, true, 1.0f, 0, 0, 1.0f, nullptr);
  m_lib.playEx(3, nullptr, true, 1.0f, 0, 0, 1.0f, nullptr);
  m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  // The three plays used volume 1.0, so what reaches the host is the stored gain times 0.5: input
  // 1.5 is stored as 1.0 and sent as 0.5, -0.2 gives 0, and 0.4 gives 0.2.
  BaseSoundManager::s_globalVolumeGain = 0.5f;
  struct Case {
    float in, stored;
  } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
  for (const Case& c : cases) {
    m_host.Clear();
    m_lib.setMusicVolume(c.in);
    EXPECT_FLOAT_EQ(m_lib.m_musicGain, c.stored);
    ASSERT_EQ(m_host.Names(), "setVolumeBig setVolumeBig") << c.in;
    EXPECT_FLOAT_EQ(m_host.Calls()[0].value, c.stored * 0.5f);
    m_host.Clear();
    m_lib.setSFxVolume(c.in);
    EXPECT_FLOAT_EQ(m_lib.m_sfxGain, c.stored);
    ASSERT_EQ(m_host.Names(), "setVolume");
    EXPECT_FLOAT_EQ(m_host.Calls()[0].value, c.stored * 0.5f);
  }
}

TEST_F(SoundLibTest, StopGroupsAndQueries) {
  m_lib.init();
  m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  m_lib.playEx(41, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  m_lib.playEx(4, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  m_host.Clear();
  // The id passed is the effect to spare. Streamed sound 4 is not in this group and keeps playing
  // as well.
  m_lib.stopAllSfx(41);
  EXPECT_EQ(m_host.Names(), "stopAllPool");
  EXPECT_EQ(m_lib.isSoundPlaying(40, 0, 0), 0);
  EXPECT_EQ(m_lib.isSoundPlaying(41, 0, 0), 1);
  EXPECT_EQ(m_lib.isSoundPlaying(4, 0, 0), 1);
  m_lib.Info(41, 0)->instances[0]->Pause();
  EXPECT_EQ(m_lib.isSoundPlaying(41, 0, 0), 0);
  EXPECT_EQ(m_lib.isSoundPlaying(42, 0, 0), 0);
  EXPECT_EQ(m_lib.isSoundPlaying(-1, 0, 0), 0);
  EXPECT_EQ(m_lib.isSoundPlaying(4, -1, 0), 0);
  EXPECT_EQ(m_lib.isSoundPlaying(4, 1, 0), 0);
  m_lib.stopAllSounds();
  EXPECT_EQ(m_lib.isSoundPlaying(4, 0, 0), 0);
  EXPECT_EQ(m_lib.areAllSoundStoped(), 1);
  EXPECT_EQ(m_lib.getNumberOfAllocatedSounds(), 3);
}

// Instance 0 of the multi-instance sound came through the host, its three others were made
// here: only instance 0 is unloaded through the host (which knows 3 instances a sound, so
// an unload of instance 3 would be refused), and all four records are freed.
TEST_F(SoundLibTest, ReleaseBuffersUnloadsWhatTheHostLoadedAndFreesEveryRecord) {
  m_lib.init();
  // The replaced flags make allocBuffers() create four records for this sound; needed marks the
  // sounds it prepares, so both must be set before the call.
  m_lib.Info(40, 0)->flags = 0x340001;
  m_lib.Info(40, 0)->needed = 1;
  m_lib.Info(7, 0)->needed = 1;
  m_lib.allocBuffers();
  // Sounds are prepared in ascending id, so streamed 7 comes before pooled 40, although 40 was
  // marked first. The release below runs in the same order.
  EXPECT_EQ(m_host.Names(), "isSoundLoadedBig loadSoundBig isSoundLoaded loadSound");
  EXPECT_EQ(m_lib.Info(40, 0)->count, 4);
  EXPECT_EQ(m_lib.Info(7, 0)->count, 1);
  m_host.Clear();
  m_lib.releaseBuffers(true);
  EXPECT_EQ(m_host.Names(), "unloadSoundBig unloadSound");
  EXPECT_EQ(m_host.Calls()[1].instance, 0);
  EXPECT_EQ(m_lib.Info(40, 0)->instances.Count(), 0);
  EXPECT_EQ(m_lib.Info(40, 0)->count, 0);
  EXPECT_EQ(m_lib.Info(40, 0)->needed, 0);
  EXPECT_EQ(m_lib.Info(7, 0)->needed, 0);
}

TEST_F(SoundLibTest, EndReportStopsInstanceZeroAndIgnoresStrangeIds) {
  m_lib.init();
  m_lib.playEx(4, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  for (int id : {-1, 187, 100000, 9}) m_lib.SetNativeSoundOnStop(id);
  EXPECT_EQ(m_lib.isSoundPlaying(4, 0, 0), 1);
  m_lib.SetNativeSoundOnStop(4);
  EXPECT_EQ(m_lib.isSoundPlaying(4, 0, 0), 0);
  // The end report does not free the slot.
  EXPECT_EQ(m_lib.m_musicSlots[0], 4);
}

TEST_F(SoundLibTest, HostAnswersNamingNoRecordAreRefused) {
  m_lib.init();
  // No record yet: an index answer names nothing.
  m_host.answers = {0};
  EXPECT_EQ(m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), -1);
  m_host.answers = {-1};
  EXPECT_EQ(m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), 0);
  // With one record, 1 is just past the list, 7 is far past it, and -5 is negative without being
  // the -1 that asks for a new record. The play ends after the query: no load and no play call.
  for (int bad : {1, 7, -5}) {
    m_host.answers = {bad};
    m_host.Clear();
    EXPECT_EQ(m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), -1) << bad;
    EXPECT_EQ(m_host.Names(), "isSoundLoaded") << bad;
  }
  EXPECT_GE(m_log.Count("SoundLib", "no record"), 3);
}

TEST_F(SoundLibTest, RecordsStopAtFourASound) {
  m_lib.init();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), i);
  m_host.Clear();
  m_log.Clear();
  EXPECT_EQ(m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), -1);
  EXPECT_EQ(m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr), -1);
  EXPECT_EQ(m_host.Names(), "isSoundLoaded isSoundLoaded");
  EXPECT_EQ(m_lib.Info(40, 0)->count, 4);
  // Two refusals but one log entry, so repeated refusals do not flood the log.
  EXPECT_EQ(m_log.Count("SoundLib", "instance records"), 1);
}

// Every entry refuses an id outside the pack, a pack not registered and an instance outside
// the list, before anything reaches the host.
TEST_F(SoundLibTest, EntriesRefuseIdsPacksAndInstancesOutsideTheLists) {
  m_lib.init();
  m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  m_host.Clear();
  struct Target {
    int sound, instance, pack;
  } targets[] = {{187, 0, 0}, {-3, 0, 0}, {40, 0, 1}, {40, 0, -1}, {40, 1, 0}, {40, -1, 0}, {41, 0, 0}};
  testing::internal::CaptureStdout();
  for (const Target& t : targets) {
    m_lib.setVolume(t.sound, t.instance, 0.3f, t.pack);
    m_lib.setPitch(t.sound, t.instance, 1.3f, t.pack);
    m_lib.stop(t.sound, t.instance, 0, t.pack);
    float xyz[3] = {};
    m_lib.setSourcePos(t.sound, t.instance, xyz, t.pack);
    m_lib.setSourceVelocity(t.sound, t.instance, xyz, t.pack);
    EXPECT_EQ(m_lib.isSoundPlaying(t.sound, t.instance, t.pack), 0);
    // Sounds 40 and 41 are left out because in pack 0 they are valid ids: playing them would reach
    // the host and break the check for an empty call list.
    if (t.sound != 40 && t.sound != 41) {
      EXPECT_EQ(m_lib.playEx(t.sound, nullptr, false, 1.0f, 0, t.pack, 1.0f, nullptr), -1);
      m_lib.stop(t.sound, 0, t.pack);
      m_lib.releaseSoundData(t.sound, t.pack);
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(m_host.Calls().empty()) << m_host.Names();
  EXPECT_NE(out.find("assert (0 <= soundId) && (soundId < snd_pack->snd_num) failed("), std::string::npos) << out;
  EXPECT_NE(out.find("failed(1107) lib/SoundLib/src/BaseSoundManager_Android "), std::string::npos) << out;
  // Each printed line also reaches the log, where the host counts assertions.
  EXPECT_GE(m_log.Count("ASSERT", "failed(1107) lib/SoundLib/src/BaseSoundManager_Android"), 1);
  // Counts the assertion lines on standard output and compares them with the log, so that a line
  // printed but not logged, or the reverse, shows up. Searching from at + 1 moves past the match
  // just found.
  size_t printed = 0;
  for (size_t at = out.find("assert "); at != std::string::npos; at = out.find("assert ", at + 1)) ++printed;
  EXPECT_EQ(static_cast<size_t>(m_log.Count("ASSERT", " failed(")), printed);
}

TEST_F(SoundLibTest, UpdateChangesNothingWhateverTheRecords) {
  m_lib.init();
  m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  CSound* s = m_lib.Info(40, 0)->instances[0];
  // Puts the record halfway through a fade, 5 of 10, and update(100) covers far more than the
  // rest. A library that advanced fades here would change the position or the status.
  s->m_fadeDir = -1;
  s->m_fadePos = 5;
  s->m_fadeLen = 10;
  m_host.Clear();
  m_lib.update(100);
  EXPECT_TRUE(m_host.Calls().empty());
  EXPECT_EQ(s->m_fadePos, 5);
  EXPECT_EQ(s->GetStatus(), CSound::kPlaying);
}

TEST_F(SoundLibTest, UnInitStopsUnloadsAndForgets) {
  m_lib.init();
  m_lib.playEx(40, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  m_lib.playEx(4, nullptr, false, 1.0f, 0, 0, 1.0f, nullptr);
  m_host.Clear();
  m_lib.unInit();
  // Playback is stopped before the buffers are unloaded, and the unloads go in ascending id:
  // streamed 4, then pooled 40.
  EXPECT_EQ(m_host.Names(), "stopAllSounds unloadSoundBig unloadSound");
  EXPECT_FALSE(m_lib.m_isSoundInitialized);
  EXPECT_EQ(m_lib.getNumberOfAllocatedSounds(), 0);
  testing::internal::CaptureStdout();
  m_lib.toggleSound();
  EXPECT_TRUE(m_lib.m_isSoundInitialized);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
