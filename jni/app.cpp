#include "app.h"

#include <GLES/gl.h>
#include <android/log.h>
#include <platform/Platform.h>

#include <cmath>
#include <cstdlib>

#include "Assert.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Sound/SoundManager.h"

#define LOG_TAG "kalvero5"
#define LOGI(...) __android_log_print(ANDROID_LOG_INFO, LOG_TAG, __VA_ARGS__)
#define LOGW(...) __android_log_print(ANDROID_LOG_WARN, LOG_TAG, __VA_ARGS__)
#define LOGE(...) __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, __VA_ARGS__)

JNIEnv* mEnv = nullptr;
jclass mClassBVKalvero5 = nullptr;
jclass mClassBVMediaPlayer = nullptr;
jclass mClassBVResLoader = nullptr;

jmethodID mMethodSendAppToBackground = nullptr, mMethodExit = nullptr, mMethodGetGames = nullptr;
jmethodID isSoundLoadedID = nullptr, isSoundLoadedBigID = nullptr, unloadSoundID = nullptr,
          unloadSoundBigID = nullptr, loadSoundID = nullptr, loadSoundBigID = nullptr, playSoundID = nullptr,
          playSoundBigID = nullptr, pauseSoundID = nullptr, pauseSoundBigID = nullptr, resumeSoundID = nullptr,
          resumeSoundBigID = nullptr, stopSoundID = nullptr, stopSoundBigID = nullptr, setVolID = nullptr,
          setVolBigID = nullptr, resetSoundID = nullptr, setPitchID = nullptr, stopAllID = nullptr,
          stopAllPoolID = nullptr, stopAllBigID = nullptr, destroySoundPoolID = nullptr,
          initSoundPoolArrayID = nullptr, loadMovie = nullptr, isMediaPlaying = nullptr;
jmethodID getResFullID = nullptr, getResBytesID = nullptr, getResLengthID = nullptr;

std::atomic<int> mbUsePVRT{1};
std::atomic<int> gAppAlive{0};
std::atomic<int> mAppPaused{0};
std::atomic<int> mbOGLLostContext{0};
std::atomic<int> m_timerForResume{0};
std::atomic<int> mTimeCallbackFinished{1};
std::atomic<float> mAccelerometerX{0.0f}, mAccelerometerY{0.0f}, mAccelerometerZ{0.0f};
std::atomic<float> mOrientationX{0.0f}, mOrientationY{0.0f}, mOrientationZ{0.0f};
int mTouchID[2] = {0, 0};

Game* g_pMainGameClass = nullptr;

