/*
 * Runs a list screen without a tab bar whose rows open text pages, reset the profile or go back. A
 * tap does no more than record the row's string id and enter phase 2; Update then counts the blink
 * and fade down and hands the id to CarryOut. The reset takes a longer way: CarryOut opens a
 * yes/no panel on m_resetAnswer and returns to phase 1, where Update polls that field and wipes
 * the profile once it reads 2.
 */
#include "Menu/GS_InfoMenu.h"

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Menu/GS_AboutMenu.h"
#include "Menu/GS_PageMenu.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kTitle = 1028;
constexpr int kResetQuestion = 1548;
constexpr int kConfirmed = 2;
constexpr int kBackRow = 4;
// The tips are pages 5 to 20, the help pages 0 to 4; the credits run strings 1452-1459.
constexpr int kTipsTitle = 1445;
constexpr int kFirstCredit = 1452, kLastCredit = 1459;

}  // namespace

MenuItem infoMenuItems[5] = {
    {0, GS_InfoMenu::kRowTips, kTextRow, -1, -1, 1 | 2 << 8},
    {1, GS_InfoMenu::kRowHelp, kTextRow, -1, -1, 1 | 2 << 8},
    {2, GS_InfoMenu::kRowCredits, kTextRow, -1, -1, 1 | 2 << 8},
    {3, GS_InfoMenu::kRowReset, kTextRow, -1, -1, 1 | 2 << 8},
    {4, kActionDone, kTextRow, -1, -1, 0},
};

void GS_InfoMenu::InitSprites() { MenuFamily::InitScreenSprites(*this); }

void GS_InfoMenu::ApplyMenuSettings() {
  // With no bar, a row's index is also its rectangle id, and GS_MainMenu::Resume uses action as
  // that id when it sizes the touch boxes.
  for (int i = 0; i < 5; ++i) infoMenuItems[i].action = i;
  m_listItems = infoMenuItems;
  m_listCount = 5;
  m_barItems = nullptr;
  m_barCount = 0;
  m_selectedTab = -1;
  // Set before the rows are placed: any title id but -1 makes the placement keep 38 pixels free at
  // the top.
  m_titleId = kTitle;
  UpdateMenuListPositions(m_listItems, m_listCount, 0);
  m_bCarDrag = 0;
  m_resetAnswer = 0;
}

void GS_InfoMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 1:
      CheckClearKey(kBackRow);
      gxMainMenu::Update();
      if (m_resetAnswer == kConfirmed) {
        // A new game: the profile starts over and everything is written.
        m_resetAnswer = 0;
        Profile()->Reset();
        game->SaveData(false);
        // Last, because this screen may be gone once it is popped.
        game->PopState(true);
      }
      break;
    case 2:
      if (UpdateOutro()) CarryOut();
      break;
    default: break;
  }
}

void GS_InfoMenu::CarryOut() {
  Game* game = m_game;
  switch (m_chosenAction) {
    // The last number is one past the final page, so 5 and 21 show pages 5 to 20.
    case kRowTips: PushScreen<GS_PageMenu>(game, kTipsTitle, 5, 21); break;
    case kRowHelp: PushScreen<GS_PageMenu>(game, static_cast<int>(kRowHelp), 0, 5); break;
    case kRowCredits:
      PushScreen<GS_AboutMenu>(game, static_cast<int>(kRowCredits), kFirstCredit, kLastCredit);
      break;
    case kActionDone: game->PopState(true); break;
    case kRowReset:
      m_chosenAction = -1;
      // The answer is read in phase 1, so the screen goes back there before the panel opens.
      SetMenuState(1);
      AskYesNo(game, kResetQuestion, &m_resetAnswer);
      break;
    default: SetMenuState(1); break;
  }
}

void GS_InfoMenu::DoAction(int action, int value) {
  const int chosen = MenuFamily::ChosenAction(*this, action, value, false);
  if (chosen == MenuFamily::kNoAction) return;
  m_chosenAction = chosen;
  SetMenuState(2);
  m_blinkFrames = EndAnimDuration();
  PlaySound(m_game, m_chosenAction == kActionDone ? 148 : 150);
}

void GS_InfoMenu::DoBarAction(int barIndex, int value) { GS_MainMenu::DoBarAction(barIndex, value); }

void GS_InfoMenu::Render() {
  if (Sprite* back = CSingleton<SpriteManager>::GetInstance()->GetSprite(59, 0)) back->PaintFrame(0, 0, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderTitle(m_game && m_game->GetOwnerLanguage() == 5 ? -6 : 0, true);
}
