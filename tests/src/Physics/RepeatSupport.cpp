// What the physics' sources reach outside the physics, for the repeat builds that hold
// only those sources: no game (so no scene and no shortcut policy), and the few helpers
// of the float types that the physics never calls.
#include "CGameSettings.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "IO/File_CNT.h"
#include "Lib3D/Lib3DGame.h"
#include "Random.h"
#include "Sound/SoundManager.h"

Game* g_pMainGameClass = nullptr;

float Lib3DGame::PerspectiveExtraSpeed(float current) { return current; }
float LZMAFile::readFloat() { return 0.0f; }
// The cars' mesh reader and landing sound: the repeat runs read no file and play nothing.
uint32_t LZMAFile::read(void*, uint32_t) { return 0; }
int16_t LZMAFile::readShort() { return 0; }
uint32_t LZMAFile::ftell() const { return 0; }
int32_t LZMAFile::fileSize() const { return 0; }
int SoundManager::SamplePlaying(int, int, int) { return -1; }
int SoundManager::SampleStart(int, bool, int, int) { return -1; }
// No car of the repeat runs has an engine-sound model.
void CCar::DeleteSounds() {}
// The profile's fields with their defaults (its save code is not in these builds).
CGameSettings::CGameSettings() = default;
// The after-collision, police and AI steps: no game means no race set-up, no replay, no
// sounds and a still clock.
int GetCurrentTimeMiliseconds() { return 0; }
int Game::GetCompletionPercent() const { return -1; }
int Game::GetReplayParameter(int, int, bool) { return 0; }
float BaseSoundManager::s_globalVolumeGain = 1.0f;
void BaseSoundManager::stop(int, int, int) {}
void BaseSoundManager::setVolume(int, int, float, int) {}
void CCar::UpdateCarPositionSounds() {}
void CCar::UpdateCarDestroyedSounds() {}
