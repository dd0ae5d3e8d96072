// The hidden developer menu: steps through the tunables of one category and changes their
// values. Outside a race the first three tunables of the progress category stand for the
// unlock-all switch, the shown completion level and the money; leaving writes them back.
// GS_AskSound: the sound on/off question that leads to the title screen.
#pragma once
#include "Menu/GS_MainMenu.h"

class CProperty;

class GS_CheatMenu : public GS_MainMenu {
 public:
  enum {
    kTitle = 1488,
    kRowName = 1489,
    kRowValue = 1490,
    kRowPrevious = 1491,
    kRowNext = 1492,
    kRowDecrease = 1493,
    kRowIncrease = 1494,
  };
  static constexpr int kRaceCategory = 2;
  static constexpr int kProgressCategory = 3;
  static constexpr int kRowCount = 7;

  GS_CheatMenu();

  int isKindOf(int id) override { return id == STATE_CHEAT_MENU; }
  void InitSprites() override;
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  unsigned short* GetMenuString(int stringId) override;
  using GS_MainMenu::GetMenuString;

  bool InRace() const;
  // The three progress tunables from the first of the progress category on (the cursor
  // ends on the third), or false, the cursor left there, when there are not three of them.
  static bool TakeProgressProperties(CProperty** p);
  // The total points for a shown level: its threshold for 1-47, else unchanged.
  void ApplyLevelRule(int shownLevel);
};

class GS_AskSound : public GS_MainMenu {
 public:
  enum { kQuestion = 1240, kSoundOn = 14, kSoundOff = 15 };

  int isKindOf(int id) override { return id == STATE_ASK_SOUND; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
};

extern MenuItem cheatMenuItems[GS_CheatMenu::kRowCount];
extern MenuItem askSoundMenuItems[2];