namespace {

struct MethodEntry {
  const char* name;
  const char* signature;
  jmethodID* id;
};

const MethodEntry kActivityMethods[] = {
    {"sendAppToBackground", "()V", &mMethodSendAppToBackground},
    {"Exit", "()V", &mMethodExit},
    {"launchGetGames", "()V", &mMethodGetGames},
};

const MethodEntry kMediaPlayerMethods[] = {
    {"isSoundLoaded", "(II)I", &isSoundLoadedID},
    {"isSoundLoadedBig", "(I)I", &isSoundLoadedBigID},
    {"unloadSound", "(II)V", &unloadSoundID},
    {"unloadSoundBig", "(I)V", &unloadSoundBigID},
    {"loadSound", "(II)V", &loadSoundID},
    {"loadSoundBig", "(I)V", &loadSoundBigID},
    {"playSound", "(IIF)V", &playSoundID},
    {"playSoundBig", "(IF)V", &playSoundBigID},
    {"pauseSound", "(II)V", &pauseSoundID},
    {"pauseSoundBig", "(I)V", &pauseSoundBigID},
    {"resumeSound", "(II)V", &resumeSoundID},
    {"resumeSoundBig", "(I)V", &resumeSoundBigID},
    {"stopSound", "(II)V", &stopSoundID},
    {"stopSoundBig", "(I)V", &stopSoundBigID},
    {"setVolume", "(IIF)V", &setVolID},
    {"setVolumeBig", "(IF)V", &setVolBigID},
    {"resetSound", "(I)V", &resetSoundID},
    {"setPitch", "(IIF)V", &setPitchID},
    {"stopAllSounds", "()V", &stopAllID},
    {"stopAllPool", "(I)V", &stopAllPoolID},
    {"stopAllBig", "(I)V", &stopAllBigID},
    {"destroySoundPool", "()V", &destroySoundPoolID},
    {"initSoundPoolArray", "()V", &initSoundPoolArrayID},
    {"loadMovie", "(Ljava/lang/String;)V", &loadMovie},
    {"isMediaPlaying", "(I)Z", &isMediaPlaying},
};

const MethodEntry kResLoaderMethods[] = {
    {"getResourceFull", "(Ljava/lang/String;)[B", &getResFullID},
    {"getResourceBytes", "(Ljava/lang/String;II)[B", &getResBytesID},
    {"getResourceLength", "(Ljava/lang/String;)I", &getResLengthID},
};

template <size_t N>
void ForgetMethods(const MethodEntry (&methods)[N]) {
  for (const MethodEntry& m : methods) *m.id = nullptr;
}

// Takes a global reference to the class and looks its static methods up. A method the
// class lacks leaves its Java exception pending, so the host sees the error where it called.
template <size_t N>
void RegisterClass(jclass cls, jclass* slot, const MethodEntry (&methods)[N], const char* className) {
  if (!mEnv) {
    LOGE("%s.nativeInit before the renderer handed over its environment: ignored", className);
    return;
  }
  if (!cls) {
    LOGE("%s.nativeInit without a class: ignored", className);
    return;
  }
  if (*slot) mEnv->DeleteGlobalRef(*slot);
  ForgetMethods(methods);
  *slot = static_cast<jclass>(mEnv->NewGlobalRef(cls));
  if (!*slot) {
    LOGE("%s.nativeInit: no global reference to the class", className);
    return;
  }
  for (const MethodEntry& m : methods) {
    *m.id = mEnv->GetStaticMethodID(*slot, m.name, m.signature);
    if (!*m.id || mEnv->ExceptionCheck()) {
      *m.id = nullptr;
      LOGE("%s has no static method %s %s", className, m.name, m.signature);
      return;
    }
  }
}

// A wrapper called before its class was registered, or after destroy, reaches no Java.
bool CanCall(jclass cls, jmethodID id, const char* wrapper) {
  if (mEnv && cls && id) return true;
  LOGW("%s: the host class is not registered; call dropped", wrapper);
  return false;
}

// A Java exception must not stay pending into the next JNI call.
bool JavaThrew(const char* wrapper) {
  if (!mEnv->ExceptionCheck()) return false;
  LOGE("%s: the Java method threw", wrapper);
  mEnv->ExceptionDescribe();
  mEnv->ExceptionClear();
  return true;
}

template <typename... Args>
void CallVoid(jclass cls, jmethodID id, const char* wrapper, Args... args) {
  if (!CanCall(cls, id, wrapper)) return;
  mEnv->CallStaticVoidMethod(cls, id, args...);
  JavaThrew(wrapper);
}

template <typename... Args>
int CallInt(jclass cls, jmethodID id, int fallback, const char* wrapper, Args... args) {
  if (!CanCall(cls, id, wrapper)) return fallback;
  jint r = mEnv->CallStaticIntMethod(cls, id, args...);
  return JavaThrew(wrapper) ? fallback : r;
}

// The Java side takes the path as a string; its local reference goes on every path.
jstring NewPath(const char* path, const char* wrapper) {
  jstring s = mEnv->NewStringUTF(path ? path : "");
  if (!s) {
    JavaThrew(wrapper);
    LOGE("%s: no Java string for \"%s\"", wrapper, path ? path : "");
  }
  return s;
}

// Copies a byte array the resource loader returned into a C-heap buffer, at most limit
// bytes (limit < 0: the whole array), and drops the array's local reference.
char* TakeBytes(jbyteArray array, int limit, int* length, const char* wrapper) {
  if (!array) return nullptr;
  jsize delivered = mEnv->GetArrayLength(array);
  if (delivered < 0) delivered = 0;
  if (limit >= 0 && delivered > limit) delivered = limit;
  char* buffer = static_cast<char*>(malloc(delivered > 0 ? static_cast<size_t>(delivered) : 1));
  if (buffer && delivered > 0) {
    mEnv->GetByteArrayRegion(array, 0, delivered, reinterpret_cast<jbyte*>(buffer));
    if (JavaThrew(wrapper)) {
      free(buffer);
      buffer = nullptr;
    }
  }
  if (!buffer) LOGE("%s: no buffer for %d bytes", wrapper, static_cast<int>(delivered));
  mEnv->DeleteLocalRef(array);
  if (buffer && length) *length = delivered;
  return buffer;
}

// Entries that reach the Game do nothing without one (before start-up, after a failed
// start-up, after destroy).
bool HaveGame(const char* entry) {
  if (g_pMainGameClass) return true;
  LOGW("%s: no game; ignored", entry);
  return false;
}

bool TouchPointerValid(int pointer) { return pointer >= 0 && pointer <= 1; }

float AtomicValue(const std::atomic<float>& v) { return v.load(std::memory_order_relaxed); }

}  // namespace

