/*
 * Lets the player pick a car and a city on one screen and starts a race with fixed settings. The
 * choices live in Game, not here: ApplyMenuSettings first moves them off locked entries, then the
 * step methods change them and Render reads them back for the names. The car is held in both
 * m_garageCarIndex and m_selectedCar, and the city in both m_city and m_sceneNumber, so each pair
 * has to change together. Update refreshes the arrow icons before the base menu handles input, and
 * DoAction turns row indices into actions.
 */
#include "Menu/GS_QuickRaceMenu.h"

#include "Assert.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Sprite.h"

namespace {

constexpr int kArrowRow = 0x04000000;
constexpr int kStepSample = 149;
constexpr int kArrowFrame = 167;

// The resting frame goes into the low byte and the held one into the next: 167 and 168 give 167 +
// 168 * 256 = 43175.
unsigned Icon(int rest, int held) { return static_cast<unsigned>(rest) | static_cast<unsigned>(held) << 8; }

// The money line's y, from the height at library load.
const int MENU_MONEY_Y = OS_SCREEN_H - 10;

}  // namespace

// Positions from the size at library load.
MenuItem quickRaceMenuItems[5] = {
    {1, GS_QuickRaceMenu::kActionRace, 0, 369, OS_SCREEN_H - 40, 180 | 181 << 8},
    {2, GS_QuickRaceMenu::kRowPreviousCar, kArrowRow, 20, 3 * OS_SCREEN_H / 4 - 30, 167 | 168 << 8},
    {3, GS_QuickRaceMenu::kRowNextCar, kArrowRow, OS_SCREEN_W - 140, 3 * OS_SCREEN_H / 4 - 30, 170 | 171 << 8},
    {4, GS_QuickRaceMenu::kRowPreviousCity, kArrowRow, 120, 40, 167 | 168 << 8},
    {5, GS_QuickRaceMenu::kRowNextCity, kArrowRow, OS_SCREEN_W - 140, 40, 170 | 171 << 8},
};

namespace {
MenuItem quickRaceMenuBarItems[1] = {{0, GS_MainMenu::kActionBack, 0, -1, -1, 56 | 57 << 8}};
}  // namespace

GS_QuickRaceMenu::GS_QuickRaceMenu() : GS_MainMenu() { ResetSlots(); }
GS_QuickRaceMenu::GS_QuickRaceMenu(bool fade) : GS_MainMenu(fade) { ResetSlots(); }

// Slots start locked with type 0, so StepSlot finds nothing to choose until RefreshAvailableEvents
// has run.
void GS_QuickRaceMenu::ResetSlots() {
  for (EventSlot& slot : m_events) slot = {0, 1};
}

void GS_QuickRaceMenu::RefreshAvailableEvents() {
  Game* game = m_game;
  if (!game) return;
  for (int i = 0; i < 4; ++i) {
    SceneInfo* record = game->GetCityRecord(game->m_city);
    m_events[i].type = record ? record->eventSlots[i][0] : 0;
    m_events[i].locked = game->isCityEventLocked(game->m_city, i) ? 1 : 0;
  }
}

void GS_QuickRaceMenu::ApplyMenuSettings() {
  Game* game = m_game;
  if (game) {
    // Corrects the scene number first, because m_city is derived from it further down.
    if (game->IsCityLocked(Game::GetSceneIndex(game->m_sceneNumber))) {
      const int city = game->GetFirstUnlockedCityId();
      if (SceneInfo* record = game->GetCityRecord(city)) game->m_sceneNumber = record->sceneNumber;
    }
    // An index out of range gives null and is then replaced just like a locked car.
    const CarInfo_Player* car =
        game->m_cars && game->m_selectedCar >= 0 && game->m_selectedCar < game->m_carCount ? &game->m_cars[game->m_selectedCar] : nullptr;
    if (!car || game->IsCarLocked(car->model, car->package)) game->m_selectedCar = game->GetFirstUnlockedCarId();
    // Must come before RefreshAvailableEvents, which reads the slots of m_city.
    game->m_city = Game::GetSceneIndex(game->m_sceneNumber);
    game->m_garageCarIndex = game->m_selectedCar;
    RefreshAvailableEvents();
  }
  m_titleId = kActionQuickRace;
  m_eventSlot = 0;
  m_listItems = quickRaceMenuItems;
  m_listCount = 5;
  m_barItems = quickRaceMenuBarItems;
  m_barCount = 1;
  m_selectedTab = -1;
}

void GS_QuickRaceMenu::StepCar(int delta) {
  Game* game = m_game;
  const int n = game ? game->m_carCount : 0;
  if (n <= 0 || !game->m_cars) return;
  const int start = game->m_garageCarIndex;
  int car = start;
  for (int i = 0; i < n; ++i) {
    // The second modulo keeps the index positive when stepping back: with 5 cars, 0 - 1 gives -1,
    // then 4. After n steps the search is back at its start, so a sole eligible car selects itself
    // again.
    car = ((car + delta) % n + n) % n;
    const CarInfo_Player& info = game->m_cars[car];
    if (!game->IsCarLocked(info.model, info.package) && game->IsCarModelOwned(info.model, info.package)) {
      game->m_garageCarIndex = game->m_selectedCar = car;
      return;
    }
  }
}

