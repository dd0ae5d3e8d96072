// The player's profile and the car aspects it keeps. (First form: what the frame reads.)
#pragma once

class CCarAspect {
 public:
  CCarAspect() { Reset(); }
  void Reset();
  void SaveTo(int slot, bool both);

  float m_groups[4][3];
  signed char m_decal;
  unsigned char m_pending;
};

class CGameSettings {
 public:
  // 0 on-screen wheel, 1 tilt, 2 steering buttons (the phone's keys drive pad 0), 3 keys.
  int GetControlMode() const { return m_controlMode; }
  void SetControlMode(int mode) { m_controlMode = static_cast<unsigned char>(mode); }

  int m_language = -1;
  unsigned char m_controlMode = 1;

  // Volumes, percentages 0-100 (setting one changes no sound: callers tell the sound front).
  int GetMasterVolume() const { return m_masterVolume; }
  void SetMasterVolume(int v) { m_masterVolume = v; }
  int GetSoundVolume() const { return m_soundVolume; }
  void SetSoundVolume(int v) { m_soundVolume = v; }
  int GetMusicVolume() const { return m_musicVolume; }
  void SetMusicVolume(int v) { m_musicVolume = v; }
  int GetEngineVolume() const { return m_engineVolume; }
  void SetEngineVolume(int v) { m_engineVolume = v; }
  int m_masterVolume = 100;
  int m_soundVolume = 100;
  int m_musicVolume = 100;
  int m_engineVolume = 50;
};
