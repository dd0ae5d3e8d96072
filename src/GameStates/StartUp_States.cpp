// The start-up screens: the logo (which runs the game's initialisation), the movie
// placeholder and the storage error screen, with Game's small start-up calls.
#include "GameStates/StartUp_States.h"

#include <GLES/gl.h>
#include <android/log.h>

#include <new>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/GS_Run.h"
#include "GameStates/GamePad.h"
#include "GameStates/LoadingScreen.h"
#include "Lib3D/BigBuffer.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/GS_CareerMenu.h"
#include "Menu/GS_MainMenu.h"
#include "Menu/GS_SelectLanguageMenu.h"
#include "Menu/GS_Splash.h"
#include "Packages/GamePackageMgr.h"
#include "Random.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

using namespace startup;

int g_nCrtMovie = 0;

// ------------------------------------------------------------------ Game's small start-up calls

int Game::InitStrings() {
  // Gives -1 without a string manager or when the packs fail to load. The language and the wanted
  // marks are set before RefreshPacks, which acts on them.
  if (!m_stringManager) return -1;
  m_stringManager->SetLanguage(GetOwnerLanguage());
  for (int pack = 0; pack < StringManager::kPacksPerPackage; ++pack) m_stringManager->SetWanted(pack, true);
  return m_stringManager->RefreshPacks(1) < 0 ? -1 : 0;
}

Sprite* Game::getFontSpr(int n) { return Sprites()->GetSprite(GetLanguageFontIndex(n), 0); }

int Game::GetTexturesCountToLoad() {
  // Counts the slots of package 0 that still need loading; without a texture library the answer is
  // 0.
  int count = 0;
  if (!g_pTexLib) return 0;
  const int slots = g_pTexLib->GetSlotCount(0);
  for (int i = 0; i < slots; ++i)
    if (g_pTexLib->NeedLoad(i, 0)) ++count;
  return count;
}

// ------------------------------------------------------------------ the logo

int GS_BVLogo::Create() {
  m_phase = 0;
  m_counter = 0;
  Need(kLogoSprite);
  Refresh();
  return 0;
}

// Only the mark is dropped here; no Refresh follows.
void GS_BVLogo::Release() { Need(kLogoSprite, false); }

// The counter times the screen: update 0 only counts, update 1 initialises the game, and update
// 100 loads the fonts and sets phase 1. The next update then hands over to GS_TrailerMovie. The
// phase is tested first because the counter restarts at 0 and is raised to 1 in that same update,
// which would otherwise match kInitCounter and initialise again.
void GS_BVLogo::Update() {
  if (BackKeyHeld(m_game)) nativeSendAppBackground();
  if (m_phase == 1) {
    GS_TrailerMovie* movie = new (std::nothrow) GS_TrailerMovie;
    if (movie) movie->SetGame(m_game);
    m_game->ChangeState(movie);
    return;
  }
  if (m_counter == kInitCounter) {
    const int strings = m_game->InitStrings();
    Need(kLogoSprite);
    Need(GS_LoadGame::kSheet);
    Refresh();
    // A failure stays on this step; InitGame's retry runs only the steps it has not done.
    const int init = strings < 0 ? 0 : m_game->InitGame();
    // Returning before the increment keeps the counter at kInitCounter, so the next update tries
    // again. When the strings failed, InitGame was not called and init is logged as 0.
    if (strings < 0 || init < 0) {
      if (!m_failureLogged)
        __android_log_print(ANDROID_LOG_ERROR, kTag, "start-up initialisation failed (strings %d, game %d); retrying",
                            strings, init);
      m_failureLogged = true;
      return;
    }
  } else if (m_counter == kFontsCounter) {
    m_phase = 1;
    m_counter = 0;
    // Font maps 65 and 41 to the current language's sprites, so the marks must go through it
    // rather than use the numbers directly.
    Need(Font(m_game, 65));
    Need(Font(m_game, 41));
    Refresh();
  }
  ++m_counter;
}

void GS_BVLogo::Render() {
  if (!g_pLib3D) return;
  g_pLib3D->setColor(0xFF000000);
  g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  // The logo sprite is missing when the package could not be read: the screen stays black.
  if (Sprite* logo = GeneralSprite(kLogoSprite)) logo->PaintFrame(0, OS_SCREEN_W / 2, OS_SCREEN_H / 2, 0);
}

// ------------------------------------------------------------------ the movie placeholder

int GS_TrailerMovie::Create() {
  if (g_pLib3D) g_pLib3D->SetClearColor(GXColor{0, 0, 0, 0});
  return 0;
}

void GS_TrailerMovie::Update() {
  // A non-zero movie number means the screen was pushed over another state, so it pops back to it.
  // With 0 it is part of the start-up and goes on to the main menu loader, told that this is the
  // first start.
  if (g_nCrtMovie != 0) {
    m_game->PopState(true);
    return;
  }
  GS_LoadMainMenu* loader = new (std::nothrow) GS_LoadMainMenu(true);
  // The game pointer is set before the change of state, since states reach the game through
  // m_game.
  if (loader) loader->SetGame(m_game);
  m_game->ChangeState(loader);
}

void GS_TrailerMovie::Render() {
  if (g_pLib3D) g_pLib3D->SetClearColor(GXColor{0, 0, 0, 0});
}

// ------------------------------------------------------------------ the storage error screen

int GS_SDError::Create() {
  const int font = Font(m_game, kFont);
  if (g_pTexLib) g_pTexLib->RefreshRange(font, font + 1, 0, false);
  Need(kSheet);
  if (g_pTexLib) g_pTexLib->RefreshRange(kSheet, kSheet + 1, 0, false);
  return 0;
}

void GS_SDError::Update() {
  // The screen has no way onward: a tap ends the game.
  if (m_game->m_tapFrames > 0) m_game->Exit();
}

void GS_SDError::Render() {
  if (!g_pLib3D) return;
  FullScreenView();
  // Precisely when this screen shows, the package's sprites may be missing: then it is black.
  g_pLib3D->setColor(0xFF000000);
  g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  if (Sprite* sheet = GeneralSprite(kSheet)) sheet->PaintFrame(0, 0, 0, 0);
  if (Sprite* font = GeneralSprite(Font(m_game, kFont))) {
    unsigned short text[512];
    // The message passes through "%s" so that a percent sign in it is not read as a format, and
    // Text turns an absent string into an empty one.
    snprintf(text, 512, "%s", Text(GetStringShort(kMessage)));
    int w = 0, h = 0;
    font->GetStringSize(text, &w, &h);
    font->_upperCase = true;
    font->DrawString(text, OS_SCREEN_W / 2, OS_SCREEN_H / 2, 17, 0);
  }
  g_pLib3D->Flush2D();
}
