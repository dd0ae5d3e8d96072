// Sprite packs of the registered packages. (First form.)
#pragma once

class SpriteManager {
 public:
  void FreeAllData();
};
