// The host bridge driven as the host drives it: lifecycle, sensors, touches and keys, the
// Java wrappers and the asset calls. The test executable is linked with --wrap for the
// calls the bridge makes into Game, the touch queue and the sound library, so that the
// recording layer below counts them and forwards them to the real functions.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <new>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Session.h"
#include "Sound/SoundManager.h"
#include "app_jni.h"
#include "content/ByteWriter.h"
#include "jni/StaticEngine.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"
#include "support/TestDirs.h"

namespace {

// One touch as the bridge handed it to the queue. The token is kept as a raw pointer because tests
// compare its address with the slots of mTouchID, not what it points to.
struct Touch {
  int type, x, y;
  void* token;
};

// What the wrapped functions saw since the last SetUp. canInterruptInFrame starts at -1, a value
// the flag does not take in these tests, so a test can tell "no frame ran" from a recorded 0 or 1.
struct Calls {
  int frames = 0;
  int resumes = 0;
  int pauses = 0;
  int canInterruptInFrame = -1;
  std::vector<std::pair<int, bool>> keys;
  std::vector<Touch> touches;
  std::vector<int> soundStops;
};
// Global because the wrapped functions are plain C functions with no other way to reach a fixture.
// SetUp replaces it whole, so counts do not carry over from one test to the next.
Calls g_calls;

}  // namespace

extern "C" {
// With --wrap the linker sends outside calls of a symbol to __wrap_ plus its name and resolves
// __real_ plus its name to the original. The names are therefore the mangled C++ ones, extern "C"
// keeps them from being mangled again, and a member function takes its object as an explicit first
// parameter. The linker does not check parameter types: a changed signature in the engine must be
// followed here by hand.
void __real__ZN4Game13TimerCallbackEv(Game* game);
void __wrap__ZN4Game13TimerCallbackEv(Game* game) {
  ++g_calls.frames;
  // Read before forwarding, so it holds the flag as it stands while the bridge is inside the
  // frame.
  g_calls.canInterruptInFrame = mTimeCallbackFinished.load();
  __real__ZN4Game13TimerCallbackEv(game);
}
// A free function, so there is no object parameter, unlike the Game members.
void __real__Z10GameResumev();
void __wrap__Z10GameResumev() {
  ++g_calls.resumes;
  __real__Z10GameResumev();
}
void __real__Z9GamePausev();
void __wrap__Z9GamePausev() {
  ++g_calls.pauses;
  __real__Z9GamePausev();
}
void __real__ZN4Game13InputKeyBoardEib(Game* game, int keyCode, bool released);
// Recorded before the call is forwarded, so the list shows what the bridge sent whatever the Game
// then does with the key.
void __wrap__ZN4Game13InputKeyBoardEib(Game* game, int keyCode, bool released) {
  g_calls.keys.push_back({keyCode, released});
  __real__ZN4Game13InputKeyBoardEib(game, keyCode, released);
}
void __real__ZN12CTouchScreen20AddMouseEventToQueueEiiiPv(int type, int x, int y, void* token);
// No object parameter here either: the queue function is a static member, shared by the whole
// process.
void __wrap__ZN12CTouchScreen20AddMouseEventToQueueEiiiPv(int type, int x, int y, void* token) {
  g_calls.touches.push_back({type, x, y, token});
  __real__ZN12CTouchScreen20AddMouseEventToQueueEiiiPv(type, x, y, token);
}
void __real__ZN16BaseSoundManager20SetNativeSoundOnStopEi(BaseSoundManager* manager, int soundId);
void __wrap__ZN16BaseSoundManager20SetNativeSoundOnStopEi(BaseSoundManager* manager, int soundId) {
  g_calls.soundStops.push_back(soundId);
  __real__ZN16BaseSoundManager20SetNativeSoundOnStopEi(manager, soundId);
}
}

namespace {

// The bridge's process state as the library is loaded.
void ClearTo(float r, float g, float b) {
  // Alpha is 1 here, so a later reading of 0x00000000 cannot be left over from this clear.
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The middle of the 854 by 480 screen: 854 / 2 = 427 and 480 / 2 = 240.
uint32_t CentrePixel() { return kvtest::PixelAt(kvtest::ReadScreen(), 427, 240); }

// Only for states with a single value: a state with several would write past v. Switches such as
// GL_DEPTH_TEST come back as 0 or 1, and v stays 0 if the context refuses the name.
GLint Get(GLenum what) {
  GLint v = 0;
  glGetIntegerv(what, &v);
  return v;
}

// State InitGL sets that neither a frame nor the drawing device touches.
void SpoilInitGLState() {
  // Both values are the opposite of what InitGLStateSet looks for, so after this call only a run
  // of InitGL makes that check true again.
  glShadeModel(GL_FLAT);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}
// Tells whether InitGL ran since SpoilInitGLState. Both settings must be back, so one of them
// changed alone does not count.
bool InitGLStateSet() { return Get(GL_SHADE_MODEL) == GL_SMOOTH && Get(GL_PERSPECTIVE_CORRECTION_HINT) == GL_FASTEST; }

// Gives each test a GL context, a bridge at its load-time values, cleared counters and a session
// that is built but not started. Tests of the time before start-up use it as it is; the others
// call StartUp first.
class BridgeTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // The bridge's words and the counters are process-wide, so they are reset before the session
    // exists and can make its first calls.
    kvtest::ResetBridge();
    g_calls = Calls{};
    m_content = kvtest::MakeTempDir("bridge");
    ASSERT_TRUE(kvtest::WriteEmptyShaderTable(m_content));
    m_session = std::make_unique<host::Session>(kvtest::StaticEngineApi(), m_content);
  }

