// The exported JNI entry points: each hands over to the lifecycle and glue of app.cpp or
// stores one of the host's words.
#include <android/log.h>

#include "app_jni.h"

// Passes the host's calls on to the engine: lifecycle, input and music-end reports become plain
// function calls, while focus, sensor and texture settings go straight into shared atomics that a
// frame can read as it runs. Order matters at start: the environment must arrive first, because
// class registration and start-up both refuse to run without it. Teardown goes in reverse and
// drops the environment last.
#define LOG_TAG "kalvero5"
#define LOGE(...) __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, __VA_ARGS__)

// ---- entry points --------------------------------------------------------------------------

extern "C" {

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeGetJNIEnv)(JNIEnv* env, jclass) { mEnv = env; }

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeInit)(JNIEnv*, jclass cls, jint, jint usePVRT) {
  RegisterJavaClass(kJavaActivity, cls);
  mbUsePVRT = usePVRT;
}

JNIEXPORT void JNICALL KV_JNI_NAME(BVMediaPlayer, nativeInit)(JNIEnv*, jclass cls) {
  RegisterJavaClass(kJavaMediaPlayer, cls);
}

JNIEXPORT void JNICALL KV_JNI_NAME(BVResLoader, nativeInit)(JNIEnv*, jclass cls) {
  RegisterJavaClass(kJavaResLoader, cls);
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeInit)(JNIEnv*, jclass, jint, jint contextLost,
                                                                 jint width, jint height, jint language) {
  // Once start-up has run, a repeated call only records whether the GL context was lost; the size
  // and language it brings are ignored.
  if (gAppAlive) {
    mbOGLLostContext = contextLost;
    return;
  }
  if (!mEnv) {
    // Start-up reads every asset through the environment: wait for a proper order.
    LOGE("Kalvero5Renderer.nativeInit before nativeGetJNIEnv: start-up not run");
    return;
  }
  importGLInit();
  appInit(width, height, language);
  // Raised only after appInit returns, so a call that stopped at the environment check leaves it
  // at 0 and a later one can still start up.
  gAppAlive = 1;
  mAppPaused = 0;
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeRender)(JNIEnv*, jclass) { appRender(); }

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeResize)(JNIEnv*, jclass, jint, jint) {}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeDestroy)(JNIEnv*, jclass) {
  // The engine goes down while the environment and class references still stand, so its last calls
  // can reach Java. ForgetJavaClasses needs mEnv to release the references, hence mEnv is cleared
  // after it.
  appDeinit();
  importGLDeinit();
  ForgetJavaClasses();
  mEnv = nullptr;
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5GLSurfaceView, nativePause)(JNIEnv*, jclass) {
  mAppPaused = 1;
  appPause(1);
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5GLSurfaceView, nativeResume)(JNIEnv*, jclass) {
  mAppPaused = 0;
  appPause(0);
}

// Focus changes only flip the word; unlike nativePause and nativeResume they do not call appPause.
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5GLSurfaceView, nativeUnfocus)(JNIEnv*, jclass) { mAppPaused = 1; }

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5GLSurfaceView, nativeFocus)(JNIEnv*, jclass) { mAppPaused = 0; }

JNIEXPORT jint JNICALL KV_JNI_NAME(Kalvero5, nativeCanInterrupt)(JNIEnv*, jclass) {
  return mTimeCallbackFinished.load();
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeAccelerometer)(JNIEnv*, jclass, jfloat x, jfloat y,
                                                                  jfloat z) {
  mAccelerometerX = x;
  mAccelerometerY = y;
  mAccelerometerZ = z;
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeOrientation)(JNIEnv*, jclass, jfloat x, jfloat y, jfloat z) {
  mOrientationX = x;
  // A host y of 0.9 is stored as -0.9, which is below the -0.75 that UpdatePhoneOrientation tests
  // for portrait.
  mOrientationY = -y;
  mOrientationZ = z;
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeTouchPressed)(JNIEnv*, jclass, jint x, jint y, jint pointer) {
  notifyTouchPress(x, y, pointer);
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeTouchMoved)(JNIEnv*, jclass, jint x, jint y, jint pointer) {
  notifyTouchMoved(x, y, pointer);
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeTouchReleased)(JNIEnv*, jclass, jint x, jint y,
                                                                  jint pointer) {
  notifyTouchReleased(x, y, pointer);
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeSetOnKeyDown)(JNIEnv*, jclass, jint keyCode) {
  notifyKeyPressed(keyCode);
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeSetOnKeyUp)(JNIEnv*, jclass, jint keyCode) {
  notifyKeyReleased(keyCode);
}

JNIEXPORT jint JNICALL KV_JNI_NAME(BVMediaPlayer, nativeGetTotalSounds)(JNIEnv*, jclass) { return 187; }

JNIEXPORT jint JNICALL KV_JNI_NAME(BVMediaPlayer, nativeGetTotalSoundsOfSameInstance)(JNIEnv*, jclass) {
  return getMaxInstancesOfSameSound();
}

JNIEXPORT void JNICALL KV_JNI_NAME(BVMediaPlayer, nativeSetStopOnMusic)(JNIEnv*, jclass, jint soundId) {
  setStopOnMusic(soundId);
}

}  // extern "C"

