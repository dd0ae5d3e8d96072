// The sound-file manager: an object without data whose life sets the singleton. (Its
// opening of sound files from the packages is not built: the host loads every sound.)
#pragma once

#include "Assert.h"

class SoundFileManager {
 public:
  SoundFileManager();
  ~SoundFileManager();
  SoundFileManager(const SoundFileManager&) = delete;
  SoundFileManager& operator=(const SoundFileManager&) = delete;

  static SoundFileManager* Instance() {
    if (!Singleton) AssertFailed("src/Sound/SoundFileManager", "Instance", 46);
    return Singleton;
  }

  static SoundFileManager* Singleton;
};
