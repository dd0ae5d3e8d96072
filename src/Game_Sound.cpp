// Game's front to the sound manager: the music tracks and their rotation, the volumes in
// percent and the sounds a race marks for loading.
#include <android/log.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

#define LOGW(...) __android_log_print(ANDROID_LOG_WARN, "Game", __VA_ARGS__)

namespace {
int Clamp100(int v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }

// Engine samples by engine-sound kind; any other kind is the V12's.
struct EngineRange {
  int first, last;
};
// The index is the engine-sound kind and both ends belong to the range: kind 0 loads 18 to 28. The
// gap from 67 to 79 is kV12Range.
constexpr EngineRange kEngineRanges[] = {{18, 28}, {29, 41}, {42, 54}, {55, 66}, {80, 91}, {93, 106}};
constexpr EngineRange kV12Range = {67, 79};
// The V6 turbo's spool lies outside every range: it loads with its kind.
constexpr int kV6TurboSpool = 92;
// The scenes' own sounds.
constexpr int kFirstSceneSound = 155;
constexpr int kLastSceneSound = 177;
}  // namespace

// Draws among the tracks not yet played in this round. With four tracks and a mask of binary 0101,
// free holds 1 and 3, so only those two can come up.
int Game::GetNextMusicToPlay() {
  int free[kRaceTracks];
  int count = 0;
  for (int i = 0; i < kRaceTracks; ++i)
    if (!(m_playedMusicMask & (1 << i))) free[count++] = i;
  int slot;
  if (count > 0) {
    slot = free[getRand(0, count - 1)];
  } else {
    // All tracks have had their turn, so a new round starts. The loop keeps the current track from
    // being drawn twice in a row; it needs at least two race tracks to end.
    m_playedMusicMask = 0;
    do slot = getRand(0, kRaceTracks - 1);
    while (slot + kFirstRaceTrack == m_crtMusic);
  }
  m_playedMusicMask |= 1 << slot;
  return slot + kFirstRaceTrack;
}

// Selects a track without starting it; PlayMusic does that. A number outside the table stops and
// frees the music but leaves m_crtMusic as it was.
void Game::CreateMusic(int track) {
  if (track == m_crtMusic && !m_musicRecreate) return;
  StopMusic(true);
  FreeMusic(true);
  if (track >= 0 && track < kMusicTracks) {
    m_crtMusic = track;
    m_musicRecreate = 0;
  }
}

// Returns 0 when the master volume is 0, -1 when no track plays or could be chosen, and otherwise
// what the sound manager gave. A track already playing is not started again.
int Game::PlayMusic(bool loop, bool next) {
  if (Profile()->GetMasterVolume() <= 0) return 0;
  int instance = -1;
  if (m_soundManager) {
    instance = m_soundManager->SamplePlaying(m_crtMusic, 0, 0);
    if (instance == -1) {
      if (!loop && next) m_crtMusic = GetNextMusicToPlay();
      // Without a current track nothing starts.
      if (m_crtMusic >= 0 && m_crtMusic < kMusicTracks) instance = m_soundManager->SampleStart(m_crtMusic, loop, 0, 0);
    }
  }
  m_musicLoop = loop ? 1 : 0;
  m_musicVolumePending = 1;
  return instance;
}

void Game::ResumeMusic() {
  if (m_crtMusic < 0) return;
  // The track is the current one, so CreateMusic does nothing here unless m_musicRecreate is set.
  CreateMusic(m_crtMusic);
  PlayMusic(m_musicLoop != 0, false);
}

void Game::DoPlayMusic() {
  if (Profile()->GetMasterVolume() <= 0 || m_musicVolumeApplied) return;
  SetMusicVolume(Profile()->GetMusicVolume());
  m_musicVolumeApplied = 1;
}

void Game::StopMusic(bool) {
  if (m_soundManager) m_soundManager->stopAllMusics(-1);
}

void Game::ResumeAudio(bool, int frames) { m_musicResumeCountdown = frames < 0 ? 4 : frames; }

// The library gets the music percentage alone: it applies the master gain itself, at a
// start and at a change alike.
void Game::SetMusicVolume(int percent) {
  // Clamped before it is stored, so the profile and the sound manager get the same value from 0 to
  // 100.
  percent = Clamp100(percent);
  Profile()->SetMusicVolume(percent);
  if (g_pMainGameClass && g_pMainGameClass->m_soundManager)
    g_pMainGameClass->m_soundManager->SetMusicVolume(static_cast<float>(percent));
}

void Game::SetSfxVolume(int percent) {
  percent = Clamp100(percent);
  if (!g_pMainGameClass) return;
  g_pMainGameClass->m_sfxVolume = static_cast<unsigned char>(percent);
  if (g_pMainGameClass->m_soundManager) g_pMainGameClass->m_soundManager->SetSfxVolume(static_cast<float>(percent));
}

