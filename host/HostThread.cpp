/*
 * Runs posted calls one at a time on its own thread, in posting order; the destructor lets the
 * queue drain before joining.
 */
#include "HostThread.h"

namespace host {

HostThread::HostThread(std::function<void()> atExit) : m_atExit(std::move(atExit)), m_thread([this] { Loop(); }) {}

HostThread::~HostThread() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
  }
  m_wake.notify_one();
  m_thread.join();
}

void HostThread::Post(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.push_back(std::move(call));
    ++m_posted;
  }
  m_wake.notify_one();
}

void HostThread::Sync() {
  std::unique_lock<std::mutex> hold(m_lock);
  // Calls posted after this point do not lengthen the wait, because only the count reached now
  // matters.
  const uint64_t target = m_posted;
  m_done.wait(hold, [&] { return m_finished >= target; });
}

void HostThread::Run(const std::function<void()>& call) {
  Post(call);
  Sync();
}

void HostThread::Loop() {
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_wake.wait(hold, [&] { return m_stop || !m_calls.empty(); });
    if (m_calls.empty()) break;  // stopping, nothing left
    auto call = std::move(m_calls.front());
    m_calls.pop_front();
    // Released during the call so that others can post meanwhile, and the call itself may Post.
    hold.unlock();
    call();
    hold.lock();
    ++m_finished;
    m_done.notify_all();
  }
  hold.unlock();
  if (m_atExit) m_atExit();
}

}  // namespace host
