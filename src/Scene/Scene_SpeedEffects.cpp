// The nitro speed stripes: 80 radial streaks, each a quad between two of 32 nested
// rectangles around the screen's centre, that shoot outward while nitro burns; the race
// camera's wider view at speed; the lens-flare colours, and the lens flare and camera
// bobbing that nothing in the race calls.
#include <GLES/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Assert.h"
#include "CFG.h"
#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Light.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MtxStack.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Random.h"
#include "Scene/CWeatherManager.h"
#include "Scene/Scene.h"

const float Scene::s_boostCirclesRadiusPercent[kStripeRings] = {
    0.25f, 0.26f, 0.27f, 0.29f, 0.30f, 0.31f, 0.33f, 0.34f, 0.36f, 0.37f, 0.39f, 0.41f, 0.42f, 0.44f, 0.46f, 0.48f,
    0.51f, 0.53f, 0.55f, 0.58f, 0.60f, 0.63f, 0.66f, 0.69f, 0.72f, 0.75f, 0.79f, 0.82f, 0.86f, 0.90f, 0.94f, 1.00f};

// Red, green, blue, alpha of the flare's thirteen elements.
const GXColor g_lens_flare_clrs[13] = {
    {153, 153, 204, 255}, {153, 153, 204, 255}, {204, 204, 255, 128}, {230, 153, 102, 128}, {204, 128, 153, 128},
    {179, 179, 102, 128}, {230, 230, 51, 128},  {237, 209, 186, 128}, {179, 153, 128, 128}, {179, 128, 128, 128},
    {204, 128, 30, 128},  {128, 128, 179, 100}, {102, 26, 230, 128}};

// At 100 percent the alpha is half the table's, so 255 gives 127. An index out of range gives a
// fully transparent black.
GXColor GetLensFlareColor(int i, int percent) {
  if (i < 0 || i >= 13) return GXColor{0, 0, 0, 0};
  GXColor c = g_lens_flare_clrs[i];
  c.a = static_cast<unsigned char>((c.a * percent) / 200);
  return c;
}

namespace {

constexpr float kPi = 3.14159265358979f;
// Not -1, because a new stripe can start there.
constexpr int kInactive = -2;
constexpr int kLastInnerRing = Scene::kStripeRings - 2;  // 30
constexpr int kPrecomputedLength = 50;
constexpr int kStripeDrop = 40;  // the upper half of the rings sits 40 pixels higher
constexpr int kHighSpeedStartRow = 42, kHighSpeedFovAddRow = 41;  // CAMERA_HIGHSPEED_START, _FOVADD
constexpr int kFewestStripes = 7, kMostStripes = 10;

short ToShort(float v) {
  // Written as a negated test so that NaN ends here too. The limits matter because tan grows huge
  // near its poles, and a float beyond int's range has no defined conversion.
  if (!(v > -32768.0f)) return -32768;
  if (v > 32767.0f) return 32767;
  return static_cast<short>(static_cast<int>(v));
}

// Speeds of the player's car in km/h: the drive speed and the top speed.
int DriveKmh(const CCar& car, int fps) { return static_cast<int>(static_cast<float>(fps * 9) * car.m_driveSpeed / 160.0f); }
int TopKmh(const CCar& car, int fps) { return car.m_maxSpeed * fps * 9 / 160; }

}  // namespace

// The ring sizes come first, as GetBoostStripeCoords reads them: on a screen 800 wide, ring 0 lies
// 100 from the centre and ring 31 lies 400.
void Scene::InitSpeedEffectStrips() {
  const float w = static_cast<float>(OS_SCREEN_W), h = static_cast<float>(OS_SCREEN_H);
  for (int k = 0; k < kStripeRings; ++k) {
    m_stripeRingHalfW[k] = static_cast<int>(s_boostCirclesRadiusPercent[k] * w * 0.5f);
    m_stripeRingHalfH[k] = static_cast<int>(s_boostCirclesRadiusPercent[k] * h * 0.5f);
  }
  for (int& p : m_stripeProgress) p = kInactive;
  m_activeStripes = 0;
  for (int a = 0; a < kSpeedStripes; ++a)
    for (int r = 0; r <= kLastInnerRing; ++r) GetBoostStripeCoords(a, r, kPrecomputedLength);
}

