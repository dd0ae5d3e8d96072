/*
 * Shows one category of tuning kits for the garage car and sells them. ApplyMenuSettings picks the
 * category's item table, places its cells and loads the preview car; Resume then picks cell icons
 * from lock and ownership. Render turns the highlighted cell into m_selectedKit, and
 * RenderTuningKitSelection uses that to set the stat bars and the last row's string id. That id
 * doubles as the action, so what was drawn last decides what DoAction does. A purchase goes from
 * DoAction through CarryOutAction to AskToBuy, and its answer returns through m_panelAnswer to
 * ProcessPanelResponse. The item tables and bar table are globals that outlive the screen.
 */
#include "Menu/GS_CarTuningMenu.h"

#include <cmath>
#include <climits>
#include <new>

#include "Assert.h"
#include "CFG.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Panel.h"
#include "Physics/CCar.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr unsigned kCellFlags = 0x0C200000u;
// Four frame numbers packed a byte each, lowest first: the cell, the cell switched on, and one
// overlay for both states. Resume writes the same layout, so frame numbers here must stay below
// 256.
constexpr int kCellIcon = 165 | 166 << 8 | 51 << 16 | 51 << 24;
constexpr int kBuyIcon = 17 | 18 << 8;
constexpr int kCfgNitroCapacity = 5;  // NITRO_CAPACITY
constexpr int kCfgNitroMaxLevel = 7;  // NITRO_MAX_LEVEL
constexpr int kTypeNameFont = 67;
constexpr unsigned kDarken = 0x77000000;
// The baseline of the money line.
const int MENU_MONEY_Y = OS_SCREEN_H - 10;
// TUNING_KIT words.
constexpr int kKitCategory = 0, kKitType = 1, kKitPrice = 8;

// A kit cell: rectangle id row + 4, the kit level as its string.
constexpr MenuItem Cell(int row) { return {row + 4, row % 3, static_cast<int>(kCellFlags), -1, -1, kCellIcon}; }

// The stat bars as the file gives them; the garage rewrites rows 0-3 when it draws.
GS_CarTuningMenu::BarProp barProps[GS_CarTuningMenu::kBarRows] = {
    {39, 40, 1593}, {39, 20, 1595}, {40, 80, 1584}, {40, 100, 1596}, {39, 30, 1599}, {39, 60, 1598},
};

Sprite* StatSprite() { return CSingleton<SpriteManager>::GetInstance()->GetSprite(GS_CarTuningMenu::kStatSprite, 0); }

// A value the bars can hold: the record's floats and the kits' words come from files, so a
// NaN or a value past int's range gives 0 or the nearest end instead of an undefined cast.
int BarValue(double v) {
  // NaN has to be caught first: its comparisons are false, so it would pass both range checks and
  // reach the cast.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  // The cast drops the fraction toward zero, so 99.9 gives 99 and -0.5 gives 0.
  return static_cast<int>(v);
}

}  // namespace

// Row 3 * i + j holds level j of the category's i-th type, and the button must stay last because
// BuyRow takes the final row. Rectangle ids continue after the four tabs (0-3), so twelve cells
// take 4-15 and the button 16. The positions of -1 are replaced in ApplyMenuSettings.
MenuItem carTuningEngineMenuItems[13] = {
    Cell(0), Cell(1), Cell(2), Cell(3), Cell(4), Cell(5), Cell(6), Cell(7), Cell(8), Cell(9), Cell(10), Cell(11),
    {16, 1582, 0, -1, -1, kBuyIcon},
};
MenuItem carTuningHandlingMenuItems[13] = {
    Cell(0), Cell(1), Cell(2), Cell(3), Cell(4), Cell(5), Cell(6), Cell(7), Cell(8), Cell(9), Cell(10), Cell(11),
    {16, 1582, 0, -1, -1, kBuyIcon},
};
// Two types make six cells, so the button's rectangle id is 6 + 4 = 10.
MenuItem carTuningBoostMenuItems[7] = {
    Cell(0), Cell(1), Cell(2), Cell(3), Cell(4), Cell(5), {10, 1582, 0, -1, -1, kBuyIcon},
};
// The first three tabs stand in the order of eTUNING_CATEGORY, which lets m_category serve as the
// default tab's index. The last one goes back and matches kBackRect.
MenuItem carTuningMenuBarItems[4] = {
    {0, 1583, 0, -1, -1, 234 | 235 << 8},
    {1, 1584, 0, -1, -1, 236 | 237 << 8},
    {2, 1585, 0, -1, -1, 117 | 118 << 8},
    {3, 1209, 0, -1, -1, 56 | 57 << 8},
};

