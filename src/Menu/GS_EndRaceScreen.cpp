/*
 * Offers the choice that follows a race and carries it out. ApplyMenuSettings picks one of three
 * button tables from the race type and the career state; DoAction records the pressed button's
 * string id and starts the outro, and Update calls CarryOut when that ends. GetNextCareerRace
 * leaves its result in three members, which StartNextCareerRace copies into the Game, so the
 * search has to run before the career button can be used.
 */
#include "Menu/GS_EndRaceScreen.h"

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

// Text in font 67 (66 highlighted), in capitals, on a background frame of the icon sheet.
constexpr int kButtonRow = static_cast<int>(0xC00021C2u);
constexpr int kButtonIcons = 1 | 2 << 8;
constexpr int kIconSheet = 2;
constexpr int kBackgroundSprite = 59;
constexpr int kWaitingSound = 3;
constexpr int kCities = 12, kSlots = 4;
constexpr int kWrapEntries = 2 * 16 + 1;

Sprite* GeneralSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }

}  // namespace

// The string id is also the action: DoAction copies it to m_chosenAction and CarryOut switches on
// it, so an id changed here needs its case there.
MenuItem endRaceScreenItems[2] = {
    {0, GS_EndRaceScreen::kRaceAgain, kButtonRow, -1, -1, kButtonIcons},
    {1, GS_EndRaceScreen::kMenus, kButtonRow, -1, -1, kButtonIcons},
};
MenuItem endRaceScreenItemsCareer[2] = {
    {0, GS_EndRaceScreen::kNextCareerRace, kButtonRow, -1, -1, kButtonIcons},
    {1, GS_EndRaceScreen::kMenus, kButtonRow, -1, -1, kButtonIcons},
};
MenuItem endRaceScreenItemsAcademy[1] = {
    {0, GS_EndRaceScreen::kAcademyDone, kButtonRow, -1, -1, kButtonIcons},
};

GS_EndRaceScreen::GS_EndRaceScreen() {
  if (m_game && m_game->m_scene) m_game->m_scene->MuteEngineSound(m_game->m_muteEngineFlag);
  m_nextSlot = 0;
}

// Without a Game the fonts become null, while the two sheets still come from the sprite manager.
void LoadEndOfRaceSprites(GS_MainMenu& screen) {
  Game* game = screen.GetGame();
  screen.m_pTitleFont = game ? game->getFontSpr(66) : nullptr;
  screen.m_pBarFont = game ? game->getFontSpr(13) : nullptr;
  screen.m_pFont63 = game ? game->getFontSpr(63) : nullptr;
  screen.m_pFont62 = game ? game->getFontSpr(62) : nullptr;
  screen.m_pIcons = GeneralSprite(kIconSheet);
  screen.m_pIcons0 = GeneralSprite(0);
}

void GS_EndRaceScreen::InitSprites() { LoadEndOfRaceSprites(*this); }

// Searches from city 11 down to 0 and, within a city, from slot 0 up, and stops at the first
// unlocked event with no win. The wins lie city by city, so city 11, slot 2 is entry 46. When
// nothing is left the members name city 0, slot 0, but the result is 0.
int GS_EndRaceScreen::GetNextCareerRace() {
  Game* game = m_game;
  const CGameSettings* profile = Profile();
  if (game) {
    for (int city = kCities - 1; city >= 0; --city)
      for (int slot = 0; slot < kSlots; ++slot) {
        if (game->isCityEventLocked(city, slot)) continue;
        if (profile->m_wins[city * kSlots + slot] != 0) continue;
        m_nextCity = city;
        m_nextSlot = slot;
        m_nextType = game->GetTypeForCityEventSlotPair(city, slot);
        return 1;
      }
  }
  m_nextCity = 0;
  m_nextSlot = 0;
  m_nextType = game ? game->GetTypeForCityEventSlotPair(0, 0) : 0;
  return 0;
}

void GS_EndRaceScreen::ApplyMenuSettings() {
  Game* game = m_game;
  m_barItems = nullptr;
  m_barCount = 0;
  if (game && game->m_raceType == kAcademyType) {
    m_listItems = endRaceScreenItemsAcademy;
    m_listCount = 1;
  } else if (game && game->m_careerRace == 1 && (game->GameWonByType() || game->m_nextCareerRace) &&
             GetNextCareerRace() == 1) {
    // Kept in the Game so that a later pass through this method can offer the next race without
    // asking GameWonByType again. The search still has to find an event, otherwise the other
    // branch clears the flag.
    game->m_nextCareerRace = 1;
    m_listItems = endRaceScreenItemsCareer;
    m_listCount = 2;
    game->EndReplay();
  } else {
    if (game) game->m_nextCareerRace = 0;
    m_listItems = endRaceScreenItems;
    m_listCount = 2;
  }
  // The placement leaves room for a title band; the screen then draws none.
  m_titleId = kTitlePlacement;
  UpdateMenuListPositions(m_listItems, m_listCount, 0);
  m_titleId = kTitle;
  SetSelectedItem(-1);
  m_selectedTab = -1;
}

