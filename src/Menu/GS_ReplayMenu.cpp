/*
 * Shows a short list of rows and acts on a tap in two steps: DoAction stores the choice and enters
 * state 2, and Update carries it out once the outro has ended. State 0 plays the intro and state 1
 * waits for a choice. The login pages reuse this flow and replace the rows, the actions and the
 * labels through the virtual Rows, CarryOut and RenderLabels.
 */
#include "Menu/GS_ReplayMenu.h"

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_IngameMenu.h"
#include "Menu/GS_ReplayMenuLogin.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kRowIcon = 1 | 2 << 8;
constexpr unsigned kBackgroundColour = 0x55000000u;
constexpr int kLabelFont = 67;

}  // namespace

MenuItem replayMenuItems[GS_ReplayMenu::kRows] = {
    {0, GS_ReplayMenu::kBack, kTextRow, -1, -1, kRowIcon},
    {1, GS_ReplayMenu::kWatch, kTextRow, -1, -1, kRowIcon},
};

MenuItem* GS_ReplayMenu::Rows() const { return replayMenuItems; }

// Returned by value, so each page owns its table. The rows are measured from the bottom edge: on a
// screen 320 high they sit at y 225 and 270.
GS_ReplayMenu::RowTable GS_ReplayMenu::LoginPageRows(int action) {
  return {{{0, kBack, kTextRow, 101, OS_SCREEN_H - 95, kRowIcon}, {1, action, kTextRow, 101, OS_SCREEN_H - 50, kRowIcon}}};
}

void GS_ReplayMenu::ApplyMenuSettings() {
  m_barCount = 0;
  m_barItems = nullptr;
  // Rows is virtual, so a derived page that calls this gets its own table. That table must hold
  // kRows entries, as the count is fixed here.
  m_listItems = Rows();
  m_listCount = kRows;
  UpdateMenuListPositions(m_listItems, m_listCount, 0);
  m_selected = -1;
  m_selectedTab = -1;
  m_titleId = kTitle;
}

void GS_ReplayMenu::InitSprites() { GS_IngameMenu::InitInRaceSprites(*this); }

void GS_ReplayMenu::DoAction(int action, int value) {
  int chosen = 0;
  if (!ListAction(action, value, &chosen)) return;
  m_chosenAction = chosen;
  SetSelectedItem(action);
  SetMenuState(2);
  m_blinkFrames = EndAnimDuration();
}

void GS_ReplayMenu::Update() {
  switch (GetMenuState()) {
    case 0:
      UpdateIntro();
      break;
    case 1:
      // (Every page has rows: never taken.)
      if (m_listCount == 0 && CTouchScreen::s_mouseCount > 0) {
        m_chosenAction = kNoRowsAction;
        SetMenuState(2);
      }
      break;
    case 2:
      // CarryOut may delete this screen through PopState, so no member is touched once it returns
      // true. After false the screen is still open, and state 1 makes it usable again.
      if (UpdateOutro() == 1 && !CarryOut(m_chosenAction)) SetMenuState(1);
      break;
    default:
      break;
  }
}

void GS_ReplayMenu::WatchReplay() {
  if (m_game) m_game->quitToMainMenu(true, true, true);
}

bool GS_ReplayMenu::CarryOut(int action) {
  Game* game = m_game;
  if (!game) return false;
  switch (action) {
    case kWatch:
      PlaySound(game, 150);
      WatchReplay();
      return true;
    case kLogin:
      PlaySound(game, 150);
      PushScreen<GS_ReplayMenuLogin>(game);
      return true;
    case kBack:
      PlaySound(game, 148);
      game->PopState(true);
      return true;
    default:
      return false;
  }
}

void GS_ReplayMenu::RenderBackground() {
  if (!g_pLib3D) return;
  g_pLib3D->setColor(kBackgroundColour);
  g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}

void GS_ReplayMenu::DrawLabels(const Label* labels, int count) {
  Sprite* font = m_game ? m_game->getFontSpr(kLabelFont) : nullptr;
  if (!font) return;
  font->_color = -1;
  for (int i = 0; i < count; ++i) font->DrawString(GetStringShort(labels[i].stringId), labels[i].x, labels[i].y, labels[i].anchor, 0);
}

void GS_ReplayMenu::Render() {
  if (Sprite* back = CSingleton<SpriteManager>::GetInstance()->GetSprite(59, 0)) back->PaintFrame(0, 0, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderLabels();
}