GS_CarTuningMenu::BarProp* GS_CarTuningMenu::m_pBarProps = barProps;

GS_CarTuningMenu::GS_CarTuningMenu(eTUNING_CATEGORY category, bool fade) : GS_MainMenu(fade), m_category(category) {
  m_bTabBar = 1;
  m_equippedKit = TUNING_KIT{};
  // A failed allocation leaves null, which ApplyMenuSettings and ComputeBarProps both allow for.
  // The car is not set up until ApplyMenuSettings calls InitCar.
  m_pMenuCar = new (std::nothrow) CCar(CCar::kMenuSlot);
}

GS_CarTuningMenu::~GS_CarTuningMenu() {
  delete m_pMenuCar;
  m_pMenuCar = nullptr;
}

int GS_CarTuningMenu::GarageModel() const { return m_game ? m_game->GetCarSettings(m_game->m_garageCarIndex) : -1; }

int GS_CarTuningMenu::TypeRows() const {
  // Three cells a type, then the buy button: a kit table with more types lays out no more.
  const int capacity = m_listCount > 0 ? (m_listCount - 1) / 3 : 0;
  // A list of 13 has room for (13 - 1) / 3 = 4 types and one of 7 for 2. An empty list gives 0,
  // which keeps the loops over types from indexing a null table.
  return m_categoryTypes < capacity ? (m_categoryTypes > 0 ? m_categoryTypes : 0) : capacity;
}

bool GS_CarTuningMenu::OwnsKit(int type, int level) const {
  if (!m_game) return false;
  const int model = GarageModel();
  const int k = m_game->GetTuningKitIndex(m_category, type, level);
  const CGameSettings* profile = Profile();
  // Both indices are checked against the profile's fixed dimensions before the lookup; a kit or
  // car outside them counts as not owned.
  if (k < 0 || k >= CGameSettings::kKitCount || model < 0 || model >= CGameSettings::kCarCount || !profile->m_tuningKits)
    return false;
  // A kit takes two entries in its model's row: 2 * k tells whether it is owned, 2 * k + 1 whether
  // it is fitted. Kit 5 therefore uses entries 10 and 11.
  return profile->m_tuningKits[model][2 * k] != 0;
}

// ------------------------------------------------------------------ the stat bars

void GS_CarTuningMenu::ComputeBarProps(CCar* car, int a, int b, int c, int d, int e, int f) {
  // This overload is static so that it can run without a tuning screen, hence the global game
  // pointer. Without a game the kit sums stay zero.
  Game* game = g_pMainGameClass;
  TUNING_KIT kit{};
  if (game) CCar::GetCumulatedTuningEffect(game->GetCarSettings(game->m_garageCarIndex), kit);
  const int* k = kit.words;
  const int deltas[kBarRows] = {a, b, c, d, e, f};
  for (int row = 0; row < 4; ++row) {
    const float s = car ? car->GetDisplayStat(row) : 0.0f;
    // Rows 0-3 add the car's own stat, the fitted kits' sum and the preview delta. A stat of 60
    // with a sum of 5 and a delta of 3 shows 68.
    const float v = static_cast<float>(k[2 + row]) + s + static_cast<float>(deltas[row]);
    m_pBarProps[row].value = BarValue(v);
  }
  const float n = CFG::Get(kCfgNitroCapacity), levels = CFG::Get(kCfgNitroMaxLevel);
  // The share of the largest possible capacity, at 500 per level. With n = 1000, 3 levels, one
  // level fitted and one previewed, that is 2000 * 100 / 2500 = 80.
  const float capacity = (n + 500.0f * static_cast<float>(k[6]) + 500.0f * static_cast<float>(e)) * 100.0f / (n + 500.0f * levels);
  m_pBarProps[4].value = BarValue(capacity);
  // The same kind of share for the last bar, on a base of 0.1 and 3.4 per level. With 3 levels,
  // one fitted and one previewed, 6.9 * 100 / 10.3 = 66.99 is cut to 66; with none it is 0.97, an
  // empty bar.
  const double power = (0.1 + 3.4 * k[7] + 3.4 * f) * 100.0 / (0.1 + 3.4 * static_cast<double>(levels));
  m_pBarProps[5].value = BarValue(power);
  for (int row = 0; row < kBarRows; ++row) m_pBarProps[row].frame = deltas[row] > 0 ? kFrameRaisedBar : kFramePlainBar;
}

