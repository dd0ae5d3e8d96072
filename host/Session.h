// One run of the engine as the phone's Java side drives it: the host services behind the
// five classes, the start-up order, one render call per frame, the input and lifecycle
// entries, and destroy. Every call into the engine runs in its own local frame, and a Java
// exception still pending when it returns stops the host, as an uncaught one would.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Activity.h"
#include "EngineApi.h"
#include "HostThread.h"
#include "InputScript.h"
#include "JniEnvironment.h"
#include "MediaPlayer.h"
#include "ResLoader.h"

namespace host {

struct SessionConfig {
  int width = 854;
  int height = 480;
  int language = 0;
  int keyboard = 0;
  int usePVRT = 0;
};

class Session {
 public:
  Session(const EngineApi& api, const std::string& contentDir);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  JniEnvironment& Jni() { return m_jni; }
  ResLoader& Assets() { return m_assets; }
  MediaPlayer& Media() { return m_media; }
  Activity& App() { return m_activity; }
  const SessionConfig& Config() const { return m_config; }

  // Environment, the activity's, media player's and resource loader's initialisers, then the
  // renderer's initialise. The GL context must be current.
  void Start(const SessionConfig& config);
  void Render();
  // The surface was re-created with a new context: the renderer's initialise runs again
  // with the context-lost flag.
  void SurfaceRecreated();
  // Stops the host's threads first.
  void Destroy();

  // From here on the input, sensor and lifecycle entries and the can-interrupt query are
  // called from a UI thread of the host's own and music ends from a media player thread, as
  // on the phone; render calls stay on the caller's thread.
  void StartHostThreads();
  bool HasHostThreads() const { return m_ui != nullptr; }
  // Waits until both threads have made every call posted so far.
  void SyncHostThreads();

  void Deliver(const ScriptEvent& event);
  // Makes a new GL context current for a context-lost event; false when none could be had.
  void SetContextRecreator(std::function<bool()> recreate) { m_recreate = std::move(recreate); }

  void TouchPressed(int x, int y, int pointer);
  void TouchMoved(int x, int y, int pointer);
  void TouchReleased(int x, int y, int pointer);
  void KeyDown(int code);
  void KeyUp(int code);
  void Accelerometer(float x, float y, float z);
  void Orientation(float x, float y, float z);
  void Pause();
  void Resume();
  void Focus();
  void Unfocus();
  int CanInterrupt();

  bool Started() const { return m_started; }
  bool Destroyed() const { return m_destroyed; }
  int RenderCalls() const { return m_renders; }

 private:
  template <typename Fn, typename... Args>
  auto Call(const char* entry, const char* cls, Fn fn, Args... args);
  // Runs the call on the UI thread when there is one, else at once.
  void OnUi(std::function<void()> call);
  void StopHostThreads();

  EngineApi m_api;
  JniEnvironment m_jni;
  ResLoader m_assets;
  MediaPlayer m_media;
  Activity m_activity;
  SessionConfig m_config;
  std::function<bool()> m_recreate;
  bool m_started = false;
  bool m_destroyed = false;
  int m_renders = 0;
  std::unique_ptr<HostThread> m_ui;
  std::unique_ptr<HostThread> m_mediaThread;
};

}  // namespace host
