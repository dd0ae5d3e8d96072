/*
 * Steps one strength counter per logic step through delay, fade-in, hold and fade-out, and derives
 * from it how many streaks and screen drops are shown. Init must have allocated the arrays before
 * Update or the renders do anything. SetWeatherType supplies the streak's shape, which Init leaves
 * alone. Render rebuilds the triangles of the active streaks in one shared vertex array, moves the
 * streaks on when animating and may start thunder. Render2DDecals paints and fades the screen
 * drops on its own.
 */
#include "Scene/CWeatherManager.h"

#include <GLES/gl.h>

#include <cstring>
#include <new>

#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/FixedMath.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "CSingleton.h"

namespace {

// World units: fallStep is taken off z per animated frame; the other two are scaled by the wind
// angle before they shape the triangle.
struct TypeShape {
  int fallStep, halfWidth, height;
};
// Types 0, 1 (rain) and 2.
constexpr TypeShape kShapes[CWeatherManager::kTypes] = {{10, 10, 10}, {70, 5, 50}, {15, 50, 50}};

// The sine table's entries on the 4096 = 1.0 scale (the division rounds toward zero).
int Cos4096(int a) { return Lib3D_NameSpace::TSIN[(a + 512) & 2047] / 4; }
// The mask wraps any angle, negative ones too, into the table's 2048 steps, so the cosine is the
// same table read 512 steps, a quarter turn, further on.
int Sin4096(int a) { return Lib3D_NameSpace::TSIN[a & 2047] / 4; }

}  // namespace

CWeatherManager::CWeatherManager() = default;

CWeatherManager::~CWeatherManager() {
  delete[] m_drops;
  delete[] m_vertices;
}

// Falls back to 25 steps a second without a game or a positive rate, giving 275, so that Update's
// divisions by it do not meet a zero.
int CWeatherManager::FullIntensity() {
  const int rate = g_pMainGameClass && g_pMainGameClass->m_stepsPerSecond > 0 ? g_pMainGameClass->m_stepsPerSecond : 25;
  return 11 * rate;
}

// May be called again: the old arrays are released first. Target and current wind start equal, so
// no drift begins until a target is changed.
int CWeatherManager::Init(int dropCount, int, int windAngle, int windStrength) {
  m_windAngleTarget = m_windAngle = windAngle;
  m_windStrengthTarget = m_windStrength = windStrength;
  m_dropCount = dropCount > 0 ? dropCount : 0;
  m_activeDrops = 0;
  m_intensity = 0;
  delete[] m_drops;
  delete[] m_vertices;
  // The trailing parentheses zero the array. A life of 0 makes Render place each streak the first
  // time it is drawn.
  m_drops = m_dropCount ? new (std::nothrow) Drop[m_dropCount]() : nullptr;
  m_vertices = m_dropCount ? new (std::nothrow) Vertex[3 * m_dropCount]() : nullptr;
  // Both arrays or neither, so the other methods test m_drops alone. A count of 0 or less also
  // ends here and returns -1.
  if (!m_drops || !m_vertices) {
    delete[] m_drops;
    delete[] m_vertices;
    m_drops = nullptr;
    m_vertices = nullptr;
    m_dropCount = 0;
  }
  std::memset(m_decals, 0, sizeof m_decals);
  // Texture corners are the same for every streak and are written once; Render later changes only
  // the positions.
  for (int i = 0; i < m_dropCount; ++i) {
    Vertex* t = &m_vertices[3 * i];
    t[0].u = 0, t[0].v = 0;
    t[1].u = 1, t[1].v = 0;
    t[2].u = 0.5f, t[2].v = 1;
  }
  m_typeTextures[0] = kRainTexture;
  m_typeTextures[1] = kRainTexture;
  m_typeTextures[2] = kSnowTexture;
  if (g_pTexLib)
    for (int id : m_typeTextures) g_pTexLib->SetTexFlags(static_cast<unsigned short>(id), 1, 0);
  m_scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  // Chosen again here because a type set before Init read a table still full of zeros.
  m_texture = m_typeTextures[m_type >= 0 && m_type < kTypes ? m_type : 0];
  return m_drops ? 0 : -1;
}

void CWeatherManager::SetWeatherType(int type) {
  // The raw type is kept, not the clamped one: type 7 gets type 0's texture and shape, the rain
  // sprite and no thunder.
  m_type = type;
  // A scripted type past the table is type 0.
  const int t = type >= 0 && type < kTypes ? type : 0;
  m_texture = m_typeTextures[t];
  m_fallStep = kShapes[t].fallStep;
  m_streakHalfWidth = kShapes[t].halfWidth;
  m_streakHeight = kShapes[t].height;
}

int CWeatherManager::GetWeatherSprite() const { return m_type == 2 ? kSnowSprite : kRainSprite; }

