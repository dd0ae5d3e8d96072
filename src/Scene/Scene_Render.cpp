// One displayed frame of a race (replays too): the fog, the draw order, the 3D world in its
// fixed pass order, the particles and the weather, the post-processing hook and the 2D
// interface over it.
#include <GLES/gl.h>

#include <cstring>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/ImageFilter.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/CParticle3D.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Lib3D/StringManager.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/CWeatherManager.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

namespace {

// Normal fog: linear over (0.7, 0.98) of the far distance; with weather or a scripted ramp
// exponential over (0.7, 0.95).
constexpr float kFogNear = 0.7f, kFogFar = 0.98f, kWeatherFogFar = 0.95f;
constexpr float kFogDensity = 0.00001f;

Sprite* InterfaceSprite() { return CSingleton<SpriteManager>::GetInstance()->GetSprite(Scene::kInterfaceSprite, 0); }

}  // namespace

// Callers divide by this value, so the fallback of 25 also covers a rate of zero or less, not just
// a missing game.
int Scene::LogicRate() const {
  const Game* g = m_game ? m_game : g_pMainGameClass;
  return g && g->m_stepsPerSecond > 0 ? g->m_stepsPerSecond : 25;
}

// A current value of -1 marks an idle scripted ramp. Active weather wins over a running ramp: the
// percentage then comes from its intensity, and the ramp's own value is not used.
void Scene::SetUpFog() {
  Lib3D* lib = g_pLib3D;
  const bool weather = m_weather && m_weather->IsActive();
  if (m_fogTransition[kFogCurrent] == -1.0f && !weather) {
    lib->SetFogColor(m_fogColor[0], m_fogColor[1], m_fogColor[2]);
    lib->SetFogInterval(kFogNear, kFogFar);
    lib->SetFogType(GXFOG_LINEAR);
    glFogf(GL_FOG_DENSITY, kFogDensity);
  } else {
    lib->SetFogInterval(kFogNear, kWeatherFogFar);
    // Integer percent of 11 seconds' worth of logic steps: at 25 steps a second, an intensity of
    // 138 gives 13800 / 275 = 50.
    const int p = weather ? m_weather->m_intensity * 100 / (11 * LogicRate()) : GetFOGPercentage();
    unsigned char c[3];
    for (int i = 0; i < 3; ++i) {
      const int far = m_fogColor[i], full = m_fogColorFull[i];
      c[i] = static_cast<unsigned char>(far - p * (far - full) / 100);
    }
    lib->SetFogColor(c[0], c[1], c[2]);
    const float d = m_fogDensity * kFogDensity;
    // Density rises with the percentage, from d at 0 to 6d at 50 and 11d at 100.
    glFogf(GL_FOG_DENSITY, d + d * static_cast<float>(p) / 10.0f);
    lib->SetFogType(GXFOG_EXP);
  }
  lib->EnableFog();
}

int Scene::Render() {
  Lib3D* lib = g_pLib3D;
  if (!lib || !lib->m_camera || !lib->m_crtStack) return 0;
  Game* game = m_game ? m_game : g_pMainGameClass;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  // 1.
  const float fov = lib->m_fov, fovRad = lib->m_fovRad;
  lib->setColor(0xFF000000u);
  // 2.
  LibEffects* post = lib->PostProcess();
  if (m_postProcessRecord && post) {
    post->m_flags = game && game->ActivateBloomEffect() ? LibEffects::kBloomActive : 0;
    std::memcpy(&post->m_settings, m_postProcessRecord,
                sizeof post->m_settings < kPostProcessBytes ? sizeof post->m_settings : kPostProcessBytes);
  }
  // 3.
  if (post) post->Begin();
  lib->fillRect(0, 0, W, H);
  lib->Flush2D();
  // This push is matched by the pop after the mesh particles. A return added between them would
  // leave the stack one level too deep.
  lib->m_crtStack->PushMatrix(lib->m_camera->GetViewMatrix(), 0);
  // 4.
  SetUpFog();
  // 5.
  PreRenderCollidable();
  std::memset(Game::s_used_shaders, 0, sizeof Game::s_used_shaders);
  std::memset(Game::s_draw_elemenst_call, 0, sizeof Game::s_draw_elemenst_call);
  SortObjectsDrawOrder();
  lib->m_crtStack->LoadCrtMtxInGPU();
  // 6.
  PreRenderCars();
  // 7.
  if (m_particleManager) m_particleManager->Update();
  // 8.
  RenderSkyBox(false);
  // 9.
  m_renderGroup.OrderRenderGroups(m_staticObjects, m_staticObjectCount);
  RenderWorldGroup(gxRenderGroup::LIST_ROAD, true);
  // 10.
  ResetGPUBuffers();
  // Sets this frame's alpha in both reflection shaders, so it has to run before the two reflection
  // lists are drawn.
  UpdateReflectionAlpha();
  // 11.
  RenderWorldGroup(gxRenderGroup::LIST_REFL_BLEND, false);
  RenderWorldGroup(gxRenderGroup::LIST_REFL_ADD, false);
  lib->EnableFog();
  RenderWorldGroup(gxRenderGroup::LIST_OPAQUE, false);
  ResetGPUBuffers();
  // 12.
  RenderTrails();
  RenderCars(1);
  RenderAnimatedObjects();
  RenderCarRanks();
  // Power-ups with a render item are only queued here, so this must come before the last world
  // list is drawn.
  RenderPowerups();
  // 13.
  RenderWorldGroup(gxRenderGroup::LIST_ALPHA, true);
  // 14.
  RenderParticles();
  lib->DisableFog();
  // 15.
  if (game) game->m_gamePaused = game->IsStateActive(STATE_INGAME_MENU) ? 1 : 0;
  // Render2DInterface reads the same flag later in the frame. Paused weather is still drawn, just
  // not animated.
  const bool paused = game && game->m_gamePaused;
  // 16.
  if (!m_playerInTunnel) RenderWeather(!paused);
  // 17.
  RenderMeshParticles();
  ResetGPUBuffers();
  lib->m_crtStack->PopMatrix();
  // 18.
  lib->SetViewport(0, 0, W, H);
  lib->SetClip(0, 0, W, H);
  if (post) post->Render();
  // 19.
  lib->Begin2DRendering();
  lib->m_hold2D = 1;
  RenderThunderEffect();
  // 20.
  if (m_showInterface) Render2DInterface();
  // 21.
  lib->Flush2D();
  lib->m_hold2D = 0;
  lib->End2DRendering();
  lib->SetViewport(0, 0, W, H);
  lib->SetClip(0, 0, W, H);
  // Puts back the field of view saved at the top, so a change made while drawing does not leak
  // into the next frame.
  lib->m_fov = fov;
  lib->m_fovRad = fovRad;
  glDisable(GL_SCISSOR_TEST);
  lib->InvaliadateRenderState();
  return 0;
}

