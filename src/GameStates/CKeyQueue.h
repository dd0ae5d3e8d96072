// Virtual keys pressed now and released by the next frame. (First form.)
#pragma once

class CKeyQueue {
 public:
  void UpdateKeys();
};
