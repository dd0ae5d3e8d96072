#include "Sound/SoundFileManager.h"

SoundFileManager* SoundFileManager::Singleton = nullptr;

SoundFileManager::SoundFileManager() {
  if (Singleton) AssertFailed(__FILE__, "SoundFileManager", 28);
  Singleton = this;
}

SoundFileManager::~SoundFileManager() {
  if (!Singleton) AssertFailed(__FILE__, "~SoundFileManager", 35);
  Singleton = nullptr;
}