// Fills and returns the stripe's own buffer for that ring, so the next call with the same pair
// overwrites it. The corners run inner, outer, outer, inner, which goes around the quad.
int16_t* Scene::GetBoostStripeCoords(int stripe, int ring, int length, bool) {
  if (stripe < 0 || stripe >= kSpeedStripes) return nullptr;
  // A stripe just born stands at -1: it starts from the innermost ring.
  if (ring < 0) ring = 0;
  if (ring > kLastInnerRing) ring = kLastInnerRing;
  // Stripes start 5.625 degrees apart and are 1.875 wide, a third of that: stripe 16 covers 90 to
  // 91.875.
  const float theta = 3.0f * static_cast<float>(stripe) * kPi / 96.0f, width = kPi / 96.0f;
  int outer = ring + length;
  if (outer > kStripeRings - 1) outer = kStripeRings - 1;
  if (outer < 0) outer = 0;
  int16_t* q = m_stripeQuads[stripe][ring];
  GetIntersectionWithRectangle(ring, theta + width, q[0], q[1]);
  GetIntersectionWithRectangle(outer, theta + width, q[2], q[3]);
  GetIntersectionWithRectangle(outer, theta, q[4], q[5]);
  GetIntersectionWithRectangle(ring, theta, q[6], q[7]);
  return q;
}

void Scene::GetIntersectionWithRectangle(int ring, float phi, short& x, short& y) {
  if (ring < 0) ring = 0;
  if (ring >= kStripeRings) ring = kStripeRings - 1;
  const int cx = OS_SCREEN_W / 2, cy = OS_SCREEN_H / 2;
  const float h = static_cast<float>(m_stripeRingHalfW[ring]), v = static_cast<float>(m_stripeRingHalfH[ring]);
  const float alpha = std::atan(static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H));
  // phi runs counter-clockwise from the right, as screen y grows downward. This side needs two
  // tests because the angle wraps to 0 in its middle; phi 0 gives (cx + h, cy - 40).
  if (phi >= 2.0f * kPi - alpha || phi <= alpha) {
    x = ToShort(cx + h);
    y = ToShort(static_cast<float>(static_cast<int>(cy - h * std::tan(phi)) - kStripeDrop));
  } else if (phi <= kPi - alpha) {
    x = ToShort(cx + v * std::tan(kPi / 2.0f - phi));
    y = ToShort(cy - v - kStripeDrop);
  } else if (phi <= kPi + alpha) {
    x = ToShort(cx - h);
    y = ToShort(cy - h * std::tan(kPi - phi));
  } else {
    x = ToShort(cx - v * std::tan(3.0f * kPi / 2.0f - phi));
    y = ToShort(cy + v);
  }
}

// m_highSpeedFov is cleared at the start of each call, so the wider view lasts just while the
// speed stays above its threshold and the race is on.
void Scene::UpdateHighSpeedEffect() {
  // 1.
  m_highSpeedFov = 0.0f;
  const CCar* player = GetPlayerCar();
  if (!player) return;
  const int fps = m_game ? m_game->m_stepsPerSecond : 25;
  const int s = DriveKmh(*player, fps), t = TopKmh(*player, fps);
  // 2. About 7 stripes at rest up to 10 at top speed, while nitro burns.
  int add = 0;
  if (m_raceOver == 0 && player->m_nitroLevel > 0) {
    // Only a top-up: with 9 wanted and 6 active, 3 are added. With more active than wanted none is
    // removed; the extra ones run out by themselves.
    add = Lib3D_NameSpace::InterpolateInt(kFewestStripes, kMostStripes, 0, s, t) - m_activeStripes;
    if (add < 0) add = 0;
    // Also what lets the search below end, as it tries random places until one is free.
    if (add > kSpeedStripes - m_activeStripes) add = kSpeedStripes - m_activeStripes;
  }
  // 3.
  if (static_cast<int>(CFG::Get(kHighSpeedStartRow) * static_cast<float>(t) / 100.0f) < s && m_raceOver == 0)
    m_highSpeedFov = CFG::Get(kHighSpeedFovAddRow);
  // 4. New stripes on free places, each from a ring of its own.
  for (int n = 0; n < add; ++n) {
    int a;
    do a = getRand(0, kSpeedStripes - 1);
    while (m_stripeProgress[a] != kInactive);
    m_stripeProgress[a] = getRand(0, kLastInnerRing) - 1;
  }
  m_activeStripes += add;
  // 5. Outward by the nitro level + 2 rings a step, gone past the last inner ring.
  for (int& p : m_stripeProgress) {
    if (p == kInactive) continue;
    // With no nitro left the stripes still move 2 rings, so those on screen run out. At level 1 a
    // stripe at ring 29 reaches 32 and is gone.
    p += player->m_nitroLevel + 2;
    if (p > kLastInnerRing) {
      p = kInactive;
      // Keeps m_activeStripes equal to the number of places in use, on which the limit for new
      // stripes rests.
      --m_activeStripes;
    }
  }
}

