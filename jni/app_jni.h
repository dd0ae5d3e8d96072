// The bridge's JNI side: the renderer thread's environment, the cached class references and
// method ids, and the exported entry points. Only jni/ (and tests of the bridge) include it;
// the engine reaches the host through app.h.
#pragma once
#include <jni.h>

#include "app.h"

// ---- bridge state --------------------------------------------------------------------------

// The renderer thread's environment; every call into Java goes through it.
extern JNIEnv* mEnv;
extern jclass mClassBVKalvero5;
extern jclass mClassBVMediaPlayer;
extern jclass mClassBVResLoader;

// Activity methods.
extern jmethodID mMethodSendAppToBackground, mMethodExit, mMethodGetGames;
// Media player methods.
extern jmethodID isSoundLoadedID, isSoundLoadedBigID, unloadSoundID, unloadSoundBigID, loadSoundID,
    loadSoundBigID, playSoundID, playSoundBigID, pauseSoundID, pauseSoundBigID, resumeSoundID,
    resumeSoundBigID, stopSoundID, stopSoundBigID, setVolID, setVolBigID, resetSoundID, setPitchID,
    stopAllID, stopAllPoolID, stopAllBigID, destroySoundPoolID, initSoundPoolArrayID, loadMovie,
    isMediaPlaying;
// Resource loader methods.
extern jmethodID getResFullID, getResBytesID, getResLengthID;

// Takes the class's global reference and looks up its static methods (activity 0, media
// player 1, resource loader 2); ForgetJavaClasses releases all three and every method id.
enum JavaClassKind { kJavaActivity = 0, kJavaMediaPlayer = 1, kJavaResLoader = 2 };
void RegisterJavaClass(JavaClassKind kind, jclass cls);
void ForgetJavaClasses();

// ---- exported entry points -----------------------------------------------------------------

#define KV_JNI_NAME(cls, method) Java_net_kalvero5_##cls##_##method

extern "C" {
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeGetJNIEnv)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeInit)(JNIEnv* env, jclass cls, jint keyboard,
                                                                 jint contextLost, jint width, jint height,
                                                                 jint language);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeRender)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeResize)(JNIEnv* env, jclass cls, jint width,
                                                                   jint height);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeDestroy)(JNIEnv* env, jclass cls);

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeInit)(JNIEnv* env, jclass cls, jint ignored, jint usePVRT);
JNIEXPORT jint JNICALL KV_JNI_NAME(Kalvero5, nativeCanInterrupt)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeAccelerometer)(JNIEnv* env, jclass cls, jfloat x, jfloat y,
                                                                  jfloat z);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeOrientation)(JNIEnv* env, jclass cls, jfloat x, jfloat y,
                                                                jfloat z);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeTouchPressed)(JNIEnv* env, jclass cls, jint x, jint y,
                                                                 jint pointer);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeTouchMoved)(JNIEnv* env, jclass cls, jint x, jint y,
                                                               jint pointer);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeTouchReleased)(JNIEnv* env, jclass cls, jint x, jint y,
                                                                  jint pointer);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeSetOnKeyDown)(JNIEnv* env, jclass cls, jint keyCode);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeSetOnKeyUp)(JNIEnv* env, jclass cls, jint keyCode);

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5GLSurfaceView, nativePause)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5GLSurfaceView, nativeResume)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5GLSurfaceView, nativeUnfocus)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5GLSurfaceView, nativeFocus)(JNIEnv* env, jclass cls);

JNIEXPORT void JNICALL KV_JNI_NAME(BVMediaPlayer, nativeInit)(JNIEnv* env, jclass cls);
JNIEXPORT jint JNICALL KV_JNI_NAME(BVMediaPlayer, nativeGetTotalSounds)(JNIEnv* env, jclass cls);
JNIEXPORT jint JNICALL KV_JNI_NAME(BVMediaPlayer, nativeGetTotalSoundsOfSameInstance)(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL KV_JNI_NAME(BVMediaPlayer, nativeSetStopOnMusic)(JNIEnv* env, jclass cls, jint soundId);

JNIEXPORT void JNICALL KV_JNI_NAME(BVResLoader, nativeInit)(JNIEnv* env, jclass cls);
}

