// A thread of the host's own that runs the calls posted to it in order, as the phone's UI
// thread and its media player's thread deliver their calls to the engine.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class HostThread {
 public:
  // atExit runs on the thread itself after its last call (it detaches from the JNI side).
  explicit HostThread(std::function<void()> atExit = {});
  ~HostThread();  // runs what is still posted, then joins
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  void Post(std::function<void()> call);
  // Returns once every call posted before it has run.
  void Sync();
  // Posts the call and waits for it (a query whose answer the caller needs).
  void Run(const std::function<void()>& call);

 private:
  void Loop();

  std::function<void()> m_atExit;
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::deque<std::function<void()>> m_calls;
  uint64_t m_posted = 0;
  uint64_t m_finished = 0;
  bool m_stop = false;
  std::thread m_thread;  // last: starts once the members above exist
};

}  // namespace host
