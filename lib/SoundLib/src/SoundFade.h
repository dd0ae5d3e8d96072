// A cross-fade over a shared raised-cosine gain table: fading in steps gain[1] .. gain[n+1],
// fading out gain[n] .. gain[0], then one more update ends the fade.
#pragma once

class SoundFade {
 public:
  enum State { kIdle = 0, kFadingIn = 1, kFadingOut = 2 };

  // Builds the shared table of n + 2 gains (n steps) for every fade.
  static void InitFadeGains(int n);
  // Frees the shared table.
  static void Clean();

  void StartFade(int state);
  void Update();
  float GetVolume() const { return m_volume; }
  int GetState() const { return m_state; }
  int GetNbRemainingFades() const { return m_remaining; }

  static float* s_pFadeGains;
  static int s_nbFadeFrames;

 private:
  static float Gain(int i);

  float m_volume = 0.0f;
  int m_remaining = 0;
  int m_state = kIdle;
};
