/*
 * Runs a car browser whose state is one index into the Game's car table, m_garageCarIndex. Update
 * settles a pending purchase, reads the lock and ownership of the car at that index, and from
 * those two flags sets which tabs and which third button can be used, before it lets the menu
 * phases advance. A tap on an arrow acts at once, while choices that leave the screen or buy are
 * stored in m_chosenAction and carried out by CarryOutAction when the phases report the end of the
 * exit. ApplyMenuSettings has to come first, since it supplies the item tables and remembers the
 * car to go back to.
 */
#include "Menu/GS_CarGarageMenu.h"

#include <new>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/GS_CarColorMenu.h"
#include "Menu/GS_CarTuningMenu.h"
#include "Menu/GS_FreeView.h"
#include "Menu/GS_SelectCarDecalsMenu.h"
#include "Menu/GS_SelectLocationMenu.h"
#include "Panel.h"
#include "Physics/CCar.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

// The third rows' y comes from the height at library load.
MenuItem carGarageMenuItems[GS_CarGarageMenu::kListRows] = {
    {5, 1348, 0x04000000, 111, 50, 167 | 168 << 8},
    {6, 1349, 0x04000000, 549, 50, 170 | 171 << 8},
    {7, 1210, 0, 369, OS_SCREEN_H - 40, 180 | 181 << 8},
};
// The rows of choose mode, each 60 further right than in the shop table (111 becomes 171, 549
// becomes 609, 369 becomes 429). Render shifts the name plate by the same 60, so a change of
// layout has to touch both places.
MenuItem carGarageMenuItems2[GS_CarGarageMenu::kListRows] = {
    {5, 1348, 0x04000000, 171, 50, 167 | 168 << 8},
    {6, 1349, 0x04000000, 609, 50, 170 | 171 << 8},
    {7, 1210, 0, 429, OS_SCREEN_H - 40, 180 | 181 << 8},
};
// The order must follow the kTab values, because UpdateTabs and Resume index this table with them.
// The first number of a row is its rectangle id, read through the field called action; the second
// is the action number that DoBarAction compares.
MenuItem carGarageMenuBarItems[5] = {
    {0, 1642, 0, -1, -1, 48 | 49 << 8},
    {1, 1480, 0, -1, -1, 58 | 59 << 8},
    {2, 1479, 0, -1, -1, 52 | 53 << 8},
    {3, 1484, 0, -1, -1, 66 | 67 << 8},
    {4, 1209, 0, -1, -1, 56 | 57 << 8},
};

namespace {

// The baseline of the money line.
const int MENU_MONEY_Y = OS_SCREEN_H - 10;
constexpr int kStringUnlockLevel = 1539;
constexpr int kStringCannotAfford = 1035;
constexpr int kStringBuyQuestion = 1368;
constexpr int kStringNoMoney = 1618;
constexpr int kStatLabel0 = 1592;
constexpr unsigned kDarken = 0x55000000;
constexpr int kQuickRaceTitle = 1217;
constexpr int kWrapEntries = 2 * 16 + 1;

// Packs two frame numbers into one icon word, the normal one in the low byte and the highlighted
// one from bit 8 up, so the normal frame must stay below 256. Passing the same frame twice, as for
// the greyed arrows, makes a button that looks the same in both states.
int Icon(int normal, int highlighted) { return normal | highlighted << 8; }

void FrameSize(Sprite* s, int frame, int& w, int& h) {
  w = h = 0;
  if (s) s->ComputeFrameSize(frame, &w, &h);
}

}  // namespace

// One argument sets both flags: shop mode and the tab bar go together in this screen.
GS_CarGarageMenu::GS_CarGarageMenu(bool fade, int title, int thirdAction, bool shop) : GS_MainMenu(fade) {
  m_garageTitle = title;
  m_thirdAction = thirdAction;
  m_bGarageMode = shop ? 1 : 0;
  m_bTabBar = shop ? 1 : 0;
}

