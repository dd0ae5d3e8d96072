// The host's end-of-track report reaches the engine through the bridge between frames and is
// carried out by the next frame.
#include <gtest/gtest.h>

#include "Game.h"
#include "HostLog.h"
#include "JavaNames.h"
#include "JniEnvironment.h"
#include "MediaPlayer.h"
#include "Sound/SoundManager.h"
#include "app.h"
#include "app_jni.h"
#include "content/ByteWriter.h"
#include "content/WavWriter.h"
#include "support/LogCapture.h"
#include "support/TestDirs.h"

namespace {

// Runs a Game and SoundManager against the host's media player and follows one short track from
// start to end. The player's track-end handler calls nativeSetStopOnMusic, but the engine's
// current track and playing state change later, in TimerCallback. Checks after the mixer's
// advance, after ReportEnded and after TimerCallback show which of the three does the work. The
// engine's globals mEnv, mClassBVMediaPlayer and g_pMainGameClass outlive the test, so it ends by
// setting them to null.
TEST(MediaPlayerBridge, TrackEndStopsInstanceZeroAndClearsTheCurrentTrack) {
  host::SetHostLogQuiet(true);
  kvtest::LogCapture log;
  const std::string dir = kvtest::MakeTempDir("kvbridge");
  content::MakeDirs(dir + "/sounds");
  // 2205 samples at 22050 Hz last 100 ms, so the later advance of 200 runs past the end.
  content::WriteFile(dir + "/sounds/race.wav", content::PcmWav16(22050, 1, std::vector<int16_t>(2205, 5000)));
  const std::string table = "4 streamed once race.wav\n";
  content::WriteFile(dir + "/sounds/table.txt", std::vector<uint8_t>(table.begin(), table.end()));

  host::JniEnvironment jni;
  host::MediaPlayer media;
  jni.DefineClass(host::java::kMediaPlayer);
  media.Register(jni);
  media.SetContentFolder(dir);
  media.Init(187, 3);
  mEnv = jni.Env();
  {
    host::NativeCallScope scope(jni);
    KV_JNI_NAME(BVMediaPlayer, nativeInit)(jni.Env(), jni.LocalClassRef(host::java::kMediaPlayer));
  }
  media.SetTrackEndHandler([&](int sound) {
    host::NativeCallScope scope(jni);
    KV_JNI_NAME(BVMediaPlayer, nativeSetStopOnMusic)(jni.Env(), jni.LocalClassRef(host::java::kMediaPlayer), sound);
  });

  Game* game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  g_pMainGameClass = game;
  game->m_soundManager = new SoundManager;
  SoundManager& sounds = *game->m_soundManager;
  sounds.Package_Register(0);
  sounds.init();
  game->m_crtMusic = 4;
  EXPECT_EQ(sounds.SampleStart(4, false, 0, 0), 0);
  EXPECT_TRUE(media.IsMediaPlaying(4));
  media.Mixer().Advance(200);  // past the track's 100 ms
  EXPECT_EQ(game->m_crtMusic, 4);  // nothing from the mixer itself
  media.ReportEnded();
  EXPECT_EQ(game->m_crtMusic, 4);  // the engine carries the report out in its next frame
  game->TimerCallback();
  EXPECT_EQ(game->m_crtMusic, -1);
  EXPECT_EQ(sounds.isSoundPlaying(4, 0, 0), 0);
  EXPECT_EQ(sounds.SamplePlaying(4, 0, 0), -1);

  delete game;
  g_pMainGameClass = nullptr;
  // The global reference is released through mEnv while jni still exists, so this must come before
  // mEnv is cleared.
  mEnv->DeleteGlobalRef(mClassBVMediaPlayer);
  mClassBVMediaPlayer = nullptr;
  mEnv = nullptr;
  host::SetHostLogQuiet(false);
}

}  // namespace
