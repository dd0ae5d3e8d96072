#include "GameStates/StartUp_States.h"

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Sprite.h"
#include "SpriteManager.h"

int g_nCrtMovie = 0;

int GS_BVLogo::Create() {
  m_phase = 0;
  m_counter = 0;
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(kLogoSprite, true, 0);
  sprites->Refresh_GeneralPackage(true);
  return 0;
}

void GS_BVLogo::Release() { CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(kLogoSprite, false, 0); }

// Not built yet: string preparation, game initialisation and the hand-over. Meanwhile the
// sound test runs here.
void GS_BVLogo::Update() { m_soundTest.Frame(g_pMainGameClass); }

void GS_BVLogo::Render() {
  if (!g_pLib3D) return;
  g_pLib3D->setColor(0xFF000000);
  g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  // The logo sprite is missing when the package could not be read: the screen stays black.
  if (Sprite* logo = CSingleton<SpriteManager>::GetInstance()->GetSprite(kLogoSprite, 0))
    logo->PaintFrame(0, OS_SCREEN_W / 2, OS_SCREEN_H / 2, 0);
}

// Not built yet: hand-over to the front-end loader.
void GS_TrailerMovie::Update() {}

// Not built yet: the message and the exit on a tap.
void GS_SDError::Update() {}

GS_LoadGame::GS_LoadGame(unsigned char argument) : m_argument(argument) {}
// Not built yet: the race-loading steps.
void GS_LoadGame::Update() {}

GS_LoadMainMenu::GS_LoadMainMenu(bool firstStart) : GS_LoadGame(0), m_firstStart(firstStart) {
  m_hintBox = firstStart ? 0 : 1;
}
// Not built yet: the front-end loading steps.
void GS_LoadMainMenu::Update() {}

// Not built yet: reloading what the graphics context held.
void GS_ResumeManager::Update() {}
