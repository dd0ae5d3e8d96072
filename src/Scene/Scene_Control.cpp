// What level scripts and the weather ask of the scene besides its cut-scenes and the fade:
// the timed message, the HUD's climbing number, the tunnel test, the thunder flash;
// the reload of the cars' textures after a lost graphics context; the scene's debug
// facilities.
#include <GLES/gl.h>

#include <cstdlib>

#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MtxStack.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"

namespace {

// The money line of the menus drawn over a race, 10 pixels above the layout's bottom.
[[maybe_unused]] int MENU_MONEY_Y = OS_SCREEN_H - 10;

// Steps of the reload after a lost context: one racer's textures each, then the race's
// shared textures 20000-20998 of package 0.
constexpr int kReloadRacerSteps = 8;
constexpr int kReloadSharedStep = 15;
constexpr int kFirstSharedTexture = 20000, kEndSharedTexture = 20999;
// A tunnel area marked by flag bit 0 holds only a car within this height of it.
constexpr int kTunnelHeightFlag = 1;
constexpr float kTunnelHeight = 400.0f;
// Thunder: a flash of the given count, or the short one.
constexpr int kThunderFlash = 6, kThunderShort = 3;

}  // namespace

void Scene::Message_Update() {
  if (!m_messageShown || m_messageSteps <= 0) return;
  if (--m_messageSteps == 0) m_messageShown = false;
}

int Scene::increaseNr(int a, int b, int n) {
  int& from = m_counterAnim[0];
  int& to = m_counterAnim[1];
  int& left = m_counterAnim[2];
  if (a == -1 && b == -1) {
    from = to = left = -1;
    return 0;
  }
  if (n == 0) return b;
  if (a != from || b != to) {
    from = a;
    to = b;
    left = n;
  }
  if (left > 0) {
    const int value = static_cast<int>(a + static_cast<double>(b - a) * (n - left) / n);
    --left;
    return value;
  }
  return b;
}

int Scene::CheckPlayerCarInTunnel() {
  m_playerInTunnel = false;
  const CCar* player = GetPlayerCar();
  if (!player) return 0;
  int inside = 0;
  const int count = m_tunnelCount < 0 ? 0 : (m_tunnelCount > 20 ? 20 : m_tunnelCount);
  for (int i = 0; i < count; ++i) {
    WAYPOINT* w = m_tunnelWaypoints[i];
    if (!w) continue;
    inside = IsInsideWaypointArea(-player->m_pos.x, player->m_pos.z, w) ? 1 : 0;
    if (!inside) continue;
    const float gap = std::abs(static_cast<float>(player->m_pos.y) - w->position[2]);
    if (!(w->flags & kTunnelHeightFlag) || gap < kTunnelHeight) {
      m_playerInTunnel = true;
      break;
    }
  }
  return inside;
}

void Scene::StartThunderEffect(int n) {
  m_thunderStep = n == 0 ? kThunderShort : kThunderFlash;
  m_thunderValue = n;
}

int Scene::ReloadSteps() { return m_carLoadSteps; }

void Scene::PrepareInterrupt() {
  const int loaded = m_carLoadSteps > kRacerSlots ? kRacerSlots : m_carLoadSteps;
  for (int i = 0; i < loaded; ++i)
    if (m_racerObjects[i]) m_racerObjects[i]->CleanTextures();
  m_reloadStep = 0;
}

void Scene::ReloadNextStep() {
  const int step = m_reloadStep;
  if (step >= 0 && step < kReloadRacerSteps) {
    // Slots beyond the race's racers hold no car.
    if (m_racerObjects[step]) m_racerObjects[step]->ReLoadCarTexture();
  } else if (step == kReloadSharedStep && g_pTexLib) {
    g_pTexLib->RefreshRange(g_pTexLib->GetTexIdSafe(kFirstSharedTexture, 0), g_pTexLib->GetTexIdSafe(kEndSharedTexture, 0),
                            0, false);
  }
  ++m_reloadStep;
}

// A grey quad 400 units wide at height 100 under the current matrix; the arguments are
// not read.
void DebugDrawLine(int, int, int, int, int, int, int) {
  static const GLfloat kCorners[12] = {-200, -200, 100, -200, 200, 100, 200, -200, 100, 200, 200, 100};
  static const GLubyte kGreys[16] = {0, 0, 0, 255, 12, 12, 12, 255, 25, 25, 25, 255, 37, 37, 37, 255};
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->SetCulling(0);
  lib->EnableClientStateVertexArray(true);
  lib->EnableClientStateColorArray(true);
  glVertexPointer(3, GL_FLOAT, 0, kCorners);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, kGreys);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  lib->EnableClientStateColorArray(false);
  lib->SetCulling(1);
}

void Scene::DrawCollisionsDebug() {
  Lib3D* lib = g_pLib3D;
  CCar* first = m_carList.Count() > 0 ? m_carList[0] : nullptr;
  if (!lib || !first || first != GetPlayerCar() || !m_displayMatricesA[0]) return;
  lib->m_crtStack->PushMatrix(m_displayMatricesA[0], 0);
  lib->m_crtStack->LoadCrtMtxInGPU();
  DebugDrawLine(0, 0, 0, 0, 0, 0, 0);
  lib->m_crtStack->PopMatrix();
}