void GS_CarTuningMenu::PaintClippedBar(Sprite* sheet, int frame, int x, int y, int clipX, int clipY, int value, int w, int h) {
  Lib3D* lib = g_pLib3D;
  if (!sheet || !lib) return;
  // A negative value shows an empty bar (a negative clip width is no rectangle).
  const double width = static_cast<double>(value) * w / 100.0;
  // A value of 65 on a bar 200 wide gives 130 pixels. The product is formed in double, so a value
  // at the end of int's range cannot overflow before it is narrowed.
  const int clipW = BarValue(width) < 0 ? 0 : BarValue(width);
  // Flushing on both sides of the paint keeps earlier 2D drawing out of the bar's clip and gets
  // the bar drawn before the clip opens again.
  lib->Flush2D();
  lib->SetClip(clipX, clipY, clipW, h);
  sheet->PaintFrame(frame, x, y, 0);
  lib->Flush2D();
  lib->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}

void GS_CarTuningMenu::RenderStatRows(Sprite* sheet, Sprite* font, int panel, int measure, int ox, int oy, int rows,
                                      int labels, int bars, int shift) {
  if (!sheet) return;
  sheet->PaintFrame(panel, ox, oy, 0);
  int w = 0, h = 0;
  // One frame's size sets the full width and height for all rows, whichever frame a row then
  // paints.
  sheet->ComputeFrameSize(measure, &w, &h);
  for (int k = 0; k < rows && k < kBarRows; ++k) {
    const BarProp& bar = m_pBarProps[k];
    if (font) {
      font->_color = -1;
      font->DrawString(GetStringShort(bar.label), sheet->GetFrameModuleX(panel, labels + k) + ox,
                       sheet->GetFrameModuleY(panel, labels + k) + oy, 0, 0);
    }
    const int x = sheet->GetFrameModuleX(panel, bars + k) + ox, y = sheet->GetFrameModuleY(panel, bars + k) + oy;
    // The clip starts at x but the bar at x + shift, so a shift of 2 leaves the first two clipped
    // pixels without bar.
    PaintClippedBar(sheet, bar.frame, x + shift, y, x, y, bar.value, w, h);
  }
}

// ------------------------------------------------------------------ description and layout

void GS_CarTuningMenu::ApplyMenuSettings() {
  Game* game = m_game;
  m_pIconSprite = StatSprite();
  m_barItems = carTuningMenuBarItems;
  m_barCount = 4;
  m_titleId = 1480;
  m_selectedTab = -1;
  m_defaultTab = m_category;
  // The later steps read m_garageCarIndex, so it is pointed at the current car before the models
  // and the preview are looked up.
  if (game) game->m_garageCarIndex = game->m_currentCar;

  m_categoryKits = game ? game->GetTuningCategoryKitsCount(m_category) : 0;
  m_categoryTypes = game ? game->GetTuningCategoryTypesCount(m_category) : 0;
  // Type numbers run on from one category to the next. With 4 engine and 4 handling types,
  // handling starts at type 4 and boost at type 8.
  const int engineTypes = game ? game->GetTuningCategoryTypesCount(TUNING_CATEGORY_ENGINE) : 0;
  switch (m_category) {
    case TUNING_CATEGORY_ENGINE:
      m_titleId = kActionEngine;
      m_listItems = carTuningEngineMenuItems;
      m_listCount = 13;
      m_firstType = 0;
      GAME_ASSERT(m_categoryTypes == 4 && m_categoryKits == 12);
      break;
    case TUNING_CATEGORY_HANDLING:
      m_titleId = kActionHandling;
      m_listItems = carTuningHandlingMenuItems;
      m_listCount = 13;
      m_firstType = engineTypes;
      GAME_ASSERT(m_categoryTypes == 4 && m_categoryKits == 12);
      break;
    case TUNING_CATEGORY_BOOST:
      m_titleId = kActionBoost;
      m_listItems = carTuningBoostMenuItems;
      m_listCount = 7;
      m_firstType = engineTypes + (game ? game->GetTuningCategoryTypesCount(TUNING_CATEGORY_HANDLING) : 0);
      GAME_ASSERT(m_categoryTypes == 2 && m_categoryKits == 6);
      break;
    default:
      GAME_ASSERT(false);
      // With no table and a count of 0, TypeRows gives 0 and the layout below touches no row.
      m_listItems = nullptr;
      m_listCount = 0;
      break;
  }
  ComputeMenuViewportExtents();

  int w = 0, h = 0;
  if (m_pIcons) m_pIcons->ComputeFrameSize(kFrameCell, &w, &h);
  const int rows = TypeRows();
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < 3; ++j) {
      MenuItem& cell = m_listItems[3 * i + j];
      // With a cell of 100 by 40, type row 1 and level 2 land at x = 2 * 110 + 60 = 280 and y = 70
      // + 80 = 150. Without an icon sheet the size is 0 and just the gaps remain.
      cell.x = j * (w + 10) + 60;
      cell.y = i * (h + 30) + 80;
    }
  if (m_listItems) {
    int bw = 0, bh = 0;
    if (m_pIcons) m_pIcons->ComputeFrameSize(kFrameBuy, &bw, &bh);
    m_listItems[BuyRow()].x = OS_SCREEN_W - 395;
    m_listItems[BuyRow()].y = OS_SCREEN_H - bh - 5;
  }

  if (game && m_pMenuCar) {
    const int car = game->m_garageCarIndex;
    CCarSettings settings;
    settings.recordIndex = game->GetCarSettings(car);
    settings.packageId = car >= 0 && car < game->m_carCount && game->m_cars ? game->m_cars[car].package : 0;
    settings.startSection = -1;
    m_pMenuCar->InitCar(settings, car, false, true);
  }
  // Nothing counts as selected until Render finds a highlighted cell, and an old panel answer must
  // not trigger a purchase here.
  m_selectedKit = -1;
  m_panelAnswer = 0;
}

