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

int g_nCrtMovie = 0;

unsigned char change = 0;
unsigned char changeo = 0;
const int hintTitles[22] = {1, 5, 12, 15, 17, 21, 26, 29, 34, 38, 41, 44, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65};
const int kLOAD_BAR_Y = 480 - 70;
const int kResumeBarY = 480 - 70;

namespace {

constexpr const char* kTag = "StartUp";
constexpr unsigned kPadBack = 0x200000;
constexpr int kLanguageWithOwnFonts = 5;

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }
CGameSettings* Profile() { return CSingleton<CGameSettings>::GetInstance(); }

void Need(int sprite, bool needed = true) { Sprites()->SetSpriteNeeded(sprite, needed, 0); }
void Refresh() { Sprites()->Refresh_GeneralPackage(true); }

bool BackKeyHeld(Game* game) {
  GamePad* pad = game && game->m_padManager ? game->m_padManager->GetGamePad(0) : nullptr;
  return pad && (pad->GetKeys() & kPadBack) != 0;
}

// The font sprite n of the current language.
int Font(Game* game, int n) { return game ? game->GetLanguageFontIndex(n) : n; }

Sprite* GeneralSprite(int n) { return Sprites()->GetSprite(n, 0); }

int FrameWidth(Sprite* s, int frame) {
  int w = 0, h = 0;
  s->ComputeFrameSize(frame, &w, &h);
  return w;
}
int FrameHeight(Sprite* s, int frame) {
  int w = 0, h = 0;
  s->ComputeFrameSize(frame, &w, &h);
  return h;
}
int LineHeight(Sprite* font) { return font ? font->getModuleH(0) : 0; }

// Pack text may be absent (id -1 gives null): it then adds nothing.
const unsigned short kNoText[1] = {0};
const unsigned short* Text(const unsigned short* s) { return s ? s : kNoText; }
void Copy(unsigned short* out, int capacity, const unsigned short* s) { strlcpy(out, capacity, Text(s)); }
void Append(unsigned short* out, int capacity, const unsigned short* s) { strlcat(out, capacity, Text(s)); }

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

// The projection, viewport and clip of the whole screen.
void FullScreenView() {
  g_pLib3D->SetFOV(g_pLib3D->m_fov, static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H));
  g_pLib3D->SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}

// The string and (step mod 4) dots, upper case, centred above the bar.
void DrawLoadingText(Game* game, int stringId, int step) {
  Sprite* text = game->getFontSpr(GS_LoadGame::kTextFont);
  if (!text) return;
  unsigned short label[256];
  Copy(label, 256, GetStringShort(stringId));
  for (int i = 0; i < step % 4; ++i) strlcat(label, 256, ".");
  text->_upperCase = true;
  int w = 0;
  text->GetStringSize(label, &w, nullptr);
  text->DrawString(label, (OS_SCREEN_W - w) / 2, OS_SCREEN_H - 20, 16, 0);
}

// Back, fill and front of the loading sheet's bar; the fill slides in from the left as far
// as the widest fill drawn so far (maximum).
void DrawProgressBar(Sprite* sheet, int y, int fill, int& maximum) {
  const int x = OS_SCREEN_W / 4;
  sheet->PaintFrame(1, x, y, 0);
  g_pLib3D->Flush2D();
  if (fill > maximum) maximum = fill;
  const int w = FrameWidth(sheet, 3);
  g_pLib3D->SetClip(x, y, w, FrameHeight(sheet, 3));
  const int slide = x + maximum - w;
  sheet->PaintFrame(3, slide < x ? slide : x, y, 0);
  g_pLib3D->Flush2D();
  g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  sheet->PaintFrame(2, x, y, 0);
  g_pLib3D->Flush2D();
}

// A re-created context starts with every client array off, unit 0 active and no texture
// bound, while the drawing device still caches the old context's state and would skip the
// calls the new one needs (nothing would be drawn): bring the cache in line with it.
void ForgetLostContextState() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->InvaliadateRenderState();
  Scene::ResetGPUBuffers();
  for (int unit = 0; unit < Lib3D::kMaxTexUnits; ++unit) {
    lib->m_boundTex[unit] = nullptr;
    lib->m_boundTexName[unit] = -1;
  }
  glActiveTexture(GL_TEXTURE0);
  lib->m_activeTexUnit = 0;
}

}  // namespace