// ---- entry points --------------------------------------------------------------------------

extern "C" {

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeGetJNIEnv)(JNIEnv* env, jclass) { mEnv = env; }

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5, nativeInit)(JNIEnv*, jclass cls, jint, jint usePVRT) {
  RegisterClass(cls, &mClassBVKalvero5, kActivityMethods, "Kalvero5");
  mbUsePVRT = usePVRT;
}

JNIEXPORT void JNICALL KV_JNI_NAME(BVMediaPlayer, nativeInit)(JNIEnv*, jclass cls) {
  RegisterClass(cls, &mClassBVMediaPlayer, kMediaPlayerMethods, "BVMediaPlayer");
}

JNIEXPORT void JNICALL KV_JNI_NAME(BVResLoader, nativeInit)(JNIEnv*, jclass cls) {
  RegisterClass(cls, &mClassBVResLoader, kResLoaderMethods, "BVResLoader");
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeInit)(JNIEnv*, jclass, jint, jint contextLost,
                                                                 jint width, jint height, jint language) {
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
  gAppAlive = 1;
  mAppPaused = 0;
}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeRender)(JNIEnv*, jclass) { appRender(); }

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeResize)(JNIEnv*, jclass, jint, jint) {}

JNIEXPORT void JNICALL KV_JNI_NAME(Kalvero5Renderer, nativeDestroy)(JNIEnv*, jclass) {
  appDeinit();
  importGLDeinit();
  if (mEnv) {
    if (mClassBVKalvero5) mEnv->DeleteGlobalRef(mClassBVKalvero5);
    if (mClassBVMediaPlayer) mEnv->DeleteGlobalRef(mClassBVMediaPlayer);
    if (mClassBVResLoader) mEnv->DeleteGlobalRef(mClassBVResLoader);
  } else if (mClassBVKalvero5 || mClassBVMediaPlayer || mClassBVResLoader) {
    LOGE("nativeDestroy without an environment: class references not released");
  }
  mClassBVKalvero5 = mClassBVMediaPlayer = mClassBVResLoader = nullptr;
  ForgetMethods(kActivityMethods);
  ForgetMethods(kMediaPlayerMethods);
  ForgetMethods(kResLoaderMethods);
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

// ---- lifecycle -----------------------------------------------------------------------------

int GameInit(int width, int height, int language) {
  static char deviceName[] = "Droid";
  // Through the library's own operator new (zero-filled; null when the hook has no memory).
  g_pMainGameClass = new Game(deviceName, width, height, 0, language);
  if (!g_pMainGameClass) {
    LOGE("start-up: no Game");
    return 0;
  }
  int r = g_pMainGameClass->InitAppData(nullptr);
  if (r < 0) {
    LOGE("start-up: InitAppData failed (%d)", r);
    return 0;
  }
  InitGL();
  if (!g_pLib3D) {
    LOGE("start-up: no drawing device");
    return 0;
  }
  r = g_pLib3D->Init3D();
  if (r < 0) {
    LOGE("start-up: Init3D failed (%d)", r);
    return 0;
  }
  r = g_pLib3D->Init3DShaders();
  if (r < 0) {
    LOGE("start-up: Init3DShaders failed (%d)", r);
    return 0;
  }
  g_pMainGameClass->m_stringManager = new StringManager();
  if (!g_pMainGameClass->m_stringManager) {
    LOGE("start-up: no string manager");
    return 0;
  }
  g_pMainGameClass->StartGame();
  return 1;
}

void appInit(int width, int height, int language) {
  if (!GameInit(width, height, language)) appDeinit();
  mAccelerometerX = 0.0f;
  mAccelerometerY = 0.0f;
  mAccelerometerZ = 0.0f;
}

void appRender() {
  if (mAppPaused) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (!gAppAlive || mAppPaused) return;
  int resumeIn = m_timerForResume.load();
  if (resumeIn > 0) {
    m_timerForResume = resumeIn - 1;
    if (resumeIn == 1) {
      InitGL();
      // InitGL set state behind the drawing device's back: its cache must not be trusted.
      if (g_pLib3D) g_pLib3D->InvaliadateRenderState();
      GameResume();
    }
    return;
  }
  if (!g_pMainGameClass) return;
  mTimeCallbackFinished = 0;
  g_pMainGameClass->TimerCallback();
  mTimeCallbackFinished = 1;
}

void appPause(int pausing) {
  if (!HaveGame(__func__)) return;
  if (pausing)
    GamePause();
  else
    m_timerForResume = 1;
}

void appDeinit() {
  delete g_pMainGameClass;
  g_pMainGameClass = nullptr;
}

void appRecoverOGLContext() { mbOGLLostContext = 0; }

void InitGL() {
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  glHint(GL_GENERATE_MIPMAP_HINT, GL_FASTEST);
  glDisable(GL_LIGHTING);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glFrontFace(GL_CW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

int importGLInit() { return 1; }
void importGLDeinit() {}

// ---- touches, keys, music end --------------------------------------------------------------

// A pointer outside the two slots has no identity token: the event is dropped.
void notifyTouchPress(int x, int y, int pointer) {
  if (!HaveGame(__func__)) return;
  GAME_ASSERT(TouchPointerValid(pointer));
  if (!TouchPointerValid(pointer)) return;
  CTouchScreen::AddMouseEventToQueue(0, x, y, &mTouchID[pointer]);
}

void notifyTouchMoved(int x, int y, int pointer) {
  if (!HaveGame(__func__)) return;
  GAME_ASSERT(TouchPointerValid(pointer));
  if (!TouchPointerValid(pointer)) return;
  CTouchScreen::AddMouseEventToQueue(2, x, y, &mTouchID[pointer]);
}

void notifyTouchReleased(int x, int y, int pointer) {
  if (!HaveGame(__func__)) return;
  GAME_ASSERT(TouchPointerValid(pointer));
  if (!TouchPointerValid(pointer)) return;
  CTouchScreen::AddMouseEventToQueue(1, x, y, &mTouchID[pointer]);
}

void notifyKeyPressed(int keyCode) {
  if (HaveGame(__func__)) g_pMainGameClass->InputKeyBoard(keyCode, false);
}

void notifyKeyReleased(int keyCode) {
  if (HaveGame(__func__)) g_pMainGameClass->InputKeyBoard(keyCode, true);
}

void setStopOnMusic(int soundId) {
  if (!HaveGame(__func__)) return;
  if (!g_pMainGameClass->m_soundManager) return;
  g_pMainGameClass->m_crtMusic = -1;
  g_pMainGameClass->m_soundManager->SetNativeSoundOnStop(soundId);
}

// ---- sensors -------------------------------------------------------------------------------

void GetAccelerometerParams(float* x, float* y, float* z) {
  if (x) *x = AtomicValue(mAccelerometerX);
  if (y) *y = AtomicValue(mAccelerometerY);
  if (z) *z = AtomicValue(mAccelerometerZ);
}

void UpdatePhoneOrientation(int current, int* out) {
  if (!out) return;
  const float x = AtomicValue(mOrientationX);
  const float y = AtomicValue(mOrientationY);
  switch (current) {
    case 1: *out = x < -0.5f ? 3 : (y < -0.75f ? 0 : 1); break;
    case 3: *out = x > 0.5f ? 1 : (y < -0.75f ? 0 : 3); break;
    case 0: *out = x < -0.75f ? 3 : (x > 0.75f ? 1 : 0); break;
    case 2: *out = 0; break;
    default: break;
  }
}

float GetPhoneOrientationAngle(int code) {
  const float x = AtomicValue(mOrientationX);
  const float y = AtomicValue(mOrientationY);
  switch (code) {
    case 1: return atan2f(y, x);
    case 3: return atan2f(-y, -x);
    case -1: return atan2f(x, -y);
    default: return 0.0f;
  }
}

float GetPhoneRotLeftRight() {
  const float x = AtomicValue(mAccelerometerX), y = AtomicValue(mAccelerometerY), z = AtomicValue(mAccelerometerZ);
  return atan2f(y, sqrtf(x * x + z * z));
}

float GetPhoneRotFwdBack() {
  const float x = AtomicValue(mAccelerometerX), y = AtomicValue(mAccelerometerY), z = AtomicValue(mAccelerometerZ);
  return atan2f(x, sqrtf(y * y + z * z));
}

float GetPhoneRotSpeedLeftRight() {
  static float s_last = 0.0f;
  float now = GetPhoneRotLeftRight();
  float speed = now - s_last;
  s_last = now;
  return speed;
}

float GetPhoneRotSpeedFwdBack() {
  static float s_last = 0.0f;
  float now = GetPhoneRotFwdBack();
  float speed = now - s_last;
  s_last = now;
  return speed;
}

// ---- time ----------------------------------------------------------------------------------

int OS_Android_GetTime() {
  struct timeval tv;
  platform_gettimeofday(&tv);
  uint32_t ms = static_cast<uint32_t>(tv.tv_sec) * 1000u + static_cast<uint32_t>(tv.tv_usec / 1000);
  return static_cast<int>(ms);
}

int GetCurrentTimeMiliseconds() { return OS_Android_GetTime(); }

int GetCurrentTimeMicroseconds() { return static_cast<int>(static_cast<uint32_t>(OS_Android_GetTime()) * 1000u); }

// ---- platform stubs ------------------------------------------------------------------------

int GetPlatform() { return 11; }
int IsGameKitAvailable() { return 0; }
int getMaxInstancesOfSameSound() { return 3; }

void GetDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  year = 2009;
  month = 11;
  day = 10;
  hour = 9;
  minute = 8;
  second = 7;
}

void autoStartGame(int, const char*) {}
void enterLeaderBoard() {}
void changeOption(int) {}
void startGame(int) {}
void startCheckpoint(int, int) {}
void fail(int) {}

// ---- static Java methods -------------------------------------------------------------------

void nativeSendAppBackground() { CallVoid(mClassBVKalvero5, mMethodSendAppToBackground, __func__); }
void nativeExit() { CallVoid(mClassBVKalvero5, mMethodExit, __func__); }
void nativeLaunchGetGames() { CallVoid(mClassBVKalvero5, mMethodGetGames, __func__); }

int nativeIsSoundLoaded(int sound, int instance) {
  return CallInt(mClassBVMediaPlayer, isSoundLoadedID, -1, __func__, jint(sound), jint(instance));
}
int nativeIsSoundLoadedBig(int sound) {
  return CallInt(mClassBVMediaPlayer, isSoundLoadedBigID, -1, __func__, jint(sound));
}
void nativeLoadSound(int sound, int instance) {
  CallVoid(mClassBVMediaPlayer, loadSoundID, __func__, jint(sound), jint(instance));
}
void nativeLoadSoundBig(int sound) { CallVoid(mClassBVMediaPlayer, loadSoundBigID, __func__, jint(sound)); }
void nativeUnloadSound(int sound, int instance) {
  CallVoid(mClassBVMediaPlayer, unloadSoundID, __func__, jint(sound), jint(instance));
}
void nativeUnloadSoundBig(int sound) { CallVoid(mClassBVMediaPlayer, unloadSoundBigID, __func__, jint(sound)); }
void nativePlaySound(int sound, int instance, float volume) {
  CallVoid(mClassBVMediaPlayer, playSoundID, __func__, jint(sound), jint(instance), jfloat(volume));
}
void nativePlaySoundBig(int sound, float volume) {
  CallVoid(mClassBVMediaPlayer, playSoundBigID, __func__, jint(sound), jfloat(volume));
}
void nativePauseSound(int sound, int instance) {
  CallVoid(mClassBVMediaPlayer, pauseSoundID, __func__, jint(sound), jint(instance));
}
void nativePauseSoundBig(int sound) { CallVoid(mClassBVMediaPlayer, pauseSoundBigID, __func__, jint(sound)); }
void nativeResumeSound(int sound, int instance) {
  CallVoid(mClassBVMediaPlayer, resumeSoundID, __func__, jint(sound), jint(instance));
}
void nativeResumeSoundBig(int sound) { CallVoid(mClassBVMediaPlayer, resumeSoundBigID, __func__, jint(sound)); }
void nativeStopSound(int sound, int instance) {
  CallVoid(mClassBVMediaPlayer, stopSoundID, __func__, jint(sound), jint(instance));
}
void nativeStopSoundBig(int sound) { CallVoid(mClassBVMediaPlayer, stopSoundBigID, __func__, jint(sound)); }
void nativeSetVolume(int sound, int instance, float volume) {
  CallVoid(mClassBVMediaPlayer, setVolID, __func__, jint(sound), jint(instance), jfloat(volume));
}
void nativeSetVolumeBig(int sound, float volume) {
  CallVoid(mClassBVMediaPlayer, setVolBigID, __func__, jint(sound), jfloat(volume));
}
void nativeResetSound(int sound) { CallVoid(mClassBVMediaPlayer, resetSoundID, __func__, jint(sound)); }
void nativeSetPitch(int sound, int instance, float pitch) {
  CallVoid(mClassBVMediaPlayer, setPitchID, __func__, jint(sound), jint(instance), jfloat(pitch));
}
void nativeStopAllSounds() { CallVoid(mClassBVMediaPlayer, stopAllID, __func__); }
void nativeStopAllSoundPool(int keepSound) {
  CallVoid(mClassBVMediaPlayer, stopAllPoolID, __func__, jint(keepSound));
}
void nativeStopAllBigSound(int keepSound) { CallVoid(mClassBVMediaPlayer, stopAllBigID, __func__, jint(keepSound)); }
void nativeDestroySoundPool() { CallVoid(mClassBVMediaPlayer, destroySoundPoolID, __func__); }
void nativeInitSoundPoolArray() { CallVoid(mClassBVMediaPlayer, initSoundPoolArrayID, __func__); }

void nativeLoadMovie(const char* path) {
  if (!CanCall(mClassBVMediaPlayer, loadMovie, __func__)) return;
  jstring s = NewPath(path, __func__);
  if (!s) return;
  mEnv->CallStaticVoidMethod(mClassBVMediaPlayer, loadMovie, s);
  JavaThrew(__func__);
  mEnv->DeleteLocalRef(s);
}

bool nativeIsMediaPlaying(int id) {
  if (!CanCall(mClassBVMediaPlayer, isMediaPlaying, __func__)) return false;
  jboolean r = mEnv->CallStaticBooleanMethod(mClassBVMediaPlayer, isMediaPlaying, jint(id));
  return !JavaThrew(__func__) && r != JNI_FALSE;
}

int GetNativeResourceLength(const char* path) {
  if (!CanCall(mClassBVResLoader, getResLengthID, __func__)) return -1;
  jstring s = NewPath(path, __func__);
  if (!s) return -1;
  jint length = mEnv->CallStaticIntMethod(mClassBVResLoader, getResLengthID, s);
  if (JavaThrew(__func__)) length = -1;
  mEnv->DeleteLocalRef(s);
  return length;
}

char* GetNativeResourceFull(const char* path, int* length) {
  if (length) *length = 0;
  if (!CanCall(mClassBVResLoader, getResFullID, __func__)) return nullptr;
  jstring s = NewPath(path, __func__);
  if (!s) return nullptr;
  auto array = static_cast<jbyteArray>(mEnv->CallStaticObjectMethod(mClassBVResLoader, getResFullID, s));
  if (JavaThrew(__func__)) array = nullptr;
  mEnv->DeleteLocalRef(s);
  return TakeBytes(array, -1, length, __func__);
}

char* GetNativeResourceBytes(const char* path, int offset, int size, int* length) {
  if (length) *length = 0;
  if (size < 0) return nullptr;
  if (!CanCall(mClassBVResLoader, getResBytesID, __func__)) return nullptr;
  jstring s = NewPath(path, __func__);
  if (!s) return nullptr;
  auto array = static_cast<jbyteArray>(
      mEnv->CallStaticObjectMethod(mClassBVResLoader, getResBytesID, s, jint(offset), jint(size)));
  if (JavaThrew(__func__)) array = nullptr;
  mEnv->DeleteLocalRef(s);
  return TakeBytes(array, size, length, __func__);
}

char* GetNativeSoundRaw(int soundId, int* length) {
  if (length) *length = 0;
  LOGW("GetNativeSoundRaw(%d): the resource loader serves no raw sounds", soundId);
  return nullptr;
}

int GetNativeResourceSoundRawLength(int soundId) {
  LOGW("GetNativeResourceSoundRawLength(%d): the resource loader serves no raw sounds", soundId);
  return 0;
}
