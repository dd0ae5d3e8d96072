// The game's sound manager: the sound library's manager with volumes in percent, a fixed
// pitch for every started sample and the marking of sounds for loading.
#pragma once

#include <cstdint>

#include "BaseSoundManager_Android.h"
#include "Sound/IUpdatable.h"
#include "Sound/SoundFileManager.h"

struct Vector3d;

class SoundManager : public BaseSoundManager, public IUpdatable {
 public:
  SoundManager();
  ~SoundManager() override;

  void init() { BaseSoundManager::init(); }
  void initialize() {}
  void loadNeededSounds() { allocBuffers(); }
  void update() override;

  void MarkSoundForLoading(int soundId, bool needed, bool multi, int pack);
  // Instance index of the started sound, or -1.
  int SampleStart(int soundId, bool loop, int, int pack);
  int SampleStartIfNotPlaying(int soundId, bool loop, int ignored, int pack) {
    return SampleStart(soundId, loop, ignored, pack);
  }
  void SampleStop(int soundId) { stop(soundId, 0, 0); }
  // Index of the first playing instance, or -1.
  int SamplePlaying(int soundId, int, int pack);
  void SampleSetVolume(int soundId, int instance, float percent, int pack) {
    setVolume(soundId, instance, percent / 100.0f, pack);
  }
  void setVolumeSoundId(int soundId, int instance, float percent) { SampleSetVolume(soundId, instance, percent, 0); }
  void SetMusicVolume(float percent) { setMusicVolume(percent / 100.0f); }
  void SetSfxVolume(float percent) { setSFxVolume(percent / 100.0f); }
  void SetMasterVolume(float percent);
  void SetSoundStatus(bool) {}

  // Nothing calls these.
  void SampleFrequencySet(int soundId, int instance, float pitch) { setPitch(soundId, instance, pitch, 0); }
  int playInPosition(int soundId, const Vector3d& position, bool loop, float volume);
  void updatePosition(int soundId, int instance, const Vector3d& position, int pack);
  void SamplePause(int soundId, int instance, int pack);
  void SampleResume(int soundId, int instance, int pack);
  void MarkCacheSoundData(int soundId, bool precache, int pack);
  void SetSndUsed(int soundId, bool needed, int pack);

  static SoundManager* Singleton;

  bool m_unused = false;
  // Whether the player's engine sounds may run (written by the scene each step).
  uint8_t m_engineSoundsAllowed = 0;
  SoundFileManager m_fileManager;

 private:
  // The entry of a registered pack's sound, with the id assertion at the given line.
  CSoundInfo* MarkTarget(int soundId, int pack, int line);
  CSound* Record(int soundId, int instance, int pack);
};