// ------------------------------------------------------------------ Game's small start-up calls

int Game::InitStrings() {
  if (!m_stringManager) return -1;
  m_stringManager->SetLanguage(GetOwnerLanguage());
  for (int pack = 0; pack < StringManager::kPacksPerPackage; ++pack) m_stringManager->SetWanted(pack, true);
  return m_stringManager->RefreshPacks(1) < 0 ? -1 : 0;
}

Sprite* Game::getFontSpr(int n) { return Sprites()->GetSprite(GetLanguageFontIndex(n), 0); }

int Game::GetTexturesCountToLoad() {
  int count = 0;
  if (!g_pTexLib) return 0;
  const int slots = g_pTexLib->GetSlotCount(0);
  for (int i = 0; i < slots; ++i)
    if (g_pTexLib->NeedLoad(i, 0)) ++count;
  return count;
}

int LoadProfile() {
  Game* game = g_pMainGameClass;
  if (!game) return -1;
  return game->LoadData(true, false) == -1 ? -1 : 0;
}

// ------------------------------------------------------------------ the logo

int GS_BVLogo::Create() {
  m_phase = 0;
  m_counter = 0;
  Need(kLogoSprite);
  Refresh();
  return 0;
}

void GS_BVLogo::Release() { Need(kLogoSprite, false); }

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
  if (g_nCrtMovie != 0) {
    m_game->PopState(true);
    return;
  }
  GS_LoadMainMenu* loader = new (std::nothrow) GS_LoadMainMenu(true);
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
    snprintf(text, 512, "%s", Text(GetStringShort(kMessage)));
    int w = 0, h = 0;
    font->GetStringSize(text, &w, &h);
    font->_upperCase = true;
    font->DrawString(text, OS_SCREEN_W / 2, OS_SCREEN_H / 2, 17, 0);
  }
  g_pLib3D->Flush2D();
}

// ------------------------------------------------------------------ the loading screen

void applyIlvoSpecialRequest(int& hint) {
  Game* game = g_pMainGameClass;
  if (!game) return;
  if ((hint >= 12 && hint <= 20) || game->m_careerRace == 1) {
    const int wanted = RaceTypeHint(game->m_raceType);
    const int line = 3072 + hintTitles[wanted];
    const int found = HintOfLine(line);
    GAME_ASSERT_AT(found >= 0, "applyIlvoSpecialRequest", 255);
    if (found >= 0) hint = found;
  } else if (game->m_raceType == 12) {
    hint = 20;
  }
}

GS_LoadGame::GS_LoadGame(unsigned char argument) : m_argument(argument) {
  if (g_pMainGameClass) g_pMainGameClass->m_crtMusic = -1;
}

int GS_LoadGame::Create() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  m_step = 0;
  m_progressCount = 0;
  m_lastStep = 61;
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
    if (m_step < 60) ++m_progressCount;
    ++m_step;
  }
  if (m_step != m_lastStep) return;
  m_prompt = (game->m_frameCount % 15) < 7 ? 1 : 0;
  for (int i = 0; i < game->m_sceneCount && game->m_scenes; ++i) game->m_scenes[i].musicTrack = 4 + getRand(0, 13);
  if (game->m_tapFrames > 0) {
    if (game->m_soundManager) game->m_soundManager->SampleStart(kStartSound, false, 0, 0);
    Refresh();
    GS_Run* run = new (std::nothrow) GS_Run(true);
    if (run) run->SetGame(game);
    game->ChangeState(run);
  }
}

void GS_LoadGame::Render() {
  if (!g_pLib3D || !m_game) return;
  Game* game = m_game;
  Sprite* sheet = GeneralSprite(kSheet);
  if (sheet) sheet->PaintFrame(0, 0, 0, 0);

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
    savedSpacing = font->_lineSpacing;
    font->_lineSpacing = language == kLanguageWithOwnFonts ? 1 : 3;
  }
  if (sheet) sheet->PaintFrame(4, boxX, kHintBoxY, 0);
  const int spacing = font ? font->_lineSpacing : 0;
  const int left = boxX + 25;
  const int top = kHintBoxY + (boxH + spacing + LineHeight(font) + LineHeight(titleFont)) / 2;

  if (change == 1) {
    const int r = getRand(0, 20);
    m_hint = r == 1 ? 0 : r;
  }
  if (!game->IsStateActive(STATE_LOAD_MAIN_MENU)) applyIlvoSpecialRequest(m_hint);

  const bool known = m_hint >= 0 && m_hint < kHintCount;
  const int lines = known ? hintTitles[m_hint + 1] - hintTitles[m_hint] - 1 : 0;
  GAME_ASSERT_AT(lines > 0, "Render", 364);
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
  const int fill = m_step < 60 ? w * (m_progressCount + 1) / total : w / 2 + m_progressCount * (w / 2) / total;
  DrawProgressBar(sheet, kLOAD_BAR_Y, fill, m_progressMax);
}