  void TearDown() override {
    // The reverse of SetUp: the session, the Game and the drawing device go while the GL context
    // is still there.
    kvtest::EndSession(m_session);
    GLTest::TearDown();
  }

  // Start-up as the host runs it; the drawing device is made first when the Game does not.
  void StartUp() {
    // EndSession deletes whatever g_pLib3D holds, so a device made here needs no owner in the
    // fixture.
    if (!g_pLib3D) g_pLib3D = new Lib3D();
    m_session->Start(host::SessionConfig{});
    ASSERT_NE(g_pMainGameClass, nullptr) << "start-up failed";
  }

  host::Session& S() { return *m_session; }
  JNIEnv* Env() { return m_session->Jni().Env(); }
  // The result is a JNI local reference. Callers put PushLocalFrame and PopLocalFrame around its
  // use, or it would stay in the count of live references.
  jclass Class(const char* name) { return m_session->Jni().LocalClassRef(name); }

  std::string m_content;
  std::unique_ptr<host::Session> m_session;
};

// Red is the marker: a render that cleared or drew anything would change the centre pixel.
TEST_F(BridgeTest, RenderBeforeInitialiseDoesNothing) {
  ClearTo(1, 0, 0);
  S().Render();
  EXPECT_EQ(g_calls.frames, 0);
  EXPECT_EQ(g_pMainGameClass, nullptr);
  EXPECT_EQ(CentrePixel(), 0xff0000ffu) << "render before initialise touched the screen";
}

// Start-up happens once a process. Any later initialise is taken as a new GL surface, so the Game
// stays and only the context-lost flag goes up.
TEST_F(BridgeTest, StartUpRunsOnceAndLaterInitialiseOnlyRecordsContextLost) {
  StartUp();
  Game* game = g_pMainGameClass;
  EXPECT_EQ(gAppAlive.load(), 1);
  EXPECT_TRUE(InitGLStateSet());

  S().Jni().PushLocalFrame();
  // The arguments are not those of a repeated default start, so taking them over would show in the
  // Game's language.
  KV_JNI_NAME(Kalvero5Renderer, nativeInit)(Env(), Class("net/kalvero5/Kalvero5Renderer"), 0, 1, 100, 50, 7);
  S().Jni().PopLocalFrame();
  EXPECT_EQ(g_pMainGameClass, game) << "a second initialise made a new Game";
  EXPECT_EQ(game->m_language, 0) << "the second initialise's language was taken";
  EXPECT_EQ(mbOGLLostContext.load(), 1);

  S().SurfaceRecreated();  // context lost again: still only the flag
  EXPECT_EQ(g_pMainGameClass, game);
  // The flag stays up until the recovery call clears it; initialise does not lower it.
  appRecoverOGLContext();
  EXPECT_EQ(mbOGLLostContext.load(), 0);
}

// The flag is read twice: inside the frame through the wrapped callback, where it must be 0, and
// after the render, where it must be 1 again.
TEST_F(BridgeTest, EachRenderRunsOneFrameAndCannotBeInterruptedMeanwhile) {
  StartUp();
  S().Render();
  S().Render();
  EXPECT_EQ(g_calls.frames, 2);
  EXPECT_EQ(g_calls.canInterruptInFrame, 0);
  EXPECT_EQ(S().CanInterrupt(), 1);
}

