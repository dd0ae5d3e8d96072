// The engine as the host knows it: the exported JNI entry points, found by their Java
// names, and the platform's control calls (clock, data folder).
#pragma once
#include <jni.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace host {

// field, host class, native method, function type
#define KV_ENGINE_ENTRIES(X)                                                                   \
  X(rendererGetJNIEnv, Kalvero5Renderer, nativeGetJNIEnv, void (*)(JNIEnv*, jclass))          \
  X(rendererInit, Kalvero5Renderer, nativeInit, void (*)(JNIEnv*, jclass, jint, jint, jint, jint, jint)) \
  X(rendererRender, Kalvero5Renderer, nativeRender, void (*)(JNIEnv*, jclass))                \
  X(rendererResize, Kalvero5Renderer, nativeResize, void (*)(JNIEnv*, jclass, jint, jint))    \
  X(rendererDestroy, Kalvero5Renderer, nativeDestroy, void (*)(JNIEnv*, jclass))              \
  X(activityInit, Kalvero5, nativeInit, void (*)(JNIEnv*, jclass, jint, jint))                \
  X(canInterrupt, Kalvero5, nativeCanInterrupt, jint (*)(JNIEnv*, jclass))                    \
  X(accelerometer, Kalvero5, nativeAccelerometer, void (*)(JNIEnv*, jclass, jfloat, jfloat, jfloat)) \
  X(orientation, Kalvero5, nativeOrientation, void (*)(JNIEnv*, jclass, jfloat, jfloat, jfloat)) \
  X(touchPressed, Kalvero5, nativeTouchPressed, void (*)(JNIEnv*, jclass, jint, jint, jint))  \
  X(touchMoved, Kalvero5, nativeTouchMoved, void (*)(JNIEnv*, jclass, jint, jint, jint))      \
  X(touchReleased, Kalvero5, nativeTouchReleased, void (*)(JNIEnv*, jclass, jint, jint, jint)) \
  X(keyDown, Kalvero5, nativeSetOnKeyDown, void (*)(JNIEnv*, jclass, jint))                   \
  X(keyUp, Kalvero5, nativeSetOnKeyUp, void (*)(JNIEnv*, jclass, jint))                       \
  X(pause, Kalvero5GLSurfaceView, nativePause, void (*)(JNIEnv*, jclass))                     \
  X(resume, Kalvero5GLSurfaceView, nativeResume, void (*)(JNIEnv*, jclass))                   \
  X(unfocus, Kalvero5GLSurfaceView, nativeUnfocus, void (*)(JNIEnv*, jclass))                 \
  X(focus, Kalvero5GLSurfaceView, nativeFocus, void (*)(JNIEnv*, jclass))                     \
  X(mediaInit, BVMediaPlayer, nativeInit, void (*)(JNIEnv*, jclass))                          \
  X(totalSounds, BVMediaPlayer, nativeGetTotalSounds, jint (*)(JNIEnv*, jclass))              \
  X(totalSoundsOfSameInstance, BVMediaPlayer, nativeGetTotalSoundsOfSameInstance, jint (*)(JNIEnv*, jclass)) \
  X(setStopOnMusic, BVMediaPlayer, nativeSetStopOnMusic, void (*)(JNIEnv*, jclass, jint))     \
  X(resLoaderInit, BVResLoader, nativeInit, void (*)(JNIEnv*, jclass))

// field, exported name, function type
#define KV_PLATFORM_ENTRIES(X)                                                          \
  X(setVirtualClock, platform_SetVirtualClock, void (*)(int, int64_t))                  \
  X(advanceFrameClock, platform_AdvanceFrameClock, void (*)(void))                      \
  X(setDataDir, platform_SetDataDir, void (*)(const char*))                             \
  X(getDataDir, platform_GetDataDir, const char* (*)(void))                             \
  X(setLogSink, platform_SetLogSink, void (*)(void (*)(int, const char*, const char*, void*), void*)) \
  X(engineLiveBytes, platform_EngineLiveBytes, int64_t (*)(void))

// One pointer for each row of the two lists above. LoadEngine expands the same lists to fill them,
// so a new row adds both the field and its lookup, and makes the load fail when the library lacks
// that export. A default-constructed table holds only nulls. Copies are plain pointers and do not
// keep the library open.
struct EngineApi {
// A function pointer type cannot simply be written before a field name, so type_identity_t wraps
// it: the keyUp row becomes std::type_identity_t<void (*)(JNIEnv*, jclass, jint)> keyUp = nullptr.
// The commas in a type sit inside its parentheses, so the preprocessor sees one argument.
#define KV_ENGINE_FIELD(field, cls, method, type) std::type_identity_t<type> field = nullptr;
  // Symbols are found by name alone and cast to the row's type. A signature that differs from the
  // exported function still compiles and loads, and goes wrong only when called, so change both
  // together.
  KV_ENGINE_ENTRIES(KV_ENGINE_FIELD)
#undef KV_ENGINE_FIELD
#define KV_PLATFORM_FIELD(field, name, type) std::type_identity_t<type> field = nullptr;
  KV_PLATFORM_ENTRIES(KV_PLATFORM_FIELD)
#undef KV_PLATFORM_FIELD
};

// Opens the library and resolves every entry by its exported name. On failure *error names
// what was missing and the library is closed again.
bool LoadEngine(const std::string& path, EngineApi* api, void** handle, std::string* error);
// Takes the handle LoadEngine gave; null does nothing. Afterwards the pointers in any EngineApi
// copy must not be called. An EngineLog calls setLogSink in its destructor, so it has to be
// destroyed before this.
void UnloadEngine(void* handle);

}  // namespace host