// Both results are set to -1 before any test, so a caller may ignore the return value and still
// get keys that match no row; CarryOutAction relies on this.
bool GS_CarGarageMenu::GarageCarKeys(int* model, int* package) const {
  *model = *package = -1;
  Game* game = m_game;
  const int car = game ? game->m_garageCarIndex : -1;
  if (!game || !game->m_cars || car < 0 || car >= game->m_carCount) return false;
  *model = game->m_cars[car].model;
  *package = game->m_cars[car].package;
  return true;
}

void GS_CarGarageMenu::PaintCentred(Sprite* sheet, int frame, int x, int y, unsigned flags) {
  if (!sheet) return;
  int box[4] = {0, 0, 0, 0};
  // The frame is measured as if painted at the origin, so the middle of its box is the offset
  // between the paint position and the visible centre. A box from -10 to 30 across has its middle
  // at 10, so the frame is painted at x - 10 and its picture is centred on x.
  sheet->ComputeFrameRect(box, frame, 0, 0, 0, 0, 0);
  sheet->PaintFrame(frame, x - (box[0] + box[2]) / 2, y - (box[1] + box[3]) / 2, flags);
}

void GS_CarGarageMenu::RenderNamePlate(Game* game, Sprite* sheet, Sprite* font, int x, int y) {
  PaintCentred(sheet, kFrameNamePlate, x, y);
  RenderCarName(game, font, x, y);
}

void GS_CarGarageMenu::RenderCarName(Game* game, Sprite* font, int x, int y) {
  const int car = game ? game->m_garageCarIndex : -1;
  if (!font || !game || !game->m_cars || car < 0 || car >= game->m_carCount) return;
  const CarInfo_Player& row = game->m_cars[car];
  font->_color = -1;
  font->DrawString(GetStringShort(row.nameStringId, row.package), x, y, 0x11, 0);
}

// ------------------------------------------------------------------ description

void GS_CarGarageMenu::ApplyMenuSettings() {
  m_listItems = IsShop() ? carGarageMenuItems : carGarageMenuItems2;
  m_listCount = kListRows;
  // The tables are globals that outlive the screen, and UpdateThirdRow rewrites this row in shop
  // mode, so the action has to be put back each time the settings are applied.
  m_listItems[kRowThird].stringId = m_thirdAction;
  m_barItems = carGarageMenuBarItems;
  m_barCount = 5;
  m_titleId = m_garageTitle;
  m_selectedTab = -1;
  // Kept for the back action, which returns to this car when the one shown is locked or not owned.
  m_entryCar = m_game ? m_game->m_garageCarIndex : 0;
  m_buyAnswer = 0;
  ComputeMenuViewportExtents();
}

void GS_CarGarageMenu::Resume() {
  GS_MainMenu::Resume();
  if (!m_listItems || !m_barItems) return;
  // These ids are shown again without looking at the car; the next Update hides them once more if
  // the car is locked or not owned.
  UnhideRectangle(m_listItems[kRowThird].action);
  UnhideRectangle(m_barItems[kTabFreeView].action);
}

// ------------------------------------------------------------------ update

