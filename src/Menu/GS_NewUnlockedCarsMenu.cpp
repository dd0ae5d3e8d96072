/*
 * Works out which cars the last career race unlocked and lets the player browse them in the garage
 * before going on. ApplyMenuSettings compares the progress passed to the constructor with the
 * profile's present values and fills m_newCars, which must happen before the first Update or
 * Render. DoAction only moves m_current; Update then makes that model the garage's current car,
 * and Render draws it with its name. The continue button starts the closing phase, at whose end
 * Update calls Continue, which puts the entry car back and replaces the whole screen stack.
 */
#include "Menu/GS_NewUnlockedCarsMenu.h"

#include <GLES/gl.h>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_CarColorMenu.h"
#include "Menu/GS_EndRaceScreen.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kArrowRow = 0x04000000;                      // no text
constexpr int kContinueRow = static_cast<int>(0xC0002143u);  // capitals, font 66, 67 highlighted
constexpr int kSoleRow = static_cast<int>(0xC00021C3u);      // capitals, font 67 both
constexpr int kNamePlate = 178;
constexpr int kNameX = 429, kNameY = 80;
constexpr int kRevealSound = 183;

// Runs at each setup, so the button follows the screen size of that moment; the zeros in the
// tables below are only placeholders.
void PlaceContinue(MenuItem& row) {
  row.x = OS_SCREEN_W / 2 - 115;
  row.y = OS_SCREEN_H - 80;
}

}  // namespace

MenuItem nucMenuItems[3] = {
    {0, GS_NewUnlockedCarsMenu::kPrevious, kArrowRow, 171, 50, 167 | 168 << 8},
    {1, GS_NewUnlockedCarsMenu::kNext, kArrowRow, 609, 50, 170 | 171 << 8},
    {2, GS_NewUnlockedCarsMenu::kContinue, kContinueRow, 0, 0, 17 | 18 << 8},
};
MenuItem nucMenuItems1[1] = {
    {0, GS_NewUnlockedCarsMenu::kContinue, kSoleRow, 0, 0, 17 | 18 << 8},
};

// The list is allocated without exceptions and may be null: the car count then stays 0 and Update
// goes straight on to the next screen.
GS_NewUnlockedCarsMenu::GS_NewUnlockedCarsMenu(int levelBefore, int wonBefore)
    : m_levelBefore(levelBefore), m_wonBefore(wonBefore), m_newCars(new (std::nothrow) int[kMaxCars]()) {
  m_bTabBar = 0;
  m_bShowLocked = 1;
  if (g_pLib3D) g_pLib3D->SetClearColor(GXColor{255, 255, 255, 255});
  glClear(GL_COLOR_BUFFER_BIT);
  m_flash = 255;
}

GS_NewUnlockedCarsMenu::~GS_NewUnlockedCarsMenu() { delete[] m_newCars; }

void GS_NewUnlockedCarsMenu::InitSprites() { LoadEndOfRaceSprites(*this); }

void GS_NewUnlockedCarsMenu::ApplyMenuSettings() {
  Game* game = m_game;
  CGameSettings* profile = Profile();
  const int level = profile->m_completionLevel, won = profile->m_eventsWon;
  GAME_CLASS_ASSERT(m_levelBefore <= level && m_wonBefore <= won);
  m_newCarCount = 0;
  if (game && m_newCars) {
    for (int model = 0; model < kMaxCars; ++model) {
      const int a = game->getCarUnlockLevel(model, false), b = game->getCarUnlockLevel(model, true);
      // The old value is excluded and the new one included: going from level 3 to 5, cars set at 4
      // and 5 are new, while one set at 3 was already open.
      const bool byLevel = m_levelBefore < a && a <= level;
      const bool byWins = m_wonBefore < b && b <= won;
      if (!byLevel && !byWins) continue;
      if (profile->m_newCarMarks) profile->m_newCarMarks[model] = 1;
      // A model is added at most once, even when level and wins both unlock it, so kMaxCars
      // entries are enough.
      m_newCars[m_newCarCount++] = model;
    }
  }
  GAME_CLASS_ASSERT(m_newCarCount > 0);
  // Saved after the loop so that the new-car marks are part of what is written.
  if (game) game->SaveData(false);

  // A count of 0 also takes the one-button layout, which keeps the index of the last row below
  // valid.
  const bool one = m_newCarCount <= 1;
  m_titleId = one ? kTitleOne : kTitleSeveral;
  m_listItems = one ? nucMenuItems1 : nucMenuItems;
  m_listCount = one ? 1 : 3;
  PlaceContinue(m_listItems[m_listCount - 1]);
  m_barItems = nullptr;
  m_barCount = 0;
  m_selectedTab = -1;
  ComputeMenuViewportExtents();

  m_current = 0;
  // Kept before browsing overwrites m_currentCar; Continue restores it.
  m_entryCar = game ? game->m_currentCar : 0;
  if (!game || m_newCarCount == 0) return;  // Update carries out the continue at once
  game->m_currentCar = static_cast<unsigned char>(game->GetCarIndex(m_newCars[0]));
  game->LoadGarage();
  game->RefreshLoadedCar(game->m_currentCar);
  if (game->m_soundManager) game->m_soundManager->SampleStartIfNotPlaying(kRevealSound, false, 0, 0);
}

