// Sprite sheets. (First form.)
#pragma once

class Sprite {
 public:
  static void InitFrCharMaps();
};