// ProcessPanelResponse calls this too, so that a kit just bought gets its new cell frame.
void GS_CarTuningMenu::Resume() {
  GS_MainMenu::Resume();
  if (!m_game) return;
  const int rows = TypeRows();
  for (int i = 0; i < rows; ++i) {
    const int type = m_firstType + i;
    for (int j = 0; j < 3; ++j) {
      // A lock takes the place of the kit's own icon.
      const int overlay = m_game->IsTuningKitLocked(m_category, type, j) ? kFrameLock : Game::GetIconForTuningKit(m_category, type, j);
      const unsigned base = OwnsKit(type, j) ? (kFrameCellOwned | kFrameCellOn << 8) : (kFrameCell | kFrameCellOn << 8);
      // Masking to one byte keeps a negative or large icon number from spilling over the cell
      // frames in the lower bytes.
      const unsigned o = static_cast<unsigned>(overlay) & 0xFFu;
      SetRowWord(3 * i + j, &MenuItem::icon, static_cast<int>(base | o << 16 | o << 24));
    }
  }
}

// ------------------------------------------------------------------ the fitted kit and the preview

TUNING_KIT* GS_CarTuningMenu::GetCurrentOwnedKitInThisCategory(eTUNING_CATEGORY category, int type) {
  // The result lives in a member that the next call overwrites. Clearing it first means that the
  // early returns yield zeros and not the previous kit.
  m_equippedKit = TUNING_KIT{};
  Game* game = m_game;
  const int model = GarageModel();
  const CGameSettings* profile = Profile();
  if (!game || model < 0 || model >= CGameSettings::kCarCount || !profile->m_tuningKits) return &m_equippedKit;
  int i = 0;
  // Here i counts the type's kits in table order and serves as the level. If the type's kits sit
  // at 12, 13 and 14 and 13 is the fitted one, i is 1 and the level 1 record is copied. The search
  // ends after three kits.
  for (int k = 0; k < game->m_tuningKitCount && k < CGameSettings::kKitCount && i < 3; ++k) {
    const TUNING_KIT& kit = game->m_tuningKits[k];
    if (kit.words[kKitCategory] != category || kit.words[kKitType] != type) continue;
    if (profile->m_tuningKits[model][2 * k + 1]) {
      if (const TUNING_KIT* fitted = game->GetTuningKit(category, type, i)) m_equippedKit = *fitted;
      return &m_equippedKit;
    }
    ++i;
  }
  // None of the type's kits is fitted: the preview compares against zeros.
  return &m_equippedKit;
}

