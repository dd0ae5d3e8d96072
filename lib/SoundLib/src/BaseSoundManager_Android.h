// Native bookkeeping of the sound pack; the host's media player plays. (First form.)
#pragma once

class BaseSoundManager {
 public:
  BaseSoundManager();
  virtual ~BaseSoundManager();

  // The host reports that a streamed track ended: instance 0 of the sound becomes stopped.
  void SetNativeSoundOnStop(int soundId);
  void Resume();
  void stopAllSounds();
};
