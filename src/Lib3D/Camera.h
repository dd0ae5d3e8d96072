// The render camera. (First form.)
#pragma once

class CCamera {
 public:
  void update();
};