void GS_CarTuningMenu::RenderTuningKitSelection() {
  Game* game = m_game;
  if (!game || !m_listItems) return;
  const eTUNING_CATEGORY category = static_cast<eTUNING_CATEGORY>(m_category);
  if (m_selectedKit < 0) {
    SetRowWord(BuyRow(), &MenuItem::stringId, kActionChoose);
    ComputeBarProps();
  } else {
    // Cell 7 is row 2, level 1; with a first type of 4 that means type 6.
    const int type = m_firstType + m_selectedKit / 3, level = m_selectedKit % 3;
    const TUNING_KIT* record = game->GetTuningKit(category, type, level);
    const TUNING_KIT* fitted = GetCurrentOwnedKitInThisCategory(category, type);
    // The lock is tested before ownership, and a missing record is treated as locked, so the
    // branches below can read the record.
    if (game->IsTuningKitLocked(category, type, level) || !record) {
      SetRowWord(BuyRow(), &MenuItem::stringId, kActionLocked);
      ComputeBarProps();
    } else if (OwnsKit(type, level)) {
      SetRowWord(BuyRow(), &MenuItem::stringId, kActionOwned);
      ComputeBarProps();
    } else {
      const int price = record->words[kKitPrice];
      if (m_pMoneyFont) {
        unsigned short money[Game::kMaxMoneyChars];
        game->FormatMoney(price, money, true);
        m_pMoneyFont->DrawString(money, OS_SCREEN_W - 280, 365, 0x11, 0);
      }
      // Only a price below the money offers the buy (the purchase itself takes an equal one).
      SetRowWord(BuyRow(), &MenuItem::stringId, price < Profile()->m_money ? kActionBuy : kActionTooDear);
      const int* r = record->words;
      const int* q = fitted->words;
      // ComputeBarProps already adds the fitted kits' sum, so the preview passes just the
      // difference from the kit being replaced: a word of 25 against a fitted 10 gives +15.
      ComputeBarProps(r[2] - q[2], r[3] - q[3], r[4] - q[4], r[5] - q[5], r[6] - q[6], r[7] - q[7]);
    }
  }
  const unsigned flags = static_cast<unsigned>(m_listItems[BuyRow()].flags);
  const bool buy = m_listItems[BuyRow()].stringId == kActionBuy;
  // The button has a background only while it offers a purchase. The flag sits in a global table,
  // so it has to be cleared as well as set.
  SetRowWord(BuyRow(), &MenuItem::flags, static_cast<int>(buy ? flags & ~kFlagNoBackground : flags | kFlagNoBackground));

  // The panel: six labels and bars on frame 0 of sprite 68, the bars as wide as frame 39.
  const int spacing = m_pBarFont ? m_pBarFont->_charSpacing : 0;
  // The font object outlives this call, so its spacing is zeroed for the labels alone and put back
  // below.
  if (m_pBarFont) m_pBarFont->SetModuleSpacing(0);
  RenderStatRows(StatSprite(), m_pBarFont, kFramePanel, kFramePlainBar, OS_SCREEN_W - 380, 80, kBarRows, 48, 42, 2);
  if (m_pBarFont) m_pBarFont->SetModuleSpacing(spacing);
}

// ------------------------------------------------------------------ the screen

void GS_CarTuningMenu::Render() {
  Game* game = m_game;
  // The car goes first and is darkened together with the whole screen; whatever is drawn later
  // keeps its full brightness.
  RenderCar3D(738, 38);
  if (g_pLib3D) {
    g_pLib3D->setColor(kDarken);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  }
  // This must come before the item loop, because it writes the button's text and flags that
  // RenderItem shows.
  RenderTuningKitSelection();
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderBar();
  RenderTitle(0);
  RenderMoney(5, MENU_MONEY_Y);

  Sprite* font = game ? game->getFontSpr(kTypeNameFont) : nullptr;
  GAME_ASSERT(font != nullptr);
  const int rows = TypeRows();
  for (int i = 0; i < rows && font && m_listItems; ++i) {
    const int name = Game::GetTuningTypeNameStringIdx(m_category, m_firstType + i);
    GAME_ASSERT(name >= 0);
    if (name < 0) continue;
    const MenuItem& first = m_listItems[3 * i];
    font->_color = -1;
    font->DrawString(GetMenuString(name), first.x, first.y - 5 + (game->GetOwnerLanguage() == 5 ? 1 : 0), 0x20, 0);
  }

  const int item = m_selected - m_barCount;
  // Tabs come first in m_selected, so with 4 tabs a value of 6 means cell 2. Tabs and the button
  // leave m_selectedKit alone, which lets the player move to the button without losing the kit.
  // The bars follow on the next frame.
  if (item >= 0 && item < m_listCount - 1) m_selectedKit = item;
}