void Game::SetMasterVolume(int percent) {
  percent = Clamp100(percent);
  m_masterVolume = static_cast<unsigned char>(percent);
  if (!m_soundManager) return;
  m_soundManager->SetMasterVolume(static_cast<float>(percent));
  m_soundManager->SetSoundStatus(percent > 0);
}

// SetMasterVolume sets the status again from the volume. Turning on with m_masterVolume at 0 and
// an effects volume of 70 gives a master volume of 70; with an effects volume of 0 the sound goes
// off again.
void Game::SetSoundStatus(bool on) {
  if (m_soundManager) m_soundManager->SetSoundStatus(on);
  if (on) {
    // The profile's effects volume, not its master volume.
    if (m_masterVolume == 0) m_masterVolume = static_cast<unsigned char>(Clamp100(Profile()->GetSoundVolume()));
    SetMasterVolume(m_masterVolume);
  } else {
    m_masterVolume = 0;
    SetMasterVolume(0);
    StopMusic(true);
  }
}

void Game::CleanGameSounds() {
  if (m_soundManager) m_soundManager->releaseBuffers(true);
}

CCar* Game::PlayerCar() { return m_scene ? m_scene->GetPlayerCar() : nullptr; }

// Each scene has two ids, the second for a motorbike: scene 1 gives 155 or 156. Scene 12 gives
// 177, but on a motorbike 178, which is past the range and comes back as -1.
int Game::SceneSoundId() {
  const CCar* car = PlayerCar();
  const bool motorbike = car && (car->m_flags & CCar::kMotorbike);
  const int id = 153 + 2 * m_sceneNumber + (motorbike ? 1 : 0);
  if (id < kFirstSceneSound || id > kLastSceneSound) {
    LOGW("scene %d%s has no scene sound (%d is outside %d-%d)", m_sceneNumber, motorbike ? " on a motorbike" : "", id,
         kFirstSceneSound, kLastSceneSound);
    return -1;
  }
  return id;
}

// Marks the sounds first and loads them with the one call at the end, so a new mark has to go
// above loadNeededSounds. Without a scene the engine sounds are left out.
void Game::RefreshGameSounds() {
  if (!m_soundManager) return;
  SoundManager& s = *m_soundManager;
  auto mark = [&](int first, int last, bool multi) {
    for (int id = first; id <= last; ++id) s.MarkSoundForLoading(id, true, multi, 0);
  };
  s.stopAllMusics(-1);
  mark(110, 118, true);
  mark(126, 136, true);
  mark(141, 145, true);
  if (m_scene) {
    mark(107, 109, true);
    // A selected car outside the table gives kind -1, which takes the V12 range below, so a race
    // always has an engine sound marked.
    const int kind =
        m_cars && m_selectedCar >= 0 && m_selectedCar < GetCarCount() ? m_cars[m_selectedCar].engineSound : -1;
    const EngineRange r = kind >= 0 && kind < 6 ? kEngineRanges[kind] : kV12Range;
    mark(r.first, r.last, true);
    if (kind == 4) mark(kV6TurboSpool, kV6TurboSpool, true);
  }
  for (int id : {111, 112, 113, 146, 147, 154}) mark(id, id, true);
  mark(126, 130, true);
  for (int id : {121, 122, 119, 120, 138, 139, 140, 123, 124, 137, 125}) mark(id, id, true);
  const int scene = SceneSoundId();
  if (scene >= 0) mark(scene, scene, false);
  mark(4, 17, false);
  mark(178, 186, false);
  mark(1, 2, false);
  s.loadNeededSounds();
}

// ------------------------------------------------------------------ nothing calls these

void Game::ChangeVolume(int delta) {
  // SetMasterVolume clamps the sum, so a step past 0 or 100 stops at that end.
  if (delta != 0) SetMasterVolume(m_masterVolume + delta);
}

void Game::StopAllAudio() {
  if (m_soundManager) m_soundManager->stopAllSounds();
}

void Game::PlayNativeMusic() {
  if (Profile()->GetMasterVolume() <= 0 || !m_soundManager) return;
  if (m_crtMusic < 0 || m_crtMusic >= kMusicTracks) return;
  if (m_soundManager->SamplePlaying(m_crtMusic, 0, 0) == -1) m_soundManager->SampleStart(m_crtMusic, false, 0, 0);
}

void Game::SampleSetVolume(int sound, int instance, int percent) {
  // A whole percentage of the effects volume: 50 with m_sfxVolume at 80 gives 40, and 33 at 50
  // gives 16 because the division drops the rest.
  if (m_soundManager) m_soundManager->SampleSetVolume(sound, instance, static_cast<float>(percent * m_sfxVolume / 100), 0);
}

void Game::PlaySound(int sound, int percent, bool loop) {
  if (!m_soundManager) return;
  const int instance = m_soundManager->SampleStart(sound, loop, 0, 0);
  SampleSetVolume(sound, instance, percent);
}
