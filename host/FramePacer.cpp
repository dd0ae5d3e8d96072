#include "FramePacer.h"

#include <thread>

namespace host {

FramePacer::FramePacer(int refreshHz)
    : m_rate(refreshHz > 0 ? refreshHz : 60),
      m_period(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1000000000LL / m_rate))) {}

void FramePacer::Wait() {
  Clock::time_point now = Clock::now();
  if (!m_started) {
    m_started = true;
    m_next = now + m_period;
    return;
  }
  // More than one frame behind: start the schedule again from now.
  if (now > m_next + m_period) m_next = now;
  std::this_thread::sleep_until(m_next);
  m_next += m_period;
}

}  // namespace host
