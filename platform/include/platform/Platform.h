// Services the phone's platform gives the engine, and the calls a host uses to set them up.
// The engine uses the first group; hosts and tests use the control calls (exported by the
// engine library under the platform_ prefix).
#pragma once
#include <stdint.h>
#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

// --- used by the engine ---
// The C library's time of day, or the virtual clock when one is set.
int platform_gettimeofday(struct timeval* tv);
// The application's private data folder (no trailing slash); created on first use.
const char* platform_GetDataDir(void);
// The engine's allocator notes a heap block it served (sign > 0) or releases (sign < 0).
void platform_CountHeapBlock(void* block, int sign);

// --- control calls ---
// Switch the clock to a virtual one starting at startMs, advancing msPerFrame on each
// platform_AdvanceFrameClock(). msPerFrame <= 0 switches back to the real clock.
void platform_SetVirtualClock(int msPerFrame, int64_t startMs);
void platform_AdvanceFrameClock(void);
void platform_AdvanceClockBy(int64_t ms);
int platform_IsVirtualClock(void);
// Where the engine keeps its saves. Null or empty restores the default.
void platform_SetDataDir(const char* path);

// Bytes the engine's allocator holds from the heap now (its live total; 0 when only the
// runtime's allocator serves, as in executables that link the engine's objects).
int64_t platform_EngineLiveBytes(void);

// Log lines are also handed to this sink when set (tests read them); null removes it.
typedef void (*platform_LogSink)(int prio, const char* tag, const char* text, void* user);
void platform_SetLogSink(platform_LogSink sink, void* user);
// Count of lines written at error priority or above since start (or the last reset).
int platform_ErrorLineCount(void);
void platform_ResetErrorLineCount(void);
// Silence stderr output (the sink still sees every line).
void platform_SetLogQuiet(int quiet);

#ifdef __cplusplus
}
#endif
