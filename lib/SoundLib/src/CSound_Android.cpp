/*
 * Keeps the library's own record of a sound's status, gain and fade. Update moves the fade or the
 * stop delay on by the elapsed milliseconds, and GetAbsoluteVolume applies the fade to the gain.
 */
#include "CSound_Android.h"

#include "BaseSoundManager_Android.h"

// Without init the fields rely on the zero-filled allocation of the engine's operator new.
CSound::CSound(CSoundData* data, bool init, bool extra) : m_soundData(data), m_extra(extra ? 1 : 0) {
  // Set even without init, because a zero-filled status would read as kPlaying.
  m_status = kStopped;
  if (init) {
    m_loop = false;
    m_fadeDir = 0;
    m_fadePos = 0;
    m_fadeLen = 0;
    m_onEnd = nullptr;
    m_stopDelay = 0;
  }
}

CSound::~CSound() = default;

void CSound::Play(bool loop, float gain, int) {
  m_gain = gain;
  m_loop = loop;
  m_status = kPlaying;
}

void CSound::Stop(int) { m_status = kStopped; }

float CSound::GetAbsoluteVolume() const {
  float v = m_gain * BaseSoundManager::s_globalVolumeGain;
  // Position 25 of a fade of length 100 gives a quarter of the volume.
  if (m_fadeDir != 0 && m_fadeLen != 0) v = v * static_cast<float>(m_fadePos) / static_cast<float>(m_fadeLen);
  return v;
}

void CSound::Update(int ms) {
  if (m_status == kPlaying && m_fadeDir != 0) {
    m_fadePos += ms * m_fadeDir;
    if (m_fadeDir < 0 && m_fadePos < 1) {
      m_fadeDir = 0;
      Stop(0);
    } else if (m_fadeDir > 0 && m_fadePos >= m_fadeLen) {
      m_fadeDir = 0;
    }
  } else if (m_status == kStopping) {
    m_stopDelay -= ms;
    if (m_stopDelay < 0) {
      m_status = kStopped;
      if (m_onEnd) m_onEnd();
    }
  }
}
