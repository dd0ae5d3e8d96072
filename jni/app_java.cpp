// The bridge's JNI state and the static Java methods it calls back: class registration,
// method ids and the wrappers' bodies. Every call goes through the renderer's environment.
#include <android/log.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app_jni.h"

// Holds the link from engine code to the host's static Java methods. Registration fills a class
// slot and its table of method ids; each wrapper then checks environment, class and id, makes the
// call and clears whatever the Java side threw. A call that can't be made is dropped with a log
// line and a neutral result, so the engine can run without a host class. Asset wrappers also turn
// paths into Java strings and copy byte arrays into C-heap buffers that the caller owns. After
// ForgetJavaClasses the wrappers drop their calls again.
#define LOG_TAG "kalvero5"
#define LOGW(...) __android_log_print(ANDROID_LOG_WARN, LOG_TAG, __VA_ARGS__)
#define LOGE(...) __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, __VA_ARGS__)

// A JNIEnv is valid only on the thread it belongs to, so the wrappers below must run on the thread
// that handed it over. Null before nativeGetJNIEnv and again after nativeDestroy.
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


namespace {

// Ties a Java method's name and signature to the global that receives its id. Lookup and clearing
// both loop over the same tables, so a new callback needs an entry here as well as its wrapper.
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

// The signature must match the wrapper's arguments in number, order and type, since the variadic
// JNI calls check none of it: "(IIF)V" takes jint, jint, jfloat and returns nothing. The order of
// entries matters too, because registration stops at the first one that fails.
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

// "[B" is a byte array; it arrives as a local reference that TakeBytes releases.
const MethodEntry kResLoaderMethods[] = {
    {"getResourceFull", "(Ljava/lang/String;)[B", &getResFullID},
    {"getResourceBytes", "(Ljava/lang/String;II)[B", &getResBytesID},
    {"getResourceLength", "(Ljava/lang/String;)I", &getResLengthID},
};

template <size_t N>
void ForgetMethods(const MethodEntry (&methods)[N]) {
  // A null id is what makes CanCall refuse the wrapper.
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
  // Registering again replaces the earlier class. The ids are cleared with it, so that a failure
  // further down can't leave ids of the old class beside the new reference. The global reference
  // is needed because cls is valid only during this native call; it also keeps the class loaded,
  // on which the ids depend.
  if (*slot) mEnv->DeleteGlobalRef(*slot);
  ForgetMethods(methods);
  *slot = static_cast<jclass>(mEnv->NewGlobalRef(cls));
  if (!*slot) {
    LOGE("%s.nativeInit: no global reference to the class", className);
    return;
  }
  // Stops at the first missing method, because further lookups are not allowed while its exception
  // is pending. Entries before it keep working and those after it stay null: without setPitch,
  // loadSound still works but stopAllSounds and the rest of the table are dropped.
  for (const MethodEntry& m : methods) {
    *m.id = mEnv->GetStaticMethodID(*slot, m.name, m.signature);
    if (!*m.id || mEnv->ExceptionCheck()) {
      *m.id = nullptr;
      LOGE("%s has no static method %s %s", className, m.name, m.signature);
      return;
    }
  }
}

// Whether the wrapper has not yet said that its calls are dropped: a host without one of
// the classes (a sound-less run) would otherwise repeat the line on every frame.
bool FirstDrop(const char* wrapper) {
  // The table keeps the pointers, not copies, so names must outlive the call; the wrappers pass
  // __func__, which has static storage. Names are compared by content.
  static std::mutex lock;
  static const char* said[64];
  static int count = 0;
  std::lock_guard<std::mutex> hold(lock);
  for (int i = 0; i < count; ++i)
    if (std::strcmp(said[i], wrapper) == 0) return false;
  // With 64 names stored, a further one is no longer remembered and is reported on each drop.
  if (count < 64) said[count++] = wrapper;
  return true;
}

// A wrapper called before its class was registered, or after destroy, reaches no Java.
// everyDrop: each dropped call is said (the activity's rare requests), else the first.
bool CanCall(jclass cls, jmethodID id, const char* wrapper, bool everyDrop = false) {
  // Must come before any use of mEnv in a wrapper. The id is tested apart from the class, since a
  // registered class may lack the method.
  if (mEnv && cls && id) return true;
  // With everyDrop set, FirstDrop is not consulted and the name is not recorded.
  if (everyDrop || FirstDrop(wrapper)) LOGW("%s: the host class is not registered; call dropped", wrapper);
  return false;
}

// A Java exception must not stay pending into the next JNI call.
bool JavaThrew(const char* wrapper) {
  // Returns true when there was an exception, which tells the caller to discard the Java result:
  // it is undefined in that case.
  if (!mEnv->ExceptionCheck()) return false;
  LOGE("%s: the Java method threw", wrapper);
  mEnv->ExceptionDescribe();
  mEnv->ExceptionClear();
  return true;
}

// The arguments go straight into a C variadic call, so they must already have JNI types; that is
// why the wrappers cast with jint() and jfloat().
template <typename... Args>
void CallVoid(jclass cls, jmethodID id, const char* wrapper, Args... args) {
  if (!CanCall(cls, id, wrapper)) return;
  mEnv->CallStaticVoidMethod(cls, id, args...);
  JavaThrew(wrapper);
}

// The fallback stands for both a dropped call and one that threw; the caller can't tell them
// apart.
template <typename... Args>
int CallInt(jclass cls, jmethodID id, int fallback, const char* wrapper, Args... args) {
  if (!CanCall(cls, id, wrapper)) return fallback;
  jint r = mEnv->CallStaticIntMethod(cls, id, args...);
  return JavaThrew(wrapper) ? fallback : r;
}

// The activity's requests: each one that finds no host is said.
void Request(jmethodID id, const char* wrapper) {
  if (!CanCall(mClassBVKalvero5, id, wrapper, true)) return;
  mEnv->CallStaticVoidMethod(mClassBVKalvero5, id);
  JavaThrew(wrapper);
}

// The Java side takes the path as a string; its local reference goes on every path.
jstring NewPath(const char* path, const char* wrapper) {
  // A null path is sent as an empty string. When creation fails, the exception it raised is
  // cleared here, so the caller only has to return. On success the caller must delete the local
  // reference.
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
  // Null comes from the Java side or from a caller that saw an exception. The length is already 0,
  // as both callers clear it first.
  if (!array) return nullptr;
  jsize delivered = mEnv->GetArrayLength(array);
  if (delivered < 0) delivered = 0;
  // With a limit of 100, an array of 150 bytes yields 100 and one of 40 yields 40.
  if (limit >= 0 && delivered > limit) delivered = limit;
  // An empty array still gets one byte, because malloc(0) may return null and would then look like
  // a failed allocation.
  char* buffer = static_cast<char*>(malloc(delivered > 0 ? static_cast<size_t>(delivered) : 1));
  if (buffer && delivered > 0) {
    mEnv->GetByteArrayRegion(array, 0, delivered, reinterpret_cast<jbyte*>(buffer));
    if (JavaThrew(wrapper)) {
      free(buffer);
      buffer = nullptr;
    }
  }
  // Reached with no buffer either because malloc failed or because the copy threw.
  if (!buffer) LOGE("%s: no buffer for %d bytes", wrapper, static_cast<int>(delivered));
  // Local references otherwise last until the native call returns to Java, so loading many assets
  // in one call would pile them up.
  mEnv->DeleteLocalRef(array);
  // Written only along with a buffer, so a failure leaves the caller's 0 in place.
  if (buffer && length) *length = delivered;
  return buffer;
}

}  // namespace

