// The race camera's values in a demo car's record (block B6 values 0-6: chase height and
// distance offsets, interior eye height, view 5's distance and height, view 6's distance
// and height), sized from the car's collision box so that the chase views frame the car a
// little below the screen's middle and the interior eye sits at a driver's height.
// (Header-only: the tests build the same records.)
#pragma once

#include <algorithm>

#include "content/CarRecord.h"

namespace demo {

inline void SetDemoCameraValues(content::CarRecord& r) {
  int top = 0, nose = 0, tail = 0;
  for (const content::MeshVertex& v : r.mesh) {
    top = std::max(top, v.y);
    nose = std::min(nose, v.z);
    tail = std::max(tail, v.z);
  }
  const int length = tail - nose;
  const int taller = std::max(0, top - 80) / 2, longer = std::max(0, length - 268) / 2;
  // The offsets place the intro: it starts h + 145 up, ends d + 10 behind, h + 25 up, and
  // swings round at about d + 80, which keeps the whole car in sight.
  r.camera6[0] = static_cast<int16_t>(20 + taller);
  r.camera6[1] = static_cast<int16_t>(250 + longer);
  r.camera6[2] = static_cast<int16_t>(top * 3 / 4);
  // View 5 about 7 m behind (with d), 2 m up; view 6 13 m behind, 4 m up.
  r.camera6[3] = static_cast<int16_t>(200);
  r.camera6[4] = static_cast<int16_t>(75 + top / 2);
  r.camera6[5] = static_cast<int16_t>(320 + length);
  r.camera6[6] = static_cast<int16_t>(150 + top);
}

}  // namespace demo