void GS_CarGarageMenu::Update() {
  Game* game = m_game;
  if (!game || !m_listItems || !m_barItems) return;
  KeepMenuMusic();

  // Greyed arrows while choosing among fewer than two cars; they still browse.
  const bool greyed = !IsShop() && game->GetOwnedCarsCount() < 2;
  SetRowWord(kRowPrevious, &MenuItem::icon, greyed ? Icon(169, 169) : Icon(167, 168));
  SetRowWord(kRowNext, &MenuItem::icon, greyed ? Icon(172, 172) : Icon(170, 171));

  int model = -1, package = -1;
  const bool haveCar = GarageCarKeys(&model, &package);
  // The yes/no question writes its answer into m_buyAnswer, and the purchase happens here. It
  // comes before the ownership test below, so the same update already treats the car as owned.
  // Clearing the answer keeps the next update from buying again.
  if (haveCar && m_buyAnswer == kBuyYes) {
    game->BuyCarModel(model, package);
    m_buyAnswer = 0;
    Profile()->m_lastGarageCar = game->m_garageCarIndex;
  }
  // Without a car to show (an empty table) the car reads as locked and unowned.
  m_bCarLocked = haveCar ? game->IsCarLocked(model, package) : 1;
  m_bCarOwned = haveCar ? game->IsCarModelOwned(model, package) : 0;

  UpdateTabs();
  UpdateThirdRow(model, package);
  if (haveCar) game->RefreshLoadedCar(game->m_garageCarIndex);
  // Last on purpose: CarryOutAction may delete this screen, so no member can be touched after it.
  if (UpdatePhases(kBackRect)) CarryOutAction();
}

void GS_CarGarageMenu::UpdateTabs() {
  const bool usable = !m_bCarLocked && m_bCarOwned;
  // The loop stops before kTabBack, so the way out stays usable whatever car is shown.
  for (int tab = kTabFreeView; tab < kTabBack; ++tab) {
    if (usable && IsShop())
      UnhideRectangle(m_barItems[tab].action);
    else
      HideRectangle(m_barItems[tab].action);
  }
  if (usable && IsShop()) {
    // A second condition on top of the loop: the decals tab is hidden again when the garage car's
    // object is absent or has no decals.
    const CCar* car = m_game->m_garageCar;
    if (!car || !car->HasDecals()) HideRectangle(m_barItems[kTabDecals].action);
  }
}

// In choose mode the row keeps the action given to the constructor, and only its rectangle is
// hidden or shown. In shop mode the action itself follows the car: locked gives kActionLocked,
// owned gives kActionRace, affordable gives kActionBuy, and too expensive gives kActionLocked
// again.
void GS_CarGarageMenu::UpdateThirdRow(int model, int package) {
  const int rect = m_listItems[kRowThird].action;
  const bool usable = !m_bCarLocked && m_bCarOwned;
  if (!IsShop()) {
    if (usable)
      UnhideRectangle(rect);
    else
      HideRectangle(rect);
    return;
  }
  if (m_bCarLocked) {
    SetRowWord(kRowThird, &MenuItem::stringId, kActionLocked);
    SetRowWord(kRowThird, &MenuItem::flags, static_cast<int>(kFlagHidden));
    return;
  }
  // Removes the hidden flag that a locked car shown earlier may have left in the shared table. A
  // car that is merely too expensive therefore keeps a row without that flag, but its rectangle is
  // hidden.
  SetRowWord(kRowThird, &MenuItem::flags, 0);
  if (m_bCarOwned) {
    SetRowWord(kRowThird, &MenuItem::stringId, kActionRace);
    UnhideRectangle(rect);
  } else if (m_game->CanBuyCarModel(model, package)) {
    SetRowWord(kRowThird, &MenuItem::stringId, kActionBuy);
    UnhideRectangle(rect);
  } else {
    SetRowWord(kRowThird, &MenuItem::stringId, kActionLocked);
    HideRectangle(rect);
  }
}

// ------------------------------------------------------------------ actions