void RegisterJavaClass(JavaClassKind kind, jclass cls) {
  // Pairs each class with its own slot and method table; a kind outside the enum does nothing.
  switch (kind) {
    case kJavaActivity: RegisterClass(cls, &mClassBVKalvero5, kActivityMethods, "Kalvero5"); break;
    case kJavaMediaPlayer: RegisterClass(cls, &mClassBVMediaPlayer, kMediaPlayerMethods, "BVMediaPlayer"); break;
    case kJavaResLoader: RegisterClass(cls, &mClassBVResLoader, kResLoaderMethods, "BVResLoader"); break;
  }
}

void ForgetJavaClasses() {
  // Releasing a global reference needs the environment; without one the slots are only reset.
  // Either way the ids are cleared, so later wrapper calls are dropped rather than made on a
  // released class.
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
}

// ---- static Java methods -------------------------------------------------------------------

void nativeSendAppBackground() { Request(mMethodSendAppToBackground, __func__); }
void nativeExit() { Request(mMethodExit, __func__); }
void nativeLaunchGetGames() { Request(mMethodGetGames, __func__); }

// A dropped or throwing call gives -1, which is nonzero, so a bare truth test would not tell it
// from a positive answer.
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

// Doesn't use CallVoid, because the string may be created only once CanCall has confirmed the
// environment, and its local reference has to be deleted after the call.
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
  // JavaThrew is evaluated first, so an exception is cleared whatever r holds, and the answer is
  // then false.
  return !JavaThrew(__func__) && r != JNI_FALSE;
}

// Each failure on this side gives -1: no class, no string or a Java exception.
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
  // Cleared before anything can fail, so each early return reports 0 bytes.
  if (length) *length = 0;
  if (!CanCall(mClassBVResLoader, getResFullID, __func__)) return nullptr;
  jstring s = NewPath(path, __func__);
  if (!s) return nullptr;
  auto array = static_cast<jbyteArray>(mEnv->CallStaticObjectMethod(mClassBVResLoader, getResFullID, s));
  // The returned reference is meaningless after an exception; null makes TakeBytes return null.
  if (JavaThrew(__func__)) array = nullptr;
  mEnv->DeleteLocalRef(s);
  return TakeBytes(array, -1, length, __func__);
}

char* GetNativeResourceBytes(const char* path, int offset, int size, int* length) {
  if (length) *length = 0;
  // A negative size must stop here, since TakeBytes reads a negative limit as the whole array.
  if (size < 0) return nullptr;
  if (!CanCall(mClassBVResLoader, getResBytesID, __func__)) return nullptr;
  jstring s = NewPath(path, __func__);
  if (!s) return nullptr;
  auto array = static_cast<jbyteArray>(
      mEnv->CallStaticObjectMethod(mClassBVResLoader, getResBytesID, s, jint(offset), jint(size)));
  if (JavaThrew(__func__)) array = nullptr;
  mEnv->DeleteLocalRef(s);
  // The size is applied again as the limit, so a reply longer than requested can't exceed what the
  // caller expects: 20 bytes for a size of 16 are cut to 16.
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
