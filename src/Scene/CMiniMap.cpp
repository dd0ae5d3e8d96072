#include "Scene/CMiniMap.h"

#include <GLES/gl.h>

#include <cstdint>

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/CMatrix44.h"
#include "Physics/Map.h"
#include "Sprite.h"
#include "SpriteManager.h"

int CMiniMap::m_MinimapStyle = 1;

namespace {

// Where each style puts the map's top-left corner.
constexpr int kPictureX = 5, kPictureY = 155;
constexpr int kRoadX = 15, kRoadY = 145;
// Style 2: the player's car sits at the box's horizontal centre, three quarters down.
constexpr int kCentreX = 50, kCentreY = 75;
constexpr int kRoadScale = 160;  // 256ths
// Style 1: world units per 1000 a pixel's worth of -1.5.
constexpr float kPictureScale = -1.5f;
// The start marker: 13 x 2 pixels from 45 across.
constexpr int kStartMarkerX = 45, kStartMarkerW = 13, kStartMarkerH = 2;
// A dot reaches 6 pixels: one nearer the box's edge is not drawn.
constexpr int kDotMargin = 6;
// Sides of a road section: its border points.
constexpr int kLeftPoint = 1, kRightPoint = 7;
// Each clip moves one end onto an edge: two per end reach the box, the rest only guards
// against truncation bouncing an end between two edges.
constexpr int kMaxClipSteps = 16;

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

// m carried onto the offset of p from the centre, rounded as the fixed-point rotations are.
Vector4s ToMap(const Vector4s& p, const Vector4s& centre, const CMatrix44& m) {
  const int64_t dx = static_cast<int64_t>(p.x) - centre.x, dy = static_cast<int64_t>(p.y) - centre.y,
                dz = static_cast<int64_t>(p.z) - centre.z;
  const int* e = m.e;
  return Vector4s(e[9] + static_cast<int>((dx * e[0] + dy * e[3] + dz * e[6] + 2048) >> 12),
                  e[10] + static_cast<int>((dx * e[1] + dy * e[4] + dz * e[7] + 2048) >> 12),
                  e[11] + static_cast<int>((dx * e[2] + dy * e[5] + dz * e[8] + 2048) >> 12));
}

int Wrap(int i, int n) {
  const int r = i % n;
  return r < 0 ? r + n : r;
}

}  // namespace

CMiniMap::CMiniMap() {
  for (uint16_t& c : m_dotColors) c = 0x0F00;
  m_MinimapStyle = STYLE_PICTURE;
}

CMiniMap::~CMiniMap() {
  if (m_mapSprite < 0) return;
  SpriteManager* sprites = Sprites();
  sprites->SetSpriteNeeded(m_mapSprite, false, m_package);
  sprites->Package_RefreshSprites(m_package, false);
}

void CMiniMap::PlaceFor(int style) {
  if (style == STYLE_PICTURE) {
    m_mapX = kPictureX;
    m_mapY = kPictureY;
  } else if (style == STYLE_ROAD) {
    m_mapX = kRoadX;
    m_mapY = kRoadY;
  }
}

int CMiniMap::Init(const RoadStruct* road, int startSection, int sceneNumber, int style) {
  m_startSection = startSection;
  m_road = road;
  m_MinimapStyle = style;
  PlaceFor(style);
  const SceneInfo* info = g_pMainGameClass ? g_pMainGameClass->GetScene(sceneNumber) : nullptr;
  if (!info) return 0;
  m_package = info->package;
  m_mapSprite = info->minimapSprite;
  SpriteManager* sprites = Sprites();
  sprites->SetSpriteNeeded(m_mapSprite, true, m_package);
  sprites->Package_RefreshSprites(m_package, false);
  return 0;
}

void CMiniMap::Render(const CCar* player, CCar** cars, int count) {
  if (!player || !g_pLib3D) return;
  if (m_MinimapStyle == STYLE_PICTURE) RenderPicture(player, cars, count);
  else if (m_MinimapStyle == STYLE_ROAD) RenderRoad(player, cars, count);
}

