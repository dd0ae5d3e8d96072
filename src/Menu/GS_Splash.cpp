/*
 * Holds the title picture while the screen lives and watches the game's tap counter. Set-up
 * requests the picture and clears old taps, Create starts the music, and Update leaves for the
 * main menu as soon as the counter is not 0.
 */
#include "Menu/GS_Splash.h"


#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/StringManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kLanguageWithOwnFonts = 5;

// The flag is set before the refresh, so that the refresh works with the new value.
void WantPicture(bool wanted) {
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(GS_Splash::kPictureSprite, wanted, 0);
  sprites->Refresh_GeneralPackage(true);
}

}  // namespace

GS_Splash::~GS_Splash() { WantPicture(false); }

void GS_Splash::ApplyMenuSettings() {
  DescribeNoRows();
  SetGame(g_pMainGameClass);
  WantPicture(true);
  // Update leaves on any count but 0, so a tap left from before would skip the title.
  if (m_game) m_game->m_tapFrames = 0;
  CTouchScreen::ClearEvents();
}

int GS_Splash::Create() {
  // The base's result is returned even when there is no game and the sound set-up is skipped.
  const int result = GS_MainMenu::Create();
  Game* game = m_game;
  if (!game) return result;
  const CGameSettings* profile = Profile();
  game->SetMasterVolume(profile->m_masterVolume);
  Game::SetMusicVolume(profile->m_musicVolume);
  Game::SetSfxVolume(profile->m_soundVolume);
  game->CreateMusic(0);
  game->PlayMusic(true, true);
  return result;
}

void GS_Splash::Update() {
  Game* game = m_game;
  if (!game) return;
  if (game->m_tapFrames == 0) {
    CheckClearKey(0);
    return;
  }
  PlaySound(game, 150);
  // Deletes this screen.
  ChangeScreen<GS_MainMenu>(game, true);
}

void GS_Splash::Render() {
  Game* game = m_game;
  if (!game) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  if (Sprite* picture = CSingleton<SpriteManager>::GetInstance()->GetSprite(kPictureSprite, 0))
    picture->PaintFrame(0, 0, 0, 0);
  if (PromptShown(game->m_frameCount))
    if (Sprite* font = game->getFontSpr(66)) {
      font->_color = -1;
      font->DrawString(GetStringShort(kPrompt), W / 2, H - 40, 0x11, 0);
    }
  // Only the footnote changes its font with the language; the prompt stays with font 66.
  const int footnoteFont = game->GetOwnerLanguage() == kLanguageWithOwnFonts ? 67 : 65;
  if (Sprite* font = game->getFontSpr(footnoteFont)) {
    font->_color = -1;
    font->DrawString(GetStringShort(kFootnote), W / 2, H - 10, 0x11, 0);
  }
}