TEST_F(BridgeTest, PausedRendersClearToBlackAndFocusRunsFramesWithoutInitGL) {
  StartUp();
  S().Render();
  S().Pause();
  EXPECT_EQ(g_calls.pauses, 1);
  for (int i = 0; i < 3; ++i) {
    // White before each round, so the black pixel must come from this render and not from the one
    // before.
    ClearTo(1, 1, 1);
    S().Render();
    EXPECT_EQ(CentrePixel(), 0x00000000u) << "paused render " << i << " did not clear to black";
  }
  // Still the one frame from before the pause: the three paused renders added none.
  EXPECT_EQ(g_calls.frames, 1);

  // Focus lost and regained: frames run again at once, with no other step.
  S().Focus();
  // Losing focus again before a render stops the frames once more, so the count stays at 1 until
  // the next Focus.
  S().Unfocus();
  S().Render();
  EXPECT_EQ(g_calls.frames, 1);
  S().Focus();
  // Focus and resume both bring frames back, but only resume sets up GL again. The spoiled
  // settings must therefore survive the next render.
  SpoilInitGLState();
  S().Render();
  EXPECT_EQ(g_calls.frames, 2);
  EXPECT_EQ(g_calls.resumes, 0);
  EXPECT_FALSE(InitGLStateSet()) << "focus re-ran InitGL";
}

// Traced: one frame runs before the pause, the paused render adds none, the first render after
// Resume calls GameResume and InitGL but leaves the count at 1, and two more renders bring it to
// 3.
TEST_F(BridgeTest, ResumeCostsExactlyOneRenderThatRunsInitGLAndGameResume) {
  StartUp();
  S().Render();
  S().Pause();
  S().Render();
  S().Resume();
  // Spoiled after Resume and before the render, which shows that InitGL runs in the render call
  // and not in Resume itself.
  SpoilInitGLState();
  S().Render();
  EXPECT_EQ(g_calls.resumes, 1);
  EXPECT_EQ(g_calls.frames, 1) << "the resuming render also ran a frame";
  EXPECT_TRUE(InitGLStateSet());
  S().Render();
  S().Render();
  EXPECT_EQ(g_calls.resumes, 1);
  EXPECT_EQ(g_calls.frames, 3);
}

TEST_F(BridgeTest, ResumeLeavesTheDrawingCacheUntrusted) {
  StartUp();
  S().Render();
  // Sets both the context and the device's cached state to "depth test off". The cache is what the
  // rest of the test puts in doubt.
  g_pLib3D->SetDepthTest(0, GL_LESS, 1);
  ASSERT_EQ(Get(GL_DEPTH_TEST), 0);
  S().Pause();
  S().Resume();
  S().Render();  // InitGL turns the depth test back on
  ASSERT_EQ(Get(GL_DEPTH_TEST), 1);
  // The same arguments as before. A cache that still held them would skip the GL call and leave
  // the test on, as InitGL set it.
  g_pLib3D->SetDepthTest(0, GL_LESS, 1);
  EXPECT_EQ(Get(GL_DEPTH_TEST), 0) << "the cache still believed the depth test was off";
}

TEST_F(BridgeTest, FailedStartUpLeavesEveryEntryDoingNothing) {
  // An empty content folder and no drawing device made beforehand.
  std::remove((m_content + "/shaderSettings.bar").c_str());
  // StartUp is not used here, because it makes the drawing device and insists on a Game.
  kvtest::LogCapture log;
  S().Start(host::SessionConfig{});
  if (g_pMainGameClass) GTEST_SKIP() << "no start-up step fails on an empty content folder yet";
  // The flag goes up even when start-up fails. That is why entries must also look for the Game,
  // and why start-up is not tried again.
  EXPECT_EQ(gAppAlive.load(), 1);
  EXPECT_GT(log.Count("kalvero5", "start-up"), 0);

  S().TouchPressed(10, 10, 0);
  S().TouchReleased(10, 10, 0);
  S().KeyDown(4);
  S().KeyUp(4);
  S().Pause();
  S().Resume();
  S().Render();
  S().Render();
  S().Media().LoadSoundBig(3);
  S().Media().PlaySoundBig(3, 1.0f);
  S().Media().EndTrack(3);
  // The counters only grow, so a sum of 0 means each of them is 0.
  EXPECT_EQ(g_calls.frames + g_calls.resumes + g_calls.pauses, 0);
  EXPECT_TRUE(g_calls.touches.empty());
  EXPECT_TRUE(g_calls.keys.empty());
  EXPECT_TRUE(g_calls.soundStops.empty());
  // Resume without a Game must not arm the timer, or a later render would take the resume path.
  EXPECT_EQ(m_timerForResume.load(), 0);

  // Not retried: a later initialise only records the flag.
  if (!g_pLib3D) g_pLib3D = new Lib3D();
  // The drawing device exists now, so a second attempt at start-up could get further than the
  // first. The Game staying null shows that none was made.
  S().SurfaceRecreated();
  EXPECT_EQ(g_pMainGameClass, nullptr);
  EXPECT_EQ(mbOGLLostContext.load(), 1);
}