void GS_CarGarageMenu::Browse(int direction) {
  Game* game = m_game;
  const int count = game ? game->m_carCount : 0;
  // Nothing to browse without cars (the table's validation may leave none).
  if (!game || count <= 0 || !game->m_cars) return;
  CGameSettings* profile = Profile();
  bool skip = false;
  do {
    const int left = game->m_garageCarIndex;
    int car = left + (direction < 0 ? -1 : 1);
    if (car < 0) car = count - 1;
    if (car > count - 1) car = 0;
    // Stored inside the loop because a further pass starts from it. Going forward from 27 with car
    // 28 barred, the first pass stores 28 and the second moves on from there.
    game->m_garageCarIndex = car;
    // The car left is seen now: its new-car mark (by model id) goes from 1 to 2.
    const int leftModel = left >= 0 && left < count ? game->m_cars[left].model : -1;
    // With a single car the step lands on the same index, and then the mark stays as it was. The
    // model id is checked against kCarCount because it indexes the marks array.
    if (car != left && profile->m_newCarMarks && leftModel >= 0 && leftModel < CGameSettings::kCarCount &&
        profile->m_newCarMarks[leftModel] == 1) {
      profile->m_newCarMarks[leftModel] = 2;
      if (direction > 0) game->SaveData(false);
    }
    game->m_currentCar = static_cast<unsigned char>(car);
    skip = car == Game::kAchievementCarIndex && Game::IsAchievementLocked(15);
    // Cars that are locked or not owned can be looked at, but they are not remembered in the
    // profile as the last garage car.
    if (!skip) {
      const CarInfo_Player& row = game->m_cars[car];
      if (!game->IsCarLocked(row.model, row.package) && game->IsCarModelOwned(row.model, row.package))
        profile->m_lastGarageCar = car;
    }
    // A skipped car makes the loop run twice in one tap, and this call does not start a sound that
    // is still playing.
    PlaySoundUnlessPlaying(game, 149);
    SetSelectedItem(-1);
  } while (skip);
  game->SaveData(true);
}

// Browsing takes effect here. Race, choose and buy store the action and start the exit phase, and
// CarryOutAction does the work later from Update. A locked row just loses its selection, so the
// screen stays as it is.
void GS_CarGarageMenu::DoAction(int action, int value) {
  int chosen = -1;
  if (!ListAction(action, value, &chosen)) return;
  switch (chosen) {
    case kActionPrevious:
    case kActionNext:
      Browse(chosen == kActionPrevious ? -1 : 1);
      break;
    case kActionRace:
      m_chosenAction = chosen;
      ActivateDefaultMenuExit();
      PlaySound(m_game, 150);
      break;
    case kActionLocked:
      SetSelectedItem(-1);
      break;
    case kActionChoose:
      // Fades out without blinking.
      SetMenuState(2);
      m_chosenAction = chosen;
      m_bFade = 1;
      m_blinkFrames = 0;
      m_fadeFrames = FadeDuration();
      SetSelectedItem(-1);
      PlaySound(m_game, 150);
      break;
    case kActionBuy:
      SetMenuState(2);
      m_chosenAction = chosen;
      PlaySound(m_game, 150);
      break;
    default:
      break;
  }
}

void GS_CarGarageMenu::DoBarAction(int barIndex, int) {
  if (!ChooseTab(barIndex)) return;
  // Only the back tab serves a car that cannot be raced.
  if ((m_bCarLocked || !m_bCarOwned) && m_chosenAction != kActionBack) {
    // Drops the tab selection, so a refused tab does not stay marked; the exit is not started.
    m_selectedTab = -1;
    return;
  }
  PlaySound(m_game, m_chosenAction == kActionBack ? 148 : 150);
  switch (m_chosenAction) {
    case kActionBack:
    case kActionColours:
    case kActionTuning:
    case kActionDecals:
    case kActionFreeView:
      ActivateDefaultMenuExit();
      break;
    default:
      break;
  }
}

// The current car is held in an unsigned char, so the index has to stay below 256 to survive the
// copy.
void GS_CarGarageMenu::Select() {
  if (m_game) m_game->m_currentCar = static_cast<unsigned char>(m_game->m_garageCarIndex);
}

