// The host drives the engine as the phone's Java side does. A recording engine stands in
// for the library: each entry logs the render call it came before, its class and arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "EngineApi.h"
#include "HostLog.h"
#include "HostRun.h"
#include "JavaNames.h"
#include "Session.h"

namespace {

// Replaces the engine with functions that write their calls into a shared log, then drives a host
// session and compares the log with the expected lines. RecordingEngine builds the table of
// functions, Rec writes a line for a call, and ClassOf turns its class argument into a short name.
// The render count opens each line that Rec writes, which ties a call to the frame it came before.
// The log, the thread list and the count are globals because the table's entries capture nothing,
// so the fixture resets them before each test.
std::vector<std::string> g_log;
std::vector<std::thread::id> g_threads;  // the thread of each line of g_log
// Raised by the render entry, so during frame n, before its render, it reads n.
int g_renders = 0;

// Looks the known classes up in turn and compares references with IsSameObject, since two
// references to one class need not be equal as pointers. Each looked-up reference is deleted
// before the function can return, so the recorder adds nothing to the live local references the
// tests count. A class outside the list gives \"?\".
std::string ClassOf(JNIEnv* env, jclass cls) {
  for (const char* name : {host::java::kActivity, host::java::kSurfaceView, host::java::kRenderer,
                           host::java::kMediaPlayer, host::java::kResLoader}) {
    jclass c = env->FindClass(name);
    bool same = env->IsSameObject(c, cls);
    env->DeleteLocalRef(c);
    if (same) return std::string(name).substr(strlen("net/kalvero5/"));
  }
  return "?";
}

// Writes the line as render count, class, entry and arguments, for example \"2
// Kalvero5.nativeTouchPressed 10 20 0\". The thread id goes into g_threads at the same index, and
// the two lists must stay in step for the thread test. Neither list has a lock, so calls must not
// overlap.
template <typename... A>
void Rec(JNIEnv* env, jclass cls, const char* entry, A... args) {
  std::string line = std::to_string(g_renders) + " " + ClassOf(env, cls) + "." + entry;
  ((line += " " + std::to_string(args)), ...);
  g_log.push_back(line);
  g_threads.push_back(std::this_thread::get_id());
}

host::EngineApi RecordingEngine() {
  host::EngineApi api;
  api.rendererGetJNIEnv = [](JNIEnv* e, jclass c) { Rec(e, c, "nativeGetJNIEnv"); };
  api.rendererInit = [](JNIEnv* e, jclass c, jint k, jint lost, jint w, jint h, jint lang) {
    Rec(e, c, "nativeInit", k, lost, w, h, lang);
  };
  // Rendering adds no line of its own; it shows in the log as the higher number on the calls that
  // follow.
  api.rendererRender = [](JNIEnv*, jclass) { ++g_renders; };
  api.rendererResize = [](JNIEnv* e, jclass c, jint w, jint h) { Rec(e, c, "nativeResize", w, h); };
  api.rendererDestroy = [](JNIEnv* e, jclass c) { Rec(e, c, "nativeDestroy"); };
  api.activityInit = [](JNIEnv* e, jclass c, jint a, jint pvrt) { Rec(e, c, "nativeInit", a, pvrt); };
  api.canInterrupt = [](JNIEnv*, jclass) -> jint { return 1; };
  api.accelerometer = [](JNIEnv* e, jclass c, jfloat x, jfloat y, jfloat z) {
    // Hundredths as integers keep the lines free of long decimals: 0.5 is logged as 50 and -2 as
    // -200.
    Rec(e, c, "nativeAccelerometer", int(x * 100), int(y * 100), int(z * 100));
  };
  api.orientation = [](JNIEnv* e, jclass c, jfloat x, jfloat y, jfloat z) {
    Rec(e, c, "nativeOrientation", int(x * 100), int(y * 100), int(z * 100));
  };
  api.touchPressed = [](JNIEnv* e, jclass c, jint x, jint y, jint p) { Rec(e, c, "nativeTouchPressed", x, y, p); };
  api.touchMoved = [](JNIEnv* e, jclass c, jint x, jint y, jint p) { Rec(e, c, "nativeTouchMoved", x, y, p); };
  api.touchReleased = [](JNIEnv* e, jclass c, jint x, jint y, jint p) { Rec(e, c, "nativeTouchReleased", x, y, p); };
  api.keyDown = [](JNIEnv* e, jclass c, jint k) { Rec(e, c, "nativeSetOnKeyDown", k); };
  api.keyUp = [](JNIEnv* e, jclass c, jint k) { Rec(e, c, "nativeSetOnKeyUp", k); };
  api.pause = [](JNIEnv* e, jclass c) { Rec(e, c, "nativePause"); };
  api.resume = [](JNIEnv* e, jclass c) { Rec(e, c, "nativeResume"); };
  api.unfocus = [](JNIEnv* e, jclass c) { Rec(e, c, "nativeUnfocus"); };
  api.focus = [](JNIEnv* e, jclass c) { Rec(e, c, "nativeFocus"); };
  api.mediaInit = [](JNIEnv* e, jclass c) { Rec(e, c, "nativeInit"); };
  api.totalSounds = [](JNIEnv* e, jclass c) -> jint {
    Rec(e, c, "nativeGetTotalSounds");
    // This 187 and the 3 below come back in the start-up test as the media player's table sizes.
    return 187;
  };
  api.totalSoundsOfSameInstance = [](JNIEnv* e, jclass c) -> jint {
    Rec(e, c, "nativeGetTotalSoundsOfSameInstance");
    return 3;
  };
  api.setStopOnMusic = [](JNIEnv* e, jclass c, jint s) { Rec(e, c, "nativeSetStopOnMusic", s); };
  api.resLoaderInit = [](JNIEnv* e, jclass c) { Rec(e, c, "nativeInit"); };
  return api;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The death test below then starts its child as a fresh run of the test program instead of
    // continuing from a fork, which matters in a program that also starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    host::SetHostLogQuiet(true);
    g_log.clear();
    g_threads.clear();
    g_renders = 0;
  }
  void TearDown() override { host::SetHostLogQuiet(false); }
};