void GS_QuickRaceMenu::StepCity(int delta) {
  Game* game = m_game;
  const int n = game ? game->m_cityCount : 0;
  if (n <= 0) return;
  int city = game->m_city;
  for (int i = 0; i < n; ++i) {
    city = ((city + delta) % n + n) % n;
    if (game->IsCityLocked(city)) continue;
    game->m_city = city;
    // Keeps the scene in step with the city, since ApplyMenuSettings derives the city from the
    // scene.
    if (SceneInfo* record = game->GetCityRecord(city)) game->m_sceneNumber = record->sceneNumber;
    break;
  }
  // The slots belong to the city, so they are read again and the slot index returns to 0.
  RefreshAvailableEvents();
  m_eventSlot = 0;
}

void GS_QuickRaceMenu::StepSlot(int delta) {
  int slot = m_eventSlot;
  for (int i = 0; i < 4; ++i) {
    slot = ((slot + delta) % 4 + 4) % 4;
    if (m_events[slot].locked) continue;
    m_eventSlot = slot;
    // The slot's type is only provisional, as the race action sets the type to 1.
    if (m_game) m_game->m_raceType = m_events[slot].type;
    return;
  }
}

void GS_QuickRaceMenu::Update() {
  Game* game = m_game;
  if (game) {
    // With fewer than two unlocked entries an arrow gets the same frame at rest and held, so it
    // shows no reaction to a touch.
    const bool oneCar = game->GetUnlockedCarsCount() < 2, oneCity = game->GetUnlockedCitiesCount() < 2;
    quickRaceMenuItems[1].icon = static_cast<int>(oneCar ? Icon(169, 169) : Icon(167, 168));
    quickRaceMenuItems[2].icon = static_cast<int>(oneCar ? Icon(172, 172) : Icon(170, 171));
    quickRaceMenuItems[3].icon = static_cast<int>(oneCity ? Icon(169, 169) : Icon(167, 168));
    quickRaceMenuItems[4].icon = static_cast<int>(oneCity ? Icon(172, 172) : Icon(170, 171));
  }
  // The main menu's update: its back key hits rectangle 3, the next-car arrow here.
  GS_MainMenu::Update();
}

void GS_QuickRaceMenu::DoAction(int action, int value) {
  Game* game = m_game;
  if (GetMenuState() != 1 || !game) return;
  if (action < m_barCount) {
    DoBarAction(action, value);
    return;
  }
  // Indices count the bar first, then the rows: with one bar item, 0 is back, 1 is the race button
  // and 2 the previous-car arrow. A number beyond the rows is taken as an action id itself, which
  // is how 1352 and 1353 reach StepSlot without having a row.
  const int k = action - m_barCount;
  const int chosen = k >= 0 && k < m_listCount ? m_listItems[k].stringId : action;
  switch (chosen) {
    case kActionRace: {
      const int car = game->m_garageCarIndex;
      // Checked again before starting, because the race must not begin with a missing or locked
      // car; the tap is then ignored.
      if (!game->m_cars || car < 0 || car >= game->m_carCount ||
          game->IsCarLocked(game->m_cars[car].model, game->m_cars[car].package))
        return;
      game->m_opponentCount = 5;
      game->m_raceType = 1;
      game->m_lapCount = 3;
      StartRaceLoading(game, false);
      return;
    }
    case kRowPreviousCar: StepCar(-1); break;
    case kRowNextCar: StepCar(1); break;
    case kRowPreviousCity: StepCity(-1); break;
    case kRowNextCity: StepCity(1); break;
    case kActionPreviousSlot: StepSlot(-1); break;
    case kActionNextSlot: StepSlot(1); break;
    default:
      m_chosenAction = chosen;
      SetMenuState(2);
      return;
  }
  // Reached only by the six step actions; starting a race and leaving the screen have returned by
  // now.
  PlaySound(game, kStepSample);
  m_selected = -1;
}

void GS_QuickRaceMenu::Render() {
  Game* game = m_game;
  // The base screen is drawn first so that the names and the money lie on top of it.
  GS_MainMenu::Render();
  if (!game) return;
  Sprite* cityFont = game->getFontSpr(67);
  Sprite* carFont = game->getFontSpr(66);
  GAME_ASSERT(cityFont && carFont);
  int w = 0, h = 0;
  if (m_pIcons) m_pIcons->ComputeFrameSize(kArrowFrame, &w, &h);
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  // The name is offset by the arrow's width: at 800 wide with a 60-pixel arrow, x is 60 + 240 +
  // 120 = 420.
  if (SceneInfo* record = game->GetCityRecord(game->m_city); record && cityFont)
    cityFont->DrawString(GetStringShort(record->nameStringId, record->package), w + (W - w - 260) / 2 + 120, h / 2 + 40,
                         0x11, 0);
  const int car = game->m_garageCarIndex;
  // The garage index is checked on its own here, since no car may be loaded; with the same sizes x
  // is 60 + 290 + 20 = 370.
  if (carFont && game->m_cars && car >= 0 && car < game->m_carCount)
    carFont->DrawString(GetStringShort(game->m_cars[car].nameStringId, game->m_cars[car].package),
                        w + (W - w - 160) / 2 + 20, h / 2 + 3 * H / 4 - 30, 0x11, 0);
  RenderMoney(5, MENU_MONEY_Y);
}
