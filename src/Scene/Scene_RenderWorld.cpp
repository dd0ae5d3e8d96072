// The race frame's world around the cars: the sky box and the road reflection that follow
// the camera, the reflections' fade-in, the scripted fog ramp, the scene lights, the rank
// badges' texture, the animated level objects and the power-ups.
#include <GLES/gl.h>

#include <cmath>
#include <cstdlib>

#include "Assert.h"
#include "Game.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Light.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CCar.h"
#include "Scene/PowerUp.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"

// Each call covers a fixed share of the gap, so the value would approach b without reaching it;
// the last 0.0002 is therefore jumped. From 0 to 1 at 0.01 the first results are 0.01 and 0.0199.
float InterpolateTo(float a, float b, float rate) {
  if (a == b) return a;
  const float next = a + (b - a) * rate;
  return std::fabs(b - next) < 0.0002f ? b : next;
}

void Scene::UpdateReflectionAlpha() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->m_reflAlpha[0] = InterpolateTo(lib->m_reflAlpha[0], kReflectionAlpha, 0.01f);
  lib->m_reflAlpha[1] = InterpolateTo(lib->m_reflAlpha[0], kReflectionAlpha, 0.01f);
  if (ShaderMgr* sm = lib->m_shaderMgr) {
    if (Shader* s = sm->GetShader(kReflectionShaderBlend)) s->m_color[3] = lib->m_reflAlpha[1];
    if (Shader* s = sm->GetShader(kReflectionShaderAdd)) s->m_color[3] = lib->m_reflAlpha[0];
  }
}

bool Scene::HasReflectiveMaterial(StaticSceneObject* object) {
  CAniObj* model = object && object->m_aniMgr ? object->m_aniMgr->GetAniObj() : nullptr;
  if (!model) return false;
  // A display-list model keeps its groups for the whole model.
  const int meshes = model->GetType() == CAniObj::TYPE_DLIST ? 1 : model->m_meshCount;
  for (int m = 0; m < meshes; ++m)
    for (int g = 0; g < model->GetMeshGroupCount(m); ++g) {
      const int shader = model->GetMeshGroupShader(m, g);
      if (shader == kReflectionShaderBlend || shader == kReflectionShaderAdd) return true;
    }
  return false;
}

void Scene::RenderSkyBox(bool reflection) {
  Lib3D* lib = g_pLib3D;
  if (!lib || !lib->m_camera || !m_skyBox) return;
  // 1.
  const Vector3d c = lib->m_camera->GetPosition();
  // A box with reflective groups is split between the two passes, filter 1 for the plain one and 2
  // for the reflection. A box without them is drawn whole in the plain pass and skipped in the
  // reflection.
  lib->m_drawFilter = 0;
  if (HasReflectiveMaterial(m_skyBox)) lib->m_drawFilter = reflection ? 2 : 1;
  else if (reflection) return;
  // 2.
  m_skyBox->SetTranslation(c.x, c.y, c.z - kSkyBoxDrop);
  m_skyBox->IsVisible();
  // 3.
  const bool haveSun = m_lightCount > 0 && m_lights && m_lights[0];
  GAME_ASSERT_AT(haveSun, "RenderSkyBox", 5386);
  const bool omni = haveSun && m_lights[0]->getType() == 0;
  GAME_ASSERT_AT(omni, "RenderSkyBox", 5387);
  if (m_roadReflection) {
    float angle = 0;
    if (omni) {
      const float* sun = static_cast<LightOmni*>(m_lights[0])->getPos();
      // Height is left out so that only the compass direction counts: a sun straight along +y
      // turns the reflection by pi / 2.
      Vector3d d(sun[0] - c.x, sun[1] - c.y, 0);
      d.Normalize();
      angle = std::atan2(d.y, d.x);
    }
    // Starts from identity because RotateZ works on the matrix already there; otherwise the turn
    // would add up frame after frame.
    m_roadReflection->m_transform.LoadIdentity();
    m_roadReflection->SetPosition(Vector3d(c.x, c.y, c.z - kSkyBoxDrop));
    m_roadReflection->m_transform.SetTranslation(c.x, c.y, c.z - kSkyBoxDrop);
    m_roadReflection->m_transform.RotateZ(angle);
    m_roadReflection->IsVisible();
  }
  // 4.
  if (reflection) lib->DisableFog();
  // 5.
  const int forced = lib->m_forcedShader;
  if (!reflection) lib->m_forcedShader = kSkyBoxShader;
  m_skyBox->Render(0);
  lib->m_drawFilter = 0;
  lib->m_forcedShader = forced;
  lib->EnableFog();
}

// ------------------------------------------------------------------ scripted fog

void Scene::StartFOG(int percent) {
  float* f = m_fogTransition;
  // Wakes an idle ramp, since UpdateFOG ignores one marked -1. The step is fixed at 1 per update,
  // so 0 to 40 takes 40 updates, and percent is expected to lie above the current value.
  if (f[kFogCurrent] == -1.0f) f[kFogCurrent] = 0;
  f[kFogStart] = f[kFogCurrent];
  f[kFogTarget] = static_cast<float>(percent);
  f[kFogStep] = 1;
}

void Scene::StopFOG(int steps) {
  float* f = m_fogTransition;
  f[kFogStart] = f[kFogCurrent];
  f[kFogTarget] = 0;
  // Spreads the descent over the given updates: 40 in 20 steps is -2 each. Zero steps drops the
  // whole amount in one update and avoids the division.
  f[kFogStep] = steps == 0 ? -f[kFogCurrent] : -f[kFogCurrent] / static_cast<float>(steps);
}

