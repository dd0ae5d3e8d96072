// What the debug displays read of a car: one wheel's suspension state and the previous
// yaw, kept apart from the driving code.
#pragma once

class CCarBase;

struct WheelDebugValues {
  float impulse;   // this step's push on the wheel
  float peak;      // the largest push since it last settled
  float smoothed;  // the push the travel follows (its target is twice this)
  float travel;    // the wheel's current offset
};

// False (values zeroed) for a null car or a wheel outside 0 to 3.
bool GetWheelDebugValues(const CCarBase* car, int wheel, WheelDebugValues& out);
// The yaw kept from the previous step, 0 for a null car.
int GetPrevRotationY(const CCarBase* car);