void GS_CarGarageMenu::CarryOutAction() {
  Game* game = m_game;
  int model = -1, package = -1;
  GarageCarKeys(&model, &package);
  switch (m_chosenAction) {
    case kActionBack:
      // A car that cannot be raced never stays the garage car.
      if (m_bCarLocked || !m_bCarOwned) {
        // Restored before Select copies the index. Entering with car 3 and leaving while looking
        // at an unowned car 7 puts both the garage car and the current car back to 3.
        game->m_garageCarIndex = m_entryCar;
        game->RefreshLoadedCar(m_entryCar);
      }
      Select();
      game->PopState(true);  // deletes this screen
      return;
    case kActionRace:
      StartCareerRace();
      return;
    case kActionChoose:
      Select();
      // The quick race is described before the location screen is pushed: five opponents, three
      // laps and the career flag cleared, which StartCareerRace sets instead.
      game->m_opponentCount = 5;
      game->m_lapCount = 3;
      game->m_careerRace = 0;
      PushScreen<GS_SelectLocationMenu>(game, 0, 0, true, false, kQuickRaceTitle, static_cast<int>(kActionRace), false);
      return;
    case kActionBuy:
      AskToBuy(model, package);
      return;
    case kActionColours:
      Select();
      PushScreen<GS_CarColorMenu>(game, true);
      return;
    case kActionTuning:
      Select();
      PushScreen<GS_CarTuningMenu>(game, TUNING_CATEGORY_ENGINE, true);
      return;
    case kActionDecals:
      Select();
      PushScreen<GS_SelectCarDecalsMenu>(game, true);
      return;
    case kActionFreeView:
      PushScreen<GS_FreeView>(game, true);
      return;
    default:
      // An action without a case goes back to menu state 1 instead of leaving the screen in its
      // exit phase.
      SetMenuState(1);
      return;
  }
}

// Chooses the event from the scene last set in the Game, falling back to the last unlocked city
// when that scene is unknown or locked. The scene number is changed along with the city, so both
// name the same place. City, slot and race type are filled in before loading starts.
void GS_CarGarageMenu::StartCareerRace() {
  Game* game = m_game;
  Select();
  int city = Game::GetSceneIndex(game->m_sceneNumber);
  // A scene the table does not hold counts as a locked city.
  if (!game->GetCityRecord(city) || game->IsCityLocked(city)) {
    city = game->GetLastUnlockedCityId();
    if (SceneInfo* record = game->GetCityRecord(city)) game->m_sceneNumber = record->sceneNumber;
  }
  const int slot = game->GetNextEventSlotToPlay(city);
  // No event to play: nothing starts.
  if (slot < 0) {
    SetMenuState(1);
    return;
  }
  game->m_city = city;
  game->m_eventSlot = slot;
  game->m_raceType = game->GetTypeForCityEventSlotPair(city, slot);
  StartRaceLoading(game, true);
  game->m_careerRace = 1;
}

// Asks only; Update makes the purchase once the answer is kBuyYes. The question keeps a pointer to
// m_buyAnswer, so this screen must outlive it. A missing car, with model -1, ends at the
// information panel too.
void GS_CarGarageMenu::AskToBuy(int model, int package) {
  Game* game = m_game;
  if (model >= 0 && game->CanBuyCarModel(model, package)) {
    AskYesNo(game, kStringBuyQuestion, &m_buyAnswer);
    return;
  }
  // Without the money only an information panel, with no answer to give.
  ShowInformation(game, kStringNoMoney, nullptr);
}

// ------------------------------------------------------------------ drawing

