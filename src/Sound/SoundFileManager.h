// The sound-file manager: an object without data whose life sets the singleton, and the
// opening of a sound from a package's sound library (lib 1). The host loads every sound
// the game plays, so nothing opens one.
#pragma once

#include "Assert.h"

class IFileReadI;

class SoundFileManager {
 public:
  SoundFileManager();
  ~SoundFileManager();
  SoundFileManager(const SoundFileManager&) = delete;
  SoundFileManager& operator=(const SoundFileManager&) = delete;

  // A new reader over lib 1 of the package at the sound's offset in the sound pack's
  // index (0 without an index or for a sound past it); null, logged, when the lib cannot
  // be had or the offset lies beyond it.
  IFileReadI* OpenSoundFile(int sound, int pack, bool flag);

  static SoundFileManager* Instance() {
    if (!Singleton) AssertFailed("src/Sound/SoundFileManager", "Instance", 46);
    return Singleton;
  }

  static SoundFileManager* Singleton;
};
