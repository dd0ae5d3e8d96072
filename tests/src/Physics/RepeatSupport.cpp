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
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "app.h"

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
// What the collisions, crashes and race events reach of the game, the sounds and the
// particles: never called without a game, present for the link.
void BaseSoundManager::stop(int, int, int) {}
void CCar::StartEngineSounds() {}
void CCar::StopEngineSounds() {}
void CCar::StopNitroAudio() {}
void Game::AddEventToFrame(int, int) {}
int Game::GetCrtScene_ShortcutUnlocked(int) { return 0; }
float Game::GetSlowMotionFramePerc() const { return 0.0f; }
void Game::IncAchievementCrtStatus(int) {}
void Game::SetCrtScene_BestTime(int) {}
void Game::SetCrtScene_ShortcutUnlocked(int, bool) {}
int GetCurrentTimeMiliseconds() { return 0; }
ParticleManager* ParticleManager::_this = nullptr;
ParticleEmitterGroup* ParticleManager::AddEmitter(int, SceneObject*, int) { return nullptr; }
void ParticleManager::RemoveEmitter(ParticleEmitterGroup*) {}
void ParticleEmitterGroup::LoadEmitter(int) {}
void ParticleEmitterGroup::Update() {}
