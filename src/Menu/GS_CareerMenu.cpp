/*
 * Runs the career hub, whose tabs and button use their string ids as action codes. DoAction
 * handles the race button and DoBarAction the tabs; the chosen action is carried out later, when
 * UpdatePhases returns true in Update. CarryOutAction then opens another screen, goes back or
 * starts the next race, for which StartNextCareerRace first fills the game's city, event and race
 * type.
 */
#include "Menu/GS_CareerMenu.h"

#include <new>

#include "Game.h"
#include "Menu/GS_CarGarageMenu.h"
#include "Menu/GS_GirlsMenu.h"
#include "Menu/GS_SelectLocationMenu.h"
#include "Menu/GS_StatisticsMenu.h"

// The back tab's index must equal kBackRect, here 4.
MenuItem careerMenuBarItems[5] = {
    {0, 1206, 0, -1, -1, 38 | 39 << 8},
    {1, 1205, 0, -1, -1, 70 | 71 << 8},
    {2, 1464, 0, -1, -1, 54 | 55 << 8},
    {3, 1339, 0, -1, -1, 40 | 41 << 8},
    {4, 1209, 0, -1, -1, 56 | 57 << 8},
};
// The rectangle id continues after the five tabs' 0-4.
MenuItem careerMenuItems[1] = {
    {5, 1210, 0, 369, OS_SCREEN_H - 40, 180 | 181 << 8},
};

namespace {

constexpr int kTitle = 1025;
// The baseline of the money line.
const int MENU_MONEY_Y = OS_SCREEN_H - 10;

}  // namespace

GS_CareerMenu::~GS_CareerMenu() { m_selectedTab = -1; }

void GS_CareerMenu::ApplyMenuSettings() {
  m_titleId = kTitle;
  m_barItems = careerMenuBarItems;
  m_barCount = 5;
  m_listItems = careerMenuItems;
  m_listCount = 1;
  m_selectedTab = -1;
}

void GS_CareerMenu::DoAction(int action, int value) {
  const int k = ActionAfterTabs(action, value);
  // A negative index or one past the list is no press on this screen's button.
  if (k < 0 || k >= m_listCount) return;
  m_chosenAction = m_listItems[k].stringId;
  if (m_chosenAction != kActionNextRace) return;
  SetMenuState(2);
  m_blinkFrames = EndAnimDuration();
  if (m_bFade) m_fadeFrames = FadeDuration();
  PlaySound(m_game, 150);
}

void GS_CareerMenu::DoBarAction(int barIndex, int value) {
  // Pressing the tab that is already selected changes nothing.
  if (barIndex == m_selectedTab) return;
  GS_MainMenu::DoBarAction(barIndex, value);
  // The base decides whether the press starts leaving the screen, so the fade is set only if state
  // 2 was reached.
  if (GetMenuState() == 2 && m_bFade) m_fadeFrames = FadeDuration();
}

void GS_CareerMenu::Update() {
  if (!m_game) return;
  KeepMenuMusic();
  if (UpdatePhases(kBackRect)) CarryOutAction();
}

void GS_CareerMenu::CarryOutAction() {
  Game* game = m_game;
  switch (m_chosenAction) {
    case kActionGarageTab:
      PushScreen<GS_CarGarageMenu>(game, true, static_cast<int>(kActionGarageTab), static_cast<int>(kActionNextRace), true);
      break;
    case kActionLocations:
      PushScreen<GS_SelectLocationMenu>(game, 0, 0, true, false, static_cast<int>(kActionLocations),
                                        static_cast<int>(kActionNextRace), true);
      break;
    case kActionBack:
      game->PopState(true);
      break;
    case kActionNextRace:
      // When no race can start, state 1 hands the menu back to the player.
      if (!StartNextCareerRace()) SetMenuState(1);
      break;
    case kActionStatistics:
      PushScreen<GS_StatisticsMenu>(game, true, true);
      break;
    case kActionPictures:
      PushScreen<GS_GirlsMenu>(game, true);
      break;
    default:
      SetMenuState(1);
      break;
  }
}

bool GS_CareerMenu::StartNextCareerRace() {
  Game* game = m_game;
  const int city = game->GetLastUnlockedCityId();
  // No unlocked city has an event to offer: nothing to start.
  const int slot = game->GetNextEventSlotToPlay(city);
  // This is tested before the game's race fields are written, so a failed start leaves the earlier
  // choice intact.
  if (slot < 0) return false;
  // A city without a record keeps the previous scene number.
  if (SceneInfo* record = game->GetCityRecord(city)) game->m_sceneNumber = record->sceneNumber;
  game->m_city = city;
  game->m_eventSlot = slot;
  game->m_raceType = game->GetTypeForCityEventSlotPair(city, slot);
  StartRaceLoading(game, true);
  game->m_careerRace = 1;
  return true;
}

void GS_CareerMenu::Render() {
  GS_MainMenu::Render();
  RenderMoney(5, MENU_MONEY_Y);
  RenderLevel();
}
