// What the physics' sources reach outside the physics, for the repeat builds that hold
// only those sources: no game (so no scene and no shortcut policy), and the few helpers
// of the float types that the physics never calls.
#include <cstring>
#include <new>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Lib3D/Lib3DGame.h"
#include "Random.h"
#include "Scene/CarSceneObject.h"
#include "Sound/SoundManager.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "app.h"

Game* g_pMainGameClass = nullptr;

float Lib3DGame::PerspectiveExtraSpeed(float current) { return current; }
// The cars' records and meshes: one lib 2 served from memory (empty unless a test sets
// it), read through a single reader; no sound plays.
std::vector<uint8_t> g_repeatLib2;
namespace {
uint32_t g_repeatPos = 0;
alignas(16) unsigned char g_repeatPackage[1024];
}  // namespace
uint32_t LZMAFile::read(void* out, uint32_t n) {
  const uint32_t left = g_repeatPos < g_repeatLib2.size() ? static_cast<uint32_t>(g_repeatLib2.size()) - g_repeatPos : 0;
  if (n > left) n = left;
  if (n) memcpy(out, g_repeatLib2.data() + g_repeatPos, n);
  g_repeatPos += n;
  return n;
}
int16_t LZMAFile::readShort() {
  uint8_t b[2] = {};
  read(b, 2);
  return static_cast<int16_t>(b[0] | (b[1] << 8));
}
float LZMAFile::readFloat() {
  float f = 0.0f;
  read(&f, 4);
  return f;
}
uint32_t LZMAFile::ftell() const { return g_repeatPos; }
int32_t LZMAFile::fileSize() const { return static_cast<int32_t>(g_repeatLib2.size()); }
void LZMAFile::fseek(uint32_t offset, uint32_t base) { g_repeatPos = base + offset; }
GamePackageMgr::GamePackageMgr() {}
GamePackageMgr::~GamePackageMgr() {}
// Any package answers with the one lib; its object is never looked into.
CGamePackage* GamePackageMgr::GetPackage(int) { return reinterpret_cast<CGamePackage*>(g_repeatPackage); }
LZMAFile* CGamePackage::GetLZMAFile(int) {
  // Never destroyed: the reader's destructor is not in these builds.
  alignas(LZMAFile) static unsigned char storage[sizeof(LZMAFile)];
  static LZMAFile* file = new (storage) LZMAFile;
  g_repeatPos = 0;
  return g_repeatLib2.empty() ? nullptr : file;
}
void CGamePackage::CloseLZMA(int) {}
// The one lib's size is not known: its reader's end bounds the items.
int32_t CPackage::GetLibSize(int) const { return 0; }
float BaseSoundManager::s_globalVolumeGain = 1.0f;
void BaseSoundManager::setVolume(int, int, float, int) {}
void BaseSoundManager::stop(int, int, int) {}
// No game, so no car table, kits, girls, menus or recording.
int Game::GetCarModel(int) const { return -1; }
float Game::GetGirlBonus(int) const { return 0.0f; }
int Game::IsStateActive(int) { return 0; }
void Game::RecordParameter(int, int, int, bool) {}
// Engine sounds are not in these builds.
void CCar::Init4CylNaSounds() {}
void CCar::Init4CylTurboSounds() {}
void CCar::InitSuperbikeSounds() {}
void CCar::InitV6naSounds() {}
void CCar::InitV6TurboSounds() {}
void CCar::InitV8Sounds() {}
void CCar::InitV12Sounds() {}
bool CCar::IsNitroSoundPlaying() { return false; }
void CCar::StopNitroAudio() { m_nitroSoundOn = false; }
void CCar::StopEngineSounds() {}
int SoundManager::SamplePlaying(int, int, int) { return -1; }
int SoundManager::SampleStart(int, bool, int, int) { return -1; }
// No car of the repeat runs has an engine-sound model.
void CCar::DeleteSounds() {}
// The profile's fields with their defaults (its save code is not in these builds).
CGameSettings::CGameSettings() = default;
CGameSettings* Profile() { return CSingleton<CGameSettings>::GetInstance(); }
// The after-collision, police and AI steps: no game means no race set-up, no replay, no
// sounds and a still clock.
int GetCurrentTimeMiliseconds() { return 0; }
int Game::GetCompletionPercent() const { return -1; }
int Game::GetReplayParameter(int, int, bool) { return 0; }
void CCar::UpdateCarPositionSounds() {}
void CCar::UpdateCarDestroyedSounds() {}
// The racing car's outside calls: no package, sensors or menus in the repeat runs.
float GetPhoneOrientationAngle(int) { return 0.0f; }
// What the collisions, crashes and race events reach of the game, the sounds and the
// particles: never called without a game, present for the link.
void CCar::StartEngineSounds() {}
void Game::AddEventToFrame(int, int) {}
int Game::GetCrtScene_ShortcutUnlocked(int) { return 0; }
float Game::GetSlowMotionFramePerc() const { return 0.0f; }
void Game::IncAchievementCrtStatus(int) {}
void Game::SetCrtScene_BestTime(int) {}
void Game::SetCrtScene_ShortcutUnlocked(int, bool) {}
ParticleManager* ParticleManager::_this = nullptr;
ParticleEmitterGroup* ParticleManager::AddEmitter(int, SceneObject*, int) { return nullptr; }
void ParticleManager::RemoveEmitter(ParticleEmitterGroup*) {}
void ParticleEmitterGroup::LoadEmitter(int) {}
void ParticleEmitterGroup::Update() {}
// The drawable car the crashes and respawns reach: never there without a game.
void CarSceneObject::RemoveSparksEmitters() {}
void CarSceneObject::ClearDamage() {}
