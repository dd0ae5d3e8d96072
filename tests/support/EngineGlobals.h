// One scoped guard over the engine's process-wide state: its globals, the bridge's words,
// the touch statics, the pad manager and package singletons, the allocator hooks and the
// virtual clock. Constructed, it puts them back to their load-time values; destroyed, it
// does so again after the test (objects a fixture owns stay the fixture's to delete; only
// the pointers are cleared, and the pad manager a test left behind is deleted).
//
// Hold it as a fixture's first member so it is destroyed last. A subsystem that adds
// globals resets them in Reset() below.
#pragma once
#include <platform/Platform.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "CarSounds.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "IO/SaveFile.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Lib3D/TexturesLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "Scene/CMiniMap.h"
#include "Scene/Scene_HUD.h"
#include "Sound/SoundManager.h"
#include "Win32/Game_Memory.h"
#include "app.h"

namespace kvtest {

class EngineGlobals {
 public:
  EngineGlobals() { Reset(); }
  ~EngineGlobals() { Reset(); }
  EngineGlobals(const EngineGlobals&) = delete;
  EngineGlobals& operator=(const EngineGlobals&) = delete;

  static void ResetTouches() {
    CTouchScreen::ClearEvents();
    CTouchScreen::s_MouseEvenQueueLength = 0;
    for (MouseItem& item : CTouchScreen::s_mouseItems) item = MouseItem{0, 0, nullptr};
    CTouchScreen::s_bMouseMoveDisabled = false;
    CTouchScreen::s_tMouseX = CTouchScreen::s_tMouseY = 0;
    CTouchScreen::s_tMouseDX = CTouchScreen::s_tMouseDY = 0;
    CTouchScreen::s_tMouseCount = CTouchScreen::s_tMousePinch = 0;
    CTouchScreen::s_tOldPinchdist = 0;
  }

  // The bridge's words as the library is loaded (the JNI environment is the bridge tests').
  static void ResetBridgeWords() {
    gAppAlive = 0;
    mAppPaused = 0;
    mbOGLLostContext = 0;
    m_timerForResume = 0;
    mTimeCallbackFinished = 1;
    mbUsePVRT = 1;
    mAccelerometerX = mAccelerometerY = mAccelerometerZ = 0.0f;
    mOrientationX = mOrientationY = mOrientationZ = 0.0f;
  }

  // The registered packages go and the storage error is cleared (sprites and textures that
  // use the packages are their owners' to free first).
  static void ResetPackages() {
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    mErrorOnSDCard = 0;
  }

  static void Reset() {
    ResetBridgeWords();
    ResetTouches();
    g_pMainGameClass = nullptr;
    g_pLib3D = nullptr;
    g_pTexLib = nullptr;
    g_pObjLib = nullptr;
    g_pTrailManager = nullptr;
    CParticleEmitterPool::Destroy();
    delete GamePadManager::s_instance;
    GamePadManager::s_instance = nullptr;
    mErrorOnSDCard = 0;
    g_nCrtCheatIndex = 0;
    nitroBarFlashTimer = 0;
    lastNitroLevel = 0;
    OS_SCREEN_W = 854;
    OS_SCREEN_H = 480;
    CMiniMap::m_MinimapStyle = CMiniMap::STYLE_PICTURE;
    SetAllocator(nullptr);
    platform_SetVirtualClock(0, 0);
    ResetSound();
    ResetProfile();
  }

  // The sound library's gains and singletons, the engine-sound model's shared tables.
  static void ResetSound() {
    BaseSoundManager::s_globalVolumeGain = 1.0f;
    SoundManager::Singleton = nullptr;
    SoundFileManager::Singleton = nullptr;
    CarSounds::Clean();
    CarSounds::s_onOffCrossFadeDuration = 10;
    CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
    profile->SetMasterVolume(100);
    profile->SetSoundVolume(100);
    profile->SetMusicVolume(100);
    profile->SetEngineVolume(50);
  }

  // The profile at its constructor's values without its arrays, the aspects' remembered
  // hues, the save files' C library calls and the default data folder.
  static void ResetProfile() {
    CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
    profile->Release();
    *profile = CGameSettings();
    for (int& hue : CCarAspect::m_lastColors) hue = -50;
    CCarAspect::m_lastCP = 0;
    SaveFile::SetOps(nullptr);
    platform_SetDataDir(nullptr);
  }
};

}  // namespace kvtest
