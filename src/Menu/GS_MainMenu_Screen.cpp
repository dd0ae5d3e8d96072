// The main menu itself: its two tables, its description, its update (also the default update
// of the screens that keep no action table of their own) and the quick race.
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Menu/GS_CareerMenu.h"
#include "Menu/GS_CarGarageMenu.h"
#include "Menu/GS_CarOptionsControlMenu.h"
#include "Menu/GS_InfoMenu.h"
#include "Menu/GS_MainMenu.h"
#include "Random.h"
#include "app.h"

MenuItem mainMenuBarItems[5] = {
    {0, 1203, 0, -1, -1, 30 | 31 << 8},
    {1, 1025, 0, -1, -1, 36 | 37 << 8},
    {2, 1027, 0, -1, -1, 32 | 33 << 8},
    {3, 1033, 0, -1, -1, 254 | 255 << 8},
    {4, 1032, 0, -1, -1, 248 | 247 << 8},
};
MenuItem mainMenuItems[2] = {
    {5, 1024, 0x40000000, 369, OS_SCREEN_H - 40, 180 | 181 << 8},
    {6, 1028, 0x04000000, 12, OS_SCREEN_H - 52, 25 | 26 << 8},
};

namespace {

constexpr int kTitle = 1410;
constexpr int kExitQuestion = 1698;
constexpr int kMoreGamesToo = 1699;
constexpr int kStepAction = 1038;
constexpr int kCareerQuickRace = 1210;
// The garage as the main menu opens it: its title, its third button, not the shop.
constexpr int kGarageTitle = 1216;
constexpr int kGarageNext = 1045;
constexpr int kBackRect = 3;
constexpr int kExitConfirmed = 2;

}  // namespace

void GS_MainMenu::ApplyMenuSettings() {
  m_listItems = mainMenuItems;
  m_listCount = 2;
  m_barItems = mainMenuBarItems;
  m_barCount = 5;
  m_titleId = kTitle;
  m_selectedTab = -1;
  m_bTitleExtraInfo = 1;
  Game* game = m_game;
  // The car view shows the player's car, from the front again.
  if (game) game->m_garageCarIndex = game->m_currentCar;
  m_rot_v = -0.1f;
  m_rot_h = 4.0f;
  m_dist = 248.0f;
  m_distOffset = 0.0f;
  m_Target_dist = 248.0f;
  mainMenuBarItems[1].flags = 0;
  mainMenuBarItems[0].stringId = kActionGarage;
  mainMenuBarItems[0].icon = 30 | 31 << 8;
  if (game) {
    game->CreateMusic(0);
    game->PlayMusic(true, true);
  }
}

void GS_MainMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  KeepMenuMusic();
  switch (GetMenuState()) {
    case 0:
      UpdateIntro();
      break;
    case 1:
      game->RefreshLoadedCar(game->m_garageCarIndex);
      gxMainMenu::Update();
      CheckClearKey(kBackRect);
      if (m_exitAnswer == kExitConfirmed) {
        // The application is asked to close once.
        m_exitAnswer = 0;
        game->Exit();
      }
      break;
    case 2:
      if (UpdateOutro() == 1) CarryOutMainMenuAction();
      break;
    default:
      break;
  }
}

void GS_MainMenu::CarryOutMainMenuAction() {
  Game* game = m_game;
  switch (m_chosenAction) {
    case kActionGarage:
      PushScreen<GS_CarGarageMenu>(game, true, kGarageTitle, kGarageNext, false);
      break;
    case kActionCareer:
      PushScreen<GS_CareerMenu>(game, true);
      break;
    case kActionOptions:
      PushScreen<GS_CarOptionsControlMenu>(game, true);
      break;
    case kActionInfo:
      PushScreen<GS_InfoMenu>(game);
      break;
    case kActionExit:
      AskYesNo(game, kExitQuestion, &m_exitAnswer);
      break;
    case kActionMoreGames:
    case kMoreGamesToo:
      nativeLaunchGetGames();
      SetMenuState(1);
      break;
    case kStepAction:
      PlaySound(game, 149);
      m_chosenAction = -1;
      SetMenuState(1);
      break;
    case kActionBack:
      game->PopState(true);
      break;
    case kActionQuickRace:
      game->m_careerRace = 0;
      StartQuickRace();
      break;
    case kCareerQuickRace:
      game->m_careerRace = 1;
      StartQuickRace();
      break;
    default:
      SetMenuState(1);
      break;
  }
}

void GS_MainMenu::StartQuickRace() {
  Game* game = m_game;
  PlaySound(game, 150);
  // With no unlocked city there is nothing to draw from: the setup keeps its city.
  const int unlocked = game->GetUnlockedCitiesCount();
  if (unlocked > 0) {
    const int n = getRand(0, unlocked - 1);
    int k = 0;
    for (int city = 0; city < Game::kMaxCities; ++city) {
      if (game->IsCityLocked(city)) continue;
      if (k++ != n) continue;
      game->m_city = city;
      if (SceneInfo* record = game->GetCityRecord(city)) game->m_sceneNumber = record->sceneNumber;
      break;
    }
  }
  game->m_raceType = 1;
  game->m_opponentCount = 5;
  game->m_lapCount = 3;
  StartRaceLoading(game, true);
}
