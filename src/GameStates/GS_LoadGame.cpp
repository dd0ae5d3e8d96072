// The race's loading screen: one loading step a frame, the hint box and the progress bar.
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

// 1 only on a frame that must pick a new hint. Both flags live outside the class, so their values
// outlast one loading screen.
unsigned char change = 0;
unsigned char changeo = 0;
const int hintTitles[22] = {1, 5, 12, 15, 17, 21, 26, 29, 34, 38, 41, 44, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65};
const int kLOAD_BAR_Y = 480 - 70;

namespace {

// Race type -> its hint (12 to 20); any type not listed gives hint 17.
int RaceTypeHint(int raceType) {
  switch (raceType) {
    case 1: return 12;
    case 10: return 13;
    case 7: return 14;
    case 8: return 15;
    case 6: return 16;
    case 5: return 18;
    case 2: return 19;
    case 12: return 20;
    default: return 17;
  }
}

// The hint whose lines hold string line, or -1.
int HintOfLine(int line) {
  for (int h = 0; h < GS_LoadGame::kHintCount; ++h)
    if (line >= 3072 + hintTitles[h] && line <= 3070 + hintTitles[h + 1]) return h;
  return -1;
}

}  // namespace

// ------------------------------------------------------------------ the loading screen

void applyIlvoSpecialRequest(int& hint) {
  // Hints 12 to 20 are tied to race types, so a pick among them, or any pick in a career race, is
  // swapped for the hint of the current type. Other hints stay, except that type 12 forces hint
  // 20.
  Game* game = g_pMainGameClass;
  if (!game) return;
  if ((hint >= 12 && hint <= 20) || game->m_careerRace == 1) {
    const int wanted = RaceTypeHint(game->m_raceType);
    // Goes to the hint's first line and back to a hint number: type 1 wants hint 12, 3072 + 47 is
    // 3119, and that is the only line of hint 12.
    const int line = 3072 + hintTitles[wanted];
    const int found = HintOfLine(line);
    if (found < 0) AssertFailed(kAssertSource, "applyIlvoSpecialRequest", 255);
    if (found >= 0) hint = found;
  } else if (game->m_raceType == 12) {
    hint = 20;
  }
}

GS_LoadGame::GS_LoadGame(unsigned char argument) : m_argument(argument) {
  if (g_pMainGameClass) g_pMainGameClass->m_crtMusic = -1;
}

// GS_ResumeManager::Finish calls this again to restart a broken-off load, so every counter has to
// be reset here.
int GS_LoadGame::Create() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  m_step = 0;
  m_progressCount = 0;
  m_lastStep = 61;
  // A provisional total: Render replaces it at step 60 with one based on the textures to load.
  m_progressTotal = 122;
  if (m_argument == 0 && game) {
    m_lastStep = 61 + (g_pTexLib ? g_pTexLib->GetSlotCount(0) : 0) + game->GetSceneTextureCount(game->m_sceneNumber);
  }
  if (game) game->SuspendMusic();
  Need(kSheet);
  Refresh();
  return 0;
}

void GS_LoadGame::Update() {
  Game* game = m_game;
  if (game->LoadGame(m_step, m_lastStep, m_progressCount, m_progressTotal, m_argument) < 0) {
    game->SetExitErrorMode();
    return;
  }
  if (m_step != m_lastStep) {
    // Steps 0 to 59 are counted here; from step 60 on the count is only handed to LoadGame.
    if (m_step < 60) ++m_progressCount;
    ++m_step;
  }
  if (m_step != m_lastStep) return;
  m_prompt = (game->m_frameCount % 15) < 7 ? 1 : 0;
  // Runs on each waiting frame, so the tracks drawn last before the tap are the ones kept.
  // GS_Run::Create starts the one in its scene's record.
  for (int i = 0; i < game->m_sceneCount && game->m_scenes; ++i) game->m_scenes[i].musicTrack = 4 + getRand(0, 13);
  if (game->m_tapFrames > 0) {
    if (game->m_soundManager) game->m_soundManager->SampleStart(kStartSound, false, 0, 0);
    Refresh();
    GS_Run* run = new (std::nothrow) GS_Run(true);
    if (run) run->SetGame(game);
    // Must stay last: changing the state deletes this one.
    game->ChangeState(run);
  }
}

