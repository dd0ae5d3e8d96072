// The media player's Java methods: the host's sound players that the engine drives by sound
// id. Pooled sounds have up to a few players each, streamed tracks one; the content folder's
// sound table names each id's WAV file and whether it loops. Players play through the mixer;
// without a sound table they keep only the bookkeeping (silent).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioMixer.h"
#include "SoundTable.h"

namespace host {

class JniEnvironment;

class MediaPlayer {
 public:
  struct Player {
    bool loaded = false;
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    long long started = 0;  // order of the last start, for reusing the oldest player
    std::shared_ptr<const SampleData> data;
  };
  struct Track {
    bool loaded = false;
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
    int rewinds = 0;
    std::shared_ptr<const SampleData> data;
  };

  // Sound files come from the content folder's sound table once set (before Init).
  void SetContentFolder(const std::string& dir) { m_content = dir; }
  // Sizes the tables from the engine's answers (number of sounds, players per sound).
  void Init(int sounds, int playersPerSound);
  void Register(JniEnvironment& env);

  AudioMixer& Mixer() { return m_mixer; }
  // Main thread, between render calls: reports the tracks the mixer finished and frees the
  // players whose sounds ended.
  void ReportEnded();

  // A streamed track reached its end: it stops and the handler (the engine's music-end
  // entry) is told. False when the track was not playing.
  bool EndTrack(int sound);
  void SetTrackEndHandler(std::function<void(int)> handler) { m_onTrackEnd = std::move(handler); }

  int Sounds() const { return static_cast<int>(m_tracks.size()); }
  int PlayersPerSound() const { return m_playersPerSound; }
  // Null for an id outside the tables.
  const Player* PlayerAt(int sound, int instance) const;
  const Track* TrackAt(int sound) const;
  const SoundEntry* EntryAt(int sound) const;
  const std::string& LastMovie() const { return m_movie; }

  // The Java methods, callable directly.
  int IsSoundLoaded(int sound, int instance);
  int IsSoundLoadedBig(int sound) const;
  void LoadSound(int sound, int instance);
  void LoadSoundBig(int sound);
  void UnloadSound(int sound, int instance);
  void UnloadSoundBig(int sound);
  void PlaySound(int sound, int instance, float volume);
  void PlaySoundBig(int sound, float volume);
  void PauseSound(int sound, int instance, bool pause);
  void PauseSoundBig(int sound, bool pause);
  void StopSound(int sound, int instance);
  void StopSoundBig(int sound);
  void SetVolume(int sound, int instance, float volume);
  void SetVolumeBig(int sound, float volume);
  void ResetSound(int sound);
  void SetPitch(int sound, int instance, float pitch);
  void StopAllSounds();
  void StopAllPool(int keepSound);
  void StopAllBig(int keepSound);
  void DestroySoundPool();
  void InitSoundPoolArray();
  void LoadMovie(const std::string& path);
  bool IsMediaPlaying(int sound) const;

  // Mixer keys: a pooled player, a streamed track.
  static int PlayerKey(int sound, int instance) { return sound * 4 + instance; }
  static int TrackKey(int sound) { return sound * 4 + 3; }

 private:
  Player* At(int sound, int instance, const char* what);
  Track* TrackFor(int sound, const char* what);
  // The id's samples, read once; null (logged) when the file is missing or malformed.
  // Without a sound table, loading succeeds with no samples.
  bool Samples(int sound, std::shared_ptr<const SampleData>* out);
  bool Finite(float v, int sound, const char* what) const;
  bool Loops(int sound) const;

  int m_playersPerSound = 0;
  std::vector<std::vector<Player>> m_players;
  std::vector<Track> m_tracks;
  std::vector<SoundEntry> m_table;
  std::vector<std::shared_ptr<const SampleData>> m_cache;
  std::string m_content;
  bool m_haveTable = false;
  std::string m_movie;
  long long m_starts = 0;
  AudioMixer m_mixer;
  std::function<void(int)> m_onTrackEnd;
};

}  // namespace host
