#include "Sound/SoundManager.h"

SoundManager::SoundManager() {}
SoundManager::~SoundManager() {}
// Not built yet: per-frame fades and the needed-sound list.
void SoundManager::update() {}
void SoundManager::loadNeededSounds() {}
// Not built yet: the sound pack; nothing is started.
int SoundManager::SampleStart(int, bool, int, int) { return -1; }
int SoundManager::SamplePlaying(int, int, int) { return -1; }
