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
  // Not built yet: the pack, marking and loading (what the front-end loader calls).
  void Package_Register(int) { ++m_registrations; }
  void MarkSoundForLoading(int soundId, bool, bool, int) { m_lastMarked = soundId; ++m_marked; }
  void init() {}
  void initialize() {}
  int m_registrations = 0;
  int m_marked = 0;
  int m_lastMarked = -1;
};
