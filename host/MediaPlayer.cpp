#include "MediaPlayer.h"

#include "HostLog.h"
#include "JavaNames.h"
#include "JniEnvironment.h"

namespace host {

void MediaPlayer::Init(int sounds, int playersPerSound) {
  if (sounds < 0) sounds = 0;
  if (playersPerSound < 0) playersPerSound = 0;
  m_playersPerSound = playersPerSound;
  m_players.assign(static_cast<size_t>(sounds), std::vector<Player>(static_cast<size_t>(playersPerSound)));
  m_tracks.assign(static_cast<size_t>(sounds), Track{});
}

MediaPlayer::Player* MediaPlayer::At(int sound, int instance, const char* what) {
  if (sound < 0 || sound >= Sounds() || instance < 0 || instance >= m_playersPerSound) {
    HostLog('W', "media player: %s(%d, %d) outside the tables", what, sound, instance);
    return nullptr;
  }
  return &m_players[static_cast<size_t>(sound)][static_cast<size_t>(instance)];
}

MediaPlayer::Track* MediaPlayer::TrackFor(int sound, const char* what) {
  if (sound < 0 || sound >= Sounds()) {
    HostLog('W', "media player: %s(%d) outside the tables", what, sound);
    return nullptr;
  }
  return &m_tracks[static_cast<size_t>(sound)];
}

const MediaPlayer::Player* MediaPlayer::PlayerAt(int sound, int instance) const {
  if (sound < 0 || sound >= Sounds() || instance < 0 || instance >= m_playersPerSound) return nullptr;
  return &m_players[static_cast<size_t>(sound)][static_cast<size_t>(instance)];
}

const MediaPlayer::Track* MediaPlayer::TrackAt(int sound) const {
  if (sound < 0 || sound >= Sounds()) return nullptr;
  return &m_tracks[static_cast<size_t>(sound)];
}

// A loaded player can always start again (it restarts what it plays).
int MediaPlayer::IsSoundLoaded(int sound, int instance) const {
  if (instance >= 0) {
    const Player* p = PlayerAt(sound, instance);
    return p && p->loaded ? instance : -1;
  }
  for (int i = 0; i < m_playersPerSound; ++i) {
    const Player* p = PlayerAt(sound, i);
    if (p && p->loaded) return i;
  }
  return -1;
}

int MediaPlayer::IsSoundLoadedBig(int sound) const {
  const Track* t = TrackAt(sound);
  return t && t->loaded ? 0 : -1;
}

void MediaPlayer::LoadSound(int sound, int instance) {
  if (Player* p = At(sound, instance, "loadSound")) *p = Player{true, false, false, 1.0f, 1.0f};
}

void MediaPlayer::LoadSoundBig(int sound) {
  if (Track* t = TrackFor(sound, "loadSoundBig")) {
    t->loaded = true;
    t->playing = t->paused = false;
  }
}

void MediaPlayer::UnloadSound(int sound, int instance) {
  if (Player* p = At(sound, instance, "unloadSound")) *p = Player{};
}

void MediaPlayer::UnloadSoundBig(int sound) {
  if (Track* t = TrackFor(sound, "unloadSoundBig")) *t = Track{};
}

void MediaPlayer::PlaySound(int sound, int instance, float volume) {
  Player* p = At(sound, instance, "playSound");
  if (!p) return;
  if (!p->loaded) {
    HostLog('W', "media player: playSound(%d, %d) of a player not loaded", sound, instance);
    return;
  }
  p->playing = true;
  p->paused = false;
  p->volume = volume;
}

void MediaPlayer::PlaySoundBig(int sound, float volume) {
  Track* t = TrackFor(sound, "playSoundBig");
  if (!t) return;
  if (!t->loaded) {
    HostLog('W', "media player: playSoundBig(%d) of a track not loaded", sound);
    return;
  }
  t->playing = true;
  t->paused = false;
  t->volume = volume;
}

void MediaPlayer::PauseSound(int sound, int instance, bool pause) {
  if (Player* p = At(sound, instance, pause ? "pauseSound" : "resumeSound"))
    if (p->playing) p->paused = pause;
}

void MediaPlayer::PauseSoundBig(int sound, bool pause) {
  if (Track* t = TrackFor(sound, pause ? "pauseSoundBig" : "resumeSoundBig"))
    if (t->playing) t->paused = pause;
}

void MediaPlayer::StopSound(int sound, int instance) {
  if (Player* p = At(sound, instance, "stopSound")) p->playing = p->paused = false;
}

void MediaPlayer::StopSoundBig(int sound) {
  if (Track* t = TrackFor(sound, "stopSoundBig")) t->playing = t->paused = false;
}

void MediaPlayer::SetVolume(int sound, int instance, float volume) {
  if (Player* p = At(sound, instance, "setVolume")) p->volume = volume;
}

void MediaPlayer::SetVolumeBig(int sound, float volume) {
  if (Track* t = TrackFor(sound, "setVolumeBig")) t->volume = volume;
}

void MediaPlayer::ResetSound(int sound) {
  if (Track* t = TrackFor(sound, "resetSound")) ++t->rewinds;
}

void MediaPlayer::SetPitch(int sound, int instance, float pitch) {
  if (Player* p = At(sound, instance, "setPitch")) p->pitch = pitch;
}

void MediaPlayer::StopAllSounds() {
  StopAllPool(-1);
  StopAllBig(-1);
}

void MediaPlayer::StopAllPool(int keepSound) {
  for (int s = 0; s < Sounds(); ++s)
    if (s != keepSound)
      for (Player& p : m_players[static_cast<size_t>(s)]) p.playing = p.paused = false;
}

void MediaPlayer::StopAllBig(int keepSound) {
  for (int s = 0; s < Sounds(); ++s)
    if (s != keepSound) m_tracks[static_cast<size_t>(s)].playing = m_tracks[static_cast<size_t>(s)].paused = false;
}

void MediaPlayer::DestroySoundPool() {
  for (auto& players : m_players)
    for (Player& p : players) p = Player{};
}

void MediaPlayer::InitSoundPoolArray() { DestroySoundPool(); }

void MediaPlayer::LoadMovie(const std::string& path) {
  m_movie = path;
  HostLog('I', "media player: no movies on this host (\"%s\")", path.c_str());
}

bool MediaPlayer::IsMediaPlaying(int sound) const {
  const Track* t = TrackAt(sound);
  return t && t->playing && !t->paused;
}

bool MediaPlayer::EndTrack(int sound) {
  Track* t = TrackFor(sound, "end of track");
  if (!t || !t->playing) {
    HostLog('W', "media player: track %d is not playing; no end to report", sound);
    return false;
  }
  t->playing = t->paused = false;
  if (m_onTrackEnd) m_onTrackEnd(sound);
  return true;
}

void MediaPlayer::Register(JniEnvironment& env) {
  const char* cls = java::kMediaPlayer;
  env.AddStaticMethod(cls, "isSoundLoaded", "(II)I", [this](JavaCall& c) { c.ReturnInt(IsSoundLoaded(c.Int(0), c.Int(1))); });
  env.AddStaticMethod(cls, "isSoundLoadedBig", "(I)I", [this](JavaCall& c) { c.ReturnInt(IsSoundLoadedBig(c.Int(0))); });
  env.AddStaticMethod(cls, "loadSound", "(II)V", [this](JavaCall& c) { LoadSound(c.Int(0), c.Int(1)); });
  env.AddStaticMethod(cls, "loadSoundBig", "(I)V", [this](JavaCall& c) { LoadSoundBig(c.Int(0)); });
  env.AddStaticMethod(cls, "unloadSound", "(II)V", [this](JavaCall& c) { UnloadSound(c.Int(0), c.Int(1)); });
  env.AddStaticMethod(cls, "unloadSoundBig", "(I)V", [this](JavaCall& c) { UnloadSoundBig(c.Int(0)); });
  env.AddStaticMethod(cls, "playSound", "(IIF)V",
                      [this](JavaCall& c) { PlaySound(c.Int(0), c.Int(1), c.Float(2)); });
  env.AddStaticMethod(cls, "playSoundBig", "(IF)V", [this](JavaCall& c) { PlaySoundBig(c.Int(0), c.Float(1)); });
  env.AddStaticMethod(cls, "pauseSound", "(II)V", [this](JavaCall& c) { PauseSound(c.Int(0), c.Int(1), true); });
  env.AddStaticMethod(cls, "pauseSoundBig", "(I)V", [this](JavaCall& c) { PauseSoundBig(c.Int(0), true); });
  env.AddStaticMethod(cls, "resumeSound", "(II)V", [this](JavaCall& c) { PauseSound(c.Int(0), c.Int(1), false); });
  env.AddStaticMethod(cls, "resumeSoundBig", "(I)V", [this](JavaCall& c) { PauseSoundBig(c.Int(0), false); });
  env.AddStaticMethod(cls, "stopSound", "(II)V", [this](JavaCall& c) { StopSound(c.Int(0), c.Int(1)); });
  env.AddStaticMethod(cls, "stopSoundBig", "(I)V", [this](JavaCall& c) { StopSoundBig(c.Int(0)); });
  env.AddStaticMethod(cls, "setVolume", "(IIF)V",
                      [this](JavaCall& c) { SetVolume(c.Int(0), c.Int(1), c.Float(2)); });
  env.AddStaticMethod(cls, "setVolumeBig", "(IF)V", [this](JavaCall& c) { SetVolumeBig(c.Int(0), c.Float(1)); });
  env.AddStaticMethod(cls, "resetSound", "(I)V", [this](JavaCall& c) { ResetSound(c.Int(0)); });
  env.AddStaticMethod(cls, "setPitch", "(IIF)V", [this](JavaCall& c) { SetPitch(c.Int(0), c.Int(1), c.Float(2)); });
  env.AddStaticMethod(cls, "stopAllSounds", "()V", [this](JavaCall&) { StopAllSounds(); });
  env.AddStaticMethod(cls, "stopAllPool", "(I)V", [this](JavaCall& c) { StopAllPool(c.Int(0)); });
  env.AddStaticMethod(cls, "stopAllBig", "(I)V", [this](JavaCall& c) { StopAllBig(c.Int(0)); });
  env.AddStaticMethod(cls, "destroySoundPool", "()V", [this](JavaCall&) { DestroySoundPool(); });
  env.AddStaticMethod(cls, "initSoundPoolArray", "()V", [this](JavaCall&) { InitSoundPoolArray(); });
  env.AddStaticMethod(cls, "loadMovie", "(Ljava/lang/String;)V", [this](JavaCall& c) {
    std::string path;
    LoadMovie(c.String(0, &path) ? path : std::string());
  });
  env.AddStaticMethod(cls, "isMediaPlaying", "(I)Z", [this](JavaCall& c) { c.ReturnBool(IsMediaPlaying(c.Int(0))); });
}

}  // namespace host