void GS_LoadGame::Render() {
  if (!g_pLib3D || !m_game) return;
  Game* game = m_game;
  Sprite* sheet = GeneralSprite(kSheet);
  if (sheet) sheet->PaintFrame(0, 0, 0, 0);

  // The half flips every 600 frames, and change is 1 only on the frame that sees the flip.
  const unsigned char half = (game->m_frameCount % 1200) < 600 ? 1 : 0;
  if (half != changeo) {
    change = 1;
    changeo = half;
  } else {
    change = 0;
  }
  if (m_hint == -1) change = 1;

  if (m_hintBox) RenderHintBox();

  if (m_step == 60) m_progressTotal = game->GetTexturesCountToLoad() + 59;

  const bool frontEnd = game->IsStateActive(STATE_LOAD_MAIN_MENU) != 0;
  // A scene number outside the table has no record to name: no caption (its loading fails).
  const SceneInfo* scene = game->GetScene(game->m_sceneNumber);
  if (!frontEnd && scene) {
    if (Sprite* font = game->getFontSpr(kCaptionFont)) {
      unsigned short caption[256];
      Copy(caption, 256, GetStringShort(scene->nameStringId));
      strlcat(caption, 256, game->GetOwnerLanguage() == 1 ? " : " : ": ");
      Append(caption, 256, GetStringShort(Game::getRaceTypeStringID(game->m_raceType, false)));
      font->DrawString(caption, 20, 20, 0, 0);
    }
  }

  Sprite* text = game->getFontSpr(kTextFont);
  if (m_prompt) {
    if (text) text->DrawString(Text(GetStringShort(20)), OS_SCREEN_W / 2, OS_SCREEN_H - 21, 17, 0);
  } else if (m_step != m_lastStep) {
    DrawLoadingText(game, 19, m_step);
    RenderProgress();
  }
}

void GS_LoadGame::RenderHintBox() {
  Game* game = m_game;
  Sprite* font = game->getFontSpr(kHintFont);
  Sprite* titleFont = game->getFontSpr(kTextFont);
  Sprite* sheet = GeneralSprite(kSheet);
  const int language = game->GetOwnerLanguage();

  const int boxW = sheet ? FrameWidth(sheet, 4) : 0;
  const int boxH = sheet ? FrameHeight(sheet, 4) : 0;
  const int boxX = (OS_SCREEN_W - boxW) / 2;
  int savedSpacing = 0;
  if (font) {
    font->_prevColor = font->_color;
    font->_color = -1;
    // The spacing is changed for this box only and put back at the end; an early return in between
    // would leave it altered.
    savedSpacing = font->_lineSpacing;
    font->_lineSpacing = language == kLanguageWithOwnFonts ? 1 : 3;
  }
  if (sheet) sheet->PaintFrame(4, boxX, kHintBoxY, 0);
  const int spacing = font ? font->_lineSpacing : 0;
  const int left = boxX + 25;
  const int top = kHintBoxY + (boxH + spacing + LineHeight(font) + LineHeight(titleFont)) / 2;

  if (change == 1) {
    const int r = getRand(0, 20);
    // A draw of 1 becomes 0, so the random pick never shows hint 1.
    m_hint = r == 1 ? 0 : r;
  }
  if (!game->IsStateActive(STATE_LOAD_MAIN_MENU)) applyIlvoSpecialRequest(m_hint);

  const bool known = m_hint >= 0 && m_hint < kHintCount;
  // Hint 2 runs from offset 12 to 15, which leaves 15 - 12 - 1 = 2 lines.
  const int lines = known ? hintTitles[m_hint + 1] - hintTitles[m_hint] - 1 : 0;
  if (lines <= 0) AssertFailed(kAssertSource, "Render", 364);
  if (known && font) {
    unsigned short title[256];
    Copy(title, 256, GetStringShort(1643));
    if (language == 1) strlcat(title, 256, " ");
    strlcat(title, 256, ": ");
    Append(title, 256, GetStringShort(3071 + hintTitles[m_hint]));
    unsigned short body[2048];
    body[0] = 0;
    const bool singleBreak = language == kLanguageWithOwnFonts && lines > 3;
    for (int k = 0; k < lines; ++k) {
      if (k > 0) strlcat(body, 2048, singleBreak ? "\n" : "\n\n");
      Append(body, 2048, GetStringShort(118));
      strlcat(body, 2048, "   ");
      Append(body, 2048, GetStringShort(3072 + hintTitles[m_hint] + k));
    }
    short wrap[128];
    const int wrapped = font->WrapText(body, wrap, boxW - 50);
    font->DrawWrap(body, wrap, left, top, 0, -1, 16, 0);
    if (titleFont) {
      const int step = spacing + LineHeight(font);
      // The title climbs one line plus half the wrapped body: with a step of 20 and 4 wrapped
      // lines it stands 20 + 50 = 70 above top.
      titleFont->DrawString(title, left + 12, top - step - step * (wrapped + 1) / 2, 0, 0);
    }
  }
  if (font) font->_lineSpacing = savedSpacing;
}

void GS_LoadGame::RenderProgress() {
  Sprite* sheet = GeneralSprite(kSheet);
  if (!sheet) return;
  const int w = FrameWidth(sheet, 3);
  const int total = m_progressTotal > 0 ? m_progressTotal : 1;
  // The first 60 steps fill just under half of the race's bar: with w = 400 and a total of 122,
  // step 59 gives 400 * 60 / 122 = 196. From step 60 the fill is counted from w / 2 = 200.
  const int fill = m_step < 60 ? w * (m_progressCount + 1) / total : w / 2 + m_progressCount * (w / 2) / total;
  DrawProgressBar(sheet, kLOAD_BAR_Y, fill, m_progressMax);
}
