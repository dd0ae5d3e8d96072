// The game's sound manager over the sound library. (First form.)
#pragma once
#include "BaseSoundManager_Android.h"

class SoundManager : public BaseSoundManager {
 public:
  SoundManager();
  ~SoundManager() override;
  void update();
  void loadNeededSounds();
  // Instance index of the started sound, or -1.
  int SampleStart(int soundId, bool loop, int, int pack);
  // Index of the first playing instance, or -1.
  int SamplePlaying(int soundId, int, int pack);
};