void GS_EndRaceScreen::DoAction(int action, int) {
  // A second press during the outro is ignored, so the first choice stands.
  if (GetMenuState() != 1) return;
  if (action < 0 || action >= m_listCount || !m_listItems) return;
  m_blinkFrames = EndAnimDuration();
  m_chosenAction = m_listItems[action].stringId;
  SetSelectedItem(action);
  SetMenuState(2);
}

void GS_EndRaceScreen::Update() {
  Game* game = m_game;
  if (!game) return;
  game->ResumeMusic();
  if (game->m_raceType == kAcademyType) HideRectangle(0);
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 1:
      // Started only when it is not already playing.
      if (SoundManager* sounds = game->m_soundManager)
        if (sounds->SamplePlaying(kWaitingSound, 0, 0) == -1) sounds->SampleStart(kWaitingSound, false, 0, 0);
      break;
    case 2:
      if (UpdateOutro()) CarryOut();
      break;
    // Any state other than 0, 1 or 2 is brought back to the waiting state.
    default: SetMenuState(1); break;
  }
}

void GS_EndRaceScreen::CarryOut() {
  Game* game = m_game;
  switch (m_chosenAction) {
    case kRaceAgain:
      PlaySound(game, 150);
      game->quitToMainMenu(true, false, true);
      break;
    case kNextCareerRace:
      PlaySound(game, 150);
      StartNextCareerRace();
      break;
    case kMenus:
      PlaySound(game, 148);
      game->StopMusic(true);
      // The career flag is read and passed on before quitToMainMenu is called.
      if (game->m_careerRace == 1) game->m_returnToCareer = 1;
      game->quitToMainMenu(false, false, true);
      break;
    case kAcademyDone:
      PlaySound(game, 148);
      game->StopMusic(true);
      game->quitToMainMenu(false, false, true);
      break;
    // An unknown action makes the buttons usable again instead of leaving the screen stuck in its
    // outro.
    default: SetMenuState(1); break;
  }
}

void GS_EndRaceScreen::StartNextCareerRace() {
  Game* game = m_game;
  game->m_city = m_nextCity;
  game->m_eventSlot = m_nextSlot;
  // Without a city record the scene number of the last race stays in place.
  if (const SceneInfo* city = game->GetCityRecord(m_nextCity)) game->m_sceneNumber = city->sceneNumber;
  game->m_raceType = m_nextType;
  // The defaults are 3 laps against 5 opponents. Type 2 lowers the opponents to 3, type 5 is 2
  // laps against one, and types 8 and 11 keep the 3 laps but have no opponents.
  int laps = 3, opponents = 5;
  switch (m_nextType) {
    case 2: opponents = 3; break;
    case 5: laps = 2; opponents = 1; break;
    case 8:
    case 11: opponents = 0; break;
    default: break;
  }
  game->m_lapCount = laps;
  game->m_opponentCount = opponents;
  // The screen is deleted with the stack: nothing of it is touched after this.
  StartRaceLoading(game, true);
  game->m_careerRace = 1;
}

void GS_EndRaceScreen::Render() {
  if (Sprite* back = GeneralSprite(kBackgroundSprite)) back->PaintFrame(0, 0, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, static_cast<int>(m_itemPaint));
  if (m_game && m_game->m_raceType == kAcademyType) {
    Sprite* font = m_game->getFontSpr(67);
    const unsigned short* text = GetStringShort(kAcademyText);
    if (!font || !text) return;
    font->_color = -1;
    // WrapText fills this table with the line breaks and DrawWrap reads it, so both calls need the
    // same text and font. The width leaves 15 pixels free on either side of the centred text.
    short table[kWrapEntries] = {};
    font->WrapText(text, table, kWrapEntries, OS_SCREEN_W - 30);
    font->DrawWrap(text, table, OS_SCREEN_W / 2, OS_SCREEN_H / 2 - 50, 0, -1, 0x11, 0);
  }
}

// The top byte of the colour is its opacity: 0x55 is 85 of 255, so a third black.
void GS_EndRaceScreen::RenderBackground() {
  if (!g_pLib3D) return;
  g_pLib3D->setColor(0x55000000u);
  g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}
