/*
 * Holds the behaviour that the option screens and the career-record screens share, as functions
 * working on the screen passed in. A tap's number goes through ChosenAction, which hands tabs to
 * the screen's DoBarAction and from there to BarAction, and turns rows into their string ids.
 * BarAction stores the tab's string id and sets state 2; after the outro the screen passes that id
 * to LeaveOptions or LeaveRecords, which pops the screen or replaces it with a sibling.
 */
#include "Menu/MenuFamilies.h"

#include "CSingleton.h"
#include "Game.h"
#include "Menu/GS_AwardsMenu.h"
#include "Menu/GS_CarOptionsControlMenu.h"
#include "Menu/GS_SelectLanguageMenu.h"
#include "Menu/GS_SoundOptionsControlMenu.h"
#include "Menu/GS_StatisticsMenu.h"
#include "Menu/GS_TrophiesMenu.h"
#include "Menu/GS_VisualOptionsMenu.h"
#include "SpriteManager.h"

// A tab's position is its bar index, and its string id is the action that LeaveOptions switches
// on.
MenuItem optionsMenuBarItems[5] = {
    {0, kActionControlsTab, 0, -1, -1, 50 | 51 << 8},
    {1, kActionVisualTab, 0, -1, -1, 48 | 49 << 8},
    {2, kActionSoundTab, 0, -1, -1, 46 | 47 << 8},
    {3, kActionLanguageTab, 0, -1, -1, 44 | 45 << 8},
    {4, GS_MainMenu::kActionBack, 0, -1, -1, 56 | 57 << 8},
};

// LeaveRecords also knows a trophies action, but no tab here sends it.
MenuItem statisticsMenuBarItems[3] = {
    {0, kActionStatisticsTab, 0, -1, -1, 40 | 41 << 8},
    {1, kActionAwardsTab, 0, -1, -1, 68 | 69 << 8},
    {2, GS_MainMenu::kActionBack, 0, -1, -1, 56 | 57 << 8},
};

namespace MenuFamily {

namespace {

Sprite* GeneralSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }

}  // namespace

// Without a game the fonts are null, so drawing code has to test them.
void InitScreenSprites(GS_MainMenu& screen) {
  Game* game = screen.GetGame();
  screen.m_pTitleFont = game ? game->getFontSpr(66) : nullptr;
  screen.m_pBarFont = game ? game->getFontSpr(13) : nullptr;
  screen.m_pFont63 = game ? game->getFontSpr(63) : nullptr;
  screen.m_pFont62 = game ? game->getFontSpr(62) : nullptr;
  // The in-race sheet supplies every frame while the pause menu is below.
  screen.m_pIcons = GeneralSprite(game && game->IsStateActive(STATE_INGAME_MENU) ? 2 : 21);
  screen.m_pIcons0 = GeneralSprite(0);
}

void BarAction(GS_MainMenu& screen, int barIndex) {
  // A press on the tab already open does nothing, not even a sound.
  if (barIndex == screen.GetSelectedTab()) return;
  if (barIndex < 0 || barIndex >= screen.m_barCount || !screen.m_barItems) return;
  screen.SetSelectedTab(barIndex);
  screen.m_chosenAction = screen.m_barItems[barIndex].stringId;
  screen.SetMenuState(2);
  // The full blink time stands for back only; the branch for the other tabs sets it to 0 again.
  screen.m_blinkFrames = GS_MainMenu::EndAnimDuration();
  const bool back = screen.m_chosenAction == GS_MainMenu::kActionBack;
  GS_MainMenu::PlaySound(screen.GetGame(), back ? 148 : 150);
  if (back) {
    screen.m_bFade = 1;
    screen.m_fadeFrames = GS_MainMenu::FadeDuration();
  } else {
    // A sibling screen replaces this one at once.
    screen.m_blinkFrames = 0;
    screen.m_fadeFrames = 0;
  }
}

// Undoes whatever the base handler does to the menu car's spin, which is static and shared by the
// screens. The qualified call is needed because the screens' overrides call this function, and a
// virtual call would recurse without end.
void PressKeepingSpin(GS_MainMenu& screen) {
  const float spin = GS_MainMenu::m_rot_h_add;
  screen.GS_MainMenu::ProcessOnMouseButtonDown();
  GS_MainMenu::m_rot_h_add = spin;
}

