// Game's race loading: the loading steps of a race (one per frame, driven by the loading
// screen), its restart in place and the scene sprites of another package.
#include <android/log.h>

#include <new>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/BigBuffer.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/gxRenderGroup.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "SpriteManager.h"
#include "app.h"

namespace {

constexpr const char* kTag = "RaceLoading";

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

// Marks one sprite and refreshes the package at once, so each of the loading steps 2 to 16 asks
// for a single sprite and the loading screen gets its turn in between.
void NeedAndRefresh(int sprite) {
  Sprites()->SetSpriteNeeded(sprite, true, 0);
  Sprites()->Refresh_GeneralPackage(true);
}

// Textures the race wants of the general package, beyond the level's own.
constexpr unsigned short kRaceTextures[] = {30930, 30931, 30932, 30933, 30923, 30922, 30921, 20807, 20806, 20805, 20811};

int Fail(int code, const char* what, int step) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "race loading step %d: %s (%d)", step, what, code);
  return code;
}

}  // namespace

// Gives null instead of throwing when memory runs out; step 33 of LoadGame tests for it.
Scene* Game::NewScene() { return new (std::nothrow) Scene; }

// The count includes the last slot, the table of sizes. It is 0 for package 0, whose textures
// LoadGame counts apart as n0, so they do not get a second range of steps.
int Game::GetSceneTextureCount(int sceneNumber) {
  if (!g_pTexLib) return 0;
  const SceneInfo* scene = GetScene(sceneNumber);
  const int package = scene ? scene->package : 0;
  return package != 0 ? g_pTexLib->GetSlotCount(package) : 0;
}

// One texture of the range a frame: steps start + 1 to start + n - 1 stand for the
// package's slots 0 to n - 2 (its last slot is the table of sizes, no texture); textures
// that need no loading are skipped within the same call.
int Game::LoadRaceTextures(int& step, int start, int n, int package, int& count) {
  TexturesLibrary* lib = g_pTexLib;
  if (!lib) return 0;
  // The replacement is on only while textures are loaded here; both the failure return and the
  // normal end below switch it off again.
  lib->ReplaceSaintTropezTrees(true);
  // With start 60 and n 5, steps 61 to 64 are slots 0 to 3. If slots 0 and 1 need no loading, a
  // call at step 61 moves step to 63, loads slot 2 and stops there. If no slot needs loading, step
  // ends at 65, just past the range.
  while (step > start && step < start + n) {
    const int index = step - start - 1;
    if (lib->NeedLoad(index, package)) {
      if (lib->LoadTexture(index, package, false) < 0) {
        lib->ReplaceSaintTropezTrees(false);
        return Fail(-201, "a texture failed to load", step);
      }
      ++count;
      break;
    }
    ++step;
  }
  lib->ReplaceSaintTropezTrees(false);
  return 0;
}

int Game::FinishRaceLoading(int step) {
  CSingleton<CGameSettings>::GetInstance()->ApplyPerformanceSettings();
  if (!m_scene) return Fail(-204, "no race scene to finish", step);
  // A level the render group refuses would race on empty scenery.
  if (m_scene->m_renderGroup.Init(m_scene->m_staticObjects, m_scene->m_staticObjectCount) < 0)
    return Fail(-215, "the level's static scenery was refused", step);
  m_scene->m_renderGroup.ConvertTexCoordToshort();
  m_scene->UpdateCamera(false);
  if (g_pLib3D && g_pLib3D->m_camera) g_pLib3D->m_camera->update();
  return 0;
}

