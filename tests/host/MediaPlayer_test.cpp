// The media player's bookkeeping as the sound library relies on it.
#include <gtest/gtest.h>

#include "HostLog.h"
#include "MediaPlayer.h"

namespace {

// Checks which player or track the media player calls loaded, playing or ended, with two fixtures.
// The first sets no content folder, so sounds load and play as bookkeeping without files. The
// second writes a sound table and small wave files, so loads can fail and the mixer has voices to
// run out. There, Advance moves the mixer's time and ReportEnded then carries finished sounds over
// into the players' state, in that order. Both fixtures size the tables to 187 sounds of 3 players
// before a test starts.
class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetHostLogQuiet(true);
    m_player.Init(187, 3);
  }
  void TearDown() override { host::SetHostLogQuiet(false); }
  host::MediaPlayer m_player;
};

TEST_F(MediaPlayerTest, LoadedPlayersAnswerTheirIndex) {
  EXPECT_EQ(m_player.IsSoundLoaded(30, -1), -1);
  m_player.LoadSound(30, 2);
  EXPECT_EQ(m_player.IsSoundLoaded(30, -1), 2);
  EXPECT_EQ(m_player.IsSoundLoaded(30, 2), 2);
  EXPECT_EQ(m_player.IsSoundLoaded(30, 0), -1);
  // With -1 the query picks a player itself: with 0 and 2 both loaded and idle it answers 0,
  // though 2 was loaded first.
  m_player.LoadSound(30, 0);
  EXPECT_EQ(m_player.IsSoundLoaded(30, -1), 0);
  // Outside the tables: ignored, never loaded.
  m_player.LoadSound(30, 3);
  // Init(187, 3) gives ids 0 to 186 and players 0 to 2, so 187, like player 3 above, is the first
  // value past the end.
  m_player.LoadSound(187, 0);
  m_player.LoadSound(-1, 0);
  EXPECT_EQ(m_player.IsSoundLoaded(30, 3), -1);
  EXPECT_EQ(m_player.IsSoundLoaded(187, -1), -1);
  m_player.DestroySoundPool();
  EXPECT_EQ(m_player.IsSoundLoaded(30, -1), -1);
}

TEST_F(MediaPlayerTest, StopGroupsKeepTheNamedSound) {
  for (int s : {20, 21}) {
    m_player.LoadSound(s, 0);
    m_player.PlaySound(s, 0, 1.0f);
  }
  for (int t : {0, 4}) {
    m_player.LoadSoundBig(t);
    m_player.PlaySoundBig(t, 1.0f);
  }
  // The argument is the sound to spare, so 21 plays on. Streamed tracks are a separate group that
  // this call leaves alone.
  m_player.StopAllPool(21);
  EXPECT_FALSE(m_player.PlayerAt(20, 0)->playing);
  EXPECT_TRUE(m_player.PlayerAt(21, 0)->playing);
  EXPECT_TRUE(m_player.TrackAt(0)->playing);
  // No track has the id -1, so nothing is spared and both tracks stop.
  m_player.StopAllBig(-1);
  EXPECT_FALSE(m_player.TrackAt(0)->playing);
  EXPECT_FALSE(m_player.TrackAt(4)->playing);
  m_player.StopAllSounds();
  EXPECT_FALSE(m_player.PlayerAt(21, 0)->playing);
}

TEST_F(MediaPlayerTest, OnlyAPlayingTrackReportsItsEnd) {
  std::vector<int> ends;
  m_player.SetTrackEndHandler([&](int s) { ends.push_back(s); });
  EXPECT_FALSE(m_player.EndTrack(4));
  m_player.LoadSoundBig(4);
  m_player.PlaySoundBig(4, 0.5f);
  EXPECT_TRUE(m_player.IsMediaPlaying(4));
  EXPECT_TRUE(m_player.EndTrack(4));
  // The first call already ended the track, so a repeat is refused and the handler does not run
  // twice. That is why ends holds a single 4.
  EXPECT_FALSE(m_player.EndTrack(4));
  EXPECT_FALSE(m_player.EndTrack(500));
  EXPECT_EQ(ends, std::vector<int>{4});
}

}  // namespace

#include <cmath>
#include <fstream>

#include "support/TestDirs.h"
#include "content/SoundSynth.h"
#include "content/WavWriter.h"
#include "content/ByteWriter.h"

