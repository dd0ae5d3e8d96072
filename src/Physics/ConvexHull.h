// The flat outline of a mesh: the vertices inside a slab of one axis, projected onto the
// plane of the two other axes, and the mesh indices of their convex hull.
#pragma once

class CMesh;
struct Vector4s;

struct ConvexHullAtom {
  int u, v;
  int index;  // in the mesh
};

class CConvexHull {
 public:
  // 0 projects on (x, y) and tests z against the slab, 1 on (x, z) testing y, 2 on (y, z)
  // testing x.
  enum ProjectionPlane { PLANE_XY = 0, PLANE_XZ = 1, PLANE_YZ = 2 };

  CConvexHull(const CMesh& mesh, int plane, int a, int b);
  ~CConvexHull();
  CConvexHull(const CConvexHull&) = delete;
  CConvexHull& operator=(const CConvexHull&) = delete;

  // How many kept hull vertices lie in the slab (min, max) of a and b on `plane`.
  int TestConstraint(const CMesh& mesh, int plane, int a, int b);
  // Keeps only the hull vertices in that slab, in order.
  void ApplyContraints(const CMesh& mesh, int plane, int a, int b);

  bool isValid(const Vector4s& v) const;
  static int isLeft(const ConvexHullAtom& p0, const ConvexHullAtom& p1, const ConvexHullAtom& p2);
  bool TooClose(const Vector4s& v, const Vector4s& w) const;
  static int CompareConvexHullAtom(const void* a, const void* b);

  int GetIndexCount() const { return m_indexCount; }
  const int* GetIndices() const { return m_indices; }
  // Points of the closed hull polygon the constructor found (its first point repeated).
  int GetHullPointCount() const { return m_hullPointCount; }

 private:
  void SetSlab(int plane, int a, int b);
  void PrepareVertices(const CMesh& mesh);
  int ComputeHull();
  ConvexHullAtom Project(const Vector4s& v, int index) const;

  int m_atomCount = 0;
  ConvexHullAtom* m_atoms = nullptr;
  ConvexHullAtom* m_hull = nullptr;
  int* m_indices = nullptr;
  int m_indexCount = 0;
  int m_hullPointCount = 0;
  int m_lo = 0, m_hi = 0;
  int m_plane = PLANE_XY;
};