// Does the work of one step and returns 0, or a negative code that tells what failed. step is
// moved here only past textures that need no loading; moving on after a finished step is up to the
// caller.
int Game::LoadGame(int& step, int last, int& count, int /*total*/, unsigned char /*argument*/) {
  if (step < 0 || step > last) return -1;
  if (step == last) return 0;

  const int n0 = g_pTexLib ? g_pTexLib->GetSlotCount(0) : 0;
  // Above 60 come two texture ranges, the general package and then the scene's own. With n0 = 100
  // and np = 40, steps 61 to 159 are general slots 0 to 98, step 160 loads nothing, and steps 161
  // to 199 are slots 0 to 38 of the scene's package.
  if (step > 60) {
    const SceneInfo* scene = GetScene(m_sceneNumber);
    const int package = scene ? scene->package : 0;
    const int np = GetSceneTextureCount(m_sceneNumber);
    int rc = 0;
    if (step < 60 + n0)
      rc = LoadRaceTextures(step, 60, n0, 0, count);
    else if (package != 0 && step > 60 + n0 && step < 60 + n0 + np)
      rc = LoadRaceTextures(step, 60 + n0, np, package, count);
    if (rc < 0) return rc;
    // LoadRaceTextures may have moved step, so skipping the last textures can lead straight into
    // the finishing work within the same call.
    return step == last - 1 ? FinishRaceLoading(step) : 0;
  }
  // Matters only when last is 61 or less: the finishing work then takes the place of whatever the
  // switch holds for that step.
  if (step == last - 1) return FinishRaceLoading(step);

  switch (step) {
    case 0:
      startGame(1);
      startCheckpoint(m_sceneNumber, -1);
      // The switch on the race type below only sets flags, so those left by the race before have
      // to be cleared first.
      m_noLapCounting = 0;
      m_noTraffic = 0;
      m_noPolice = 0;
      // The grid makes no opponents for these race types.
      m_noOpponents = m_raceType == 8 || m_raceType == 9 || m_raceType == 12;
      if (m_careerRace == 1) InitCareerProps();
      switch (m_raceType) {
        case 8:
        case 12:
          m_noTraffic = 1;
          m_noLapCounting = 1;
          break;
        case 7:
          m_noPolice = 1;
          break;
        case 9:
          m_opponentCount = 0;
          m_noLapCounting = 1;
          break;
        default:
          break;
      }
      delete m_scene;
      m_scene = nullptr;
      StopMusic(true);
      CleanLoadedCar();
      m_carLoading = 0;
      break;
    case 1: {
      if (g_pObjLib) g_pObjLib->Clean();
      m_bigBuffer.Clean();
      SpriteManager* sprites = Sprites();
      // The sprites on this list are not marked as unneeded by the clean-up. The font indices
      // depend on the language, so the list is built anew each time.
      const int keep[] = {59, 15, GetLanguageFontIndex(62), GetLanguageFontIndex(65), GetLanguageFontIndex(13),
                          GetLanguageFontIndex(63), GetLanguageFontIndex(66), GetLanguageFontIndex(67)};
      const int spriteCount = sprites->Package_GetSpritesNum(0);
      for (int s = 0; s < spriteCount; ++s) {
        bool kept = false;
        for (int k : keep) kept = kept || k == s;
        if (!kept) sprites->SetSpriteNeeded(s, false, 0);
      }
      if (g_pTexLib) g_pTexLib->Clean();
      sprites->Refresh_GeneralPackage(false);
      break;
    }
    case 2: NeedAndRefresh(2); break;
    case 3: NeedAndRefresh(GetLanguageFontIndex(60)); break;
    case 4: NeedAndRefresh(GetLanguageFontIndex(49)); break;
    case 5: NeedAndRefresh(GetLanguageFontIndex(47)); break;
    case 6: NeedAndRefresh(GetLanguageFontIndex(10)); break;
    case 7: NeedAndRefresh(3); break;
    case 8: NeedAndRefresh(57); break;
    case 9: NeedAndRefresh(6); break;
    case 10: NeedAndRefresh(9); break;
    case 11: NeedAndRefresh(45); break;
    case 12: NeedAndRefresh(61); break;
    case 13: NeedAndRefresh(64); break;
    case 14: NeedAndRefresh(50); break;
    case 15: NeedAndRefresh(71); break;
    case 16: NeedAndRefresh(77 + (m_stringManager ? m_stringManager->GetLanguage() : 0)); break;
    case 32:
      // Results are not needed: a missing piece only leaves its effect out.
      if (g_pObjLib) {
        for (int id = 30800; id <= 30808; ++id) g_pObjLib->LoadObject(static_cast<unsigned short>(id), 0);
        g_pObjLib->LoadObject(30800, 0);
        for (int i = 0; i < 3; ++i) g_pObjLib->LoadObject(65535, 0);
      }
      break;
    case 33:
      if (!GetScene(m_sceneNumber)) return Fail(-204, "the scene number is outside the scene table", step);
      delete m_scene;
      m_scene = NewScene();
      if (!m_scene) return Fail(-204, "the race scene could not be created", step);
      if (!IsReplay()) m_scene->InitCarModels();
      if (m_scene->LoadSceneScripts(m_sceneNumber) < 0) return Fail(-209, "the scene's scripts failed", step);
      break;
    case 34:
      // Each step is a call of its own, so this one cannot rely on step 33 having made the scene
      // and tests for it again.
      if (!m_scene || m_scene->LoadScene(m_sceneNumber) < 0) return Fail(-210, "the scene file failed", step);
      if (!IsReplay()) m_scene->InitCarColors();
      if (m_scene->LoadVisibility(m_sceneNumber) < 0) return Fail(-212, "the visibility failed", step);
      break;
    case 55:
      if (!m_scene || m_scene->RunStartupSceneScript() < 0) return Fail(-213, "the start-up script failed", step);
      // StartRecordRace returns at once during a replay, so this step needs no test of its own.
      StartRecordRace();
      break;
    case 56:
      if (!m_scene || m_scene->InitSkyboxAndRoadReflection() < 0)
        return Fail(-214, "the sky box or road reflection failed", step);
      if (m_pointSystem) m_pointSystem->ClearEvents();
      RefreshGameSounds();
      CParticleEmitterPool::GetInstance();
      break;
    case 59:
      if (g_pTexLib)
        for (unsigned short id : kRaceTextures) g_pTexLib->SetTexFlags(id, 1, 0);
      break;
    default:
      // Twenty steps go to the cars: step 35 passes 0 and step 54 passes 19. Steps without a case,
      // such as 17 to 31, do nothing.
      if (step >= 35 && step <= 54) {
        if (!m_scene || m_scene->LoadCars(step - 35) != 0) return Fail(-211, "a car failed to load", step);
      }
      break;
  }
  return 0;
}

