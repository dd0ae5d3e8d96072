// The pause menu over a frozen race or replay: the race drawn without its interface and
// darkened, five large rows under a title (resume, restart, options, quit to the menus, quit
// the application; in a replay restart the replay and end the replay instead of the last
// two), and a yes/no panel before anything that loses the race. The back key leaves for the
// menus at once; the device's menu key resumes (a delayed action on row 0). Its own intro
// and outro take no frames.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_IngameMenu : public GS_MainMenu {
 public:
  // The rows' actions and the panels' questions.
  enum {
    kResume = 1264,
    kRestart = 1265,
    kRestartReplay = 1269,
    kOptions = 1266,
    kQuitToMenus = 1267,
    kEndReplay = 1270,
    kQuitGame = 1032,
    kTitle = 1263,
    kAskQuit = 1364,
    kAskRestart = 1365,
    kAskRestartReplay = 1366,
    kAskEndReplay = 1367,
    kAskQuitGame = 1698,
  };
  static constexpr int kRows = 5;
  // Played on resume unless it is already playing.
  static constexpr int kResumeSample = 152;

  // The darkening behind it starts again at its first step.
  GS_IngameMenu();
  ~GS_IngameMenu() override = default;

  int isKindOf(int id) override { return id == STATE_INGAME_MENU; }
  int Create() override;
  void Update() override;
  void Render() override;
  void Resume() override { GS_MainMenu::Resume(); }
  void DoAction(int action, int value) override;
  void ApplyMenuSettings() override;
  void InitSprites() override;
  // The back key answers the quit question with yes (the argument is not used).
  void CheckClearKey(int unused);

  // The in-race menus' sprites: fonts 66, 13, 63 and 62 (language-mapped), the in-race
  // sheet (sprite 2, which supplies every frame the framework draws) and sprite 0.
  static constexpr int kInRaceSheet = 2;
  static void InitInRaceSprites(GS_MainMenu& screen);

  // A panel writes 2 here when the player confirms.
  int m_quitAnswer = 0;
  int m_restartAnswer = 0;
  int m_exitGameAnswer = 0;
  int m_endReplayAnswer = 0;

 private:
  // Phase 1's answers, in order; true when one was acted on (the screen may be gone).
  bool ActOnAnswers();
  void CarryOut(int action);
  void ResumeRace();
};

extern MenuItem ingameMenuItems[GS_IngameMenu::kRows];
extern MenuItem ingameMenuReplayItems[GS_IngameMenu::kRows];
