// The engine compiled into the test executable, seen through the host's entry table, so that
// tests drive the bridge as the host does and still reach the engine's globals.
#pragma once
#include <platform/Platform.h>

#include <memory>
#include <string>

#include "EngineApi.h"
#include "Lib3D/Lib3D.h"
#include "Session.h"
#include "app_jni.h"
#include "support/EngineGlobals.h"
#include "content/ByteWriter.h"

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
  EngineGlobals::ResetBridgeWords();
  mEnv = nullptr;
}

// An empty shader table in the content folder: start-up needs the file, not any shader in it.
inline bool WriteEmptyShaderTable(const std::string& contentDir) {
  content::ByteWriter shaders;
  shaders.i32(0);
  return content::WriteFile(contentDir + "/shaderSettings.bar", shaders.data());
}

// Ends the session and the library it started, and resets the bridge for the next test.
inline void EndSession(std::unique_ptr<host::Session>& session) {
  session.reset();
  appDeinit();
  delete g_pLib3D;
  g_pLib3D = nullptr;
  ResetBridge();
}

}  // namespace kvtest