// ------------------------------------------------------------------ the front-end loader

GS_LoadMainMenu::GS_LoadMainMenu(bool firstStart) : GS_LoadGame(0), m_firstStart(firstStart) {
  m_hintBox = firstStart ? 0 : 1;
  m_progressMax = 0;
}

int GS_LoadMainMenu::Create() {
  m_step = 0;
  m_lastStep = kSteps;
  m_progressTotal = kSteps;
  m_profileResult = 0;
  return 0;
}

void GS_LoadMainMenu::BackKeyToBackground() {
  if (m_firstStart && BackKeyHeld(m_game)) nativeSendAppBackground();
}

void GS_LoadMainMenu::Update() {
  BackKeyToBackground();
  const int step = m_step;
  RunStep(step);
  // The last step changes the state, which deletes this one.
  if (step == kSteps - 1) return;
  ++m_progressCount;
  ++m_step;
  BackKeyToBackground();
}

void GS_LoadMainMenu::RunStep(int step) {
  Game* game = m_game;
  SpriteManager* sprites = Sprites();
  switch (step) {
    case 0: {
      const int keep[3] = {1, Font(game, 67), Font(game, 65)};
      for (int s = 0; s <= 85; ++s)
        if (s != keep[0] && s != keep[1] && s != keep[2]) Need(s, false);
      Need(Font(game, 66));
      Need(Font(game, 13));
      Need(kSheet);
      Refresh();
      if (g_pTexLib) {
        g_pTexLib->KeepTextureLoaded(kSheet, 0, true);
        g_pTexLib->KeepTextureLoaded(Font(game, 13), 0, true);
        g_pTexLib->KeepTextureLoaded(Font(game, 66), 0, true);
      }
      break;
    }
    case 1:
      nativeDestroySoundPool();
      nativeInitSoundPoolArray();
      // A re-run of this loader (after a lost context) keeps the manager and its pack.
      if (m_firstStart && !game->m_soundManager) {
        game->m_soundManager = new (std::nothrow) SoundManager;
        if (game->m_soundManager) game->m_soundManager->Package_Register(0);
      }
      delete game->m_scene;
      game->m_scene = nullptr;
      delete game->m_loadedCar;
      game->m_loadedCar = nullptr;
      game->m_bigBuffer.Clean();
      if (g_pObjLib) g_pObjLib->Clean();
      if (g_pTexLib) {
        const int first = g_pTexLib->GetTexIdSafe(1000, 0);
        const int last = g_pTexLib->GetTexIdSafe(50999, 0);
        g_pTexLib->CleanRange(first, last, 0);
      }
      break;
    case 4:
      Need(Font(game, 13));
      Refresh();
      break;
    case 5:
      Need(Font(game, 62));
      Refresh();
      break;
    case 6:
      Need(Font(game, 63));
      Refresh();
      break;
    case 8:
      game->m_optionsFromPause = 0;
      game->m_paintKeepingRacers = 1;
      Need(0);
      break;
    case 9:
      Need(Font(game, 69));
      Need(70);
      Need(21);
      Need(68);
      Refresh();
      break;
    case 10:
      Need(15);
      Need(17);
      Need(8);
      Refresh();
      break;
    case 11:
      if (m_firstStart) {
        CSingleton<GamePackageMgr>::GetInstance()->SearchAndResgisterDLCPackages();
        Profile()->Init();
        m_profileResult = LoadProfile();
        game->UnlockItemsForCompletionLevel(Profile()->m_completionLevel, false);
        game->UnlockItemsForEventsWon();
      }
      if (game->m_stringManager) game->m_stringManager->RefreshPacks(1);
      break;
    case 12:
      Need(56);
      Refresh();
      break;
    case 13:
      game->CleanGameSounds();
      if (SoundManager* sound = game->m_soundManager) {
        for (int i = 0; i < 3; ++i) sound->MarkSoundForLoading(0, true, true, 0);
        for (int id = 148; id <= 153; ++id) sound->MarkSoundForLoading(id, true, true, 0);
        sound->init();
      }
      break;
    case 14:
      Need(27);
      Need(26);
      Refresh();
      break;
    case 15:
      Need(Font(game, 66));
      Need(Font(game, 67));
      Refresh();
      break;
    case 17:
      if (g_pTexLib) g_pTexLib->Refresh();
      break;
    case 18:
      if (SoundManager* sound = game->m_soundManager) {
        sound->initialize();
        sound->loadNeededSounds();
      }
      break;
    case 19:
      game->m_currentCar = static_cast<unsigned char>(Profile()->m_lastGarageCar);
      game->m_garageCarIndex = Profile()->m_lastGarageCar;
      game->LoadGarage();
      game->RefreshLoadedCar(game->m_garageCarIndex);
      break;
    case 20:
      if (m_firstStart)
        FinishFirstStart();
      else
        FinishAfterRace();
      break;
    default:  // 2, 3, 7, 16: nothing
      break;
  }
  (void)sprites;
}