void GS_CarTuningMenu::DoAction(int action, int value) {
  if (!ListAction(action, value, &m_chosenAction)) return;
  switch (m_chosenAction) {
    case kActionOwned:
    case kActionLocked:
    case kActionTooDear:
    case kActionChoose:
      // The button cannot buy: the kit stays selected.
      SetSelectedItem(m_selectedKit >= 0 ? m_barCount + m_selectedKit : -1);
      break;
    case kActionBuy:
      // Nothing is bought yet: the question is asked from CarryOutAction once UpdatePhases returns
      // true.
      SetMenuState(2);
      PlaySound(m_game, 150);
      break;
    // A cell's string id is its level, so 0-2 are presses on cells. They need just the sound, as
    // Render picks up the selection.
    case 0:
    case 1:
    case 2:
      PlaySound(m_game, 149);
      break;
    default:
      break;
  }
}

void GS_CarTuningMenu::DoBarAction(int barIndex, int) {
  // Another category: the next update replaces the screen.
  ChooseSiblingTab(barIndex);
}

void GS_CarTuningMenu::Update() {
  ProcessPanelResponse();
  // CarryOutAction may delete this object, so it stays the last step and no member may be used
  // after it.
  if (UpdatePhases(kBackRect)) CarryOutAction();
}

void GS_CarTuningMenu::CarryOutAction() {
  Game* game = m_game;
  if (!game) return;
  switch (m_chosenAction) {
    case kActionBack:
      game->SaveData(true);
      game->PopState(true);  // deletes this screen
      return;
    case kActionBuy:
      AskToBuy();
      return;
    case kActionEngine:
    case kActionHandling:
    case kActionBoost: {
      // The three actions are consecutive ids in enum order: 1584 - 1583 = 1 is handling.
      const int category = m_chosenAction - kActionEngine;
      if (category == m_category) {
        SetMenuState(1);
        return;
      }
      // The button's text is kept in the global table and would otherwise still show the last
      // kit's state when this category is opened again.
      SetRowWord(BuyRow(), &MenuItem::stringId, kActionChoose);
      ChangeScreen<GS_CarTuningMenu>(game, static_cast<eTUNING_CATEGORY>(category), false);  // deletes this screen
      return;
    }
    default:
      SetMenuState(1);
      return;
  }
}

void GS_CarTuningMenu::AskToBuy() {
  Game* game = m_game;
  GAME_ASSERT(m_selectedKit >= 0);
  if (m_selectedKit < 0) {
    SetMenuState(1);
    return;
  }
  const int type = m_firstType + m_selectedKit / 3, level = m_selectedKit % 3;
  // Every lower level of the type must be owned; a level the table lacks counts as not owned.
  bool lowerOwned = true;
  // Level 2 needs levels 0 and 1; for level 0 the loop does not run and the question is asked at
  // once.
  for (int l = 0; l < level; ++l) {
    const int k = game->GetTuningKitIndex(m_category, type, l);
    GAME_ASSERT(k >= 0 && k < game->m_tuningKitCount);
    if (k < 0 || !OwnsKit(type, l)) lowerOwned = false;
  }
  if (lowerOwned) {
    AskYesNo(game, kActionAskBuy, &m_panelAnswer);
    return;
  }
  // The same answer slot: its one button sends the selection back to the kit.
  ShowInformation(game, kActionNeedLower, &m_panelAnswer);
}

void GS_CarTuningMenu::ProcessPanelResponse() {
  Game* game = m_game;
  switch (m_panelAnswer) {
    case CPanel::kButton1:
      // The answer is cleared before acting on it, so one confirmation leads to one purchase
      // attempt.
      m_panelAnswer = 0;
      if (m_selectedKit >= 0 && game) {
        const int type = m_firstType + m_selectedKit / 3, level = m_selectedKit % 3;
        const int model = GarageModel();
        const int bought = game->BuyTuningKit(model, m_category, type, level);
        GAME_ASSERT(bought != 0);
        // Fits only an owned kit, so a refused purchase changes nothing.
        const int fitted = game->EquipTuningKit(model, m_category, type, level);
        GAME_ASSERT(fitted != 0);
        Resume();
      }
      break;
    case CPanel::kButton0:
    case CPanel::kButton2:
    case CPanel::kButton3:
      m_panelAnswer = 0;
      // Moves the highlight from the button back to the kit, or clears it when no kit was chosen.
      SetSelectedItem(m_selectedKit >= 0 ? m_barCount + m_selectedKit : -1);
      break;
    default:
      break;
  }
}
