// Debug displays, the bloom effect and the other facilities of the game object that
// nothing calls.
#include "Game_Debug.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstdio>
#include <new>

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/Texture.h"
#include "Physics/CCar.h"
#include "Physics/CarDebugValues.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "SpriteManager.h"

// StartupLoadRoutine returns 0 on failure as well as on success, so this flag is what tells the
// two apart.
bool bStartupLoadFinished = false;
Vector4s _vPos;
int Game::s_fps[Game::kFpsRing] = {};
int Game::s_fps_index = 0;

namespace {

constexpr int kDebugFont = 13;
constexpr int kBloomSide = 512;
constexpr int kFirstTwitterString = 1495;

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

// A null string counts as length 0, because the pointer is tested before the first unit is read.
int Length(const unsigned short* s) {
  int n = 0;
  while (s && s[n]) ++n;
  return n;
}

}  // namespace

const unsigned short* GetStringFromGame(int id, int& length) {
  const unsigned short* s = GetStringShort(id, 0);
  length = Length(s);
  return s;
}

// Message 2 is string 1497. The number n is added without a range check, so the caller keeps it
// within the messages.
const unsigned short* GetTwitterMessage(int n, int& length) { return GetStringFromGame(kFirstTwitterString + n, length); }

int StartupLoadRoutine() {
  Game* game = g_pMainGameClass;
  if (!game || game->InitStrings() != 0) return 0;
  // Sprites are requested first and then loaded together by the refresh. The two fonts wait for a
  // second refresh after InitGame, and an early return leaves them unrequested and the flag
  // untouched.
  Sprites()->SetSpriteNeeded(28, true, 0);
  Sprites()->SetSpriteNeeded(59, true, 0);
  Sprites()->Refresh_GeneralPackage(true);
  if (game->InitGame() != 0) return 0;
  Sprites()->SetSpriteNeeded(game->GetLanguageFontIndex(65), true, 0);
  Sprites()->SetSpriteNeeded(game->GetLanguageFontIndex(41), true, 0);
  Sprites()->Refresh_GeneralPackage(true);
  bStartupLoadFinished = true;
  return 0;
}

// Loads its font on demand, then records one frame rate sample per call and works out the section
// and distance fields. It draws nothing itself.
void Game::DbgPrintInfo() {
  const int font = GetLanguageFontIndex(kDebugFont);
  if (!Sprites()->GetSprite(font, 0)) {
    Sprites()->SetSpriteNeeded(font, true, 0);
    Sprites()->Refresh_GeneralPackage(true);
    GAME_ASSERT(Sprites()->GetSprite(font, 0));
  }
  // The index is put back in range before it is used, as a value outside the ring would write past
  // s_fps. After the last slot the modulo brings it back to 0.
  if (s_fps_index < 0 || s_fps_index >= kFpsRing) s_fps_index = 0;
  s_fps[s_fps_index] = m_fps;
  s_fps_index = (s_fps_index + 1) % kFpsRing;
  m_dbgSection = m_scene ? m_scene->GetCurrentVisibilitySection() : 0;
  // The distance is cleared first, so without a scene or a player car it reads 0 rather than the
  // last value.
  m_dbgDistance = 0.0f;
  if (CCar* car = m_scene ? m_scene->GetPlayerCar() : nullptr) {
    const double dx = static_cast<double>(car->m_pos.x) - _vPos.x;
    const double dy = static_cast<double>(car->m_pos.y) - _vPos.y;
    const double dz = static_cast<double>(car->m_pos.z) - _vPos.z;
    m_dbgDistance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
  }
}

void Game::DrawDebugSuspensions() {
  if (!m_scene) return;
  // Unlike DbgPrintInfo, this does not load the font: until something else has, nothing is drawn.
  Sprite* font = Sprites()->GetSprite(GetLanguageFontIndex(kDebugFont), 0);
  if (!font) return;
  const CCar* car = m_scene->GetPlayerCar();
  char line[160];
  for (int wheel = 0; wheel < 4; ++wheel) {
    WheelDebugValues v;
    GetWheelDebugValues(car, wheel, v);
    snprintf(line, sizeof line, "SI:%.02f SATI:%.02f SAI:%.02f SO:%.02f TY:%.02f", v.impulse, v.peak, v.smoothed,
             v.travel, 2.0f * v.smoothed);
    // Wheels 0 to 3 land at heights 80, 100, 120 and 140, which leaves 160 free for the line after
    // the loop.
    font->DrawString(line, 170, 80 + 20 * wheel, 0, 0);
  }
  snprintf(line, sizeof line, "prevRY:%d", GetPrevRotationY(car));
  font->DrawString(line, 170, 160, 0, 0);
}

void Game::CreateBloomTexture() {
  if (m_bloomTexture) return;
  GLuint name = 0;
  glGenTextures(1, &name);
  m_bloomTexture = name;
  glBindTexture(GL_TEXTURE_2D, name);
  // Clamping keeps linear filtering at the border from mixing in texels of the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  // Trilinear filtering needs the smaller levels: each copy rebuilds them.
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  if (g_pLib3D) g_pLib3D->InvaliadateRenderState();
}

void Game::ApplyBloomEffect() {
  if (!m_bloomTexture || !g_pLib3D) return;
  // Queued 2D drawing has to reach the frame buffer before the copy below, or it would be absent
  // from the bloom image.
  g_pLib3D->Flush2D();
  glBindTexture(GL_TEXTURE_2D, m_bloomTexture);
  // The copy also defines the size and format of level 0, which is why CreateBloomTexture
  // allocates no image. It takes the 512 by 512 square at the frame buffer's lower left corner.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 0, 0, kBloomSide, kBloomSide, 0);
  g_pLib3D->InvaliadateRenderState();
  Texture* view = new (std::nothrow) Texture(-1, 0);
  if (!view) return;
  view->AttachTexture(static_cast<int>(m_bloomTexture));
  // Stretches the square copy over the whole screen.
  g_pLib3D->DrawTexture(view, 0, 0, OS_SCREEN_W, OS_SCREEN_H, 0, 0, kBloomSide, kBloomSide, kBloomSide, kBloomSide,
                        0);
  g_pLib3D->Set2DTexture(static_cast<Texture*>(nullptr));  // the view goes now
  g_pLib3D->InvaliadateRenderState();
  delete view;
}
