/*
 * Registers static Java methods on its own JNI environment, with handlers that append to m_calls,
 * then points the bridge's global mEnv at it and runs the bridge's nativeInit with the classes.
 * The handlers capture this, so the object must stay alive and in place while the bridge can call
 * it.
 */
#include "support/SoundHostFake.h"

#include "JavaNames.h"
#include "JniEnvironment.h"
#include "app.h"
#include "app_jni.h"

namespace kvtest {

SoundHostFake::SoundHostFake(bool withActivity) : m_env(std::make_unique<host::JniEnvironment>()) {
  using host::JavaCall;
  const char* cls = host::java::kMediaPlayer;
  host::JniEnvironment& env = *m_env;
  env.DefineClass(cls);
  // The query is recorded before it is answered. The scripted queue goes first, then the function,
  // then -1: with answers {1, 0} and no function, three queries return 1, 0 and -1.
  auto query = [this](int sound, int instance, bool big) {
    m_calls.push_back({big ? "isSoundLoadedBig" : "isSoundLoaded", sound, instance, 0.0f});
    if (!answers.empty()) {
      const int a = answers.front();
      answers.pop_front();
      return a;
    }
    return answer ? answer(sound, instance, big) : -1;
  };
  env.AddStaticMethod(cls, "isSoundLoaded", "(II)I", [query](JavaCall& c) { c.ReturnInt(query(c.Int(0), c.Int(1), false)); });
  env.AddStaticMethod(cls, "isSoundLoadedBig", "(I)I", [query](JavaCall& c) { c.ReturnInt(query(c.Int(0), -1, true)); });
  // Each handler copies a pointer to a string literal, so the name stays valid after the loop
  // ends.
  for (const char* name : {"loadSound", "unloadSound", "pauseSound", "resumeSound", "stopSound"})
    env.AddStaticMethod(cls, name, "(II)V", [this, name](JavaCall& c) { m_calls.push_back({name, c.Int(0), c.Int(1), 0.0f}); });
  for (const char* name : {"loadSoundBig", "unloadSoundBig", "pauseSoundBig", "resumeSoundBig", "stopSoundBig",
                           "resetSound", "stopAllPool", "stopAllBig"})
    env.AddStaticMethod(cls, name, "(I)V", [this, name](JavaCall& c) { m_calls.push_back({name, c.Int(0), -1, 0.0f}); });
  for (const char* name : {"playSound", "setVolume", "setPitch"})
    env.AddStaticMethod(cls, name, "(IIF)V",
                        [this, name](JavaCall& c) { m_calls.push_back({name, c.Int(0), c.Int(1), c.Float(2)}); });
  for (const char* name : {"playSoundBig", "setVolumeBig"})
    env.AddStaticMethod(cls, name, "(IF)V",
                        [this, name](JavaCall& c) { m_calls.push_back({name, c.Int(0), -1, c.Float(1)}); });
  for (const char* name : {"stopAllSounds", "destroySoundPool", "initSoundPoolArray"})
    env.AddStaticMethod(cls, name, "()V", [this, name](JavaCall&) { m_calls.push_back({name, -1, -1, 0.0f}); });
  // The path argument is not kept; sound and instance stay at their -1 defaults.
  env.AddStaticMethod(cls, "loadMovie", "(Ljava/lang/String;)V", [this](JavaCall&) { m_calls.push_back({"loadMovie"}); });
  // Answers false without adding to the record, so these queries do not show up in Names or Count.
  env.AddStaticMethod(cls, "isMediaPlaying", "(I)Z", [](JavaCall& c) { c.ReturnBool(false); });

  if (withActivity) {
    const char* activity = host::java::kActivity;
    env.DefineClass(activity);
    for (const char* name : {"sendAppToBackground", "Exit", "launchGetGames"})
      env.AddStaticMethod(activity, name, "()V", [this, name](JavaCall&) { m_calls.push_back({name, -1, -1, 0.0f}); });
  }

  mEnv = env.Env();
  host::NativeCallScope scope(env);
  KV_JNI_NAME(BVMediaPlayer, nativeInit)(env.Env(), env.LocalClassRef(cls));
  if (withActivity) KV_JNI_NAME(Kalvero5, nativeInit)(env.Env(), env.LocalClassRef(host::java::kActivity), 0, 1);
}

SoundHostFake::~SoundHostFake() {
  // The references are deleted only while mEnv is still the environment this fake installed. The
  // globals are cleared in either case, and before m_env, which is destroyed after this body, so
  // none is left pointing into it.
  if (mClassBVMediaPlayer && mEnv == m_env->Env()) mEnv->DeleteGlobalRef(mClassBVMediaPlayer);
  if (mClassBVKalvero5 && mEnv == m_env->Env()) mEnv->DeleteGlobalRef(mClassBVKalvero5);
  mClassBVMediaPlayer = nullptr;
  mClassBVKalvero5 = nullptr;
  mEnv = nullptr;
}

std::vector<SoundCall> SoundHostFake::Of(const std::string& name) const {
  std::vector<SoundCall> out;
  for (const SoundCall& c : m_calls)
    if (c.name == name) out.push_back(c);
  return out;
}

std::string SoundHostFake::Names() const {
  std::string out;
  for (const SoundCall& c : m_calls) {
    // The space goes in front of every name but the first, so an empty record gives an empty
    // string.
    if (!out.empty()) out += ' ';
    out += c.name;
  }
  return out;
}

}  // namespace kvtest