// The bridge sends 0 for a press, 2 for a move and 1 for a release. The token is the address of
// the pointer's slot, so a release carries the same token as its press and the two can be matched.
TEST_F(BridgeTest, TouchesCarryTheirPointerSlotAndOutOfRangePointersAreDropped) {
  StartUp();
  S().TouchPressed(100, 200, 0);
  S().TouchMoved(110, 210, 1);
  S().TouchReleased(120, 220, 0);
  ASSERT_EQ(g_calls.touches.size(), 3u);
  EXPECT_EQ(g_calls.touches[0].type, 0);
  EXPECT_EQ(g_calls.touches[1].type, 2);
  EXPECT_EQ(g_calls.touches[2].type, 1);
  EXPECT_EQ(g_calls.touches[0].token, &mTouchID[0]);
  EXPECT_EQ(g_calls.touches[1].token, &mTouchID[1]);
  EXPECT_EQ(g_calls.touches[2].token, g_calls.touches[0].token);
  EXPECT_EQ(g_calls.touches[1].x, 110);
  EXPECT_EQ(g_calls.touches[1].y, 210);

  kvtest::LogCapture log;
  // One pointer just past the last slot, one below the first and one far outside, each through a
  // different entry, so each entry must check the range itself and log once.
  S().TouchPressed(1, 1, 2);
  S().TouchMoved(1, 1, -1);
  S().TouchReleased(1, 1, 7);
  EXPECT_EQ(g_calls.touches.size(), 3u) << "an event outside the two slots was queued";
  EXPECT_EQ(log.Count("ASSERT", "jni/app: notifyTouchPress: 156"), 1);
  EXPECT_EQ(log.Count("ASSERT", "jni/app: notifyTouchMoved: 146"), 1);
  EXPECT_EQ(log.Count("ASSERT", "jni/app: notifyTouchReleased: 165"), 1);
}

// The second value is the "released" flag: false for the press, true for the release.
TEST_F(BridgeTest, KeysReachTheGameAsPressAndRelease) {
  S().KeyDown(19);  // no Game yet: nothing
  EXPECT_TRUE(g_calls.keys.empty());
  StartUp();
  S().KeyDown(19);
  S().KeyUp(19);
  ASSERT_EQ(g_calls.keys.size(), 2u);
  EXPECT_EQ(g_calls.keys[0], std::make_pair(19, false));
  EXPECT_EQ(g_calls.keys[1], std::make_pair(19, true));
}

// The report comes on the media player's thread: the next frame carries it out.
TEST_F(BridgeTest, MusicEndClearsTheTrackOnTheNextFrameOnlyWithASoundManager) {
  StartUp();
  Game* game = g_pMainGameClass;
  SoundManager* own = nullptr;
  // Start-up may leave the Game without a sound manager. The test then lends it one, and own
  // remembers that the test must take it back.
  if (!game->m_soundManager) game->m_soundManager = own = new (std::nothrow) SoundManager();
  ASSERT_NE(game->m_soundManager, nullptr);
  game->m_crtMusic = 5;
  S().Media().LoadSoundBig(5);
  S().Media().PlaySoundBig(5, 0.5f);
  // EndTrack only reports the end. Track 5 stays current until Render, which must set it to -1 and
  // pass exactly one stop, for sound 5.
  EXPECT_TRUE(S().Media().EndTrack(5));
  EXPECT_EQ(game->m_crtMusic, 5) << "carried out on the reporting thread";
  EXPECT_TRUE(g_calls.soundStops.empty());
  S().Render();
  EXPECT_EQ(game->m_crtMusic, -1);
  EXPECT_EQ(g_calls.soundStops, std::vector<int>{5});
  EXPECT_FALSE(S().Media().TrackAt(5)->playing);

  if (own) {
    // Detached before it is deleted, so the Game never holds a pointer to a freed manager, neither
    // in the next render nor at teardown.
    game->m_soundManager = nullptr;
    delete own;
    // Neither 5 nor -1, so both a handled report and a mixed-up track would show.
    game->m_crtMusic = 4;
    S().Media().PlaySoundBig(5, 0.5f);
    S().Media().EndTrack(5);
    S().Render();
    EXPECT_EQ(game->m_crtMusic, 4) << "without a sound manager the report changed the track";
  }
}

