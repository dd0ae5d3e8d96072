// Shared vertex arrays, meshes and the convex hull of a slab.
#include <gtest/gtest.h>

#include <vector>

#include "Physics/CMesh.h"
#include "Physics/ConvexHull.h"
#include "support/LogCapture.h"

namespace {

// Gives the mesh a share of a newly allocated array; the local share ends on return and the mesh
// keeps the vertices alive. A failed ASSERT leaves only this helper, so the calling test would go
// on.
void Fill(CMesh& mesh, const std::vector<Vector4s>& points) {
  Vector4sArray a;
  ASSERT_TRUE(a.Allocate(static_cast<int>(points.size())));
  for (size_t i = 0; i < points.size(); ++i) a[static_cast<int>(i)] = points[i];
  mesh.SetVertices(a);
}

std::vector<int> Indices(const CConvexHull& h) { return {h.GetIndices(), h.GetIndices() + h.GetIndexCount()}; }

}  // namespace

TEST(SharedArrays, CopiesShareAndTheLastReleaseFrees) {
  Vector4sArray a;
  ASSERT_TRUE(a.Allocate(3));
  a[1] = Vector4s(1, 2, 3);
  {
    Vector4sArray b(a);
    EXPECT_EQ(a.RefCount(), 2);
    EXPECT_EQ(b.Elements(), a.Elements());
    EXPECT_EQ(b[1], Vector4s(1, 2, 3));
  }
  EXPECT_EQ(a.RefCount(), 1);
  kvtest::LogCapture log;
  EXPECT_EQ(a[3], a[0]);
  a.Release();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Elements(), nullptr);
  EXPECT_EQ(a[0], Vector4s());
  // Two asserts: a[3] on three elements, which reads as a[0], and a[0] after Release, which reads
  // as a zero vector.
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/CMesh: operator[]: 54"), 2);
  StaticArray<AnimVector3Array> list;
  ASSERT_TRUE(list.Init(2));
  EXPECT_EQ(list[2].Count(), 0);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/staticarray: DebugBounds: 13"), 1);
}

TEST(SharedArrays, MeshKeepsItsShare) {
  CMesh mesh;
  Fill(mesh, {{1, 1, 1}, {2, 2, 2}});
  Vector4sArray other;
  ASSERT_TRUE(other.Allocate(1));
  // The extra share keeps the first array alive when SetVertices replaces it. The mesh then gives
  // up its own share, which leaves one here.
  Vector4sArray kept(mesh.m_vertices);
  mesh.SetVertices(other);
  EXPECT_EQ(kept.RefCount(), 1);
  EXPECT_EQ(other.RefCount(), 2);
  mesh.DestroyVertices();
  EXPECT_EQ(other.RefCount(), 1);
  EXPECT_TRUE(mesh.m_vertices.Empty());
}

TEST(ConvexHull, SquareCounterClockwiseFromTheSmallestU) {
  CMesh mesh;
  // Corners in a scrambled order, an inner point, and a point outside the slab.
  Fill(mesh, {{10, 10, 0}, {0, 10, 0}, {5, 5, 0}, {10, 0, 0}, {0, 0, 0}, {50, 50, 99}});
  // The slab limits may come in either order: 5, -5 keeps z from -5 to 5. The inner point still
  // counts among the five hull points but is not in the index list, which runs (0,0), (10,0),
  // (10,10), (0,10).
  CConvexHull hull(mesh, CConvexHull::PLANE_XY, 5, -5);
  EXPECT_EQ(hull.GetHullPointCount(), 5);
  EXPECT_EQ(Indices(hull), (std::vector<int>{4, 3, 0, 1}));
  // Every kept vertex lies in z 0..0; none in 1..10.
  EXPECT_EQ(hull.TestConstraint(mesh, CConvexHull::PLANE_XY, 0, 0), 4);
  EXPECT_EQ(hull.TestConstraint(mesh, CConvexHull::PLANE_XY, 1, 10), 0);
  hull.ApplyContraints(mesh, CConvexHull::PLANE_XY, -1, 1);
  EXPECT_EQ(Indices(hull), (std::vector<int>{4, 3, 0, 1}));
  // Project on (x, z) with y as the slab: only the top edge y = 10 is inside 10..20.
  hull.ApplyContraints(mesh, CConvexHull::PLANE_XZ, 20, 10);
  EXPECT_EQ(Indices(hull), (std::vector<int>{0, 1}));
}

TEST(ConvexHull, DegenerateSets) {
  struct Case {
    std::vector<Vector4s> points;
    int hullPoints;
    std::vector<int> indices;
  };
  // The point count includes points that are no corners: three on a line give 3 but only the ends
  // {0, 2}. A lone point counts as 2, just like a doubled one, so use the index count to learn the
  // number of corners.
  const Case cases[] = {
      {{{3, 1, 0}, {3, 7, 0}, {3, 4, 0}}, 3, {0, 1}},  // one u: lowest and highest v
      {{{3, 4, 0}, {3, 4, 0}}, 2, {0}},                // one point twice
      {{{3, 4, 0}}, 2, {0}},
      {{{0, 0, 0}, {4, 4, 0}, {8, 8, 0}}, 3, {0, 2}},   // a line
      {{{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {2, 1, 0}}, 4, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    CMesh mesh;
    Fill(mesh, c.points);
    CConvexHull hull(mesh, CConvexHull::PLANE_XY, -1, 1);
    EXPECT_EQ(hull.GetHullPointCount(), c.hullPoints) << c.points.size();
    EXPECT_EQ(Indices(hull), c.indices) << c.points.size();
  }
}

TEST(ConvexHull, EmptySlabAndEmptyMesh) {
  CMesh mesh;
  Fill(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  CConvexHull none(mesh, CConvexHull::PLANE_YZ, 100, 200);
  EXPECT_EQ(none.GetIndexCount(), 0);
  // Plane 7 is none of the known planes. The list stays empty although the limits -10..10 would
  // take in these vertices.
  CConvexHull wrongPlane(mesh, 7, -10, 10);
  EXPECT_EQ(wrongPlane.GetIndexCount(), 0);
  // The capture starts here, so the one assert counted below comes from building a hull on a mesh
  // without vertices.
  kvtest::LogCapture log;
  CMesh empty;
  CConvexHull hull(empty, CConvexHull::PLANE_XY, -1, 1);
  EXPECT_EQ(hull.GetIndexCount(), 0);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/CMesh: operator[]: 54"), 1);
  // Atoms are ordered by their first value and then by the second: c comes before a although its 9
  // is larger than 2.
  ConvexHullAtom a{1, 2, 0}, b{1, 3, 0}, c{0, 9, 0};
  EXPECT_EQ(CConvexHull::CompareConvexHullAtom(&a, &b), -1);
  EXPECT_EQ(CConvexHull::CompareConvexHullAtom(&b, &a), 1);
  EXPECT_EQ(CConvexHull::CompareConvexHullAtom(&c, &a), -1);
  EXPECT_EQ(CConvexHull::CompareConvexHullAtom(&a, &a), 0);
  // Positive means left of the directed line: for (5,5) against (0,0) to (10,0) the cross product
  // is 10 * 5 - 5 * 0 = 50.
  EXPECT_GT(CConvexHull::isLeft({0, 0, 0}, {10, 0, 0}, {5, 5, 0}), 0);
}