void GS_CarGarageMenu::Render() {
  Game* game = m_game;
  if (!game) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  const bool shop = IsShop();
  const int cx = m_viewportW / 2, cy = m_viewportH / 2;
  int model = -1, package = -1;
  const bool haveCar = GarageCarKeys(&model, &package);

  if (shop)
    RenderCar3D(738, 38);
  else
    RenderCar3D(W, 0);

  if (m_bCarLocked) {
    if (g_pLib3D) {
      g_pLib3D->setColor(kDarken);
      g_pLib3D->fillRect(0, 0, W, H);
    }
    PaintCentred(m_pIcons, kFrameLock, cx, cy);
    if (m_pTitleFont && haveCar) {
      const unsigned short* label = GetStringShort(kStringUnlockLevel);
      static const unsigned short kEmpty[1] = {0};
      // The level is shown one higher than the game returns it, so a result of 4 reads as 5. A
      // missing label is replaced by an empty text so that the format still gets a valid string.
      snprintf(m_text, kTextUnits, "%s %d", label ? label : kEmpty, game->getCarUnlockLevel(model, 0) + 1);
      m_pTitleFont->_color = -1;
      m_pTitleFont->DrawString(m_text, cx, 3 * (H / 4), 1, 0);
    }
  } else if (!m_bCarOwned && haveCar) {
    if (m_pTitleFont) {
      unsigned short money[Game::kMaxMoneyChars];
      game->FormatMoney(game->getCarModelPrice(model, package), money, true);
      m_pTitleFont->_color = -1;
      m_pTitleFont->DrawString(money, shop ? 369 : cx, 365, 0x11, 0);
    }
    if (!game->CanBuyCarModel(model, package) && m_pTitleFont) {
      int w = 0, h = 0;
      FrameSize(m_pIcons, kFrameArrow, w, h);
      const unsigned short* text = GetMenuString(kStringCannotAfford);
      short table[kWrapEntries] = {};
      m_pTitleFont->WrapText(text, table, kWrapEntries, 418 - w);
      // In the shop the text is centred between the arrows, whose rows stand at x 111 and 549.
      // With an arrow 40 wide the gap runs from 151 to 549 and its centre is 40 + 111 + 199 = 350.
      // The wrap width, 418 - 40 = 378, leaves 20 of those 398 free.
      m_pTitleFont->DrawWrap(text, table, shop ? w + 111 + (438 - w) / 2 : cx, h / 2 + 250, 0, -1, 0x11, 0);
    }
  }

  if (g_pLib3D) g_pLib3D->Flush2D();
  RenderNamePlate(game, m_pIcons, m_pTitleFont, shop ? 369 : 429, 80);

  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderBar(!shop);
  if (shop) {
    RenderTitle(0);
    RenderMoney(5, MENU_MONEY_Y);
    RenderLevel();
  } else {
    RenderTitle(0, true);
  }
  if (!m_bCarLocked) renderCarStats();
}

void GS_CarGarageMenu::renderCarStats() {
  Game* game = m_game;
  GS_CarTuningMenu::ComputeBarProps(game ? game->m_garageCar : nullptr, 0, 0, 0, 0, 0, 0);
  const bool keepSpacing = game && game->GetOwnerLanguage() == 5;
  // The spacing belongs to the font object, which other text uses too, so it is saved here and put
  // back after the rows are drawn. Owner language 5 keeps its spacing, and both the change and the
  // restore test for that.
  const int spacing = m_pBarFont ? m_pBarFont->_charSpacing : 0;
  if (m_pBarFont && !keepSpacing) m_pBarFont->SetModuleSpacing(0);

  GS_CarTuningMenu::BarProp* bars = GS_CarTuningMenu::m_pBarProps;
  // The frames are set after ComputeBarProps and before the rows are drawn, so that all four bars
  // use the garage picture.
  for (int k = 0; k < 4; ++k) bars[k].frame = GS_CarTuningMenu::kFrameGarageBar;
  // The table is shared: the tuning screen shows this label too from now on.
  bars[0].label = kStatLabel0;
  // Four labels and bars on frame 1 of sprite 68, the bars as wide as frame 37.
  Sprite* sheet = CSingleton<SpriteManager>::GetInstance()->GetSprite(GS_CarTuningMenu::kStatSprite, 0);
  GS_CarTuningMenu::RenderStatRows(sheet, m_pBarFont, GS_CarTuningMenu::kFrameGaragePanel, GS_CarTuningMenu::kFrameGarageBar,
                                   15, 170, 4, 29, 25, 1);
  if (m_pBarFont && !keepSpacing) m_pBarFont->SetModuleSpacing(spacing);
}