void ReleaseKeepingSpin(GS_MainMenu& screen) {
  const float spin = GS_MainMenu::m_rot_h_add;
  screen.GS_MainMenu::ProcessOnMouseButtonUp();
  GS_MainMenu::m_rot_h_add = spin;
}

int ChosenAction(GS_MainMenu& screen, int action, int value, bool extras) {
  // Ignores taps during the intro and outro, so a choice under way cannot be replaced.
  if (screen.GetMenuState() != 1) return kNoAction;
  if (action < screen.m_barCount) {
    screen.DoBarAction(action, value);
    return kNoAction;
  }
  // With five tabs and four rows, action 6 is row 1. Action 9 gives 4, which is past the rows and
  // is returned only with extras.
  const int k = action - screen.m_barCount;
  if (k >= 0 && k < screen.m_listCount && screen.m_listItems) return screen.m_listItems[k].stringId;
  // A number past the rows on a screen without extra rectangles (another screen's back
  // item, say) chooses nothing.
  return extras && k >= 0 ? k : kNoAction;
}

void ResumeMenuMusic(Game* game) {
  if (!game) return;
  gxGameState* below = game->ParentState();
  // Over the in-race options the music is left as it is.
  if (below && below->isKindOf(STATE_INGAME_OPTIONS)) return;
  game->ResumeMusic();
}

// Returns true when the action has been dealt with, after which the screen may be deleted and the
// caller must stop. False leaves the action to the caller, as for its own rows.
bool LeaveOptions(GS_MainMenu& screen, int action, bool languageCounts) {
  Game* game = screen.GetGame();
  const bool tabBar = screen.m_bTabBar != 0;
  int kind = -1;
  switch (action) {
    case GS_MainMenu::kActionBack:
      if (game) game->PopState(true);
      return true;
    case kActionControlsTab: kind = STATE_CONTROLS; break;
    case kActionVisualTab: kind = STATE_VISUAL_OPTIONS; break;
    case kActionSoundTab: kind = STATE_SOUND_OPTIONS; break;
    case kActionLanguageTab:
      // The caller can keep the language action for itself.
      if (!languageCounts) return false;
      kind = STATE_LANGUAGE;
      break;
    default: return false;
  }
  // The screen's own tab only makes it accept taps again; rebuilding it would serve no purpose.
  if (screen.isKindOf(kind) || !game) {
    screen.SetMenuState(1);
    return true;
  }
  switch (kind) {
    case STATE_CONTROLS: GS_MainMenu::ChangeScreen<GS_CarOptionsControlMenu>(game, tabBar); break;
    case STATE_VISUAL_OPTIONS: GS_MainMenu::ChangeScreen<GS_VisualOptionsMenu>(game, tabBar); break;
    case STATE_SOUND_OPTIONS: GS_MainMenu::ChangeScreen<GS_SoundOptionsControlMenu>(game, tabBar); break;
    default: GS_MainMenu::ChangeScreen<GS_SelectLanguageMenu>(game, tabBar, false); break;
  }
  return true;
}

void LeaveRecords(GS_MainMenu& screen, int action) {
  Game* game = screen.GetGame();
  int kind = -1;
  switch (action) {
    case GS_MainMenu::kActionBack:
      if (game) game->PopState(true);
      return;
    case kActionStatisticsTab: kind = STATE_STATISTICS; break;
    case kActionTrophiesTab: kind = STATE_TROPHIES; break;
    case kActionAwardsTab: kind = STATE_AWARDS; break;
    default: break;
  }
  // Unlike LeaveOptions, this has no result to report, so an unknown action also ends in state 1
  // here.
  if (kind < 0 || screen.isKindOf(kind) || !game) {
    screen.SetMenuState(1);
    return;
  }
  switch (kind) {
    case STATE_STATISTICS: GS_MainMenu::ChangeScreen<GS_StatisticsMenu>(game, screen.m_bTabBar != 0, false); break;
    case STATE_TROPHIES: GS_MainMenu::ChangeScreen<GS_TrophiesMenu>(game, true); break;
    // Only the awards kind is left at this point.
    default: GS_MainMenu::ChangeScreen<GS_AwardsMenu>(game, true); break;
  }
}

}  // namespace MenuFamily
