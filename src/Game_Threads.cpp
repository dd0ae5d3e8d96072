// What reaches the Game from the host's other threads and waits for the next frame.
#include <android/log.h>

#include "Game.h"
#include "Sound/SoundManager.h"

void Game::ReportMusicEnd(int soundId) {
  std::lock_guard<std::mutex> hold(m_musicEndLock);
  if (m_musicEndCount >= kMaxMusicEnds) {
    // More ends than tracks could finish between two frames: the host is misbehaving.
    __android_log_print(ANDROID_LOG_WARN, "Game", "music end of sound %d dropped: %d waiting", soundId,
                        m_musicEndCount);
    return;
  }
  m_musicEnds[m_musicEndCount++] = soundId;
}

void Game::RunMusicEnds() {
  int ends[kMaxMusicEnds];
  int count = 0;
  {
    std::lock_guard<std::mutex> hold(m_musicEndLock);
    count = m_musicEndCount;
    for (int i = 0; i < count; ++i) ends[i] = m_musicEnds[i];
    m_musicEndCount = 0;
  }
  for (int i = 0; i < count; ++i) {
    if (!m_soundManager) return;
    m_crtMusic = -1;
    ++m_musicEndsRun;
    m_soundManager->SetNativeSoundOnStop(ends[i]);
  }
}
