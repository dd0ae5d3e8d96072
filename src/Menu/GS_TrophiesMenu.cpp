/*
 * Shows medals for a window of cities that starts at m_firstCity. The arrows move the window
 * inside DoAction without leaving state 1, while a tab press goes through state 2 and its outro to
 * LeaveRecords. Render asks LastCityShown where to stop, so a short table is not read past its
 * end.
 */
#include "Menu/GS_TrophiesMenu.h"

#include <algorithm>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kArrow = 0x04000000;
constexpr int kMedalFrame = 112;  // + best rank 1-3
constexpr int kFirstRowY = 90, kRowStep = 80;
constexpr int kNoRank = 255;

}  // namespace

// Placed from the layout size at library load.
int TROPHIES_BTN_DOWN_Y = OS_SCREEN_H - 20;
// Ids 3 and 4 follow the three tabs, which have 0 to 2.
MenuItem trophiesMenuItems[2] = {
    {3, GS_TrophiesMenu::kRowUp, kArrow, OS_SCREEN_W / 2, 20, 72 | 72 << 8},
    {4, GS_TrophiesMenu::kRowDown, kArrow, OS_SCREEN_W / 2, OS_SCREEN_H - 20, 73 | 73 << 8},
};

GS_TrophiesMenu::GS_TrophiesMenu(bool) { m_bTabBar = 1; }

void GS_TrophiesMenu::ApplyMenuSettings() {
  m_barItems = statisticsMenuBarItems;
  m_barCount = 3;
  m_listItems = trophiesMenuItems;
  m_listCount = 2;
  m_titleId = kActionStatisticsTab;
  // The bar has no tab for this screen, so the awards tab's index stands in.
  m_defaultTab = 1;
  m_selected = 0;
}

void GS_TrophiesMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  KeepMenuMusic();
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 2:
      if (UpdateOutro()) MenuFamily::LeaveRecords(*this, m_chosenAction);
      break;
    default: break;
  }
}

void GS_TrophiesMenu::DoAction(int action, int value) {
  const int chosen = MenuFamily::ChosenAction(*this, action, value, false);
  // One city a step, held between 0 and 9; at 9 the page ends with city 9 + 3 - 1 = 11.
  if (chosen == kRowUp) m_firstCity = std::max(0, m_firstCity - 1);
  if (chosen == kRowDown) m_firstCity = std::min(kLastFirstCity, m_firstCity + 1);
}

void GS_TrophiesMenu::DoBarAction(int barIndex, int) { MenuFamily::BarAction(*this, barIndex); }

void GS_TrophiesMenu::ProcessOnMouseButtonDown() { MenuFamily::PressKeepingSpin(*this); }

int GS_TrophiesMenu::LastCityShown() const {
  // With ten cities and m_firstCity at 9, the 11 found here is cut to 9 and one city shows. An
  // empty table gives -1, so Render's loop does not run.
  int last = std::min(m_firstCity + kCitiesShown - 1, Game::kMaxCities - 1);
  // A table of fewer cities ends the page early.
  if (m_game) last = std::min(last, std::min(m_game->m_cityCount, m_game->m_sceneCount) - 1);
  return last;
}

void GS_TrophiesMenu::Render() {
  Game* game = m_game;
  if (Sprite* back = CSingleton<SpriteManager>::GetInstance()->GetSprite(59, 0)) back->PaintFrame(0, 0, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderBar();
  RenderTitle(0);
  if (!game || !game->m_scenes) return;
  const CGameSettings* profile = Profile();
  const int last = LastCityShown();
  for (int city = m_firstCity; city <= last; ++city) {
    const int y = kFirstRowY + kRowStep * (city - m_firstCity);
    for (int slot = 0; slot < 4; ++slot) {
      // Four ranks for each city in one flat array: city 2, slot 3 is entry 11.
      const int rank = profile->m_bestRank[4 * city + slot];
      // Only the first three places have a trophy.
      if (rank <= 0 || rank == kNoRank || rank > 3 || !m_pIcons) continue;
      // Ranks 1 to 3 give frames 113 to 115.
      m_pIcons->PaintFrame(kMedalFrame + rank, 10 + 40 * slot, y - 40, 0);
    }
    if (m_pTitleFont) {
      m_pTitleFont->DrawString(game->m_scenes[city].nameStringId, 10, y, 0, 0);
      m_pTitleFont->_color = -1;
    }
  }
}
