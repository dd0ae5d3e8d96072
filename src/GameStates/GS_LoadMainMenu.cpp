// The front-end loader: sound pools, sound manager, profile and the menu's resources, one
// step a frame, ending in the language choice, the title screen or the main menu.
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

// Folds the load into two results: -1 when there is no game or LoadData reports -1, otherwise 0.
// FinishFirstStart takes -1 as having no saved profile.
int LoadProfile() {
  Game* game = g_pMainGameClass;
  if (!game) return -1;
  return game->LoadData(true, false) == -1 ? -1 : 0;
}

// ------------------------------------------------------------------ the front-end loader

GS_LoadMainMenu::GS_LoadMainMenu(bool firstStart) : GS_LoadGame(0), m_firstStart(firstStart) {
  m_hintBox = firstStart ? 0 : 1;
  m_progressMax = 0;
}

// The base Create is not run: step 0 loads the sheet instead. GS_ResumeManager::Finish calls this
// again to restart the steps from 0.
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
  // Copied because m_step can't be read once the last step has deleted this state.
  const int step = m_step;
  RunStep(step);
  // The last step changes the state, which deletes this one.
  if (step == kSteps - 1) return;
  ++m_progressCount;
  ++m_step;
  BackKeyToBackground();
}

// The steps depend on their order: 1 makes the sound manager that 13 and 18 use, 11 loads the
// profile that 19 and 20 read, and 20 leaves the state.
void GS_LoadMainMenu::RunStep(int step) {
  Game* game = m_game;
  SpriteManager* sprites = Sprites();
  switch (step) {
    case 0: {
      // Sprite 1 and two fonts keep their marks while the loop unmarks the rest of 0 to 85. The
      // Need calls below must stay after the loop, or it would drop them again.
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
      // Clears what a race left behind. The pointers are nulled because GS_ResumeManager::Create
      // tests them, and the context can be lost between two steps.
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
        // Later runs work with the profile already in memory. Packages are registered before the
        // profile is read, and the unlocks come last because they use its completion level.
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
      // Only marks the sounds; step 18 loads them. The cleaning has to come before the new marks.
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
      // Step 1 deleted the loaded car, so the garage car is built again here from the index kept
      // in the profile.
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

// Three cases: with no saved profile the phone's language is taken or the player is asked; a
// profile without a language gets language 0; otherwise only the sound settings are applied. Apart
// from the language choice, all of them end at the title screen.
void GS_LoadMainMenu::FinishFirstStart() {
  Game* game = m_game;
  CGameSettings* profile = Profile();
  StringManager* strings = game->m_stringManager;
  if (m_profileResult == -1) {
    // The old flag is copied to the game before it is raised, so this run can still tell what it
    // was.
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
      // The languages differ here, so this holds when exactly one of them has its own fonts;
      // between two others the loaded fonts stay.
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
    // -1 means never set and becomes 100. It is tested before the check for less than 1, which
    // would otherwise take it for muted.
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
    // The base constructor set m_crtMusic to -1, so the music is created again before it is
    // played.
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
    // The main menu goes in first and the career menu on top, so popping the career menu uncovers
    // the main menu. This state is gone after ChangeState, so only locals are used from here.
    game->ChangeState(menu);
    GS_CareerMenu* career = new (std::nothrow) GS_CareerMenu(false);
    if (career) career->SetGame(game);
    game->PushState(career);
    game->m_returnToCareer = 0;
  } else {
    game->ChangeState(menu);
  }
}