void Scene::UpdateFOG() {
  float* f = m_fogTransition;
  if (f[kFogCurrent] == -1.0f) return;
  // Equal start and target mean a settled ramp. The last partial step lands exactly on the target,
  // and a ramp settled at 0 returns to the idle -1 on the following update.
  if (f[kFogStart] != f[kFogTarget]) {
    if (std::fabs(f[kFogTarget] - f[kFogCurrent]) >= std::fabs(f[kFogStep])) {
      f[kFogCurrent] += f[kFogStep];
    } else {
      f[kFogCurrent] = f[kFogTarget];
      f[kFogStart] = f[kFogTarget];
    }
  } else if (f[kFogCurrent] == 0) {
    for (int i = 0; i < 4; ++i) f[i] = -1.0f;
  }
}

// Rising, this is the share of the way covered: 10 to 40 at 25 gives 50. Falling, it is what is
// left of the start: 30 of 40 gives 75. A ramp settled above 0 has current equal to start and
// gives 100.
int Scene::GetFOGPercentage() {
  const float* f = m_fogTransition;
  const float start = f[kFogStart], target = f[kFogTarget], current = f[kFogCurrent];
  if (f[kFogStep] > 0 && target != start)
    return static_cast<int>(std::fabs(current - start) * 100.0f / std::fabs(target - start));
  // A ramp settled at 0 (or started at 0) has nothing to divide by.
  if (start == 0) return 0;
  return static_cast<int>(current * 100.0f / start);
}

int Scene::InterpolateColor(unsigned int a, unsigned int b, int percent) {
  unsigned int out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    // The difference is signed, so a falling channel works too: 200 to 100 at 25 percent gives
    // 175. The clamp below keeps a percentage outside 0..100 from spilling into the neighbouring
    // byte.
    int c = ca + percent * (cb - ca) / 100;
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    out |= static_cast<unsigned int>(c) << shift;
  }
  return static_cast<int>(out);
}

// ------------------------------------------------------------------ lights

void Scene::UpdateNearestSun() {
  // No distances are compared: the last type 0 light in the list stays, and with none the old
  // position is kept.
  for (int i = 0; i < m_lightCount && m_lights; ++i) {
    Light* l = m_lights[i];
    if (!l || l->getType() != 0) continue;
    const float* p = static_cast<LightOmni*>(l)->getPos();
    for (int k = 0; k < 3; ++k) m_nearestSun[k] = p[k];
  }
}

void Scene::EnableLights() {}

void Scene::DisableLights() {
  for (int i = 0; i < m_lightCount && m_lights; ++i)
    if (m_lights[i]) m_lights[i]->Disable(i);
}

// Looks the texture up again on each call until it has a GL name. The result can be null, which
// callers have to handle.
Texture* Scene::GetRankTexture() {
  // Fetched once it has a picture: a lookup before the textures load sees the placeholder.
  if (!m_rankTexture || !m_rankTexture->GetGLName(0)) {
    CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(static_cast<unsigned short>(kRankTexture), 0) : nullptr;
    m_rankTexture = info ? info->m_texture : nullptr;
  }
  return m_rankTexture;
}

// ------------------------------------------------------------------ objects and power-ups

void Scene::RenderAnimatedObjects() {
  CCar* player = m_game && m_game->m_scene ? m_game->m_scene->GetPlayerCar() : GetPlayerCar();
  auto draw = [player](StaticSceneObject* o) {
    if (!o) return;
    CAniObj* model = o->m_aniMgr ? o->m_aniMgr->GetAniObj() : nullptr;
    const int type = model ? model->GetType() : -1;
    if (type != CAniObj::TYPE_ANIM && type != CAniObj::TYPE_ANIM_V2) return;
    if (!o->IsVisible()) return;
    if (o->m_attributes.m_billboard && player) o->SetLookAt(DrawingPosition(player->m_pos));
    o->Render(0);
  };
  for (int i = 0; i < m_sceneAnimatedObjectCount && m_sceneAnimatedObjects; ++i) draw(m_sceneAnimatedObjects[i]);
  for (int i = 0; i < m_spawnedObjects.Count(); ++i) draw(m_spawnedObjects[i]);
}

void Scene::RenderPowerups() {
  if (!m_powerups || m_powerupCount <= 0) return;
  // 1.
  const Vector3d c = m_camera ? DrawingPosition(m_camera->m_pos) : Vector3d();
  // Squared distance, which is enough for ordering. A null entry gets -1, below any real distance,
  // and so sinks to the end of the list.
  auto far2 = [&c](CPowerup* p) {
    if (!p) return -1.0f;
    Vector3d t;
    p->GetTranslation(t);
    const float dx = (t.x - c.x) * 0.04f, dy = (t.y - c.y) * 0.04f, dz = (t.z - c.z) * 0.04f;
    return dx * dx + dy * dy + dz * dz;
  };
  // 2. Farthest first; the order carries over to the next frame.
  for (bool swapped = true; swapped;) {
    swapped = false;
    // The comparison is strict, so equal distances are not swapped and the loop ends. When the
    // order still holds from the last frame, one pass is enough.
    for (int i = 0; i + 1 < m_powerupCount; ++i)
      if (far2(m_powerups[i]) < far2(m_powerups[i + 1])) {
        CPowerup* t = m_powerups[i];
        m_powerups[i] = m_powerups[i + 1];
        m_powerups[i + 1] = t;
        swapped = true;
      }
  }
  // 3.
  for (int i = 0; i < m_powerupCount; ++i) {
    CPowerup* p = m_powerups[i];
    if (!p || !p->IsVisible()) continue;
    // A queued item is drawn later with its render group; the others draw at once, and the buffers
    // are reset after each.
    if (p->m_renderItem) {
      m_renderGroup.InsertItem(p->m_renderItem);
    } else {
      p->Render(0);
      ResetGPUBuffers();
    }
  }
}
