/*
 * Serves the time of day from the system or, while the frame step is positive, from a millisecond
 * counter that moves only when told to.
 */
#include <platform/Platform.h>

#include <atomic>

namespace {
std::atomic<int> g_msPerFrame{0};
std::atomic<int64_t> g_virtualMs{0};
}  // namespace

extern "C" int platform_gettimeofday(struct timeval* tv) {
  if (g_msPerFrame.load() <= 0) return gettimeofday(tv, nullptr);
  int64_t ms = g_virtualMs.load();
  tv->tv_sec = static_cast<time_t>(ms / 1000);
  // 1234 ms becomes 1 s and 234000 us.
  tv->tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  return 0;
}

extern "C" void platform_SetVirtualClock(int msPerFrame, int64_t startMs) {
  // Stored before the step, so a thread that sees the clock turn virtual finds the new start.
  g_virtualMs.store(startMs);
  g_msPerFrame.store(msPerFrame);
}
extern "C" void platform_AdvanceFrameClock(void) { g_virtualMs.fetch_add(g_msPerFrame.load()); }
extern "C" void platform_AdvanceClockBy(int64_t ms) { g_virtualMs.fetch_add(ms); }
extern "C" int platform_IsVirtualClock(void) { return g_msPerFrame.load() > 0; }
