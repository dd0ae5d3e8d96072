#include "Physics/CollideCar.h"

#include <cmath>
#include <cstdint>

#include <android/log.h>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"

namespace {

// The products in 64 bits: the sign stays right for points far from the line.
int SideFromProducts(int64_t s) { return s > 0 ? 1 : (s < 0 ? 0 : 2); }

int Side(int px, int py, int ax, int ay, int bx, int by, int shift) {
  if (shift > 31) shift = 31;
  if (shift < 0) shift = 0;
  const int64_t a = static_cast<int64_t>((px - bx) >> shift) * ((ay - by) >> shift);
  const int64_t b = static_cast<int64_t>((ax - bx) >> shift) * ((py - by) >> shift);
  return SideFromProducts(a - b);
}

// Which side of section X's line (point 7 to point 1) p is: negative behind it.
int64_t LineValue(const Vector4s& p, const RoadSection& x) {
  const Vector4s& a = x.m_points[7];
  const Vector4s& b = x.m_points[1];
  return static_cast<int64_t>(p.x - a.x) * (b.z - a.z) - static_cast<int64_t>(p.z - a.z) * (b.x - a.x);
}

// The race's shortcut policy for a car that is not the player's.
int ApplyShortcutPolicy(const Scene* scene, const CCarBase& car, int current, int g) {
  if (!scene) return g;
  switch (scene->m_aiShortcutMode) {
    case 0:
    case 3:
      return current;
    case 1:
      return scene->IsSectionVisitedByPlayer(g) ? g : current;
    case 2: {
      const CCar* racer = car.CastToCCar();
      if (!racer) return g;
      return racer->m_lapsDone >= scene->m_aiShortcutLaps ? g : current;
    }
    default:
      return g;
  }
}

}  // namespace

int CCollideCar::CheckPoint2DPosition(const Vector2s& p, const Vector2s& a, const Vector2s& b) {
  return Side(p.x, p.y, a.x, a.y, b.x, b.y, 0);
}

int CCollideCar::CheckPoint2DPosition(const Vector4s& p, const Vector4s& a, const Vector4s& b) {
  return Side(p.x, p.z, a.x, a.z, b.x, b.z, 0);
}

int CCollideCar::CheckPoint2DPositionEx(const Vector2s& p, const Vector2s& a, const Vector2s& b, int shift) {
  return Side(p.x, p.y, a.x, a.y, b.x, b.y, shift);
}

int CCollideCar::CheckPoint2DPositionEx(const Vector4s& p, const Vector4s& a, const Vector4s& b, int shift) {
  return Side(p.x, p.z, a.x, a.z, b.x, b.z, shift);
}

int CCollideCar::ComputeLaneForPosition(const Vector4s& p, const RoadSection& section, const RoadSection& prev) {
  auto side = [&](int k) { return CheckPoint2DPosition(p, prev.m_points[k], section.m_points[k]); };
  if (side(2) == 1) return 1;
  if (side(6) == 0) return 6;
  if (side(3) == 1) return 2;
  if (side(5) == 0) return 5;
  if (side(4) == 0) return 4;
  return 3;
}

int CCollideCar::GetGroundY(int x, int z, const RoadSection& section, const RoadSection&, int lane, bool second) {
  if (static_cast<unsigned>(lane) > 7u) lane = lane < 0 ? 0 : 7;
  const int base = second ? RoadSection::kA2 : RoadSection::kA1;
  const int a = section.m_planes[base][lane];
  int b = section.m_planes[base + 1][lane];
  const int c = section.m_planes[base + 2][lane];
  const int d = section.m_planes[base + 3][lane];
  if (b == 0) b = 1;
  const int num = -(x * a) - z * c - d;
  return b == -1 ? static_cast<int>(0u - static_cast<unsigned>(num)) : num / b;
}

void CCollideCar::UpdateSection(CCarBase& car, const RoadStruct& road, const Vector4s& p, int& out, bool apply) {
  const int T = road.m_sectionCount;
  if (T < 1) return;
  const int keptCurrent = car.m_section, keptPrev = car.m_prevSection, keptNext = car.m_nextSection;
  int current = keptCurrent, prev = keptPrev, next = keptNext;
  if (!road.IsValidIndex(current) || !road.IsValidIndex(prev) || !road.IsValidIndex(next)) {
    // A triple off the road starts again from section 0's neighbours.
    current = road.IsValidIndex(current) ? current : 0;
    prev = road.GetPrevSectionIndex(current, 1);
    next = road.GetNextSectionIndex(current, 1);
  }
  bool found = false;
  // A point on no section would walk forever: T steps at most.
  for (int step = 0; step <= T; ++step) {
    if (LineValue(p, road.GetSection(prev)) < 0) {
      next = current;
      current = prev;
      prev = road.GetPrevSectionIndex(prev, 1);
    } else if (LineValue(p, road.GetSection(current)) < 0) {
      found = true;
      break;
    } else {
      prev = current;
      current = next;
      next = road.GetNextSectionIndex(next, 1);
    }
  }
  if (!found) {
    __android_log_print(ANDROID_LOG_ERROR, "CCollideCar", "UpdateSection: no section holds (%d, %d) in %d steps",
                        p.x, p.z, T);
    current = keptCurrent;
    prev = keptPrev;
    next = keptNext;
  }
  if (!apply) {
    out = current;
    return;
  }
  car.m_section = current;
  car.m_prevSection = prev;
  car.m_nextSection = next;
  if (!found) return;

  int g = road.CheckShortcutSwitch(p, current);
  Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  const CCar* player = scene ? scene->GetPlayerCar() : nullptr;
  if (player && player == car.CastToCCar()) {
    if (g >= 0) scene->MarkSectionVisitedByPlayer(g);
  } else {
    g = ApplyShortcutPolicy(scene, car, current, g);
  }
  if (g != current && road.IsValidIndex(g)) {
    out = g;
    car.m_section = g;
    car.m_prevSection = road.GetPrevSectionIndex(g, 1);
    car.m_nextSection = road.GetNextSectionIndex(g, 1);
  }
}

void CCollideCar::RecomputeSection(CCarBase& car, const RoadStruct& road, const Vector4s& p, int& out, bool apply) {
  int bestIndex = 0;
  float best = 99999.0f;
  for (int i = 0; i < road.m_sectionCount; ++i) {
    const Vector4s& q = road.m_sections[i].m_points[7];
    const float dx = static_cast<float>(q.x - p.x), dz = static_cast<float>(q.z - p.z);
    const float d = sqrtf(dx * dx + dz * dz);
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  out = bestIndex;
  car.m_section = bestIndex;
  car.m_prevSection = road.GetPrevSectionIndex(bestIndex, 1);
  car.m_nextSection = road.GetNextSectionIndex(bestIndex, 1);
  UpdateSection(car, road, p, out, apply);
}

// Not built yet: the lane lines, walls and too-steep sections leave the car as it is.
void CCollideCar::CollideCarWithBorders(CCarBase&, int, int) {}
void CCollideCar::CollideCarWithImpassableRoad(CCarBase&) {}
