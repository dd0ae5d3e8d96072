/*
 * Turns the profile and the game's counts into ten rows of finished text, then only draws them.
 * ApplyMenuSettings calls Populate once, so a figure that changes later does not show until
 * Populate runs again. Render takes the cell positions from the modules of the table frame, and
 * the tabs are the only controls.
 */
#include "Menu/GS_StatisticsMenu.h"

#include <algorithm>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

// The index of the back tab in the three-tab bar.
constexpr int kBackRect = 2;
constexpr int kTopBand = 38;
// The start value of the search for the lowest time; a result still equal to it means no record.
constexpr int kNoRecordBelow = 12345678;
constexpr int kEventCount = 48;
constexpr int kAllCities = 12;
constexpr int kAllGirls = 5;

// Label string ids of the ten rows.
constexpr int kLabels[GS_StatisticsMenu::kRows] = {57, 1568, 1569, 1570, 1576, 1571, 1572, 1573, 1160, 1575};

// Each comparison adds 1 or 0. The 48 ranks are 12 cities of four events.
int EventsWithBestRank(const CGameSettings* profile, int rank) {
  int n = 0;
  for (int e = 0; e < kEventCount; ++e) n += profile->m_bestRank[e] == rank;
  return n;
}

}  // namespace

GS_StatisticsMenu::GS_StatisticsMenu(bool withTabBar, bool fade) : GS_MainMenu(fade) { m_bTabBar = withTabBar ? 1 : 0; }

void GS_StatisticsMenu::ApplyMenuSettings() {
  m_listItems = nullptr;
  m_listCount = 0;
  if (m_bTabBar) {
    m_barItems = statisticsMenuBarItems;
    m_barCount = 3;
    m_defaultTab = 0;
  } else {
    m_barItems = nullptr;
    m_barCount = 0;
    m_selectedTab = -1;
    GAME_ASSERT(m_bTabBar);
  }
  m_titleId = kActionStatisticsTab;
  m_selected = 0;
  Populate();
}

int GS_StatisticsMenu::BestTime() const {
  int best = kNoRecordBelow;
  // A missing scene table ends the loop at once, which gives 0 like a table without records.
  if (Game* game = m_game)
    for (int i = 0; i < game->m_sceneCount && game->m_scenes; ++i) best = std::min(best, game->m_scenes[i].bestTime);
  return best == kNoRecordBelow ? 0 : best;
}

void GS_StatisticsMenu::Populate() {
  Game* game = m_game;
  if (!game) return;
  const CGameSettings* profile = Profile();
  for (int i = 0; i < kRows; ++i) {
    const unsigned short* label = GetStringShort(kLabels[i]);
    static const unsigned short kEmpty[1] = {0};
    // A missing string leaves the label empty instead of passing null to the copy.
    strlcpy(m_rows[i].label, kRowUnits, label ? label : kEmpty);
  }
  // The second number is passed on even when the format has a single %d, which ignores it.
  const auto value = [this](int row, const char* format, int a, int b = 0) {
    snprintf(m_rows[row].value, kRowUnits, format, a, b);
  };
  // The level is stored from 0 and shown from 1. The row numbers from here on must follow the
  // order of kLabels.
  value(0, "%d", profile->m_completionLevel + 1);
  value(1, "%d / %d", profile->m_eventsWon, kEventCount);
  value(2, "%d / %d", game->GetUnlockedCarsCount(), game->GetCar_GenericCount());
  value(3, "%d / %d", game->GetUnlockedCitiesCount(), kAllCities);
  value(4, "%d / %d", game->GetUnlockedGirlsCount(), kAllGirls);
  // Ranks 1, 2 and 3 fill rows 5, 6 and 7.
  for (int rank = 1; rank <= 3; ++rank) value(4 + rank, "%d", EventsWithBestRank(profile, rank));
  game->FormatPrecisionTime(static_cast<unsigned>(BestTime()), m_rows[8].value, kRowUnits, 3);
  strlcpy(m_rows[9].value, kRowUnits, game->FormatNumber(Game::GetAchievementCrtStatus(3)));
}

void GS_StatisticsMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  KeepMenuMusic();
  // LeaveRecords may delete this screen, so it has to stay the last step.
  if (UpdatePhases(kBackRect)) MenuFamily::LeaveRecords(*this, m_chosenAction);
}

void GS_StatisticsMenu::DoAction(int action, int value) {
  // The result can be dropped: with no list rows and no extra rectangles it is kNoAction in every
  // case, and a tab press is carried out inside the call.
  MenuFamily::ChosenAction(*this, action, value, false);
}

void GS_StatisticsMenu::DoBarAction(int barIndex, int) { MenuFamily::BarAction(*this, barIndex); }

void GS_StatisticsMenu::ProcessOnMouseButtonDown() { MenuFamily::PressKeepingSpin(*this); }

void GS_StatisticsMenu::Render() {
  Game* game = m_game;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  if (Sprite* back = sprites->GetSprite(59, 0)) back->PaintFrame(0, 0, 0, 0);
  if (g_pLib3D) {
    g_pLib3D->setColor(0x99000000u);
    g_pLib3D->fillRect(0, 0, W, H);
  }
  RenderBar();
  RenderTitle(0);
  Sprite* table = m_pIcons;
  if (!table || !game) return;
  int w = 0, h = 0;
  table->ComputeFrameSize(kTableFrame, &w, &h);
  // Centred in the height left by the top band, then raised by 7: a height of 480 and a table of
  // 400 give 42 / 2 - 7 = 14.
  const int y0 = (H - kTopBand - h) / 2 - 7;
  // Up to a width of 800 the table has a fixed place, while the text below keeps its own origin.
  const int x = W <= 800 ? -25 : 329 - w / 2;
  table->PaintFrame(kTableFrame, x, y0, 0);
  const int labelX = 329 - w / 2;
  // In language 0 the values start 15 pixels further right.
  const int valueX = (game->GetOwnerLanguage() == 0 ? 329 : 314) - w / 2;
  Sprite* labels = m_pTitleFont;
  Sprite* values = game->getFontSpr(69);
  for (int i = 0; i < kRows; ++i) {
    // Label and value cells alternate: row 0 uses modules 81 and 82, row 9 uses 99 and 100.
    const int labelCell = kFirstCellModule + 2 * i, valueCell = labelCell + 1;
    if (labels) {
      labels->_color = -1;
      labels->DrawString(m_rows[i].label, labelX + table->GetFrameModuleX(kTableFrame, labelCell),
                         y0 + table->GetFrameModuleY(kTableFrame, labelCell), 0, 0);
    }
    if (values) {
      values->_color = -1;
      values->DrawString(m_rows[i].value, valueX + table->GetFrameModuleX(kTableFrame, valueCell),
                         y0 + table->GetFrameModuleY(kTableFrame, valueCell), 2, 0);
    }
  }
}
