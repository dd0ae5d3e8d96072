/*
 * Keeps a table of pooled players and one streamed track for each sound id, and mirrors their
 * state into the mixer. A load puts shared samples into a player or track, a play hands them to
 * the mixer under a key built from the id and slot, and ReportEnded turns finished keys back into
 * state changes. Init has to run before ids mean anything, since it sizes the tables that the
 * lookups check against. Register exposes the same methods to the engine as static Java methods.
 * State is updated even when there are no samples, so the engine gets consistent answers from a
 * silent host.
 */
#include "MediaPlayer.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "HostLog.h"
#include "JavaNames.h"
#include "JniEnvironment.h"

namespace host {

// Negative counts become 0 and more than three players become 3, so Init(10, 5) gives ten ids with
// three players each. Calling it again discards the loaded state, the cached samples and the old
// sound table.
void MediaPlayer::Init(int sounds, int playersPerSound) {
  if (sounds < 0) sounds = 0;
  if (playersPerSound < 0) playersPerSound = 0;
  if (playersPerSound > 3) playersPerSound = 3;  // the mixer keys hold three players an id
  // The mixer is silenced before the tables are replaced; otherwise an old sound could play on
  // under a key whose new player says it is idle.
  m_mixer.StopAll();
  m_playersPerSound = playersPerSound;
  m_players.assign(static_cast<size_t>(sounds), std::vector<Player>(static_cast<size_t>(playersPerSound)));
  m_tracks.assign(static_cast<size_t>(sounds), Track{});
  // The cache has as many slots as m_tracks, which is why Samples can index it with an id already
  // checked against Sounds().
  m_cache.assign(static_cast<size_t>(sounds), nullptr);
  m_table.assign(static_cast<size_t>(sounds), SoundEntry{});
  m_haveTable = false;
  // With no content folder m_haveTable stays false, and Samples then reports success with null
  // data.
  if (m_content.empty()) return;
  std::ifstream in(m_content + "/" + kSoundTableName);
  if (!in) {
    HostLog('I', "media player: no sound table %s in %s: every sound is silent", kSoundTableName, m_content.c_str());
    return;
  }
  m_haveTable = true;
  std::stringstream text;
  text << in.rdbuf();
  // Samples indexes this table directly by sound id, so the parsed result has to hold an entry for
  // each id below the count passed here.
  m_table = ParseSoundTable(text.str(), sounds, nullptr);
}

// Lookup for the methods that change a player; callers must handle null.
MediaPlayer::Player* MediaPlayer::At(int sound, int instance, const char* what) {
  // The engine keeps a fourth record for a multi-instance sound; no player stands behind it.
  if (sound >= 0 && sound < Sounds() && instance >= m_playersPerSound && instance < 4) return nullptr;
  // With two players an id, instances 2 and 3 have already returned quietly above, while -1, 4 or
  // an id outside the tables gets a warning.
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

// Unlike At, this lookup logs nothing, so a query about an id or instance that does not exist is
// simply answered with null.
const MediaPlayer::Player* MediaPlayer::PlayerAt(int sound, int instance) const {
  if (sound < 0 || sound >= Sounds() || instance < 0 || instance >= m_playersPerSound) return nullptr;
  return &m_players[static_cast<size_t>(sound)][static_cast<size_t>(instance)];
}

const MediaPlayer::Track* MediaPlayer::TrackAt(int sound) const {
  if (sound < 0 || sound >= Sounds()) return nullptr;
  return &m_tracks[static_cast<size_t>(sound)];
}

const SoundEntry* MediaPlayer::EntryAt(int sound) const {
  if (sound < 0 || sound >= static_cast<int>(m_table.size())) return nullptr;
  return &m_table[static_cast<size_t>(sound)];
}

// An id without an entry does not loop, so a play made without a sound table gets false here.
bool MediaPlayer::Loops(int sound) const {
  const SoundEntry* e = EntryAt(sound);
  return e && e->loop;
}

// True with a null *out means "loaded but silent", so callers test the result and not the pointer.
// The id must already be checked, because the cache and table are indexed without a test. A failed
// read is not remembered: the next load of that id tries the file again.
bool MediaPlayer::Samples(int sound, std::shared_ptr<const SampleData>* out) {
  out->reset();
  if (!m_haveTable) return true;
  // This is a reference, so the assignment after a successful read fills the cache slot itself.
  auto& cached = m_cache[static_cast<size_t>(sound)];
  if (cached) {
    *out = cached;
    return true;
  }
  const SoundEntry& e = m_table[static_cast<size_t>(sound)];
  if (!e.known) {
    HostLog('W', "media player: sound %d is not in the sound table", sound);
    return false;
  }
  auto data = std::make_shared<SampleData>();
  std::string error;
  const std::string path = m_content + "/" + kSoundFolder + "/" + e.file;
  if (!ReadWavFile(path, data.get(), &error)) {
    HostLog('W', "media player: sound %d: %s: %s", sound, path.c_str(), error.c_str());
    return false;
  }
  // Cache and players share one copy of the samples; unloading a player drops only its own
  // reference, and loading it again needs no file access.
  cached = data;
  *out = data;
  return true;
}

// The play, volume and pitch methods call this before they change any state, so a NaN or infinity
// leaves both the player and the mixer as they were.
bool MediaPlayer::Finite(float v, int sound, const char* what) const {
  if (std::isfinite(v)) return true;
  HostLog('W', "media player: %s(%d) with a value that is not finite: refused", what, sound);
  return false;
}

// An idle loaded player; else, while another player of the id is loaded, a free one loaded
// from the same samples; else the player started longest ago. -1 when nothing is loaded.
int MediaPlayer::IsSoundLoaded(int sound, int instance) {
  // A specific instance is only looked up; a negative one asks for a player to be picked, and that
  // can change the pool.
  if (instance >= 0) {
    const Player* p = PlayerAt(sound, instance);
    return p && p->loaded ? instance : -1;
  }
  if (sound < 0 || sound >= Sounds()) return -1;
  auto& players = m_players[static_cast<size_t>(sound)];
  int loaded = -1, free = -1, oldest = -1;
  for (int i = 0; i < m_playersPerSound; ++i) {
    const Player& p = players[static_cast<size_t>(i)];
    // A paused player still counts as playing, so it is not handed out as idle here.
    if (p.loaded && !p.playing) return i;
    if (p.loaded && loaded < 0) loaded = i;
    if (!p.loaded && free < 0) free = i;
    // Start numbers only grow, so the smallest marks the oldest: with 7, 5 and 9 all playing,
    // instance 1 is picked.
    if (p.loaded && (oldest < 0 || p.started < players[static_cast<size_t>(oldest)].started)) oldest = i;
  }
  // A free player cannot be filled when no other player of the id holds samples to share; the
  // caller has to load the sound first.
  if (loaded < 0) return -1;
  if (free >= 0) {
    Player& p = players[static_cast<size_t>(free)];
    // If player 0 is playing and player 1 is unloaded, player 1 takes over player 0's samples and
    // 1 is returned, ready for PlaySound. The reset puts volume and pitch back to 1. No mixer stop
    // is needed, because the paths that unload a player stop its key first.
    p = Player{};
    p.loaded = true;
    p.data = players[static_cast<size_t>(loaded)].data;
    return free;
  }
  return oldest;
}

// A track has a single slot, so the answer is index 0 or -1, in the same form as IsSoundLoaded.
int MediaPlayer::IsSoundLoadedBig(int sound) const {
  const Track* t = TrackAt(sound);
  return t && t->loaded ? 0 : -1;
}

void MediaPlayer::LoadSound(int sound, int instance) {
  Player* p = At(sound, instance, "loadSound");
  if (!p) return;
  // The old sound is stopped and the player reset before the samples are fetched, so a failed load
  // leaves it silent and unloaded instead of holding its former sound.
  m_mixer.Stop(PlayerKey(sound, instance));
  std::shared_ptr<const SampleData> data;
  *p = Player{};
  if (!Samples(sound, &data)) return;
  p->loaded = true;
  p->data = data;
}

void MediaPlayer::LoadSoundBig(int sound) {
  Track* t = TrackFor(sound, "loadSoundBig");
  if (!t) return;
  // Same order as in LoadSound: stop, reset, then fetch, so that a failed load leaves an unloaded
  // track. The reset also clears the rewind count.
  m_mixer.Stop(TrackKey(sound));
  std::shared_ptr<const SampleData> data;
  *t = Track{};
  if (!Samples(sound, &data)) return;
  t->loaded = true;
  t->data = data;
}

void MediaPlayer::UnloadSound(int sound, int instance) {
  if (Player* p = At(sound, instance, "unloadSound")) {
    m_mixer.Stop(PlayerKey(sound, instance));
    *p = Player{};
  }
}

void MediaPlayer::UnloadSoundBig(int sound) {
  if (Track* t = TrackFor(sound, "unloadSoundBig")) {
    m_mixer.Stop(TrackKey(sound));
    *t = Track{};
  }
}

// Starting a player that is already playing is allowed: it gets a new start number and the mixer
// is asked to start its key again.
void MediaPlayer::PlaySound(int sound, int instance, float volume) {
  Player* p = At(sound, instance, "playSound");
  if (!p || !Finite(volume, sound, "playSound")) return;
  if (!p->loaded) {
    HostLog('W', "media player: playSound(%d, %d) of a player not loaded", sound, instance);
    return;
  }
  p->playing = true;
  p->paused = false;
  p->volume = volume;
  // The counter is raised first, so the first start gets 1 and 0 is left for players not started
  // since their last reset.
  p->started = ++m_starts;
  // The state above is set even without samples, so a silent player still counts as busy until it
  // is stopped. The pitch is the one kept from SetPitch, while the volume comes from this call.
  if (p->data) m_mixer.Start(PlayerKey(sound, instance), p->data, volume, p->pitch, Loops(sound));
}

void MediaPlayer::PlaySoundBig(int sound, float volume) {
  Track* t = TrackFor(sound, "playSoundBig");
  if (!t || !Finite(volume, sound, "playSoundBig")) return;
  if (!t->loaded) {
    HostLog('W', "media player: playSoundBig(%d) of a track not loaded", sound);
    return;
  }
  t->playing = true;
  t->paused = false;
  t->volume = volume;
  // Tracks store no pitch, so they start at the neutral 1.0.
  if (t->data) m_mixer.Start(TrackKey(sound), t->data, volume, 1.0f, Loops(sound));
}

// Serves both pause and resume. The playing flag stays true while paused, and a player that is not
// playing ignores the call.
void MediaPlayer::PauseSound(int sound, int instance, bool pause) {
  if (Player* p = At(sound, instance, pause ? "pauseSound" : "resumeSound"))
    if (p->playing) {
      p->paused = pause;
      m_mixer.SetPaused(PlayerKey(sound, instance), pause);
    }
}

void MediaPlayer::PauseSoundBig(int sound, bool pause) {
  if (Track* t = TrackFor(sound, pause ? "pauseSoundBig" : "resumeSoundBig"))
    if (t->playing) {
      t->paused = pause;
      m_mixer.SetPaused(TrackKey(sound), pause);
    }
}

// The player stays loaded, so it can be played again without another load and IsSoundLoaded can
// offer it as idle.
void MediaPlayer::StopSound(int sound, int instance) {
  if (Player* p = At(sound, instance, "stopSound")) {
    p->playing = p->paused = false;
    m_mixer.Stop(PlayerKey(sound, instance));
  }
}

void MediaPlayer::StopSoundBig(int sound) {
  if (Track* t = TrackFor(sound, "stopSoundBig")) {
    t->playing = t->paused = false;
    m_mixer.Stop(TrackKey(sound));
  }
}

void MediaPlayer::SetVolume(int sound, int instance, float volume) {
  Player* p = At(sound, instance, "setVolume");
  if (!p || !Finite(volume, sound, "setVolume")) return;
  // The stored value lasts only until the next PlaySound, which replaces it with its own argument.
  p->volume = volume;
  m_mixer.SetGain(PlayerKey(sound, instance), volume);
}

void MediaPlayer::SetVolumeBig(int sound, float volume) {
  Track* t = TrackFor(sound, "setVolumeBig");
  if (!t || !Finite(volume, sound, "setVolumeBig")) return;
  t->volume = volume;
  m_mixer.SetGain(TrackKey(sound), volume);
}

void MediaPlayer::ResetSound(int sound) {
  if (Track* t = TrackFor(sound, "resetSound")) {
    // Rewinds are counted even when the track is not loaded or playing.
    ++t->rewinds;
    m_mixer.Rewind(TrackKey(sound));
  }
}

void MediaPlayer::SetPitch(int sound, int instance, float pitch) {
  Player* p = At(sound, instance, "setPitch");
  if (!p || !Finite(pitch, sound, "setPitch")) return;
  // The clamped value is stored, so a later PlaySound starts with the same pitch that the mixer is
  // given now.
  p->pitch = AudioMixer::ClampPitch(pitch);
  m_mixer.SetPitch(PlayerKey(sound, instance), p->pitch);
}

void MediaPlayer::StopAllSounds() {
  // No id is -1, so nothing is spared in either call.
  StopAllPool(-1);
  StopAllBig(-1);
}

// Stops the pooled players of every id but keepSound and leaves them loaded; tracks are not
// touched.
void MediaPlayer::StopAllPool(int keepSound) {
  for (int s = 0; s < Sounds(); ++s)
    if (s != keepSound)
      for (int i = 0; i < m_playersPerSound; ++i) {
        Player& p = m_players[static_cast<size_t>(s)][static_cast<size_t>(i)];
        if (p.playing) m_mixer.Stop(PlayerKey(s, i));
        p.playing = p.paused = false;
      }
}

void MediaPlayer::StopAllBig(int keepSound) {
  for (int s = 0; s < Sounds(); ++s)
    if (s != keepSound) {
      Track& t = m_tracks[static_cast<size_t>(s)];
      if (t.playing) m_mixer.Stop(TrackKey(s));
      t.playing = t.paused = false;
    }
}

// Goes further than StopAllPool: each player is reset and has to be loaded again, though the
// cached samples remain. Tracks keep playing.
void MediaPlayer::DestroySoundPool() {
  for (int s = 0; s < Sounds(); ++s)
    for (int i = 0; i < m_playersPerSound; ++i) {
      m_mixer.Stop(PlayerKey(s, i));
      m_players[static_cast<size_t>(s)][static_cast<size_t>(i)] = Player{};
    }
}

void MediaPlayer::InitSoundPoolArray() { DestroySoundPool(); }

void MediaPlayer::LoadMovie(const std::string& path) {
  m_movie = path;
  HostLog('I', "media player: no movies on this host (\"%s\")", path.c_str());
}

// A paused track answers false here, although its playing flag is still set.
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
  // The flags are cleared before the handler runs, so anything it triggers already sees the track
  // as stopped and may start it again without that being undone here.
  t->playing = t->paused = false;
  m_mixer.Stop(TrackKey(sound));
  if (m_onTrackEnd) m_onTrackEnd(sound);
  return true;
}

void MediaPlayer::ReportEnded() {
  for (int key : m_mixer.TakeEnded()) {
    // Undoes PlayerKey and TrackKey: key 23 is 5 * 4 + 3, the track of sound 5, and key 21 is
    // player 1 of the same sound.
    const int sound = key / 4, slot = key % 4;
    if (slot == 3) {
      const Track* t = TrackAt(sound);
      // A track may have been stopped since the mixer noted its end; testing here avoids the
      // warning EndTrack would log.
      if (t && t->playing) EndTrack(sound);
    } else if (Player* p = At(sound, slot, "end of sound")) {
      // Only the flags change. The player stays loaded and so becomes the idle one that
      // IsSoundLoaded prefers.
      p->playing = p->paused = false;
    }
  }
}

// The lambdas capture this object, so it must live as long as the environment can call them. The
// argument getters have to match the signature by position: "(IIF)V" is read as Int(0), Int(1),
// Float(2).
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
    // A string that cannot be read is passed on as an empty path.
    LoadMovie(c.String(0, &path) ? path : std::string());
  });
  env.AddStaticMethod(cls, "isMediaPlaying", "(I)Z", [this](JavaCall& c) { c.ReturnBool(IsMediaPlaying(c.Int(0))); });
}

}  // namespace host
