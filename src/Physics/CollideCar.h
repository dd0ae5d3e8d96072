// The static road tests of the cars: sides of lines, lanes, road height, and the section
// tracking that keeps a car's section triple up to date from step to step.
#pragma once

#include "Physics/Vector4s.h"

class CCarBase;
class CCollisionBody;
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

  // --- car collision geometry (CollideCar.cpp) ---
  // The points within ra + rb: per axis first, then in the ground plane, then in 3D.
  static bool TestSpheres(const Vector4s& a, int ra, const Vector4s& b, int rb);
  // The same for one radius; on true out = d^2 - r^2 (negative inside).
  static bool TestDistance2(const Vector4s& a, const Vector4s& b, int r, int& out);
  // Box A on [a0, a1]; box B on [c0, c1] now and [p0, p1] before the step. 0 when apart,
  // else A's separating displacement (margin 8); out the penetration.
  static int SweptSegmentOverlap(int a0, int a1, int c0, int c1, int p0, int p1, int& out);
  // Swept oriented-box test of b1 (moved m1) against b2 (moved m2); k1 and k2 (4096ths)
  // share the separation. i1 and i2 take no part.
  static bool CollideBodies(const CCollisionBody& b1, const Vector4s& m1, int k1, const CCollisionBody& b2,
                            const Vector4s& m2, int k2, Vector4s& push1, Vector4s& push2, Vector4s& point,
                            int& bits1, int& bits2, Vector4s& normal, int i1, int i2, bool vertical);
  // Contact of two cars and its immediate response; false when apart or when mask holds
  // both bits 1 and 2.
  static bool CollideCars(CCarBase* car1, CCarBase* car2, int mask);
  // The car's footprint against the line a-b (x and z): 0 none, 1 a contact (depth set),
  // 2 the front midpoint through it, 3 the rear midpoint.
  static int CollideCarWithPlane(CCarBase& car, const Vector4s& a, const Vector4s& b, int& depth, int side,
                                 bool midpoints);
  // Lane lines and walls between the car's section and the previous one.
  static void CollideCarWithBorders(CCarBase& car, int section, int prev);
  // The crash on a section too steep to drive.
  static void CollideCarWithImpassableRoad(CCarBase& car);
  // Whether the car, moved `steps` steps along its velocity, reaches a border wall.
  static bool WillCollideWithWall(CCarBase& car, int section, int prev, int steps);
  // The race camera's sphere kept inside the walls and off impassable sections; true when
  // the impassable test pushed it. i takes no part.
  static bool ConstrainSphereToRoad(CCarBase& car, Vector4s& centre, int radius, int i, const RoadStruct& road,
                                    int& hint, bool borders);
  static void CollideSphereWithBorders(Vector4s& centre, int radius, const RoadSection& section,
                                       const RoadSection& prev, Vector4s& normal);
  static bool CollideSphereWithImpassableRoad(CCarBase& car, Vector4s& centre, int radius, const RoadStruct& road,
                                              int section, Vector4s& normal);
  // A car against one box (MapBodies.cpp).
  static bool CollideCarWithStaticCollider(CCarBase& car, CCollisionBody& body, bool apply, bool vertical);
  // A car jumping off a box toward `direction` (nothing calls it).
  static bool JumpCarWithStaticCollider(CCarBase& car, CCollisionBody& body, Vector4s& direction);
};
