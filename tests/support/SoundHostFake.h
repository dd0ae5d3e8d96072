// A recording fake of the host's media player behind the bridge's sound wrappers: the
// media player class with every static method, installed as the bridge's environment. Each
// call is recorded; the loaded queries are answered from a script (or a function).
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {
class JniEnvironment;
}

namespace kvtest {

struct SoundCall {
  std::string name;  // the Java method's name ("playSound", "setVolumeBig", ...)
  int sound = -1;
  int instance = -1;  // -1 where the method has none
  float value = 0.0f;  // gain or pitch where the method has one
};

class SoundHostFake {
 public:
  // With the activity, its calls (sendAppToBackground, Exit, launchGetGames) are recorded
  // too.
  explicit SoundHostFake(bool withActivity = false);
  ~SoundHostFake();
  SoundHostFake(const SoundHostFake&) = delete;
  SoundHostFake& operator=(const SoundHostFake&) = delete;

  // Answers of isSoundLoaded / isSoundLoadedBig, taken in order; -1 once they run out
  // (unless a function answers).
  std::deque<int> answers;
  std::function<int(int sound, int instance, bool streamed)> answer;

  const std::vector<SoundCall>& Calls() const { return m_calls; }
  void Clear() { m_calls.clear(); }
  // The calls of one method, in order.
  std::vector<SoundCall> Of(const std::string& name) const;
  int Count(const std::string& name) const { return static_cast<int>(Of(name).size()); }
  // Every recorded method name in order, joined by spaces (for a whole sequence).
  std::string Names() const;

 private:
  std::unique_ptr<host::JniEnvironment> m_env;
  std::vector<SoundCall> m_calls;
};

}  // namespace kvtest
