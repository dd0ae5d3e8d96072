// The child of the real-JVM test (tests/jni/Jvm_test.cpp): runs the engine library inside a
// JVM and prints what failed. A program of its own, so that the JVM runs under sanitizer
// options the other tests do not need, and so that it is no test of its own.
#include <dlfcn.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int g_failures = 0;

#define JVM_CHECK(cond)                                               \
  do {                                                                \
    if (!(cond)) {                                                    \
      fprintf(stderr, "JVM check failed: %s (line %d)\n", #cond, __LINE__); \
      ++g_failures;                                                   \
    }                                                                 \
  } while (0)

bool NoException(JNIEnv* env, const char* what) {
  if (!env->ExceptionCheck()) return true;
  fprintf(stderr, "JVM: exception after %s:\n", what);
  env->ExceptionDescribe();
  env->ExceptionClear();
  ++g_failures;
  return false;
}

jmethodID Static(JNIEnv* env, jclass cls, const char* name, const char* sig) {
  jmethodID id = env->GetStaticMethodID(cls, name, sig);
  if (!id) {
    fprintf(stderr, "JVM: no static method %s %s\n", name, sig);
    env->ExceptionClear();
    ++g_failures;
  }
  return id;
}

int RunInJvm() {
  void* jvmLib = dlopen(KV_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (!jvmLib) {
    fprintf(stderr, "JVM: cannot load %s\n", KV_JVM_LIBRARY);
    return 2;
  }
  using CreateFn = jint (*)(JavaVM**, void**, void*);
  auto create = reinterpret_cast<CreateFn>(dlsym(jvmLib, "JNI_CreateJavaVM"));
  if (!create) return 2;
  std::string classPath = std::string("-Djava.class.path=") + KV_JVM_CLASSES;
  JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                            {const_cast<char*>("-Xrs"), nullptr},
                            {const_cast<char*>("-Xint"), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = sizeof options / sizeof options[0];
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    fprintf(stderr, "JVM: JNI_CreateJavaVM failed\n");
    return 2;
  }

  jclass activity = env->FindClass("net/kalvero5/Kalvero5");
  if (!NoException(env, "FindClass") || !activity) return 1;
  // System.load, called from our class, binds the natives by their exported names.
  jstring lib = env->NewStringUTF(KV_ENGINE_LIBRARY);
  env->CallStaticVoidMethod(activity, Static(env, activity, "loadEngine", "(Ljava/lang/String;)V"), lib);
  if (!NoException(env, "System.load")) return 1;

  jclass view = env->FindClass("net/kalvero5/Kalvero5GLSurfaceView");
  jclass renderer = env->FindClass("net/kalvero5/Kalvero5Renderer");
  jclass media = env->FindClass("net/kalvero5/BVMediaPlayer");
  jclass loader = env->FindClass("net/kalvero5/BVResLoader");
  if (!NoException(env, "FindClass") || !view || !renderer || !media || !loader) return 1;

  // Before start-up: constants, the can-interrupt answer, a render that does nothing.
  JVM_CHECK(env->CallStaticIntMethod(media, Static(env, media, "nativeGetTotalSounds", "()I")) == 187);
  JVM_CHECK(env->CallStaticIntMethod(media, Static(env, media, "nativeGetTotalSoundsOfSameInstance", "()I")) == 3);
  JVM_CHECK(env->CallStaticIntMethod(activity, Static(env, activity, "nativeCanInterrupt", "()I")) == 1);
  env->CallStaticVoidMethod(renderer, Static(env, renderer, "nativeRender", "()V"));
  NoException(env, "nativeRender");

  // Sensor stores and focus words may come at any time.
  env->CallStaticVoidMethod(activity, Static(env, activity, "nativeAccelerometer", "(FFF)V"), 0.5f, -1.0f, 9.5f);
  env->CallStaticVoidMethod(activity, Static(env, activity, "nativeOrientation", "(FFF)V"), 0.1f, 0.8f, 0.3f);
  env->CallStaticVoidMethod(view, Static(env, view, "nativeUnfocus", "()V"));
  env->CallStaticVoidMethod(view, Static(env, view, "nativeFocus", "()V"));
  NoException(env, "sensor and focus entries");

  // The class initialisers find every static method they look up in our Java classes.
  env->CallStaticVoidMethod(renderer, Static(env, renderer, "nativeGetJNIEnv", "()V"));
  env->CallStaticVoidMethod(activity, Static(env, activity, "nativeInit", "(II)V"), 0, 1);
  NoException(env, "Kalvero5.nativeInit");
  env->CallStaticVoidMethod(media, Static(env, media, "nativeInit", "()V"));
  NoException(env, "BVMediaPlayer.nativeInit");
  env->CallStaticVoidMethod(loader, Static(env, loader, "nativeInit", "()V"));
  NoException(env, "BVResLoader.nativeInit");

  // Entries that reach the Game do nothing before start-up; destroy releases the classes.
  env->CallStaticVoidMethod(activity, Static(env, activity, "nativeTouchPressed", "(III)V"), 10, 10, 0);
  env->CallStaticVoidMethod(activity, Static(env, activity, "nativeSetOnKeyUp", "(I)V"), 4);
  env->CallStaticVoidMethod(media, Static(env, media, "nativeSetStopOnMusic", "(I)V"), 3);
  env->CallStaticVoidMethod(renderer, Static(env, renderer, "nativeRender", "()V"));
  env->CallStaticVoidMethod(renderer, Static(env, renderer, "nativeDestroy", "()V"));
  NoException(env, "entries without a Game");
  JVM_CHECK(env->CallStaticIntMethod(activity, Static(env, activity, "nativeCanInterrupt", "()I")) == 1);

  if (g_failures == 0) printf("JVM CHECKS PASSED\n");
  fflush(stdout);
  fflush(stderr);
  // The JVM is left to the process end: DestroyJavaVM waits for its threads.
  _exit(g_failures == 0 ? 0 : 1);
}

}  // namespace

int main() { return RunInJvm(); }
