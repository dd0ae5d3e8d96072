// One instance of one sound as the library sees it: the status it believes the host's
// player is in, the gain and loop flag of its last start, and a fade that nothing starts.
// The host owns the real player; positions, volumes and pitches go to it directly.
#pragma once

// Decoded sample data; nothing on this platform makes one.
class CSoundData {
 public:
  CSoundData() = default;
  ~CSoundData() { delete[] m_data; }
  CSoundData(const CSoundData&) = delete;
  CSoundData& operator=(const CSoundData&) = delete;

  int m_format = 0;
  int m_channels = 0;
  int m_rate = 0;
  int m_bits = 0;
  int m_size = 0;
  int m_samples = 0;
  unsigned char* m_data = nullptr;
};

class CSound {
 public:
  enum Status { kPlaying = 0, kPaused = 1, kStopping = 2, kStopped = 3 };

  CSound(CSoundData* data, bool init, bool extra);
  virtual ~CSound();

  virtual void Release() {}
  virtual void Play(bool loop, float gain, int);
  virtual void Stop(int);
  virtual void Pause() { m_status = kPaused; }
  virtual void Resume() { m_status = kPlaying; }
  virtual void SetPosition(const float*) {}
  virtual void Update(int ms);
  virtual void CacheSoundFile() {}
  virtual void CacheBuffers() {}
  virtual void SetVolume(float) {}
  virtual void SetPitch(float) {}

  int GetStatus() const { return m_status; }
  int GetFading() const { return m_fadeDir; }
  // The host reported the end of the track.
  void SetNativeOnStop() { m_status = kStopped; }
  float GetAbsoluteVolume() const;
  void SetVelocity(const float*) {}
  void QueueStreamBuffer() {}
  int GetProcessedBuffer() { return 0; }

  CSoundData* m_soundData;
  unsigned char m_extra;
  bool m_loop;
  float m_gain;
  int m_status;
  int m_fadeDir;
  int m_fadePos;
  int m_fadeLen;
  void (*m_onEnd)();
  int m_stopDelay;
  // Loaded through the host (unloaded through it on release); the extra records of a
  // multi-instance sound are made here alone.
  bool m_hostLoaded = false;
};

// Every instance the library creates.
class StaticSound : public CSound {
 public:
  StaticSound(CSoundData* data, bool init) : CSound(data, init, false) {}
};