// Runs without StartUp: the sensor store and the sound totals work before there is a Game.
TEST_F(BridgeTest, SensorStoreAndOrientationCodes) {
  EXPECT_EQ(KV_JNI_NAME(BVMediaPlayer, nativeGetTotalSounds)(Env(), nullptr), 187);
  EXPECT_EQ(KV_JNI_NAME(BVMediaPlayer, nativeGetTotalSoundsOfSameInstance)(Env(), nullptr), 3);

  S().Accelerometer(1.5f, -2.5f, 9.0f);
  float x, y, z;
  GetAccelerometerParams(&x, &y, &z);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.5f);
  EXPECT_EQ(z, 9.0f);

  // (current code, orientation as the host sends it, expected code); Y is stored negated.
  struct Case {
    int current;
    float x, y;
    int expected;
  };
  // The limit is 0.75 and must be passed, not just reached: from code 0, x = 0.8 gives 1 while x =
  // 0.75 stays 0. From code 1 with y = 0.8, x = 0.1 gives 0 but x = -0.6 gives 3. Codes 5 and -1
  // write nothing, so the 42 put in beforehand remains.
  const Case cases[] = {
      {1, 0.1f, 0.8f, 0},    {1, -0.6f, 0.8f, 3},   {1, -0.5f, 0.75f, 1},  {1, 0.0f, -0.9f, 1},
      {3, 0.6f, 0.8f, 1},    {3, 0.1f, 0.8f, 0},    {3, 0.5f, 0.75f, 3},   {0, -0.8f, 0.0f, 3},
      {0, 0.8f, 0.0f, 1},    {0, 0.75f, 0.0f, 0},   {0, -0.75f, 0.0f, 0},  {2, 0.9f, 0.9f, 0},
      {5, 0.9f, 0.9f, 42},   {-1, -0.9f, 0.0f, 42},
  };
  for (const Case& c : cases) {
    S().Orientation(c.x, c.y, 0.3f);
    int out = 42;
    UpdatePhoneOrientation(c.current, &out);
    EXPECT_EQ(out, c.expected) << "current " << c.current << " x " << c.x << " y " << c.y;
  }

  S().Orientation(0.1f, 0.8f, 0.3f);
  EXPECT_EQ(mOrientationY.load(), -0.8f);
  EXPECT_EQ(mOrientationZ.load(), 0.3f);
  // The stored values are x = 0.1 and y = -0.8. Code 1 takes atan2(y, x), code 3 negates both,
  // code -1 takes atan2(x, -y), and codes 0 and 2 give 0 without looking at them.
  EXPECT_FLOAT_EQ(GetPhoneOrientationAngle(1), atan2f(-0.8f, 0.1f));
  EXPECT_FLOAT_EQ(GetPhoneOrientationAngle(3), atan2f(0.8f, -0.1f));
  EXPECT_FLOAT_EQ(GetPhoneOrientationAngle(-1), atan2f(0.1f, 0.8f));
  EXPECT_EQ(GetPhoneOrientationAngle(0), 0.0f);
  EXPECT_EQ(GetPhoneOrientationAngle(2), 0.0f);
}

// The values sent before start-up are all positive, so a sum of 0 means that none of the three was
// left.
TEST_F(BridgeTest, StartUpZeroesTheAccelerometerButKeepsTheOrientation) {
  S().Accelerometer(1, 2, 3);
  S().Orientation(0.2f, 0.4f, 0.6f);
  StartUp();
  float x, y, z;
  GetAccelerometerParams(&x, &y, &z);
  EXPECT_EQ(x + y + z, 0.0f);
  EXPECT_EQ(mOrientationX.load(), 0.2f);
  EXPECT_EQ(mOrientationY.load(), -0.4f);
}

TEST_F(BridgeTest, TimeIsTheClockInWrappingMilliseconds) {
  struct Case {
    int64_t ms;
    int expected;
  };
  // 4294967296 ms wraps to 0; the microsecond form wraps separately.
  const Case cases[] = {{0, 0}, {1234, 1234}, {4294967296LL + 5, 5}, {2147483648LL, INT32_MIN}};
  for (const Case& c : cases) {
    platform_SetVirtualClock(16, c.ms);
    EXPECT_EQ(OS_Android_GetTime(), c.expected) << c.ms;
    EXPECT_EQ(GetCurrentTimeMiliseconds(), c.expected);
    // Multiplied as unsigned, since the product may pass the int range and signed overflow is
    // undefined. For INT32_MIN the product is 2^31 * 1000, a multiple of 2^32, so 0 is expected;
    // 1234 gives 1234000.
    EXPECT_EQ(GetCurrentTimeMicroseconds(), static_cast<int>(static_cast<uint32_t>(c.expected) * 1000u));
  }
  platform_SetVirtualClock(0, 0);
}

