/*
 * Holds two small screens. The first edits CProperty values: outside a race ApplyMenuSettings
 * copies the player's progress into three properties and the done row writes them back, while in a
 * race another category is shown and nothing is copied. Its DoAction just stores the pressed row's
 * action for Update to carry out. The second asks whether to play sound, lets the button blink,
 * applies the answer and moves on to a GS_Splash.
 */
#include "Menu/GS_CheatMenu.h"

#include "CGameSettings.h"
#include "CProperty.h"
#include "CSingleton.h"
#include "Game.h"
#include "Menu/GS_Splash.h"
#include "Menu/MenuFamilies.h"
#include <cstdio>
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kArrowRow = 0x04000000;
constexpr int kLastLevelWithThreshold = 47;

Sprite* GeneralSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }

}  // namespace

// The right-hand arrows' x from the width at library load.
MenuItem cheatMenuItems[GS_CheatMenu::kRowCount] = {
    {0, kActionDone, kTextRow, 0, 0, 0},
    {1, GS_CheatMenu::kRowName, kTextRow, 100, 100, 1 | 2 << 8},
    {2, GS_CheatMenu::kRowValue, kTextRow, 100, 140, 1 | 2 << 8},
    {3, GS_CheatMenu::kRowPrevious, kArrowRow, 50, 100, 167 | 168 << 8},
    {4, GS_CheatMenu::kRowNext, kArrowRow, OS_SCREEN_W - 100, 100, 170 | 171 << 8},
    {5, GS_CheatMenu::kRowDecrease, kArrowRow, 50, 140, 167 | 168 << 8},
    {6, GS_CheatMenu::kRowIncrease, kArrowRow, OS_SCREEN_W - 100, 140, 170 | 171 << 8},
};

// Positions from the size at library load.
MenuItem askSoundMenuItems[2] = {
    {0, GS_AskSound::kSoundOn, 0, 70, OS_SCREEN_H - 100, 74 | 75 << 8},
    {1, GS_AskSound::kSoundOff, 0, OS_SCREEN_W - 230, OS_SCREEN_H - 100, 74 | 75 << 8},
};

// ------------------------------------------------------------------ the cheat menu

GS_CheatMenu::GS_CheatMenu() : GS_MainMenu() { initTransparentBGAnim(); }

bool GS_CheatMenu::InRace() const { return m_game && m_game->IsStateActive(STATE_RUN); }

void GS_CheatMenu::InitSprites() {
  Game* game = m_game;
  m_pTitleFont = game ? game->getFontSpr(66) : nullptr;
  m_pBarFont = game ? game->getFontSpr(13) : nullptr;
  m_pFont63 = game ? game->getFontSpr(63) : nullptr;
  m_pFont62 = game ? game->getFontSpr(62) : nullptr;
  // The race keeps only its own sheet loaded.
  m_pIcons = GeneralSprite(InRace() ? 2 : 21);
  m_pIcons0 = GeneralSprite(0);
}

bool GS_CheatMenu::TakeProgressProperties(CProperty** p) {
  // Callers rely on the order found here: unlock flag, shown level, money. The walk moves the
  // registry's shared cursor and stays within the category set by s_currentCategory, so that must
  // be set beforehand.
  const int first = CProperty::GoToFirstProperty();
  p[0] = CProperty::GetProp(first);
  p[1] = CProperty::GetProp(CProperty::NextProperty(false));
  p[2] = CProperty::GetProp(CProperty::NextProperty(false));
  // An empty registry, or one with fewer than three progress tunables, maps nothing: the
  // cursor's walk wraps onto the same property or into another category.
  for (int i = 0; i < 3; ++i)
    if (!p[i] || p[i]->m_category != kProgressCategory) return false;
  return p[0] != p[1] && p[1] != p[2] && p[0] != p[2];
}

void GS_CheatMenu::ApplyLevelRule(int shownLevel) {
  // A shown level of 0 has no threshold of its own: the points stay.
  if (!m_game || shownLevel < 1 || shownLevel > kLastLevelWithThreshold) return;
  // Level 1 uses threshold 0 and level 47 threshold 46; a level above that leaves the points as
  // they are.
  Profile()->m_totalPoints = m_game->m_completionThresholds[shownLevel - 1];
}

void GS_CheatMenu::ApplyMenuSettings() {
  m_listItems = cheatMenuItems;
  m_listCount = kRowCount;
  m_barItems = nullptr;
  m_barCount = 0;
  m_bTabBar = 0;
  m_selectedTab = -1;
  m_titleId = kTitle;
  if (InRace()) {
    // The category decides which properties the arrow rows step through, so it is chosen before
    // the rows are shown.
    CProperty::s_currentCategory = kRaceCategory;
  } else {
    CProperty::s_currentCategory = kProgressCategory;
    CProperty* p[3];
    if (TakeProgressProperties(p) && m_game) {
      p[0]->m_value = m_game->m_unlockAll ? 1 : 0;
      // The shown level is one above the game's number, and ApplyLevelRule takes the one off
      // again: 4 is shown as 5 and uses threshold 4.
      p[1]->m_value = m_game->GetCompletionPercent() + 1;
      p[2]->m_value = Profile()->m_money;
      // Opening the screen already moves the points to the shown level's threshold, even if
      // nothing is edited.
      ApplyLevelRule(p[1]->m_value);
    }
  }
  UpdateMenuListPositions(cheatMenuItems, kRowCount, 0);
}

