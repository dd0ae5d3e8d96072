/*
 * Fades share one static table of gains rising from 0 to 1, while each object keeps its own
 * volume, state and count of updates left. StartFade takes the first gain and each Update moves
 * one entry along.
 */
#include "SoundFade.h"

#include <cmath>
#include <numbers>

float* SoundFade::s_pFadeGains = nullptr;
int SoundFade::s_nbFadeFrames = 0;

void SoundFade::InitFadeGains(int n) {
  if (n < 0) n = 0;
  float* table = new float[static_cast<unsigned>(n) + 2u];
  if (!table) return;
  delete[] s_pFadeGains;
  s_pFadeGains = table;
  s_nbFadeFrames = n;
  // The n + 2 entries span half a sine wave, -pi/2 to pi/2: n = 1 gives 0, 0.5, 1.
  const float step = std::numbers::pi_v<float> / static_cast<float>(n + 1);
  float angle = -std::numbers::pi_v<float> / 2.0f;
  for (int i = 0; i <= n + 1; ++i) {
    table[i] = (std::sin(angle) + 1.0f) / 2.0f;
    angle += step;
  }
}

void SoundFade::Clean() {
  delete[] s_pFadeGains;
  s_pFadeGains = nullptr;
  s_nbFadeFrames = 0;
}

// Without a table every gain is full.
float SoundFade::Gain(int i) {
  if (!s_pFadeGains || i < 0 || i > s_nbFadeFrames + 1) return 1.0f;
  return s_pFadeGains[i];
}

void SoundFade::StartFade(int state) {
  // A running fade must end first; until then new requests are dropped.
  if (m_remaining > 0) return;
  if (state == kFadingIn) {
    m_volume = Gain(1);
  } else if (state == kFadingOut) {
    m_volume = Gain(s_nbFadeFrames);
  } else {
    return;
  }
  m_state = state;
  m_remaining = s_nbFadeFrames;
}

void SoundFade::Update() {
  const int old = m_remaining;
  m_remaining = old - 1;
  if (m_remaining < 0) {
    m_state = kIdle;
    m_remaining = 0;
    return;
  }
  // With n = 4 the first update reads entry 2 and the fourth entry 5, the full gain.
  if (m_state == kFadingIn) m_volume = Gain(s_nbFadeFrames - old + 2);
  else if (m_state == kFadingOut) m_volume = Gain(m_remaining);
}