namespace {

// A content folder with a sound table: a looping menu track (0), a short race track (4),
// a pooled effect (150), a missing file (151) and a malformed one (152).
class MediaPlayerContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetHostLogQuiet(true);
    m_dir = kvtest::MakeTempDir("kvmedia");
    content::MakeDirs(m_dir + "/sounds");
    // 2205 samples at 22050 Hz make each sound 100 ms long, which the mixer advances in the tests
    // are chosen to outlast.
    std::vector<int16_t> tone(2205, 8000);
    for (const char* name : {"menu.wav", "race.wav", "fx.wav"})
      content::WriteFile(m_dir + "/sounds/" + name, content::PcmWav16(22050, 1, tone));
    // Seven bytes that start like a wave file but stop before a header is complete.
    content::WriteFile(m_dir + "/sounds/bad.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    const std::string table =
        "0 streamed loop menu.wav\n4 streamed once race.wav\n150 pooled once fx.wav\n"
        "151 pooled once gone.wav\n152 pooled once bad.wav\n153 pooled once ../escape.wav\n";
    content::WriteFile(m_dir + "/sounds/table.txt", std::vector<uint8_t>(table.begin(), table.end()));
    m_player.SetContentFolder(m_dir);
    m_player.Init(187, 3);
  }
  void TearDown() override { host::SetHostLogQuiet(false); }

  std::string m_dir;
  host::MediaPlayer m_player;
};

TEST_F(MediaPlayerContentTest, ThreePlayersAnIdThenTheOldestIsReused) {
  EXPECT_EQ(m_player.IsSoundLoaded(150, -1), -1);
  m_player.LoadSound(150, 0);
  EXPECT_EQ(m_player.IsSoundLoaded(150, -1), 0);
  m_player.PlaySound(150, 0, 1.0f);
  // Busy: another player over the same samples.
  EXPECT_EQ(m_player.IsSoundLoaded(150, -1), 1);
  m_player.PlaySound(150, 1, 1.0f);
  EXPECT_EQ(m_player.IsSoundLoaded(150, -1), 2);
  m_player.PlaySound(150, 2, 1.0f);
  EXPECT_EQ(m_player.Mixer().Voices(), 3);
  EXPECT_EQ(m_player.IsSoundLoaded(150, -1), 0);  // all three busy: the oldest
  m_player.PlaySound(150, 0, 1.0f);
  // Replaying player 0 made it the newest of the three, so player 1 is now the oldest and next to
  // be reused.
  EXPECT_EQ(m_player.IsSoundLoaded(150, -1), 1);
  // The pooled sound ends in the mixer; the main thread frees its players.
  for (int i = 0; i < 5; ++i) m_player.Mixer().Advance(33);
  // Five advances of 33 make 165 ms, past the 100 ms of the samples, so the voices have run out.
  // The players become idle again through this call.
  m_player.ReportEnded();
  EXPECT_FALSE(m_player.PlayerAt(150, 1)->playing);
  EXPECT_EQ(m_player.IsSoundLoaded(150, -1), 0);
}

TEST_F(MediaPlayerContentTest, MissingMalformedAndEscapingFilesAreRefused) {
  // 151 names a file that does not exist, 152 a malformed one, 153 a path that leaves the folder,
  // and 160 has no row in the table. PlaySound on them must add no voice.
  for (int id : {151, 152, 153, 160}) {
    m_player.LoadSound(id, 0);
    EXPECT_FALSE(m_player.PlayerAt(id, 0)->loaded) << id;
    EXPECT_EQ(m_player.IsSoundLoaded(id, -1), -1) << id;
    m_player.PlaySound(id, 0, 1.0f);
  }
  EXPECT_FALSE(m_player.EntryAt(153)->known);
  EXPECT_EQ(m_player.Mixer().Voices(), 0);
  // Non-finite values are refused.
  m_player.LoadSound(150, 0);
  m_player.PlaySound(150, 0, NAN);
  EXPECT_FALSE(m_player.PlayerAt(150, 0)->playing);
  m_player.PlaySound(150, 0, 0.5f);
  m_player.SetVolume(150, 0, INFINITY);
  m_player.SetPitch(150, 0, NAN);
  EXPECT_FLOAT_EQ(m_player.PlayerAt(150, 0)->volume, 0.5f);
  EXPECT_FLOAT_EQ(m_player.PlayerAt(150, 0)->pitch, 1.0f);
  // A finite pitch out of range is limited to the maximum, unlike NAN above, which leaves the old
  // value in place.
  m_player.SetPitch(150, 0, 9.0f);
  EXPECT_FLOAT_EQ(m_player.PlayerAt(150, 0)->pitch, host::AudioMixer::kMaxPitch);
}

TEST_F(MediaPlayerContentTest, OnlyTheUnloopedTrackReportsItsEnd) {
  std::vector<int> ends;
  m_player.SetTrackEndHandler([&](int s) { ends.push_back(s); });
  for (int t : {0, 4}) {
    m_player.LoadSoundBig(t);
    m_player.PlaySoundBig(t, 1.0f);
  }
  // Ten advances of 33 make 330 ms, more than three lengths of the 100 ms sounds: track 4 is over
  // and track 0 has looped.
  for (int i = 0; i < 10; ++i) m_player.Mixer().Advance(33);
  EXPECT_TRUE(ends.empty());  // reported only between frames, by the main thread
  m_player.ReportEnded();
  EXPECT_EQ(ends, std::vector<int>{4});
  EXPECT_TRUE(m_player.IsMediaPlaying(0));
  EXPECT_FALSE(m_player.IsMediaPlaying(4));
}

}  // namespace