TEST_F(SessionTest, StartUpFollowsThePhonesOrder) {
  host::Session session(RecordingEngine(), "/nonexistent");
  host::SessionConfig config;
  config.language = 9;
  config.usePVRT = 1;
  session.Start(config);
  session.Render();
  // One frame has been rendered by now, so nativeDestroy is logged with 1 while the start-up calls
  // carry 0.
  session.Destroy();
  const std::vector<std::string> expected = {
      "0 Kalvero5Renderer.nativeGetJNIEnv",
      "0 Kalvero5.nativeInit 0 1",
      "0 BVMediaPlayer.nativeInit",
      "0 BVMediaPlayer.nativeGetTotalSounds",
      "0 BVMediaPlayer.nativeGetTotalSoundsOfSameInstance",
      "0 BVResLoader.nativeInit",
      "0 Kalvero5Renderer.nativeInit 0 0 854 480 9",
      "0 Kalvero5Renderer.nativeResize 854 480",
      "1 Kalvero5Renderer.nativeDestroy",
  };
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(session.Media().Sounds(), 187);
  EXPECT_EQ(session.Media().PlayersPerSound(), 3);
  // Local references made for an entry call must be gone once it is over, or a long run would pile
  // them up.
  EXPECT_EQ(session.Jni().LiveLocalRefs(), 0);
}