void GS_CheatMenu::DoAction(int action, int value) {
  (void)value;
  // Any phase: the screen has no intro or outro.
  if (action >= 0 && action < m_listCount && m_listItems) m_chosenAction = m_listItems[action].stringId;
}

void GS_CheatMenu::Update() {
  Game* game = m_game;
  const int chosen = m_chosenAction;
  // Cleared before acting, so one press makes one step and nothing has to be written after
  // PopState.
  m_chosenAction = 0;
  switch (chosen) {
    case kActionDone: {
      if (!InRace()) {
        CProperty* p[3];
        if (TakeProgressProperties(p) && game) {
          game->m_unlockAll = p[0]->m_value != 0 ? 1 : 0;
          CGameSettings* profile = Profile();
          // Unlocking marks all cars as owned in the profile; setting the flag back to 0 later
          // does not take them away.
          if (game->m_unlockAll && profile->m_ownedCars)
            for (int i = 0; i < CGameSettings::kCarCount; ++i) profile->m_ownedCars[i] = 1;
          ApplyLevelRule(p[1]->m_value);
          profile->m_money = p[2]->m_value;
        }
      }
      if (game) game->PopState(true);
      // Returns at once, since the pop may have ended this screen's life.
      return;
    }
    case kRowPrevious: CProperty::PrevProperty(true); break;
    case kRowNext: CProperty::NextProperty(true); break;
    case kRowDecrease: CProperty::DecCurrent(); break;
    case kRowIncrease: CProperty::IncCurrent(); break;
    default: break;
  }
}

unsigned short* GS_CheatMenu::GetMenuString(int stringId) {
  if (stringId != kRowName && stringId != kRowValue) return GS_MainMenu::GetMenuString(stringId);
  // Both rows share m_text, so a returned string holds until the next name or value is asked for.
  // Emptying it first makes a missing property show a blank name.
  m_text[0] = 0;
  const CProperty* current = CProperty::GetCurrentProp();
  if (stringId == kRowName) {
    if (current && current->m_name && m_game) m_game->ConvertToShortString(current->m_name, m_text, kTextUnits);
    return m_text;
  }
  // The longest int, -2147483648, needs 11 characters and a terminator, so 16 are enough.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", current ? current->m_value : 0);
  int n = 0;
  for (; digits[n] && n < kTextUnits - 1; ++n) m_text[n] = static_cast<unsigned char>(digits[n]);
  m_text[n] = 0;
  return m_text;
}

void GS_CheatMenu::Render() {
  // While the background reports false, no rows or title are drawn either.
  if (!RenderTransparentBG()) return;
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderTitle(0, true);
}

// ------------------------------------------------------------------ the sound question

void GS_AskSound::ApplyMenuSettings() {
  m_listItems = askSoundMenuItems;
  m_listCount = 2;
  m_barItems = nullptr;
  m_barCount = 0;
  m_titleId = -1;
}

void GS_AskSound::DoAction(int action, int value) {
  (void)value;
  // Row 0 turns sound on and row 1 off; the index itself is kept as the action that Update tests.
  if (action != 0 && action != 1) return;
  m_chosenAction = action;
  m_blinkFrames = EndAnimDuration();
  SetMenuState(2);
}

void GS_AskSound::Update() {
  Game* game = m_game;
  if (!game) return;
  // There is no intro to wait for, so the screen accepts state 1 on its first update.
  if (GetMenuState() == 0) SetMenuState(1);
  if (GetMenuState() != 2) return;
  // The choice takes effect after the blink has counted down, one frame per update.
  if (m_blinkFrames > 0) {
    --m_blinkFrames;
    return;
  }
  CGameSettings* profile = Profile();
  if (m_chosenAction == 1) {
    profile->SetMasterVolume(0);
    game->SetSoundStatus(false);
    // Sounds already playing are stopped as well, as far as a sound manager exists.
    if (game->m_soundManager) game->m_soundManager->stopAllSounds();
  } else {
    profile->SetMasterVolume(100);
    game->SetSoundStatus(true);
    game->CreateMusic(0);
    game->PlayMusic(true, true);
    // The master volume is set to full, while the music keeps the volume stored in the profile.
    Game::SetMusicVolume(profile->GetMusicVolume());
  }
  // The loader marked the language as asked before the first choice: give the flag back.
  profile->m_oneTimeFlags[0] = game->m_firstTimeFlag;
  GS_Splash* title = new (std::nothrow) GS_Splash;
  if (title) title->SetGame(game);
  // Replacing the state comes last, after the profile and sound settings have been applied.
  game->ChangeState(title);
}

void GS_AskSound::Render() {
  if (Sprite* back = GeneralSprite(59)) back->PaintFrame(0, 0, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  Sprite* font = m_game ? m_game->getFontSpr(67) : nullptr;
  const unsigned short* question = GS_MainMenu::GetMenuString(kQuestion);
  if (!font || !question) return;
  font->_color = -1;
  font->DrawString(question, OS_SCREEN_W / 2, OS_SCREEN_H / 3, 0x11, 0);
}
