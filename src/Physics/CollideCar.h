// The static road tests of the cars: sides of lines, lanes, road height, and the section
// tracking that keeps a car's section triple up to date from step to step.
#pragma once

#include "Physics/Vector4s.h"

class CCarBase;
class RoadStruct;
struct RoadSection;

class CCollideCar {
 public:
  // Side of p from the line a-b in the ground plane (x, z): 1 or 0 by side, 2 on it.
  static int CheckPoint2DPosition(const Vector2s& p, const Vector2s& a, const Vector2s& b);
  static int CheckPoint2DPosition(const Vector4s& p, const Vector4s& a, const Vector4s& b);
  // The same with every difference shifted right by `shift` (at most 31) first.
  static int CheckPoint2DPositionEx(const Vector2s& p, const Vector2s& a, const Vector2s& b, int shift);
  static int CheckPoint2DPositionEx(const Vector4s& p, const Vector4s& a, const Vector4s& b, int shift);
  // The strip of road p lies in, 1 to 6, between prev's and section's lane lines.
  static int ComputeLaneForPosition(const Vector4s& p, const RoadSection& section, const RoadSection& prev);
  // Road height on lane `lane` from the section's first or (second) second lane plane.
  static int GetGroundY(int x, int z, const RoadSection& section, const RoadSection& prev, int lane, bool second);
  // Moves the car's section triple until p lies between the previous and the current
  // section's lines; with `apply` keeps the result and switches shortcuts, else only
  // answers in `out`.
  static void UpdateSection(CCarBase& car, const RoadStruct& road, const Vector4s& p, int& out, bool apply);
  // Finds the section afresh (nearest border point 7), then UpdateSection.
  static void RecomputeSection(CCarBase& car, const RoadStruct& road, const Vector4s& p, int& out, bool apply);

  // --- car collision geometry (seams until the collisions are built: they leave the car
  // where it is and set no contact bits) ---
  static void CollideCarWithBorders(CCarBase& car, int section, int prev);
  static void CollideCarWithImpassableRoad(CCarBase& car);
};