void Scene::RenderLensFlare() {
  Lib3D* lib = g_pLib3D;
  const bool haveSun = m_lightCount > 0 && m_lights && m_lights[0];
  GAME_ASSERT_AT(haveSun, "RenderLensFlare", 5513);
  if (!haveSun) return;
  Light* sun = m_lights[0];
  GAME_ASSERT_AT(sun->getType() == 0, "RenderLensFlare", 5514);
  if (sun->getType() != 0 || !lib || !lib->m_camera) return;
  // The flare fades with the rain.
  const int fps = m_game ? m_game->m_stepsPerSecond : 25;
  const int rain = m_weather ? m_weather->m_intensity : 0;
  // At 25 steps a second an intensity of 110 leaves 60 percent and 275 leaves none.
  const int q = 100 - rain * 100 / (11 * fps);
  const float* sp = static_cast<LightOmni*>(sun)->getPos();
  const Vector3d S(sp[0], sp[1], sp[2]);
  CCamera* camera = lib->m_camera;
  const Vector3d C = camera->GetPosition();
  Vector3d V = camera->GetTarget() - C;
  V.Normalize();
  Vector3d toSun = S - C;
  const float sunDistance = std::sqrt(toSun.LengthSq());
  // P lies on the line of sight, as far away as the sun. The flare's elements are strung along the
  // line from the sun through P: 0 is at the sun, 1 at P, 1.5 half of D beyond it.
  const Vector3d P = C + V * sunDistance;
  Vector3d u = P - S;
  const float D = std::sqrt(u.LengthSq());
  u.Normalize();
  toSun.Normalize();
  if (lib->m_shaderMgr) lib->m_shaderMgr->SetShader(13);
  CMatrix projection;
  projection.SetPerspective(lib->m_fov, lib->m_aspect, 32.0f, 3000000.0f);
  if (m_game) m_game->ApplyOrientationRot(projection, false);
  lib->SetMatrixMode(1);
  lib->m_crtStack->PushMatrix(&projection, 0);
  lib->m_crtStack->LoadCrtMtxInGPU();
  lib->SetMatrixMode(0);
  struct Element {
    int texture;
    float size, along;  // along u, in D
  };
  static const Element kElements[13] = {{30930, 0.4f, 0},      {30932, 0.425f, 0},   {30931, 0.1125f, 0},
                                        {30931, 0.04f, 0.1f},  {30933, 0.1f, 0.15f}, {30931, 0.065f, 0.16f},
                                        {30931, 0.045f, 0.2755f}, {30931, 0.09f, 0.4775f}, {30933, 0.0425f, 0.49f},
                                        {30933, 0.06f, 0.8f},  {30931, 0.08f, 0.7825f}, {30933, 0.2f, 1.2f},
                                        {30931, 0.1875f, 1.5f}};
  const float cosAngle = V.x * toSun.x + V.y * toSun.y + V.z * toSun.z;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  const float angle = std::acos(cosAngle > 1.0f ? 1.0f : (cosAngle < -1.0f ? -1.0f : cosAngle));
  // Half the field of view plus a margin of 0.1 radian; outside it the loop draws just the first
  // element.
  const bool inView = angle <= 0.1f + lib->m_fovRad * 0.5f;
  for (int i = 0; i < 13 && (i == 0 || inView); ++i) {
    const Element& e = kElements[i];
    const CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(static_cast<unsigned short>(e.texture), 0) : nullptr;
    lib->EnableTexMap(0, info ? info->m_texture : nullptr, 0);
    Vector3d at = S + u * (e.along * D);
    lib->drawBillboard(GetLensFlareColor(i, q), at, e.size, e.size, false, 0, 0, 1, 1, 1.0f);
  }
  // The push was made in mode 1, so the pop must be too.
  lib->SetMatrixMode(1);
  lib->m_crtStack->PopMatrix();
  lib->SetMatrixMode(0);
}

void Scene::UpdateCameraBobbing() {
  const CCar* player = GetPlayerCar();
  if (!player || !m_camera) return;
  int* bob = m_camera->m_bob;
  const int start = static_cast<int>(CFG::Get(kHighSpeedStartRow) * static_cast<float>(player->m_maxSpeed) / 100.0f);
  if (static_cast<int>(player->m_driveSpeed) < start) {
    bob[0] = bob[1] = 0;
    return;
  }
  // Each offset goes one toward 0 a call and, on reaching it, gets a new value of 1 to 3 either
  // way in the same call: 3, 2, 1, then perhaps -2.
  for (int k = 0; k < 2; ++k) {
    if (bob[k] > 0) --bob[k];
    else if (bob[k] < 0) ++bob[k];
    if (bob[k] != 0) continue;
    const int size = static_cast<int>(lrand48() % 3) + 1;
    bob[k] = (lrand48() & 1) ? -size : size;
  }
}
