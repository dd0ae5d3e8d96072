#include "Sound/SoundManager.h"

SoundManager::SoundManager() {}
SoundManager::~SoundManager() {}
// Not built yet: per-frame fades and the needed-sound list.
void SoundManager::update() {}
void SoundManager::loadNeededSounds() {}