void CWeatherManager::Enable(int duration, int delay) {
  m_enabled = 1;
  m_fadingOut = 0;
  m_duration = duration;
  m_delay = delay;
  m_activeDrops = 0;
  m_intensity = 0;
  // Far above the wait Render demands (125 at 25 steps a second), so the first strong rain can
  // thunder without waiting.
  m_thunderCounter = 9999;
}

// Sets the strength to the given value, then leaves the counting down to Update: 100 means 100
// more steps, whatever the strength was before.
void CWeatherManager::Disable(int intensity) {
  const int F = FullIntensity();
  m_fadingOut = 1;
  // A scripted strength past full would draw past the arrays; below 0 it would never end.
  m_intensity = intensity < 0 ? 0 : (intensity > F ? F : intensity);
  if (m_intensity == 0) {
    m_enabled = 0;
    m_activeDrops = 0;
    m_activeDecals = 0;
  }
}

void CWeatherManager::Update() {
  // 1.
  if (!m_enabled || !m_drops) return;
  const int F = FullIntensity();
  if (m_fadingOut) {
    // 2.
    if (m_intensity > 0) --m_intensity;
    // Runs on into the counts below, which become 0 along with the strength.
    if (m_intensity == 0) m_enabled = 0;
  } else if (m_delay > 0) {
    // 3.
    --m_delay;
    return;
  } else if (m_intensity < F) {
    // 4.
    ++m_intensity;
  } else if (m_duration <= 0) {
    // A duration of 0 or less means no hold: the fade-out starts on the step after full strength
    // is reached.
    Disable(F);
    return;
  } else if (--m_duration == 0) {
    Disable(F);
    return;
  }
  // 5.
  m_activeDrops = m_intensity * m_dropCount / F;
  // Rounded down: with a full strength of 275, strength 27 shows no screen drop, 28 the first and
  // 137 four.
  m_activeDecals = m_intensity * kShownDecals / F;
  if (m_windStrength != m_windStrengthTarget) m_windStrength += m_windStrength < m_windStrengthTarget ? 1 : -1;
  // At most 16 a step, with the remainder last, so the target is met exactly: 0 to 40 goes 16, 32,
  // 40.
  if (m_windAngle != m_windAngleTarget) {
    const int d = m_windAngleTarget - m_windAngle;
    m_windAngle += d > 16 ? 16 : (d < -16 ? -16 : d);
  }
}

void CWeatherManager::RespawnDrop(int i, CMatrix* cameraToWorld) {
  if (!m_drops || i < 0 || i >= m_dropCount) return;
  Drop& d = m_drops[i];
  float p[3];
  p[0] = static_cast<float>(getRand(m_spawnBox[0], m_spawnBox[1]));
  p[1] = static_cast<float>(getRand(m_spawnBox[2], m_spawnBox[3]));
  p[2] = static_cast<float>(getRand(m_spawnBox[4], m_spawnBox[5]));
  d.life = static_cast<uint8_t>(getRand(20, 30));
  // The random point is in camera space; stored in world space, the streak stays behind when the
  // camera moves on.
  if (cameraToWorld) cameraToWorld->TransformVector(p);
  d.x = p[0], d.y = p[1], d.z = p[2];
  // The shift removes the 4096 scale, so strength 100 at angle 0 gives 100 along x. The result
  // must fit a signed byte, and it stays fixed until the next respawn.
  d.windX = static_cast<int8_t>((m_windStrength * Cos4096(m_windAngle)) >> 12);
  d.windY = static_cast<int8_t>((m_windStrength * Sin4096(m_windAngle)) >> 12);
}