TEST_F(SessionTest, ScriptEventsReachTheEntriesBeforeTheirFrame) {
  std::vector<host::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(host::ParseInputScript("0 orient 0.5 0 1\n"
                                     "2 touch down 10 20 0\n2 touch move 11 21 0\n3 touch up 12 22 0\n"
                                     "4 key down 82\n4 key up 82\n5 tilt 1 -2 3\n"
                                     "6 pause\n6 unfocus\n7 focus\n7 resume\n"
                                     "8 context-lost\n9 music-end 3\n9 music-end 4\n"
                                     "50 pause\n",
                                     &events, &error))
      << error;
  host::Session session(RecordingEngine(), "/nonexistent");
  int recreated = 0;
  // The recreator stands for the host making a new graphics context. Its marker in the log proves
  // that it runs before nativeInit is called again.
  session.SetContextRecreator([&] {
    g_log.push_back(std::to_string(g_renders) + " new context");
    ++recreated;
    return true;
  });
  session.Start(host::SessionConfig{});
  session.Media().LoadSoundBig(3);
  // Track 3 must be playing, or its music-end event at frame 9 would be dropped like the one for
  // track 4.
  session.Media().PlaySoundBig(3, 1.0f);
  // Drops the start-up calls. No frame has been rendered yet, so the numbers in the log equal the
  // script's frame numbers.
  g_log.clear();

  host::HostOptions options;
  host::FrameDriver driver(options, events, RecordingEngine());
  for (int frame = 0; frame < 12; ++frame) {
    // Events are delivered before the render of their frame; the other way round, each line would
    // carry a number one higher.
    driver.BeforeRender(session, frame);
    session.Render();
  }
  const std::vector<std::string> expected = {
      "0 Kalvero5.nativeOrientation 50 0 100",
      "2 Kalvero5.nativeTouchPressed 10 20 0",
      "2 Kalvero5.nativeTouchMoved 11 21 0",
      "3 Kalvero5.nativeTouchReleased 12 22 0",
      "4 Kalvero5.nativeSetOnKeyDown 82",
      "4 Kalvero5.nativeSetOnKeyUp 82",
      "5 Kalvero5.nativeAccelerometer 100 -200 300",
      "6 Kalvero5GLSurfaceView.nativePause",
      "6 Kalvero5GLSurfaceView.nativeUnfocus",
      "7 Kalvero5GLSurfaceView.nativeFocus",
      "7 Kalvero5GLSurfaceView.nativeResume",
      "8 new context",
      "8 Kalvero5Renderer.nativeInit 0 1 854 480 0",
      "8 Kalvero5Renderer.nativeResize 854 480",
      "9 BVMediaPlayer.nativeSetStopOnMusic 3",  // track 4 was not playing: no report
  };
  // After the lost context the renderer's init runs again with its second argument 1, followed by
  // a resize. The activity, media player and resource loader are not initialised a second time.
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(recreated, 1);
  // Twelve frames cover 0 to 11, so the pause at frame 50 is still waiting.
  EXPECT_EQ(driver.EventsLeft(), 1);
  EXPECT_EQ(session.Jni().LiveLocalRefs(), 0);
}

TEST_F(SessionTest, AJavaExceptionLeftPendingByTheEngineStopsTheHost) {
  host::EngineApi api = RecordingEngine();
  // Looking up a method that does not exist leaves NoSuchMethodError pending, and this entry
  // returns without clearing it. The host has to notice after the call and name the entry in its
  // message.
  api.mediaInit = [](JNIEnv* env, jclass cls) { env->GetStaticMethodID(cls, "noSuchMethod", "()V"); };
  EXPECT_DEATH(
      {
        host::Session session(api, "/nonexistent");
        session.Start(host::SessionConfig{});
      },
      "uncaught Java exception after BVMediaPlayer.nativeInit: java/lang/NoSuchMethodError");
}

TEST_F(SessionTest, ALibraryWithoutTheEntriesIsRefusedByName) {
  host::EngineApi api;
  void* handle = nullptr;
  std::string error;
  // The maths library loads but has none of the entries, so this reaches the symbol check, while
  // the path that does not exist below fails at loading. The error names more than one absent
  // entry, and the handle stays null.
  EXPECT_FALSE(host::LoadEngine("libm.so.6", &api, &handle, &error));
  EXPECT_EQ(handle, nullptr);
  EXPECT_NE(error.find("does not export Java_net_kalvero5_Kalvero5Renderer_nativeGetJNIEnv"), std::string::npos)
      << error;
  EXPECT_NE(error.find("platform_SetVirtualClock"), std::string::npos) << error;
  EXPECT_FALSE(host::LoadEngine("/nonexistent/libkalvero5.so", &api, &handle, &error));
  EXPECT_NE(error.find("cannot load"), std::string::npos);

  ASSERT_TRUE(host::LoadEngine(KV_ENGINE_LIBRARY, &api, &handle, &error)) << error;
  EXPECT_NE(api.rendererRender, nullptr);
  EXPECT_NE(api.setDataDir, nullptr);
  // The pointers in api lead into the library, so they must not be called after this.
  host::UnloadEngine(handle);
}

