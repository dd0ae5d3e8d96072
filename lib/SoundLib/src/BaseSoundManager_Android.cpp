#include "BaseSoundManager_Android.h"

BaseSoundManager::BaseSoundManager() {}
BaseSoundManager::~BaseSoundManager() {}
// Not built yet: instance records.
void BaseSoundManager::SetNativeSoundOnStop(int) {}
void BaseSoundManager::Resume() {}
void BaseSoundManager::stopAllSounds() {}
