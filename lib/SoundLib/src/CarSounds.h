// The engine-sound model. (First form.)
#pragma once

class CarSounds {
 public:
  static void Clean();
};
