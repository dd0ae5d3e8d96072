// The game's sound manager over the sound library. (First form.)
#pragma once
#include "BaseSoundManager_Android.h"

class SoundManager : public BaseSoundManager {
 public:
  SoundManager();
  ~SoundManager() override;
  void update();
  void loadNeededSounds();
};
