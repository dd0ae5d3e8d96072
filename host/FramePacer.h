// Keeps a window's frames to the display's rate where the driver's vsync does not: each
// frame waits for its slot on a steady clock. A frame that comes late moves the schedule
// instead of bursting to catch up.
#pragma once
#include <chrono>

namespace host {

class FramePacer {
 public:
  // refreshHz <= 0: the display gave none; 60 is used.
  explicit FramePacer(int refreshHz);
  int Rate() const { return m_rate; }
  // Call once a frame, after the swap: sleeps until the next frame's slot.
  void Wait();

 private:
  using Clock = std::chrono::steady_clock;
  int m_rate;
  Clock::duration m_period;
  Clock::time_point m_next;
  bool m_started = false;
};

}  // namespace host