void Scene::RenderWorldGroup(int group, bool sort) { m_renderGroup.RenderGroups(group, sort); }

void Scene::RenderTrails() {
  if (CTrailManager* trails = libTrails(0)) trails->Render();
}

void Scene::RenderParticles() {
  if (m_particleManager) m_particleManager->Render();
}

void Scene::RenderWeather(bool animate) {
  if (m_weather) m_weather->Render(animate);
}

void Scene::RenderMeshParticles() {
  if (m_particlePool) m_particlePool->Render();
}

// The cases are tried in order and each early one ends the call: slow motion, no player or a
// finished race, then the cut-scene. The fade below therefore does not advance while one of them
// holds.
void Scene::Render2DInterface() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  CCar* player = GetPlayerCar();
  const bool replay = game && game->IsReplay();
  // 1.
  if (m_slowMoCar) {
    if (m_slowMoCar != player) RenderTakedownMessage();
    return;
  }
  // 2.
  if (!player || player->m_raceFinished) {
    if (!replay && m_raceOver != 3) RenderRaceEnd();
    return;
  }
  // 3.
  const int fps = LogicRate();
  if (player->m_flags & kFlagInCutscene) {
    // Three seconds counted in steps: at 25 a second, 20 bust steps give 55 out of 75.
    DrawGame_HUD_CutScene(3 * fps - player->m_bustSteps, 3 * fps, GetStringShort(kCutsceneCaptionString), false);
    return;
  }
  // 4.1
  RenderHighSpeedEffect();
  // 4.2
  const bool paused = game && game->m_gamePaused;
  if (!m_playerInTunnel && !paused && m_weather) m_weather->Render2DDecals();
  // 4.3
  Sprite* sprite = InterfaceSprite();
  if (!replay) RenderInterface();
  else if (sprite) sprite->PaintFrame(kReplayMarkFrame, 4, 5, 0);
  // 4.4
  if (m_fadeSteps > 0) {
    // Advances once per drawn frame, not per logic step. When the steps run out the alpha stays
    // where it is, so a full fade keeps covering the screen.
    m_fadeAlpha += m_fadeStep;
    --m_fadeSteps;
  }
  if (m_fadeAlpha > 1.0f) {
    // The clamp matters for the shift: 256 << 24 would lose its only set bit and turn the veil
    // transparent.
    const unsigned a = m_fadeAlpha >= 255.0f ? 255u : static_cast<unsigned>(m_fadeAlpha);
    g_pLib3D->setColor(a << 24);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  }
  // 4.5
  const bool intro = m_camera && m_camera->m_view == CGameCamera::kViewIntro;
  if (!intro) {
    if (!(player->m_flags & kFlagWrongWayMark)) {
      Message_Render();
    } else if (sprite && game && game->m_frameCount % 16 < 8) {
      // Shown for 8 of every 16 frames, which makes the mark blink. Ordinary messages stay hidden
      // while the flag is set, also in the blank half.
      int r[4] = {};
      sprite->ComputeFrameRect(r, kWrongWayFrame, 0, 0, 0, 0, 0);
      // Subtracts the middle of the frame's own rectangle: edges at -10 and 90 have their middle
      // at 40, so a 480-wide screen paints at 200 and the picture spans 190 to 290.
      sprite->PaintFrame(kWrongWayFrame, OS_SCREEN_W / 2 - (r[0] + r[2]) / 2, 10, 0);
    }
  }
  // 4.6
  RenderSkillPointsMessages();
  // 4.7
  const unsigned since = static_cast<unsigned>(GetCurrentTimeMiliseconds()) - static_cast<unsigned>(m_lastTickTime);
  // The unsigned difference survives a wrap of the millisecond counter. The start display is
  // skipped once the last tick is older than kTickMs.
  if (since <= kTickMs) RenderRaceStart();
}