// As on the phone: the input and lifecycle entries come from the host's UI thread, each with
// its own JNIEnv, and the music end from the media player's thread; the script's events still
// land before their frame, so the calls and their order are those of a run without them.
TEST_F(SessionTest, HostThreadsMakeTheEntryCallsBeforeTheSameFrames) {
  std::vector<host::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(host::ParseInputScript("0 orient 0.5 0 1\n2 touch down 10 20 0\n3 touch up 12 22 0\n"
                                     "4 key down 82\n4 key up 82\n5 tilt 1 -2 3\n6 pause\n6 unfocus\n"
                                     "7 focus\n7 resume\n8 context-lost\n9 music-end 3\n",
                                     &events, &error))
      << error;
  host::Session session(RecordingEngine(), "/nonexistent");
  // Adds no marker to g_log, unlike the recreator above: a line without a thread id would put the
  // two lists out of step.
  session.SetContextRecreator([] { return true; });
  session.Start(host::SessionConfig{});
  session.Media().LoadSoundBig(3);
  session.Media().PlaySoundBig(3, 1.0f);
  session.StartHostThreads();
  ASSERT_TRUE(session.HasHostThreads());
  g_log.clear();
  // Both lists are emptied together, so that index i still means the same call in each.
  g_threads.clear();

  host::HostOptions options;
  host::FrameDriver driver(options, events, RecordingEngine());
  for (int frame = 0; frame < 12; ++frame) {
    driver.BeforeRender(session, frame);
    session.Render();
  }
  // The canInterrupt entry writes no log line, so this call does not disturb the expected list.
  EXPECT_EQ(session.CanInterrupt(), 1);
  // The host threads write to the lists without a lock, so they are synced before this thread
  // reads them.
  session.SyncHostThreads();
  const std::vector<std::string> expected = {
      "0 Kalvero5.nativeOrientation 50 0 100",
      "2 Kalvero5.nativeTouchPressed 10 20 0",
      "3 Kalvero5.nativeTouchReleased 12 22 0",
      "4 Kalvero5.nativeSetOnKeyDown 82",
      "4 Kalvero5.nativeSetOnKeyUp 82",
      "5 Kalvero5.nativeAccelerometer 100 -200 300",
      "6 Kalvero5GLSurfaceView.nativePause",
      "6 Kalvero5GLSurfaceView.nativeUnfocus",
      "7 Kalvero5GLSurfaceView.nativeFocus",
      "7 Kalvero5GLSurfaceView.nativeResume",
      "8 Kalvero5Renderer.nativeInit 0 1 854 480 0",
      "8 Kalvero5Renderer.nativeResize 854 480",
      "9 BVMediaPlayer.nativeSetStopOnMusic 3",
  };
  // An assertion that ends the test on failure, because the lines below index g_threads and rely
  // on which call came first and last.
  ASSERT_EQ(g_log, expected);
  const std::thread::id self = std::this_thread::get_id();
  // The first call is the orientation event, made by the UI thread, and the last is the music end,
  // made by the media player's thread. These two ids serve as the reference for the calls between.
  const std::thread::id ui = g_threads[0];
  const std::thread::id media = g_threads.back();
  EXPECT_NE(ui, self);
  EXPECT_NE(media, self);
  EXPECT_NE(media, ui);
  for (size_t i = 0; i < g_log.size(); ++i) {
    const bool renderer = g_log[i].find("Kalvero5Renderer.") != std::string::npos;
    const bool music = g_log[i].find("nativeSetStopOnMusic") != std::string::npos;
    // Renderer entries must stay on the thread that renders, here the test's own, even when a lost
    // context makes them run again in the middle of the script.
    EXPECT_EQ(g_threads[i], renderer ? self : music ? media : ui) << g_log[i];
  }
  session.Destroy();
  EXPECT_FALSE(session.HasHostThreads()) << "destroy stops the threads first";
  EXPECT_EQ(session.Jni().LiveLocalRefs(), 0) << "the threads' frames went with them";
}

}  // namespace
