/*
 * Shows the achievements as a scrolling column of boxes and shares its tab bar with the other
 * record screens. ApplyMenuSettings works out the scroll limits from the height of box frame 0,
 * and Render uses that same height as the row step, so the two must stay in agreement. In state 1
 * the base update runs first and Scroll then moves m_listY, from which Render places each box.
 * Tabs and rows go through MenuFamily, and in state 2 the finished outro hands m_chosenAction to
 * LeaveRecords.
 */
#include "Menu/GS_AwardsMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kBackRect = 2;
constexpr int kBoxSprite = 70;
constexpr int kListRight = 738;
constexpr int kWrapEntries = 2 * 8 + 1;

Sprite* Boxes() { return CSingleton<SpriteManager>::GetInstance()->GetSprite(kBoxSprite, 0); }

// Each achievement has a pair of frames, unlocked first and locked right after it. Achievement 0
// uses 0 and 1, achievement 1 uses 4 and 5; frames 2 and 3 are skipped.
int BoxFrame(int n) { return n == 0 ? 0 : 2 * (n + 1); }
// The ids have a gap after the first entry: titles run 78, 80, 81 and descriptions 95, 97, 98.
int TitleId(int n) { return n == 0 ? 78 : 79 + n; }
int DescriptionId(int n) { return n == 0 ? 95 : 96 + n; }

}  // namespace

GS_AwardsMenu::GS_AwardsMenu(bool) { m_bTabBar = 1; }

void GS_AwardsMenu::ApplyMenuSettings() {
  // Brings the achievements up to date before Render asks for their state.
  Game::UpdateAchievements();
  m_barItems = statisticsMenuBarItems;
  m_barCount = 3;
  m_defaultTab = 1;
  m_listItems = nullptr;
  m_listCount = 0;
  m_titleId = kActionAwardsTab;
  m_selected = 0;
  int w = 0, h = 0;
  if (Sprite* boxes = Boxes()) boxes->ComputeFrameSize(0, &w, &h);
  m_highBound = kTop;
  m_listY = kTop;
  // The list position at which the last box ends at the bottom of the screen. With 16 boxes of 60
  // pixels on a screen 480 high this is 480 - 960 = -480.
  m_lowBound = OS_SCREEN_H - Game::kAchievementCount * h;
}

void GS_AwardsMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 1:
      CheckClearKey(kBackRect);
      GS_MainMenu::Update();
      Scroll();
      break;
    case 2:
      if (UpdateOutro()) MenuFamily::LeaveRecords(*this, m_chosenAction);
      break;
    default: break;
  }
}

void GS_AwardsMenu::Scroll() {
  const int dy = CTouchScreen::s_tMouseDY;
  // Movement at or right of kListRight does not push the list, which then just coasts to a stop.
  if (dy != 0 && CTouchScreen::s_tMouseX < kListRight)
    m_velocity = dy;
  else
    m_velocity = m_velocity * 19 / 20;
  if (m_velocity > kMaxSpeed - 1) m_velocity = kMaxSpeed;
  if (m_velocity < -(kMaxSpeed - 1)) m_velocity = -kMaxSpeed;
  m_listY += m_velocity;
  // While the finger is down the list may be pulled past an end. After release, with the upper
  // limit 38, a list at 138 goes to (114 + 966) / 10 = 108.
  if (m_touching) return;
  // Let go past an end: 30 % of the overshoot back each frame.
  if (m_listY < m_lowBound)
    m_listY = (m_lowBound * 3 + m_listY * 7) / 10;
  else if (m_listY > m_highBound)
    m_listY = (m_highBound * 3 + m_listY * 7) / 10;
}

void GS_AwardsMenu::ProgressText(Game* game, int n, char* out, int capacity) {
  if (!out || capacity <= 0) return;
  out[0] = 0;
  if (!game) return;
  const int target = Game::GetAchievementTargetStatus(n);
  // Progress beyond the target is not shown: 7 of 5 reads "5/5".
  const int current = std::min(Game::GetAchievementCrtStatus(n), target);
  // FormatNumber's buffer is shared: the first figure is copied out before the second.
  snprintf(out, static_cast<size_t>(capacity), "%s/", game->FormatNumber(current));
  // A cut first part is still terminated, so used is at most capacity - 1 and the second write has
  // room for at least its terminator.
  const size_t used = strlen(out);
  snprintf(out + used, static_cast<size_t>(capacity) - used, "%s", game->FormatNumber(target));
}