void GS_LoadMainMenu::FinishFirstStart() {
  Game* game = m_game;
  CGameSettings* profile = Profile();
  StringManager* strings = game->m_stringManager;
  if (m_profileResult == -1) {
    game->m_firstTimeFlag = profile->m_oneTimeFlags[0];
    profile->m_oneTimeFlags[0] = 1;
    const int phone = game->GetPhoneLanguage();
    if (phone == -1) {
      __android_log_print(ANDROID_LOG_INFO, kTag, "front-end loader done: the language choice");
      GS_SelectLanguageMenu* choice = new (std::nothrow) GS_SelectLanguageMenu(false, false);
      if (choice) choice->SetGame(game);
      game->ChangeState(choice);
      return;
    }
    profile->m_language = phone;
    const int current = strings ? strings->GetLanguage() : 0;
    if (phone != current) {
      const bool fontSwap = phone == kLanguageWithOwnFonts || current == kLanguageWithOwnFonts;
      if (fontSwap) {
        Need(Font(game, 13), false);
        Need(Font(game, 62));
        Need(Font(game, 63));
      }
      if (strings) strings->SetLanguage(phone);
      game->SaveData(true);
      if (strings) strings->RefreshPacks(1);
      if (fontSwap) {
        Need(40);
        Refresh();
      }
    }
  } else if (profile->m_language == -1) {
    if (profile->m_masterVolume == -1) profile->m_masterVolume = 100;
    if (strings) strings->SetLanguage(0);
  } else if (profile->m_masterVolume == -1) {
    profile->m_masterVolume = 100;
  } else if (profile->m_masterVolume < 1) {
    game->SetSoundStatus(false);
  } else {
    game->SetSoundStatus(true);
    Game::SetMusicVolume(profile->m_musicVolume);
  }
  __android_log_print(ANDROID_LOG_INFO, kTag, "front-end loader done: the title screen");
  GS_Splash* title = new (std::nothrow) GS_Splash;
  if (title) title->SetGame(game);
  game->ChangeState(title);
}

void GS_LoadMainMenu::FinishAfterRace() {
  Game* game = m_game;
  CGameSettings* profile = Profile();
  if (profile->m_masterVolume > 0 && game->m_menuMusicMarker != 1) {
    game->CreateMusic(0);
    game->PlayMusic(true, true);
    Game::SetMusicVolume(profile->m_musicVolume);
  }
  game->SaveData(false);
  __android_log_print(ANDROID_LOG_INFO, kTag, "front-end loader done: the main menu%s",
                      game->m_returnToCareer ? " with the career menu" : "");
  GS_MainMenu* menu = new (std::nothrow) GS_MainMenu;
  if (menu) menu->SetGame(game);
  if (game->m_returnToCareer) {
    game->ChangeState(menu);
    GS_CareerMenu* career = new (std::nothrow) GS_CareerMenu(false);
    if (career) career->SetGame(game);
    game->PushState(career);
    game->m_returnToCareer = 0;
  } else {
    game->ChangeState(menu);
  }
}

