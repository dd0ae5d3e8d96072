/*
 * Drives the engine through its native entry points, in the order Start, Render calls and Destroy,
 * and connects the activity, media and asset classes to the Java environment they share. Input and
 * lifecycle events are posted to the UI thread when there is one, music ends to the media thread,
 * and rendering stays on the caller's thread. Without host threads the same calls run directly.
 * Every entry goes through Call, so a Java exception left pending is noticed right after the entry
 * that caused it.
 */
#include "Session.h"

#include "HostLog.h"
#include "JavaNames.h"

namespace host {

template <typename Fn, typename... Args>
auto Session::Call(const char* entry, const char* cls, Fn fn, Args... args) {
  // The scope spans the class reference, the native call and the exception check.
  NativeCallScope scope(m_jni);
  jclass c = m_jni.LocalClassRef(cls);
  auto check = [&] {
    // The name in entry serves only this message; it does not select the function that is called.
    if (m_jni.ExceptionPending()) m_jni.Fatal("uncaught Java exception after %s: %s", entry, m_jni.PendingException().c_str());
  };
  // A void result cannot be stored in a variable, so the two cases need separate branches to run
  // the check after the call.
  if constexpr (std::is_void_v<decltype(fn(m_jni.Env(), c, args...))>) {
    fn(m_jni.Env(), c, args...);
    check();
  } else {
    auto r = fn(m_jni.Env(), c, args...);
    check();
    return r;
  }
}

// The classes are defined before their methods are registered. No engine entry is called yet; that
// waits for Start.
Session::Session(const EngineApi& api, const std::string& contentDir) : m_api(api), m_assets(contentDir) {
  m_media.SetContentFolder(contentDir);
  for (const char* cls : {java::kActivity, java::kSurfaceView, java::kRenderer, java::kMediaPlayer, java::kResLoader})
    m_jni.DefineClass(cls);
  m_activity.Register(m_jni);
  m_media.Register(m_jni);
  m_assets.Register(m_jni);
  m_media.SetTrackEndHandler([this](int sound) {
    // The sound id is captured by value because the report may run on the media thread after this
    // handler has returned.
    auto report = [this, sound] { Call("nativeSetStopOnMusic", java::kMediaPlayer, m_api.setStopOnMusic, jint(sound)); };
    if (m_mediaThread)
      m_mediaThread->Post(report);
    else
      report();
  });
}

// Destroy is called only for a session that finished Start and was not destroyed already. The
// threads are stopped in either case, since they may have been started without it.
Session::~Session() {
  if (m_started && !m_destroyed) Destroy();
  StopHostThreads();
}

// Calling this again keeps the threads that exist. Each thread is given the callback that detaches
// it from the Java environment.
void Session::StartHostThreads() {
  auto detach = [this] { m_jni.DetachCurrentThread(); };
  if (!m_ui) m_ui = std::make_unique<HostThread>(detach);
  if (!m_mediaThread) m_mediaThread = std::make_unique<HostThread>(detach);
}

void Session::SyncHostThreads() {
  if (m_ui) m_ui->Sync();
  if (m_mediaThread) m_mediaThread->Sync();
}

// What is still posted runs before the threads end.
void Session::StopHostThreads() {
  m_ui.reset();
  m_mediaThread.reset();
}

// With a UI thread this returns before the call has run; without one the call is finished on
// return. Callers must not rely on an immediate effect.
void Session::OnUi(std::function<void()> call) {
  if (m_ui)
    m_ui->Post(std::move(call));
  else
    call();
}

void Session::Start(const SessionConfig& config) {
  // Kept for SurfaceRecreated, which passes the same sizes and settings again.
  m_config = config;
  Call("nativeGetJNIEnv", java::kRenderer, m_api.rendererGetJNIEnv);
  Call("Kalvero5.nativeInit", java::kActivity, m_api.activityInit, jint(0), jint(config.usePVRT));
  Call("BVMediaPlayer.nativeInit", java::kMediaPlayer, m_api.mediaInit);
  // The player sizes its tables from the engine's answers, as the phone's does.
  const int sounds = Call("nativeGetTotalSounds", java::kMediaPlayer, m_api.totalSounds);
  const int players = Call("nativeGetTotalSoundsOfSameInstance", java::kMediaPlayer, m_api.totalSoundsOfSameInstance);
  // The tables are sized before the renderer starts, so sounds it asks for during its own init
  // find their places.
  m_media.Init(sounds, players);
  Call("BVResLoader.nativeInit", java::kResLoader, m_api.resLoaderInit);
  // The second argument is 0 for this first init and 1 when SurfaceRecreated repeats it.
  Call("Kalvero5Renderer.nativeInit", java::kRenderer, m_api.rendererInit, jint(config.keyboard), jint(0),
       jint(config.width), jint(config.height), jint(config.language));
  Call("nativeResize", java::kRenderer, m_api.rendererResize, jint(config.width), jint(config.height));
  m_started = true;
}

void Session::Render() {
  Call("nativeRender", java::kRenderer, m_api.rendererRender);
  ++m_renders;
  // Ends the mixer found are reported here, on this thread, between render calls.
  m_media.ReportEnded();
}

void Session::SurfaceRecreated() {
  Call("Kalvero5Renderer.nativeInit", java::kRenderer, m_api.rendererInit, jint(m_config.keyboard), jint(1),
       jint(m_config.width), jint(m_config.height), jint(m_config.language));
  Call("nativeResize", java::kRenderer, m_api.rendererResize, jint(m_config.width), jint(m_config.height));
}

void Session::Destroy() {
  if (m_destroyed) return;
  // Threads go first, so posted input reaches the engine before nativeDestroy and none can follow
  // it from those threads.
  StopHostThreads();
  Call("nativeDestroy", java::kRenderer, m_api.rendererDestroy);
  m_destroyed = true;
}

void Session::TouchPressed(int x, int y, int pointer) {
  // Coordinates are captured by value, because the posted call can outlive this one. The other
  // input methods below do the same.
  OnUi([=, this] { Call("nativeTouchPressed", java::kActivity, m_api.touchPressed, jint(x), jint(y), jint(pointer)); });
}
void Session::TouchMoved(int x, int y, int pointer) {
  OnUi([=, this] { Call("nativeTouchMoved", java::kActivity, m_api.touchMoved, jint(x), jint(y), jint(pointer)); });
}
void Session::TouchReleased(int x, int y, int pointer) {
  OnUi([=, this] { Call("nativeTouchReleased", java::kActivity, m_api.touchReleased, jint(x), jint(y), jint(pointer)); });
}
void Session::KeyDown(int code) {
  OnUi([=, this] { Call("nativeSetOnKeyDown", java::kActivity, m_api.keyDown, jint(code)); });
}
void Session::KeyUp(int code) {
  OnUi([=, this] { Call("nativeSetOnKeyUp", java::kActivity, m_api.keyUp, jint(code)); });
}
void Session::Accelerometer(float x, float y, float z) {
  OnUi([=, this] { Call("nativeAccelerometer", java::kActivity, m_api.accelerometer, jfloat(x), jfloat(y), jfloat(z)); });
}
void Session::Orientation(float x, float y, float z) {
  OnUi([=, this] { Call("nativeOrientation", java::kActivity, m_api.orientation, jfloat(x), jfloat(y), jfloat(z)); });
}
void Session::Pause() {
  OnUi([this] { Call("nativePause", java::kSurfaceView, m_api.pause); });
}
void Session::Resume() {
  OnUi([this] { Call("nativeResume", java::kSurfaceView, m_api.resume); });
}
void Session::Focus() {
  OnUi([this] { Call("nativeFocus", java::kSurfaceView, m_api.focus); });
}
void Session::Unfocus() {
  OnUi([this] { Call("nativeUnfocus", java::kSurfaceView, m_api.unfocus); });
}
int Session::CanInterrupt() {
  int answer = 0;
  // The answer lives on this stack frame and is captured by reference, so the UI thread has to
  // finish before this returns; that is why it uses Run and not Post.
  auto ask = [&] { answer = Call("nativeCanInterrupt", java::kActivity, m_api.canInterrupt); };
  if (m_ui)
    m_ui->Run(ask);
  else
    ask();
  return answer;
}

// Hands one script event to the matching method. For touches a, b and c are x, y and the pointer;
// keys use only a, and tilt and orientation use the floats.
void Session::Deliver(const ScriptEvent& e) {
  using T = ScriptEvent::Type;
  switch (e.type) {
    case T::TouchDown: TouchPressed(e.a, e.b, e.c); break;
    case T::TouchMove: TouchMoved(e.a, e.b, e.c); break;
    case T::TouchUp: TouchReleased(e.a, e.b, e.c); break;
    case T::KeyDown: KeyDown(e.a); break;
    case T::KeyUp: KeyUp(e.a); break;
    case T::Tilt: Accelerometer(e.x, e.y, e.z); break;
    case T::Orient: Orientation(e.x, e.y, e.z); break;
    case T::Pause: Pause(); break;
    case T::Resume: Resume(); break;
    case T::Focus: Focus(); break;
    case T::Unfocus: Unfocus(); break;
    // Goes to the player directly and not through the UI thread. If the track is not playing,
    // EndTrack logs it and the engine is told nothing.
    case T::MusicEnd: m_media.EndTrack(e.a); break;
    case T::ContextLost:
      // With no m_recreate set, the engine is still told of a new surface. When it is set and
      // fails, the engine is not reinitialised.
      if (m_recreate && !m_recreate()) {
        HostLog('E', "script line %d: no new GL context; the old one stays", e.line);
        break;
      }
      SurfaceRecreated();
      break;
  }
}

}  // namespace host