void GS_AwardsMenu::DoAction(int action, int value) {
  MenuFamily::ChosenAction(*this, action, value, false);
}

void GS_AwardsMenu::DoBarAction(int barIndex, int) { MenuFamily::BarAction(*this, barIndex); }

void GS_AwardsMenu::ProcessOnMouseButtonDown() {
  m_touching = true;
  GS_MainMenu::ProcessOnMouseButtonDown();
}

void GS_AwardsMenu::ProcessOnMouseButtonUp() {
  // No flick spin of the menu car from here.
  MenuFamily::ReleaseKeepingSpin(*this);
  m_touching = false;
}

void GS_AwardsMenu::ProcessOnMouseDrag() {
  GS_MainMenu::ProcessOnMouseDrag();
  m_touchFlag = 1;
}

void GS_AwardsMenu::Render() {
  Game* game = m_game;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  if (Sprite* back = CSingleton<SpriteManager>::GetInstance()->GetSprite(59, 0)) back->PaintFrame(0, 0, 0, 0);
  Lib3D* lib = g_pLib3D;
  if (lib) {
    lib->setColor(0x99000000u);
    lib->fillRect(0, 0, W, H);
  }
  Sprite* small = game ? game->getFontSpr(13) : nullptr;
  Sprite* boxes = Boxes();
  const int language = game ? game->GetOwnerLanguage() : 0;
  if (small && boxes && game) {
    small->_color = -1;
    const int spacing = small->_lineSpacing;
    if (language == 3) small->SetLineSpacing(3);
    if (lib) lib->SetClip(0, kTop, kListRight, H - kTop);
    int w = 0, h = 0;
    boxes->ComputeFrameSize(0, &w, &h);
    // Wide screens leave less room at the right of the box: with a box 700 wide the progress sits
    // at x 666 on a screen wider than 800, otherwise at 616.
    const int progressX = w + 1 - (W > 800 ? 35 : 85);
    const int wrapWidth = w - (W > 800 ? 110 : 180);
    for (int n = 0; n < Game::kAchievementCount; ++n) {
      const int y = m_listY + n * h;
      char progress[kProgressChars];
      ProgressText(game, n, progress, sizeof progress);
      const bool unlocked = Game::CheckUnlockCondition(n);
      const int frame = BoxFrame(n);
      Sprite* titleFont = game->getFontSpr(unlocked ? 66 : 67);
      Sprite* progressFont = unlocked ? game->getFontSpr(63) : small;
      boxes->PaintFrame(unlocked ? frame : frame + 1, 1, y, unlocked ? 0 : 0x770000);
      if (titleFont) {
        titleFont->_color = -1;
        titleFont->DrawString(TitleId(n), 101, y + (language == 5 ? 5 : 7), 0, 0);
      }
      if (progressFont) {
        progressFont->_color = -1;
        progressFont->DrawString(progress, progressX, y + 2, 2, 0);
      }
      const unsigned short* description = GetStringShort(DescriptionId(n));
      if (description) {
        short table[kWrapEntries] = {};
        small->WrapText(description, table, kWrapEntries, wrapWidth);
        small->DrawWrap(description, table, 101, y + 25, 0, -1, 0, 0);
      }
    }
    // Undoes the tighter spacing of language 3, since the game hands out this font elsewhere too.
    small->SetLineSpacing(spacing);
  }
  if (boxes) {
    // Painted after the list so that these two frames cover the boxes scrolling beneath them.
    boxes->PaintFrame(36, 0, kTop, 0);
    boxes->PaintFrame(35, 0, H - 73, 0);
  }
  // The clip must be opened again before the bar and title, which lie outside the list area.
  if (lib) lib->SetClip(0, 0, W, H);
  RenderBar();
  RenderTitle(0);
}
