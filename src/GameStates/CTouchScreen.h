// Fingers currently down and the queue of raw touch events. (First form: the bridge's entry.)
#pragma once

class CTouchScreen {
 public:
  // type 0 press, 1 release, 2 move; identity names the finger (compared only).
  static void AddMouseEventToQueue(int type, int x, int y, void* identity);
};
