// The resume after a lost graphics context: textures, scene data and sounds reloaded step
// by step behind a progress bar.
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

const int kResumeBarY = 480 - 70;

namespace {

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
