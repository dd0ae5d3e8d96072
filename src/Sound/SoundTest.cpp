/*
 * Runs a sound test from a per-frame call: frame 0 sets up the sound manager, marks and loads the
 * sounds and starts the music, and later multiples of kEffectEveryFrames start one effect each.
 * Marking has to come before loading.
 */
#include "Sound/SoundTest.h"

#include <new>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Sound/SoundManager.h"

void SoundTest::Frame(Game* game) {
  if (!game) return;
  // The counter advances even when the set-up gives up, so frame 0 is not tried again.
  const int frame = m_frame++;
  if (frame == 0) {
    if (!game->m_soundManager) {
      game->m_soundManager = new (std::nothrow) SoundManager;
      if (!game->m_soundManager) return;
      game->m_soundManager->Package_Register(0);
    }
    SoundManager& s = *game->m_soundManager;
    game->CleanGameSounds();
    s.MarkSoundForLoading(0, true, true, 0);
    for (int id = 148; id <= 153; ++id) s.MarkSoundForLoading(id, true, true, 0);
    for (int id = 178; id <= 180; ++id) s.MarkSoundForLoading(id, true, false, 0);
    s.init();
    s.loadNeededSounds();
    const CGameSettings* p = CSingleton<CGameSettings>::GetInstance();
    game->SetMasterVolume(p->GetMasterVolume());
    Game::SetMusicVolume(p->GetMusicVolume());
    Game::SetSfxVolume(p->GetSoundVolume());
    game->CreateMusic(0);
    game->PlayMusic(true, false);
    return;
  }
  if (!game->m_soundManager || frame % kEffectEveryFrames != 0) return;
  // Frame 40 gives k 1 and effect 149, frame 120 gives k 3 and countdown 178, and frame 280 gives
  // k 7 and countdown 179.
  const int k = frame / kEffectEveryFrames;
  if (k % 4 == 3) {
    const int countdown = 178 + (k / 4) % 3;
    game->m_soundManager->SampleStop(countdown);  // exclusive: its last start still counts as playing
    game->m_soundManager->SampleStart(countdown, false, 0, 0);
  } else {
    game->m_soundManager->SampleStart(148 + k % 6, false, 0, 0);
  }
}