void GS_NewUnlockedCarsMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  // Nothing to show: straight on, as the continue button would.
  if (m_newCarCount <= 0 || !m_newCars) {
    Continue();
    return;
  }
  // Selecting the car again each frame is what makes an arrow tap visible, since DoAction changes
  // nothing but the index.
  game->m_currentCar = static_cast<unsigned char>(game->GetCarIndex(m_newCars[m_current]));
  game->RefreshLoadedCar(game->m_currentCar);
  game->CreateMusic(0);
  game->PlayMusic(true, true);
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 2:
      if (UpdateOutro() && m_chosenAction == kContinue) Continue();
      break;
    default: break;
  }
}

void GS_NewUnlockedCarsMenu::Continue() {
  // A local copy, because the game pointer is still needed after the stack, and this object with
  // it, has been cleared.
  Game* game = m_game;
  game->m_currentCar = static_cast<unsigned char>(m_entryCar);
  game->ReleaseGarageSetAfterRace();
  game->ReleaseGarageCarUnlessRaced();
  game->StopMusic(true);
  game->ClearStateStack(true);
  // This screen is gone with the stack.
  PushScreen<GS_EndRaceScreen>(game);
}

void GS_NewUnlockedCarsMenu::DoAction(int action, int) {
  if (GetMenuState() != 1 || !m_listItems || action < 0 || action >= m_listCount) return;
  m_chosenAction = m_listItems[action].stringId;
  switch (m_chosenAction) {
    case kPrevious:
    case kNext:
      if (m_newCarCount > 0) {
        // Browsing wraps at both ends: with three cars, next from 2 gives 3 and becomes 0,
        // previous from 0 gives -1 and becomes 2.
        m_current += m_chosenAction == kNext ? 1 : -1;
        if (m_current < 0) m_current = m_newCarCount - 1;
        if (m_current >= m_newCarCount) m_current = 0;
      }
      PlaySound(m_game, 149);
      SetSelectedItem(-1);
      break;
    case kContinue:
      PlaySound(m_game, 150);
      // Taps are refused from here on, as DoAction needs state 1; Update runs the closing phase
      // and then calls Continue.
      SetMenuState(2);
      m_blinkFrames = EndAnimDuration();
      if (m_bFade) m_fadeFrames = FadeDuration();
      break;
    default: break;
  }
}

void GS_NewUnlockedCarsMenu::Render() {
  Game* game = m_game;
  if (!game) return;
  RenderCar3D(OS_SCREEN_W, 0);
  if (m_pIcons) m_pIcons->PaintFrame(kNamePlate, kNameX, kNameY, 0);
  if (m_newCars && m_newCarCount > 0 && m_pTitleFont) {
    const int car = game->GetCarIndex(m_newCars[m_current]);
    if (car >= 0 && car < game->GetCarCount() && game->m_cars)
      if (const unsigned short* name = GetStringShort(game->m_cars[car].nameStringId, game->m_cars[car].package))
        m_pTitleFont->DrawString(name, kNameX, kNameY, 0x11, 0);
  }
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, static_cast<int>(m_itemPaint));
  RenderBar();
  RenderTitle(0);
  if (m_flash > 0) {
    const int before = m_flash;
    // The white cover fades by 10 a frame: alpha 245 on the first, 5 when the value was 15, and
    // nothing once it has dropped to 5. The next step makes it negative and ends the fade.
    m_flash -= 10;
    if (before >= 11 && g_pLib3D) {
      g_pLib3D->setColor(static_cast<unsigned>(before - 10) << 24 | 0xFFFFFFu);
      g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    }
  }
}

void GS_NewUnlockedCarsMenu::SetLights() { GS_CarColorMenu::SetLights(); }