// Restarts on the scene already loaded, without going through the loading steps. The start-up
// script runs after the reset, and its failure gives the same -213 as step 55.
int Game::ReloadGame() {
  StartRecordRace();
  if (m_pointSystem) m_pointSystem->ClearEvents();
  if (!m_scene) return -213;
  m_scene->ResetScene();
  return m_scene->RunStartupSceneScript() < 0 ? -213 : 0;
}

void Game::Refresh_ScenesSprites(int oldScene, int newScene) {
  if (oldScene < 0 || oldScene >= m_sceneCount || newScene < 0 || newScene >= m_sceneCount || !m_scenes) return;
  const SceneInfo& from = m_scenes[oldScene];
  const SceneInfo& to = m_scenes[newScene];
  if (from.package == to.package) return;
  SpriteManager* sprites = Sprites();
  // The new picture is asked for before the old one is given up. Package 0 is left alone on both
  // sides: going from package 0 to 2 only marks a picture as needed, and going back only unmarks
  // it.
  if (to.package != 0) {
    sprites->SetSpriteNeeded(to.pictureSprite, true, to.package);
    sprites->Package_RefreshSprites(to.package, true);
  }
  if (from.package != 0) {
    sprites->SetSpriteNeeded(from.pictureSprite, false, from.package);
    sprites->Package_RefreshSprites(from.package, true);
  }
}