// ------------------------------------------------------------------ resume after a lost context

int GS_ResumeManager::Create() {
  Game* game = m_game;
  m_garage = game->m_garageRoom ? 1 : 0;
  m_sceneFlag = game->m_scene ? 1 : 0;
  // A race's loading deleted the garage car: building one now would put a garage car and
  // its physics car into the race.
  m_garageCarShown = (game->m_garageRoom || game->m_loadedCar) ? 1 : 0;
  m_step = 0;
  m_progressMax = 0;
  m_reloadSteps = 0;
  if (game->m_scene) {
    game->m_scene->PrepareInterrupt();
    m_reloadSteps = game->m_scene->ReloadSteps();
    if (m_reloadSteps < 0) m_reloadSteps = 0;
  }
  if (g_pTexLib) g_pTexLib->OGLContextLost();
  ForgetLostContextState();
  const int n = g_pTexLib ? g_pTexLib->GetRestoreTexNum() : 0;
  m_firstPhaseEnd = 1;
  m_texturePhaseEnd = n + 1;
  m_reloadPhaseEnd = n + 1 + m_reloadSteps;
  m_finalStep = n + m_reloadSteps + 2;
  __android_log_print(ANDROID_LOG_INFO, kTag, "resume after a lost context: %d textures, %d scene steps", n,
                      m_reloadSteps);
  if (m_garage) {
    delete game->m_loadedCar;
    game->m_loadedCar = nullptr;
  }
  return 0;
}

void GS_ResumeManager::Update() {
  Game* game = m_game;
  const int s = m_step;
  if (s == 0) {
    const int font = Font(game, GS_LoadGame::kTextFont);
    if (g_pTexLib) g_pTexLib->RefreshRange(font, font + 1, 0, false);
    Need(GS_LoadGame::kSheet);
    if (g_pTexLib) g_pTexLib->RefreshRange(GS_LoadGame::kSheet, GS_LoadGame::kSheet + 1, 0, false);
  } else if (s < m_texturePhaseEnd) {
    if (g_pTexLib) g_pTexLib->PrepareResume(0);
  } else if (s < m_reloadPhaseEnd) {
    if (m_sceneFlag && game->m_scene) game->m_scene->ReloadNextStep();
  } else if (s == m_finalStep - 1) {
    if (game->m_soundManager) game->m_soundManager->loadNeededSounds();
    if (m_garageCarShown) game->RefreshLoadedCar(game->m_garageCarIndex);
    Sprites()->Refresh_All(true);
  } else {
    Finish();
    return;
  }
  ++m_step;
}

void GS_ResumeManager::Finish() {
  Game* game = m_game;
  game->m_resumed = 1;
  gxGameState* below = game->ParentState();
  if (below && below->isKindOf(STATE_RUN) && game->m_scene && game->m_scene->m_raceOver == 0) game->m_pauseRequest = 1;
  appRecoverOGLContext();
  game->PopState(false);
  // This state is deleted now; only the game is used from here.
  gxGameState* top = game->CurrentState();
  if (top && (top->isKindOf(STATE_LOAD_GAME) || top->isKindOf(STATE_LOAD_MAIN_MENU))) {
    GS_LoadGame* loader = static_cast<GS_LoadGame*>(top);
    loader->Create();
    loader->ResetProgressMax();
  }
}

void GS_ResumeManager::Render() {
  if (!g_pLib3D) return;
  Game* game = m_game;
  FullScreenView();
  if (game->m_tuningButtons) game->m_tuningButtons->Render(0);
  if (game->m_loadedCar) game->m_loadedCar->RenderCar(0x30000, 0.0f);
  if (Sprite* sheet = GeneralSprite(GS_LoadGame::kSheet)) {
    sheet->PaintFrame(0, 0, 0, 0);
    if (m_step != m_finalStep) {
      DrawLoadingText(game, kMessage, m_step);
      const int w = FrameWidth(sheet, 3);
      const int fill = m_finalStep > 0 ? w * (m_step + 1) / m_finalStep : w;
      DrawProgressBar(sheet, kResumeBarY, fill, m_progressMax);
    }
  } else {
    g_pLib3D->setColor(0xFF000000);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  }
  g_pLib3D->Flush2D();
}