void CMiniMap::RenderPicture(const CCar* player, CCar** cars, int count) {
  PlaceFor(STYLE_PICTURE);
  Sprite* map = Sprites()->GetSprite(m_mapSprite, m_package);
  Sprite* dots = Sprites()->GetSprite(kDotSprite, 0);
  // 1. The picture, and where the world's origin lies on it.
  int ox = 0, oy = 0;
  if (map) {
    map->PaintFrame(0, m_mapX, m_mapY, 0);
    ox = map->GetFrameModuleX(1, 0) + map->GetFrameModuleX(0, 0);
    oy = map->GetFrameModuleY(1, 0) + map->GetFrameModuleY(0, 0);
  }
  if (!dots) return;
  auto dotAt = [&](const CCar& car, int frame) {
    const int x = m_mapX + ox + static_cast<int>(static_cast<float>(car.m_pos.x / 1000) * kPictureScale);
    const int y = m_mapY + oy + static_cast<int>(static_cast<float>(car.m_pos.z / 1000) * kPictureScale);
    dots->PaintFrame(frame, x, y, 0);
  };
  // 2. The listed cars, then 3. the player's over its own.
  for (int i = 0; i < count && cars; ++i) {
    const CCar* car = cars[i];
    if (car && car->ShouldUpdateAndRender() && !(car->m_flags & CarFlag::kDisabled)) dotAt(*car, kCarDotFrame);
  }
  dotAt(*player, kPlayerDotFrame);
}

void CMiniMap::RenderRoad(const CCar* player, CCar** cars, int count) {
  PlaceFor(STYLE_ROAD);
  Lib3D* lib = g_pLib3D;
  // 1. The box, and everything after it clipped to its inside.
  lib->setColor(kBoxColour);
  lib->fillRect(m_mapX, m_mapY, kBoxSize, kBoxSize);
  glEnable(GL_SCISSOR_TEST);
  lib->SetClip(m_mapX + 1, m_mapY + 1, kBoxSize - 2, kBoxSize - 2);
  lib->Flush2D();
  // 2. The player drives upward.
  CMatrix44 m;
  m.DefRotateY(-player->GetCarRotation2d());
  m.Scale(kRoadScale);
  const Vector4s centre = player->m_pos;
  // 3. The main loop's pieces, then each shortcut's inner pieces.
  if (m_road) {
    for (int i = 0; i <= m_road->m_mainSectionCount - 2; ++i) DrawRoadSide(i, 1, centre, m);
    for (int s = 0; s < m_road->m_shortcutCount && m_road->m_shortcutFirstSections && m_road->m_shortcutSectionCounts; ++s) {
      const int first = m_road->m_shortcutFirstSections[s], n = m_road->m_shortcutSectionCounts[s];
      for (int k = first + 1; k < first + n - 1; ++k) DrawRoadSide(k, 1, centre, m);
    }
  }
  // 4. The other cars' dots, 5. the player's.
  Sprite* dots = Sprites()->GetSprite(kDotSprite, 0);
  for (int i = 0; i < count && cars && dots; ++i) {
    const CCar* car = cars[i];
    if (!car || car == player) continue;
    const Vector4s p = ToMap(car->m_pos, centre, m);
    const int mx = p.x / kUnitsPerPixel, mz = p.z / kUnitsPerPixel;
    if (mx == 0 && mz == 0) continue;
    const int x = m_mapX + kCentreX + mx, y = m_mapY + kCentreY + mz;
    if (!ClipArc(x, y)) dots->PaintFrame(kCarDotFrame, x, y, 0);
  }
  if (dots) dots->PaintFrame(kPlayerDotFrame, m_mapX + kCentreX, m_mapY + kCentreY, 0);
  // 6.
  lib->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  glDisable(GL_SCISSOR_TEST);
}