// Each entry depends on an earlier one: the classes and start-up need the environment, the
// wrappers need their class. Called too early, they must log, return their "nothing" value and
// take no reference.
TEST_F(BridgeTest, EntriesInTheWrongOrderLogAndDoNothing) {
  kvtest::LogCapture log;
  host::JniEnvironment& jni = S().Jni();
  jni.PushLocalFrame();
  // Class initialisers and start-up before the environment was handed over.
  KV_JNI_NAME(BVResLoader, nativeInit)(Env(), Class("net/kalvero5/BVResLoader"));
  KV_JNI_NAME(Kalvero5Renderer, nativeInit)(Env(), Class("net/kalvero5/Kalvero5Renderer"), 0, 0, 854, 480, 0);
  jni.PopLocalFrame();
  EXPECT_EQ(mClassBVResLoader, nullptr);
  EXPECT_EQ(gAppAlive.load(), 0) << "start-up ran without an environment";
  EXPECT_EQ(jni.LiveGlobalRefs(), 0);

  // Wrappers of classes not registered reach no Java.
  KV_JNI_NAME(Kalvero5Renderer, nativeGetJNIEnv)(Env(), nullptr);
  // Starts at 99 so that the 0 below must have been written by the call.
  int length = 99;
  EXPECT_EQ(GetNativeResourceFull("shaderSettings.bar", &length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(nativeIsSoundLoaded(1, -1), -1);
  nativeExit();
  EXPECT_FALSE(S().App().ExitRequested());
  // At least one line for each of the three wrappers called above: the asset, the sound query and
  // the exit.
  EXPECT_GE(log.Count("kalvero5", "not registered"), 3);
  // Said once a wrapper, however often it is called (a sound-less host calls every frame).
  const int said = log.Count("kalvero5", "not registered");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(nativeIsSoundLoaded(1, -1), -1);
  EXPECT_EQ(log.Count("kalvero5", "not registered"), said);

  // Destroy before anything started, twice.
  S().Destroy();
  // The second destroy gets neither environment nor class, so it must not need them when nothing
  // is left to release.
  KV_JNI_NAME(Kalvero5Renderer, nativeDestroy)(nullptr, nullptr);
  S().Render();
  EXPECT_EQ(g_calls.frames, 0);
}

// Global references keep Java classes alive until they are deleted, so the count must return to 0.
// The method ids belong to those classes and are cleared with them.
TEST_F(BridgeTest, DestroyReleasesTheClassesAndForgetsTheMethods) {
  StartUp();
  host::JniEnvironment& jni = S().Jni();
  EXPECT_EQ(jni.LiveGlobalRefs(), 3);
  // A class registered again keeps one reference.
  jni.PushLocalFrame();
  KV_JNI_NAME(BVMediaPlayer, nativeInit)(Env(), Class("net/kalvero5/BVMediaPlayer"));
  jni.PopLocalFrame();
  // Registering a class again must not add a reference: a fourth would remain after Destroy.
  EXPECT_EQ(jni.LiveGlobalRefs(), 3);
  EXPECT_NE(playSoundID, nullptr);
  EXPECT_NE(getResFullID, nullptr);

  S().Destroy();
  EXPECT_EQ(g_pMainGameClass, nullptr);
  EXPECT_EQ(jni.LiveGlobalRefs(), 0);
  EXPECT_EQ(mEnv, nullptr);
  EXPECT_EQ(mClassBVKalvero5, nullptr);
  EXPECT_EQ(playSoundID, nullptr);
  EXPECT_EQ(getResFullID, nullptr);
  EXPECT_EQ(mMethodExit, nullptr);
  EXPECT_EQ(gAppAlive.load(), 1) << "the library starts once per process";
  // The host may still call in after Destroy. These calls have to return quietly with no Game and
  // no environment.
  S().Render();
  S().Focus();
  S().Accelerometer(1, 1, 1);
  EXPECT_EQ(S().CanInterrupt(), 1);
}

// Every call goes from the native wrapper through Java to the media player or the app and is
// checked at that far end. The volumes and pitches are sums of powers of two, so floats compare
// exactly.
TEST_F(BridgeTest, WrappersPassArgumentsAndResultsThroughJava) {
  StartUp();
  host::MediaPlayer& media = S().Media();
  EXPECT_EQ(nativeIsSoundLoaded(20, -1), -1);
  nativeLoadSound(20, 1);
  // Instance -1 asks for any loaded copy and the answer is its index, here 1. Asking for instance
  // 0 by number gives -1, since only copy 1 was loaded.
  EXPECT_EQ(nativeIsSoundLoaded(20, -1), 1);
  EXPECT_EQ(nativeIsSoundLoaded(20, 0), -1);
  nativePlaySound(20, 1, 0.25f);
  nativeSetPitch(20, 1, 1.5f);
  EXPECT_TRUE(media.PlayerAt(20, 1)->playing);
  EXPECT_EQ(media.PlayerAt(20, 1)->volume, 0.25f);
  EXPECT_EQ(media.PlayerAt(20, 1)->pitch, 1.5f);
  nativeSetVolume(20, 1, 0.75f);
  EXPECT_EQ(media.PlayerAt(20, 1)->volume, 0.75f);
  nativeStopSound(20, 1);
  EXPECT_FALSE(media.PlayerAt(20, 1)->playing);

  EXPECT_EQ(nativeIsSoundLoadedBig(2), -1);
  nativeLoadSoundBig(2);
  EXPECT_EQ(nativeIsSoundLoadedBig(2), 0);
  nativePlaySoundBig(2, 0.5f);
  EXPECT_TRUE(nativeIsMediaPlaying(2));
  nativeSetVolumeBig(2, 0.125f);
  EXPECT_EQ(media.TrackAt(2)->volume, 0.125f);
  // The argument is the track to keep, not the one to stop.
  nativeStopAllBigSound(2);
  EXPECT_TRUE(media.TrackAt(2)->playing) << "the kept track was stopped";
  nativeStopAllSounds();
  EXPECT_FALSE(nativeIsMediaPlaying(2));
  nativeLoadMovie("intro.mp4");
  EXPECT_EQ(media.LastMovie(), "intro.mp4");

  nativeSendAppBackground();
  nativeLaunchGetGames();
  nativeExit();
  EXPECT_EQ(S().App().BackgroundRequests(), 1);
  EXPECT_EQ(S().App().CatalogueRequests(), 1);
  EXPECT_TRUE(S().App().ExitRequested());
  EXPECT_EQ(S().Jni().LiveLocalRefs(), 0) << "a wrapper left a local reference";
}

// Adds a 300-byte asset with known content and starts the library, so the loader class is
// registered before the first asset call.
class AssetTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    std::vector<uint8_t> bytes(300);
    // The byte is i * 7 modulo 256, so a read from a wrong offset shows: offset 100 holds 700 -
    // 512 = 188, offset 0 holds 0.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(content::WriteFile(m_content + "/data.bin", bytes));
    m_bytes = bytes;
    StartUp();
  }
  std::vector<uint8_t> m_bytes;
};

