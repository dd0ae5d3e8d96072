// What the screens of the options, help and career-record groups share: the sprites they
// fetch, the tab press of a family that shares one bar (the options tabs and the statistics
// tabs), how such a family leaves for a sibling, and the menu music they keep going.
#pragma once
#include "Menu/GS_MainMenu.h"

class Game;

namespace MenuFamily {

// Fonts 66, 13, 63 and 62 (language-mapped), the menu sheet (sprite 2 while the pause menu
// is on the stack, else 21) and sprite 0.
void InitScreenSprites(GS_MainMenu& screen);

// A tab press in a family: the tab already shown does nothing; otherwise it becomes the
// chosen action and the outro starts, blinking; the back tab (1209, sound 148) also fades,
// every other tab (sound 150) leaves at once.
void BarAction(GS_MainMenu& screen, int barIndex);

// The framework's press and release, the menu car's spin left as it was (these screens
// show no car).
void PressKeepingSpin(GS_MainMenu& screen);
void ReleaseKeepingSpin(GS_MainMenu& screen);

// What a delayed action chooses, in phase 1 only: a bar index goes to the screen's
// DoBarAction (kNoAction); a list row gives its string id; past the rows the number past
// them when `extras` (the slide bars' rectangles), else kNoAction.
constexpr int kNoAction = -0x7FFFFFFF;
int ChosenAction(GS_MainMenu& screen, int action, int value, bool extras);

// The menu music goes on (Game::ResumeMusic) unless the in-race options menu is below.
void ResumeMenuMusic(Game* game);

// The options family's leaving rules for the chosen action, once the outro is over: 1209
// pops the screen, 1272, 1248, 1462 and 2 change to the control, visual, sound or language
// screen (with the screen's tab flag) unless it is already of that kind, which returns to
// phase 1. Without `languageCounts` action 2 is not the language tab. True when the
// action was one of these (the screen may be gone).
bool LeaveOptions(GS_MainMenu& screen, int action, bool languageCounts = true);
// The statistics family's: 1209 pops, 1339, 1340 and 1486 change to the statistics,
// trophies or awards screen unless already there; any other action returns to phase 1.
void LeaveRecords(GS_MainMenu& screen, int action);

}  // namespace MenuFamily

// Tab actions of the two families.
enum {
  kActionLanguageTab = 2,
  kActionVisualTab = 1248,
  kActionControlsTab = 1272,
  kActionSoundTab = 1462,
  kActionStatisticsTab = 1339,
  kActionTrophiesTab = 1340,
  kActionAwardsTab = 1486,
  kActionDone = 1213,
};

// The options tab bar: controls, visual, sound, language, back.
extern MenuItem optionsMenuBarItems[5];
// The career-record tab bar: statistics, awards, back.
extern MenuItem statisticsMenuBarItems[3];
