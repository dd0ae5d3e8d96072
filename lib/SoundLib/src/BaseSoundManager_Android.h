// Native bookkeeping of the sound pack: which sounds exist, which instances the host has
// been asked to load, the status each is believed to be in, the music, effects and global
// gains and the streamed tracks that are current. The host's media player decodes, mixes
// and plays; every audio action reaches it through the bridge's call wrappers.
#pragma once

#include "CSound_Android.h"
#include "GameStates/tarray.h"

class FileHeader;

// Flag word of a sound.
enum : unsigned {
  SND_MULTI_INSTANCE = 0x000001,
  SND_EXCLUSIVE = 0x000002,
  SND_ALWAYS = 0x040000,
  SND_HOST_INSTANCE = 0x100000,
  SND_KEEP_ON_INTERRUPT = 0x200000,
  SND_PRELOAD = 0x400000,
  SND_STREAMED = 0x800000,
  SND_SECOND_MUSIC = 0x1000000,
};

struct CSoundInfo {
  TIArray<CSound*> instances;
  unsigned flags;
  unsigned char needed;
  unsigned char precache;
  int count;
};

struct SoundPack {
  SoundPack() = default;
  ~SoundPack();
  SoundPack(const SoundPack&) = delete;
  SoundPack& operator=(const SoundPack&) = delete;

  int snd_num = 0;
  CSoundInfo* snd_info = nullptr;
  FileHeader* header = nullptr;
  void* reserved0 = nullptr;
  void* reserved1 = nullptr;
  int reserved2 = 0;
};

class BaseSoundManager {
 public:
  static constexpr int kMusicSlots = 32;
  static constexpr int kPackSounds = 187;
  // The most instance records one sound gets: the loaded one and three more.
  static constexpr int kMaxInstances = 4;

  BaseSoundManager();
  virtual ~BaseSoundManager();

  // --- lifecycle and packs ---
  void init();
  void unInit();
  void toggleSound();
  void Package_Register(int index);
  void Package_UnRegister(int index);
  void FreeAllData();
  int PackCount() const { return m_sndLib.Count(); }
  // Null for a pack not registered or a sound outside it.
  CSoundInfo* Info(int soundId, int pack);
  const CSoundInfo* Info(int soundId, int pack) const;

  // --- loading and releasing ---
  int getReadySound(int soundId, int pack);
  void PrecacheSound(int soundId, int pack);
  void initSoundInstances(int soundId, int pack);
  void allocBuffers();
  void releaseSoundData(int soundId, int pack);
  void releaseBuffers(bool all);
  void releaseSoundInstances();
  void loadSound(int soundId, int pack);
  void CacheSoundFile(int soundId, int pack);
  void nativeRelease();
  void InitSoundData() {}

  // --- playing and controlling ---
  int playEx(int soundId, const float* position, bool loop, float volume, int playArg, int pack, float pitch,
             void (*endCallback)());
  void stop(int soundId, int stopArg, int pack);
  void stop(int soundId, int instance, int stopArg, int pack);
  void stopAllSounds();
  void stopAllMusics(int keep);
  void stopAllSfx(int keep);
  void stopAllSecondMusics();
  void setVolume(int soundId, int instance, float volume, int pack);
  void setPitch(int soundId, int instance, float pitch, int pack);
  void setMusicVolume(float gain);
  void setSFxVolume(float gain);
  void setSourcePos(int soundId, int instance, const float* xyz, int pack);
  void setSourceVelocity(int soundId, int instance, float* xyz, int pack);
  void setListenerPos(const float*) {}
  void ResetPosition(int soundId);

  // --- queries and host notification ---
  int isSoundPlaying(int soundId, int instance, int pack);
  void SetNativeSoundOnStop(int soundId);
  void update(int ms);
  int areAllSoundStoped();
  int getNumberOfPlayingSounds();
  int getNumberOfAllocatedSounds();
  int getNumberOfAllocatedSoundsData() { return 0; }

  // --- interruption (nothing registers the listener) ---
  static void interruptionListenerCallback(void* manager, unsigned long state);
  void Interrupt_Begin();
  void Interrupt_End();
  void Pause();
  void Resume();
  void OpenAL_ContextSuspend() {}
  void OpenAL_ContextResume() {}

  int m_musicSlots[kMusicSlots];
  TIArray<SoundPack*> m_sndLib;
  float m_musicGain;
  float m_sfxGain;
  bool m_isSoundInitialized;
  bool m_musicRotation;
  bool m_paused;

  static float s_globalVolumeGain;
  // Units beyond which a positioned sound is not heard.
  static constexpr int k_AL_MAX_DISTANCE = 5000;
  static bool s_bAudioSessionInitialized;

 protected:
  // The platform's back-end hooks: nothing to start or stop here.
  void AudioSession_Initialize() { s_bAudioSessionInitialized = true; }
  void OpenAL_Initialize() {}
  void OpenAL_Destroy() {}
  void InitDecodeBuffers() {}
  void DestroyDecodeBuffers() {}
  // Always fails on this platform, so update's processing never runs.
  bool processing_lock() { return false; }
  void processing_unlock() {}
  void releaseAllSounds_UponInterrupt();
  // The update's per-instance processing, behind the lock that is never taken.
  void ProcessInstances(int ms);

 private:
  // The sound's entry with the id check of the operation (no assertion for a pack not
  // registered, as the callers pass pack 0).
  CSoundInfo* Checked(int soundId, int pack, const char* op);
  CSound* Instance(CSoundInfo* info, int instance);
  void HostStop(int soundId, const CSoundInfo& info, int instance);
  void FreeMusicSlot(int soundId);
  void RecordMusicSlot(int soundId);
  int AppendInstance(int soundId, CSoundInfo& info);
  bool m_capLogged = false;
};