void CWeatherManager::Render(bool animate) {
  // 1.
  Lib3D* lib = g_pLib3D;
  if (!m_enabled || !m_drops || !lib) return;
  CCamera* camera = lib->m_camera;
  // 2.
  if (ShaderMgr* sm = lib->m_shaderMgr) {
    if (Shader* current = sm->GetCurrentShader()) current->Set();
    else sm->SetShader(kFallbackShader);
  }
  const int a = m_windAngle;
  const int c = Cos4096(a), s = Sin4096(a);
  // Half the triangle's base, laid along the wind angle. For type 1 at angle 0 this gives 5 and 0,
  // with the tip lifted by 50.
  const int hc = (m_streakHalfWidth * c) >> 12, hs = (m_streakHalfWidth * s) >> 12;
  const int lift = (m_streakHeight * c) >> 12;
  // 3. A streak whose life ran out starts again in front of the camera.
  const int n = m_activeDrops < m_dropCount ? m_activeDrops : m_dropCount;
  for (int i = 0; i < n; ++i) {
    Drop& d = m_drops[i];
    if (d.life == 0 && camera) RespawnDrop(i, camera->GetInverseViewMatrix());
    // The wind is added for drawing but stored only when animating, so repeated frames without
    // animation show the streak in the same place.
    const int X = static_cast<int>(d.x + d.windX), Y = static_cast<int>(d.y + d.windY);
    Vertex* t = &m_vertices[3 * i];
    t[0].x = static_cast<float>(X - hc), t[0].y = static_cast<float>(Y - hs), t[0].z = d.z;
    t[1].x = static_cast<float>(X + hc), t[1].y = static_cast<float>(Y + hs), t[1].z = d.z;
    t[2].x = static_cast<float>(X), t[2].y = static_cast<float>(Y), t[2].z = d.z + static_cast<float>(lift);
    if (animate) {
      d.x = static_cast<float>(X);
      d.y = static_cast<float>(Y);
      d.z = static_cast<float>(static_cast<int>(d.z - static_cast<float>(m_fallStep)));
      // Without a camera nothing respawns the streak, and an unguarded decrement would wrap 0 to
      // 255.
      if (d.life > 0) --d.life;
    }
  }
  // 4.
  if (!camera || !lib->m_crtStack) return;
  // The vertices are already in world space, so the view matrix alone places them. The pop at the
  // end must run even when no texture was found.
  lib->m_crtStack->PushMatrix(camera->GetViewMatrix(), 0);
  lib->m_crtStack->LoadCrtMtxInGPU();
  CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(static_cast<unsigned short>(m_texture), 0) : nullptr;
  if (info) {
    if (info->m_texture && info->m_texture->GetGLName(0)) lib->EnableTexMap(0, info->m_texture, 0);
    lib->SetCulling(0);
    // 5. One draw of independent triangles from the client-side array.
    if (n > 0) {
      // Every other array off first (and no buffer bound): the shader applied above or the
      // draw before may have left the colour array on, pointing at fewer vertices than 3 n.
      Scene::ResetGPUBuffers();
      lib->EnableClientStateVertexArray(true);
      lib->SetClientActiveTextureARB(GL_TEXTURE0);
      lib->EnableClientStateTextureCoordArray(true);
      // With no buffer bound, these are plain memory addresses read by the draw call, so
      // m_vertices must stay as it is until then.
      glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &m_vertices[0].x);
      glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &m_vertices[0].u);
      glDrawArrays(GL_TRIANGLES, 0, 3 * n);
      lib->EnableClientStateVertexArray(false);
      lib->EnableClientStateTextureCoordArray(false);
    }
    // 6. Thunder in strong rain, at most every five seconds of animated frames.
    if (m_type == 1 && animate) {
      ++m_thunderCounter;
      // Gives the step rate back. At 25 the counter must pass 125 and the strength 220 of 275.
      const int rate = FullIntensity() / 11;
      if (m_thunderCounter > 5 * rate && m_intensity > 880 * rate / 100) {
        // Rolled on each frame that qualifies: 0 to 4 starts effect 0, 5 to 9 effect 1. The
        // counter restarts only on a hit, so a miss is rolled again next frame.
        const int r = getRand(0, 99);
        if (r <= 9 && m_scene) {
          m_scene->StartThunderEffect(r <= 4 ? 0 : 1);
          m_thunderCounter = 0;
        }
      }
    }
  }
  // 7.
  lib->m_crtStack->PopMatrix();
}

void CWeatherManager::RespawnDecal(int i) {
  if (i < 0 || i >= kMaxDecals) return;
  Decal& d = m_decals[i];
  d.x = static_cast<int16_t>(getRand(0, OS_SCREEN_W));
  d.y = static_cast<int16_t>(getRand(0, OS_SCREEN_H));
  d.alpha = static_cast<int16_t>(getRand(150, 255));
  d.frame = static_cast<uint8_t>(getRand(0, 3));
}

// Each call fades the drops by 10 in place; one below 0 moves elsewhere. Drops start zeroed, so
// the first call paints them at alpha 0 and then places them.
void CWeatherManager::Render2DDecals() {
  if (!m_enabled || !m_drops) return;
  Sprite* sprite = CSingleton<SpriteManager>::GetInstance()->GetSprite(GetWeatherSprite(), 0);
  const int n = m_activeDecals < kMaxDecals ? m_activeDecals : kMaxDecals;
  for (int i = 0; i < n; ++i) {
    Decal& d = m_decals[i];
    // The colour argument carries transparency in bits 16 to 23, the reverse of alpha: alpha 255
    // gives 0, alpha 150 gives 105.
    if (sprite) sprite->PaintModule(d.frame, d.x, d.y, 0, 0, static_cast<unsigned>((255 - d.alpha) & 255) << 16);
    d.alpha = static_cast<int16_t>(d.alpha - 10);
    if (d.alpha < 0) RespawnDecal(i);
  }
}
