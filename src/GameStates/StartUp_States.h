// The start-up, loading and resume screens. (First forms: ids and construction; their
// steps grow here.)
#pragma once
#include "GameStates/gxGameState.h"
#include "Sound/SoundTest.h"

// Movie number asked for by the picture gallery; 0 = none.
extern int g_nCrtMovie;

class GS_BVLogo : public gxGameState {
 public:
  static constexpr int kLogoSprite = 28;

  int isKindOf(int id) override { return id == STATE_BVLOGO; }
  int Create() override;
  void Release() override;
  void Update() override;
  void Render() override;

 protected:
  unsigned char m_phase = 0;
  int m_counter = 0;
  SoundTest m_soundTest;
};

class GS_TrailerMovie : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_TRAILER_MOVIE; }
  void Update() override;
};

// Storage-error screen; answers no id.
class GS_SDError : public gxGameState {
 public:
  void Update() override;
};

class GS_LoadGame : public gxGameState {
 public:
  explicit GS_LoadGame(unsigned char argument);
  int isKindOf(int id) override { return id == STATE_LOAD_GAME; }
  void Update() override;

 protected:
  int m_step = 0;
  int m_lastStep = 0;
  int m_progressCount = 0;
  int m_progressTotal = 0;
  unsigned char m_argument;
  unsigned char m_prompt = 0;
  unsigned char m_hintBox = 1;
  int m_hint = -1;
  int m_progressMax = 0;
};

class GS_LoadMainMenu : public GS_LoadGame {
 public:
  explicit GS_LoadMainMenu(bool firstStart);
  int isKindOf(int id) override { return id == STATE_LOAD_MAIN_MENU; }
  void Update() override;

  bool IsFirstStart() const { return m_firstStart; }

 protected:
  int m_profileResult = 0;
  bool m_firstStart;
};

class GS_ResumeManager : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_RESUME_MANAGER; }
  void Update() override;
};
