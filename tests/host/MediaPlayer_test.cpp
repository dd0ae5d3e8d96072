// The media player's bookkeeping as the sound library relies on it.
#include <gtest/gtest.h>

#include "HostLog.h"
#include "MediaPlayer.h"

namespace {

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
  m_player.LoadSound(30, 0);
  EXPECT_EQ(m_player.IsSoundLoaded(30, -1), 0);
  // Outside the tables: ignored, never loaded.
  m_player.LoadSound(30, 3);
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
  m_player.StopAllPool(21);
  EXPECT_FALSE(m_player.PlayerAt(20, 0)->playing);
  EXPECT_TRUE(m_player.PlayerAt(21, 0)->playing);
  EXPECT_TRUE(m_player.TrackAt(0)->playing);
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
  EXPECT_FALSE(m_player.EndTrack(4));
  EXPECT_FALSE(m_player.EndTrack(500));
  EXPECT_EQ(ends, std::vector<int>{4});
}

}  // namespace
