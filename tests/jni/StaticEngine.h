// The engine compiled into the test executable, seen through the host's entry table, so that
// tests drive the bridge as the host does and still reach the engine's globals.
#pragma once
#include <platform/Platform.h>

#include "EngineApi.h"
#include "app.h"

namespace kvtest {

inline host::EngineApi StaticEngineApi() {
  host::EngineApi api;
#define KV_STATIC_ENTRY(field, cls, method, type) api.field = &KV_JNI_NAME(cls, method);
  KV_ENGINE_ENTRIES(KV_STATIC_ENTRY)
#undef KV_STATIC_ENTRY
#define KV_STATIC_PLATFORM(field, name, type) api.field = &name;
  KV_PLATFORM_ENTRIES(KV_STATIC_PLATFORM)
#undef KV_STATIC_PLATFORM
  return api;
}

// The bridge's process-wide words back to their load-time values, so each test starts the
// library afresh.
inline void ResetBridge() {
  gAppAlive = 0;
  mAppPaused = 0;
  mbOGLLostContext = 0;
  m_timerForResume = 0;
  mTimeCallbackFinished = 1;
  mbUsePVRT = 1;
  mAccelerometerX = mAccelerometerY = mAccelerometerZ = 0.0f;
  mOrientationX = mOrientationY = mOrientationZ = 0.0f;
  mEnv = nullptr;
}

}  // namespace kvtest
