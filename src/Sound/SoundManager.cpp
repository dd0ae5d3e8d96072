/*
 * Adapts the base sound manager to the game: volumes arrive as percentages, sounds are addressed
 * by id and pack, and started samples by instance index. Sounds are marked first, then
 * loadNeededSounds prepares the buffers, then they are played. Pausing and resuming go through
 * Record, which turns id, instance and pack into a sound or null, so an unknown combination does
 * nothing.
 */
#include "Sound/SoundManager.h"

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Lib3D/Vector.h"
#include "app.h"

SoundManager* SoundManager::Singleton = nullptr;

SoundManager::SoundManager() {
  if (Singleton) AssertFailed(__FILE__, "SoundManager", 37);
  Singleton = this;
}

SoundManager::~SoundManager() {
  if (!Singleton) AssertFailed(__FILE__, "~SoundManager", 49);
  Singleton = nullptr;
  // m_fileManager is destroyed after this body, so SoundFileManager::Singleton is still set while
  // unInit runs, whereas this class's own is already null.
  unInit();
}

void SoundManager::update() { BaseSoundManager::update(0); }

// An unregistered pack is passed over silently, but a bad id in a registered pack is logged under
// the line number the caller gives.
CSoundInfo* SoundManager::MarkTarget(int soundId, int pack, int line) {
  if (pack < 0 || pack >= m_sndLib.Count()) return nullptr;
  CSoundInfo* info = Info(soundId, pack);
  if (!info) SoundAssertFailed("(0 <= soundId) && (soundId < m_sndLib[package_id]->snd_num)", line, __FILE__);
  return info;
}

void SoundManager::MarkSoundForLoading(int soundId, bool needed, bool multi, int pack) {
  CSoundInfo* info = MarkTarget(soundId, pack, 296);
  if (!info) return;
  info->needed = needed ? 1 : 0;
  // Rebuilds the flags from scratch and carries over only SND_STREAMED, so marking a sound again
  // drops its earlier multi or exclusive choice.
  info->flags = 0x340000u | (multi ? SND_MULTI_INSTANCE : SND_EXCLUSIVE) | (info->flags & SND_STREAMED);
}

int SoundManager::SampleStart(int soundId, bool loop, int, int pack) {
  const int instance = playEx(soundId, nullptr, loop, 1.0f, 0, pack, 1.0f, nullptr);
  // A negative index means that nothing was started, so there is no instance whose pitch could be
  // set.
  if (instance >= 0) setPitch(soundId, instance, 1.05f, 0);
  return instance;
}

int SoundManager::SamplePlaying(int soundId, int, int pack) {
  const CSoundInfo* info = Info(soundId, pack);
  if (!info) return -1;
  for (int i = 0; i < info->count; ++i)
    if (isSoundPlaying(soundId, i, pack) == 1) return i;
  return -1;
}

// The gain follows the profile's saved master volume; the argument only reaches the
// platform's option hook.
void SoundManager::SetMasterVolume(float percent) {
  changeOption(static_cast<int>(percent / 100.0f));
  s_globalVolumeGain = static_cast<float>(CSingleton<CGameSettings>::GetInstance()->GetMasterVolume()) / 100.0f;
}

int SoundManager::playInPosition(int soundId, const Vector3d& position, bool loop, float volume) {
  const float xyz[3] = {position.x, position.y, position.z};
  return playEx(soundId, xyz, loop, volume, 0, 0, 1.0f, nullptr);
}

void SoundManager::updatePosition(int soundId, int instance, const Vector3d& position, int pack) {
  const float xyz[3] = {position.x, position.y, position.z};
  setSourcePos(soundId, instance, xyz, pack);
}

CSound* SoundManager::Record(int soundId, int instance, int pack) {
  CSoundInfo* info = Info(soundId, pack);
  if (!info || instance < 0 || instance >= info->count) return nullptr;
  return info->instances[instance];
}

void SoundManager::SamplePause(int soundId, int instance, int pack) {
  if (CSound* s = Record(soundId, instance, pack)) s->Pause();
}

void SoundManager::SampleResume(int soundId, int instance, int pack) {
  if (soundId == -1) return;
  if (CSound* s = Record(soundId, instance, pack)) s->Resume();
}

void SoundManager::MarkCacheSoundData(int soundId, bool precache, int pack) {
  if (CSoundInfo* info = Info(soundId, pack)) info->precache = precache ? 1 : 0;
}

void SoundManager::SetSndUsed(int soundId, bool needed, int pack) {
  if (CSoundInfo* info = MarkTarget(soundId, pack, 281)) info->needed = needed ? 1 : 0;
}