bool CMiniMap::DrawRoadSide(int section, int step, const Vector4s& centre, const CMatrix44& m) {
  const int n = m_road ? m_road->m_sectionCount : 0;
  if (n <= 0 || !m_road->m_sections) return false;
  // 1. Shortcut data may name sections far outside the road: wrap them onto it.
  const int a = Wrap(section, n), b = Wrap(section + step, n);
  const RoadSection& from = m_road->m_sections[a];
  const RoadSection& to = m_road->m_sections[b];
  // 2, 3.
  Vector2s leftA, leftB, rightA, rightB;
  const Vector4s rightStart = ToMap(from.m_points[kRightPoint], centre, m);
  const bool left = DrawRoadLine(ToMap(from.m_points[kLeftPoint], centre, m), ToMap(to.m_points[kLeftPoint], centre, m),
                                 kSideColour, leftA, leftB);
  const bool right = DrawRoadLine(rightStart, ToMap(to.m_points[kRightPoint], centre, m), kSideColour, rightA, rightB);
  if (!left && !right) return false;
  // 4. The road between the sides (the batch draws quads before lines).
  Lib3D* lib = g_pLib3D;
  lib->setColor(kRoadColour);
  lib->fill2DQuad(leftB.x, leftB.y, leftA.x, leftA.y, rightA.x, rightA.y, rightB.x, rightB.y);
  // 5.
  if (a == m_startSection) {
    lib->setColor(kStartColour);
    lib->fillRect(m_mapX + kStartMarkerX + rightStart.x / kUnitsPerPixel, m_mapY + kCentreY + rightStart.z / kUnitsPerPixel,
                  kStartMarkerW, kStartMarkerH);
  }
  return true;
}

bool CMiniMap::DrawRoadLine(const Vector4s& a, const Vector4s& b, unsigned colour, Vector2s& outA, Vector2s& outB) {
  outA = Vector2s(a.x / kUnitsPerPixel + m_mapX + kCentreX, a.z / kUnitsPerPixel + m_mapY + kCentreY);
  outB = Vector2s(b.x / kUnitsPerPixel + m_mapX + kCentreX, b.z / kUnitsPerPixel + m_mapY + kCentreY);
  if (!ClipLine(outA, outB, Vector2s(m_mapX, m_mapY), Vector2s(m_mapX + kBoxSize - 1, m_mapY + kBoxSize - 1))) return false;
  g_pLib3D->setColor(colour);
  g_pLib3D->draw2DLine(outA.x, outA.y, outB.x, outB.y);
  return true;
}

int ComputeOutCode(const Vector2s& p, const Vector2s& min, const Vector2s& max) {
  int code = 0;
  if (p.y > max.y) code = 1;
  else if (p.y < min.y) code = 2;
  if (p.x > max.x) code |= 4;
  else if (p.x < min.x) code |= 8;
  return code;
}

bool CMiniMap::ClipLine(Vector2s& a, Vector2s& b, const Vector2s& min, const Vector2s& max) {
  int ca = ComputeOutCode(a, min, max), cb = ComputeOutCode(b, min, max);
  for (int step = 0; step < kMaxClipSteps; ++step) {
    if ((ca | cb) == 0) return true;
    if (ca & cb) return false;
    const int c = ca ? ca : cb;
    // 64-bit products: far points of bad data must not wrap.
    const int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
    int64_t x, y;
    if (c & 3) {
      y = (c & 1) ? max.y : min.y;
      x = ax + (bx - ax) * (y - ay) / (by - ay);
    } else {
      x = (c & 4) ? max.x : min.x;
      y = ay + (by - ay) * (x - ax) / (bx - ax);
    }
    const Vector2s moved(static_cast<int>(x), static_cast<int>(y));
    if (ca) {
      a = moved;
      ca = ComputeOutCode(a, min, max);
    } else {
      b = moved;
      cb = ComputeOutCode(b, min, max);
    }
  }
  return false;
}

bool CMiniMap::ClipArc(int x, int y) {
  return x < m_mapX + kDotMargin || x > m_mapX + kBoxSize - kDotMargin || y < m_mapY + kDotMargin ||
         y > m_mapY + kBoxSize - kDotMargin;
}