TEST_F(AssetTest, WholeAssetComesWithTheLengthDelivered) {
  host::JniEnvironment& jni = S().Jni();
  EXPECT_EQ(GetNativeResourceLength("data.bin"), 300);
  int length = -1;
  char* buffer = GetNativeResourceFull("data.bin", &length);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(length, 300);
  EXPECT_EQ(memcmp(buffer, m_bytes.data(), 300), 0);
  // The buffer belongs to the caller and is released with free, not delete.
  free(buffer);

  // Missing, refused and empty names: no buffer, no length, and on every path the path
  // string's local reference is gone.
  for (const char* name : {"missing.bin", "../data.bin", "/etc/hostname", ""}) {
    // Set to -1 again for each name, so every failing call must write the 0 itself.
    length = -1;
    EXPECT_EQ(GetNativeResourceFull(name, &length), nullptr) << name;
    EXPECT_EQ(length, 0) << name;
    EXPECT_LE(GetNativeResourceLength(name), 0) << name;
  }
  // Neither a name nor a place for the length is required; the call just returns null.
  EXPECT_EQ(GetNativeResourceFull(nullptr, nullptr), nullptr);
  EXPECT_EQ(jni.LiveLocalRefs(), 0);
}

TEST_F(AssetTest, ALoaderWhoseLengthAndBytesDisagreeIsReadByTheBytes) {
  host::JniEnvironment& jni = S().Jni();
  // A loader that reports 100 000 bytes but delivers 10, and one range call that delivers
  // fewer than asked.
  jni.AddStaticMethod("net/kalvero5/BVResLoader", "getResourceLength", "(Ljava/lang/String;)I",
                      [](host::JavaCall& c) { c.ReturnInt(100000); });
  // Registered under the same name and signature as the session's own loader method, so it takes
  // that one's place.
  jni.AddStaticMethod("net/kalvero5/BVResLoader", "getResourceFull", "(Ljava/lang/String;)[B",
                      [](host::JavaCall& c) { c.ReturnBytes(std::vector<uint8_t>(10, 0xab)); });
  jni.AddStaticMethod("net/kalvero5/BVResLoader", "getResourceBytes", "(Ljava/lang/String;II)[B",
                      [](host::JavaCall& c) { c.ReturnBytes(std::vector<uint8_t>(3, 0xcd)); });
  EXPECT_EQ(GetNativeResourceLength("x"), 100000);
  int length = 0;
  char* buffer = GetNativeResourceFull("x", &length);
  ASSERT_NE(buffer, nullptr);
  // The length comes from the array that arrived. Copying the reported 100000 bytes would read
  // 99990 past its end.
  EXPECT_EQ(length, 10);
  EXPECT_EQ(static_cast<uint8_t>(buffer[9]), 0xab);
  free(buffer);
  buffer = GetNativeResourceBytes("x", 0, 64, &length);
  ASSERT_NE(buffer, nullptr);
  // 64 bytes were asked for and 3 came, so a caller must use the returned length and not its own
  // request.
  EXPECT_EQ(length, 3);
  free(buffer);
  EXPECT_EQ(jni.LiveLocalRefs(), 0);
}

