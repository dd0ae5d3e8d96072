// The media player's Java methods: the bookkeeping of the host's sound players (pooled
// sounds with up to a few players each, and streamed tracks) that the engine drives by
// sound id. Nothing is heard yet; the state is what a player would hold.
#pragma once
#include <functional>
#include <string>
#include <vector>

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
  };
  struct Track {
    bool loaded = false;
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
    int rewinds = 0;
  };

  // Sizes the tables from the engine's answers (number of sounds, players per sound).
  void Init(int sounds, int playersPerSound);
  void Register(JniEnvironment& env);

  // A streamed track reached its end: it stops and the handler (the engine's music-end
  // entry) is told. False when the track was not playing.
  bool EndTrack(int sound);
  void SetTrackEndHandler(std::function<void(int)> handler) { m_onTrackEnd = std::move(handler); }

  int Sounds() const { return static_cast<int>(m_tracks.size()); }
  int PlayersPerSound() const { return m_playersPerSound; }
  // Null for an id outside the tables.
  const Player* PlayerAt(int sound, int instance) const;
  const Track* TrackAt(int sound) const;
  const std::string& LastMovie() const { return m_movie; }

  // The Java methods, callable directly.
  int IsSoundLoaded(int sound, int instance) const;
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

 private:
  Player* At(int sound, int instance, const char* what);
  Track* TrackFor(int sound, const char* what);

  int m_playersPerSound = 0;
  std::vector<std::vector<Player>> m_players;
  std::vector<Track> m_tracks;
  std::string m_movie;
  std::function<void(int)> m_onTrackEnd;
};

}  // namespace host
