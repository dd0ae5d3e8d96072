// The demo's car records in lib 2 of the general package, by record index: the player
// cars of the car table (from kDemoFirstCarModel), the three police types and the three
// traffic models.
#pragma once

#include "DemoCareer.h"

namespace demo {

// The car table's motorbike (type 0) is its row 6.
constexpr int kDemoBikeRow = 6;
constexpr int kDemoPoliceRecords[3] = {40, 42, 44};
constexpr int kDemoFirstTrafficRecord = 50;
constexpr int kDemoTrafficRecords = 3;
constexpr int kDemoCarRecords = kDemoFirstTrafficRecord + kDemoTrafficRecords;

}  // namespace demo