TEST_F(AssetTest, RangesAndThrowingLoaders) {
  host::JniEnvironment& jni = S().Jni();
  int length = 0;
  char* buffer = GetNativeResourceBytes("data.bin", 100, 50, &length);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(length, 50);
  EXPECT_EQ(memcmp(buffer, m_bytes.data() + 100, 50), 0);
  free(buffer);
  // Offset 290 plus 20 is 310, past the 300 bytes. The range is refused whole, not cut to the 10
  // bytes that exist. Negative offsets and counts are refused too.
  EXPECT_EQ(GetNativeResourceBytes("data.bin", 290, 20, &length), nullptr);
  EXPECT_EQ(GetNativeResourceBytes("data.bin", -1, 20, &length), nullptr);
  EXPECT_EQ(GetNativeResourceBytes("data.bin", 0, -5, &length), nullptr);
  EXPECT_EQ(length, 0);

  // A Java exception of the loader is cleared and reads as a missing asset.
  kvtest::LogCapture log;
  jni.AddStaticMethod("net/kalvero5/BVResLoader", "getResourceFull", "(Ljava/lang/String;)[B",
                      [](host::JavaCall& c) { c.Throw("java/io/IOException", "broken asset"); });
  jni.AddStaticMethod("net/kalvero5/BVResLoader", "getResourceLength", "(Ljava/lang/String;)I",
                      [](host::JavaCall& c) { c.Throw("java/io/IOException", "broken asset"); });
  EXPECT_EQ(GetNativeResourceFull("data.bin", &length), nullptr);
  EXPECT_EQ(GetNativeResourceLength("data.bin"), -1);
  // JNI allows very few calls while an exception is pending, so one left standing would break the
  // next wrapper.
  EXPECT_FALSE(jni.ExceptionPending());
  EXPECT_EQ(log.Count("kalvero5", "threw"), 2);
  EXPECT_EQ(jni.LiveLocalRefs(), 0);
}

}  // namespace

namespace {

// Needs only the GL context: InitGL is called directly, with no session or Game.
class InitGLTest : public kvtest::GLTest {};

// Every one of the fixed settings, read back from the context after the opposite was set.
TEST_F(InitGLTest, EveryFixedSettingReadsBackFromTheContext) {
  glShadeModel(GL_FLAT);
  // Fills the buffers with red and depth 0, so InitGL has to clear both and not merely set the
  // clear values.
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClearDepthf(0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // A third colour, so the clear value read back later can be neither this one nor the red used
  // above.
  glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
  glEnable(GL_LIGHTING);
  // A scale by 2, so the identity found afterwards must have been loaded by InitGL.
  const GLfloat scaled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(scaled);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(scaled);
  // Leaves the texture matrix current, so finding the model-view matrix current later proves that
  // InitGL selected it.
  glMatrixMode(GL_TEXTURE);
  glDisable(GL_TEXTURE_2D);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);

  InitGL();

  EXPECT_EQ(Get(GL_SHADE_MODEL), GL_SMOOTH);
  GLfloat clear[4] = {-1, -1, -1, -1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0, 0, 0, 0}));
  GLfloat depthClear = -1;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClear);
  EXPECT_EQ(depthClear, 1.0f);
  // The lowest byte is masked off, so only the upper three are compared.
  EXPECT_EQ(CentrePixel() & 0xffffff00u, 0u) << "the colour buffer was cleared to black";
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(Get(GL_DEPTH_FUNC), GL_LESS);
  EXPECT_EQ(Get(GL_PERSPECTIVE_CORRECTION_HINT), GL_FASTEST);
  EXPECT_EQ(Get(GL_GENERATE_MIPMAP_HINT), GL_FASTEST);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  for (GLenum which : {GL_PROJECTION_MATRIX, GL_MODELVIEW_MATRIX}) {
    GLfloat m[16];
    glGetFloatv(which, m);
    EXPECT_EQ(std::vector<GLfloat>(m, m + 16),
              (std::vector<GLfloat>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})) << "matrix " << which;
  }
  EXPECT_EQ(Get(GL_MATRIX_MODE), GL_MODELVIEW) << "the model-view matrix stays current";
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(Get(GL_FRONT_FACE), GL_CW);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Get(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Get(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);

  // The depth buffer was cleared to 1: a quad at depth 0.5 passes the "less" test.
  glDisable(GL_TEXTURE_2D);
  // With texture and blending off, the white of glColor4f reaches the buffer unchanged.
  glDisable(GL_BLEND);
  // With identity matrices these four corners cover the whole screen. Under the default depth
  // range z = 0.5 lands at (0.5 + 1) / 2 = 0.75: less than a depth buffer cleared to 1, but not
  // less than the 0 written at the start.
  const GLfloat quad[] = {-1, -1, 0.5f, 1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f};
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, quad);
  glColor4f(1, 1, 1, 1);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  EXPECT_EQ(CentrePixel() & 0xffffff00u, 0xffffff00u) << "the depth buffer was not cleared to 1";
}

}  // namespace
