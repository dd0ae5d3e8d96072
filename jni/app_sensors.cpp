// The phone-sensor store's readers, the clock and the platform stubs.
#include <platform/Platform.h>

#include <cmath>
#include <cstdint>

#include "app.h"

namespace {
// Answers the engine's questions about tilt, orientation and time from the latest sensor values
// and the system clock, and gives fixed answers for platform features. Each axis is loaded on its
// own with relaxed order, so the three need not come from one sample.
float AtomicValue(const std::atomic<float>& v) { return v.load(std::memory_order_relaxed); }

}  // namespace


// ---- sensors -------------------------------------------------------------------------------

void GetAccelerometerParams(float* x, float* y, float* z) {
  if (x) *x = AtomicValue(mAccelerometerX);
  if (y) *y = AtomicValue(mAccelerometerY);
  if (z) *z = AtomicValue(mAccelerometerZ);
}

// The thresholds depend on the current code, which keeps the screen from flickering between two.
// At x = -0.6, landscape 1 turns to 3, but portrait 0 stays, as it needs x below -0.75. An
// unlisted code leaves *out untouched, so the caller must set it beforehand.
void UpdatePhoneOrientation(int current, int* out) {
  if (!out) return;
  const float x = AtomicValue(mOrientationX);
  const float y = AtomicValue(mOrientationY);
  switch (current) {
    case 1: *out = x < -0.5f ? 3 : (y < -0.75f ? 0 : 1); break;
    case 3: *out = x > 0.5f ? 1 : (y < -0.75f ? 0 : 3); break;
    case 0: *out = x < -0.75f ? 3 : (x > 0.75f ? 1 : 0); break;
    case 2: *out = 0; break;
    default: break;
  }
}

// Each listed code measures from its own rest position: x = 1, y = 0 gives 0 for code 1, and x =
// -1, y = 0 gives 0 for code 3.
float GetPhoneOrientationAngle(int code) {
  const float x = AtomicValue(mOrientationX);
  const float y = AtomicValue(mOrientationY);
  switch (code) {
    case 1: return atan2f(y, x);
    case 3: return atan2f(-y, -x);
    case -1: return atan2f(x, -y);
    default: return 0.0f;
  }
}

float GetPhoneRotLeftRight() {
  const float x = AtomicValue(mAccelerometerX), y = AtomicValue(mAccelerometerY), z = AtomicValue(mAccelerometerZ);
  return atan2f(y, sqrtf(x * x + z * z));
}

float GetPhoneRotFwdBack() {
  const float x = AtomicValue(mAccelerometerX), y = AtomicValue(mAccelerometerY), z = AtomicValue(mAccelerometerZ);
  return atan2f(x, sqrtf(y * y + z * z));
}

float GetPhoneRotSpeedLeftRight() {
  // Starts at 0, so the first call returns the whole angle: readings of 0.2 then 0.5 return 0.2
  // then 0.3. A second caller would split the change between them.
  static float s_last = 0.0f;
  float now = GetPhoneRotLeftRight();
  float speed = now - s_last;
  s_last = now;
  return speed;
}

float GetPhoneRotSpeedFwdBack() {
  static float s_last = 0.0f;
  float now = GetPhoneRotFwdBack();
  float speed = now - s_last;
  s_last = now;
  return speed;
}

// ---- time ----------------------------------------------------------------------------------

int OS_Android_GetTime() {
  struct timeval tv;
  platform_gettimeofday(&tv);
  // Unsigned arithmetic makes the wrap well defined: 4294968 seconds gives 704. The int result can
  // be negative, so compare times by difference.
  uint32_t ms = static_cast<uint32_t>(tv.tv_sec) * 1000u + static_cast<uint32_t>(tv.tv_usec / 1000);
  return static_cast<int>(ms);
}

int GetCurrentTimeMiliseconds() { return OS_Android_GetTime(); }

// Moves in steps of 1000 and wraps after about 71 minutes.
int GetCurrentTimeMicroseconds() { return static_cast<int>(static_cast<uint32_t>(OS_Android_GetTime()) * 1000u); }

// ---- platform stubs ------------------------------------------------------------------------

int GetPlatform() { return 11; }
int IsGameKitAvailable() { return 0; }
int getMaxInstancesOfSameSound() { return 3; }

void GetDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  year = 2009;
  month = 11;
  day = 10;
  hour = 9;
  minute = 8;
  second = 7;
}

void autoStartGame(int, const char*) {}
void enterLeaderBoard() {}
void changeOption(int) {}
void startGame(int) {}
void startCheckpoint(int, int) {}
void fail(int) {}

