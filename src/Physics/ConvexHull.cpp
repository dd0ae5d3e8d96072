/*
 * Reduces a mesh to a few outline vertices: those inside the slab are projected to integer pairs,
 * sorted, run through a hull chain, and their mesh indices kept. The constructor does all of it,
 * and its atom and hull arrays are freed before it ends. The plane and slab are shared state that
 * isValid reads and that TestConstraint and ApplyContraints overwrite. Both need the mesh the hull
 * was built from, since only indices are stored.
 */
#include "Physics/ConvexHull.h"

#include <cstdlib>
#include <new>

#include "Physics/CMesh.h"

CConvexHull::CConvexHull(const CMesh& mesh, int plane, int a, int b) {
  SetSlab(plane, a, b);
  PrepareVertices(mesh);
  // One spare entry, because the polygon repeats its first point: n atoms give at most n + 1
  // points, and a single atom gives 2.
  m_hull = m_atomCount > 0 ? new (std::nothrow) ConvexHullAtom[m_atomCount + 1] : nullptr;
  m_hullPointCount = m_hull ? ComputeHull() : 0;
  if (m_hullPointCount > 0) m_indices = new (std::nothrow) int[m_hullPointCount];
  if (m_indices) {
    const Vector4sArray& v = mesh.m_vertices;
    for (int i = 0; i < m_hullPointCount; ++i) {
      const int index = m_hull[i].index;
      bool close = false;
      // Drops the repeated closing point, and vertices that differ only along the slab's axis.
      for (int k = 0; k < m_indexCount && !close; ++k) close = TooClose(v[m_indices[k]], v[index]);
      if (!close) m_indices[m_indexCount++] = index;
    }
  }
  delete[] m_atoms;
  delete[] m_hull;
  m_atoms = nullptr;
  m_hull = nullptr;
  m_atomCount = 0;
}

CConvexHull::~CConvexHull() { delete[] m_indices; }

void CConvexHull::SetSlab(int plane, int a, int b) {
  m_plane = plane;
  m_lo = a < b ? a : b;
  m_hi = a < b ? b : a;
}

bool CConvexHull::isValid(const Vector4s& v) const {
  int c;
  switch (m_plane) {
    case PLANE_XY: c = v.z; break;
    case PLANE_XZ: c = v.y; break;
    case PLANE_YZ: c = v.x; break;
    default: return false;
  }
  return m_lo <= c && c <= m_hi;
}

ConvexHullAtom CConvexHull::Project(const Vector4s& v, int index) const {
  switch (m_plane) {
    case PLANE_XZ: return {v.x, v.z, index};
    case PLANE_YZ: return {v.y, v.z, index};
    default: return {v.x, v.y, index};
  }
}

int CConvexHull::isLeft(const ConvexHullAtom& p0, const ConvexHullAtom& p1, const ConvexHullAtom& p2) {
  // Twice the signed triangle area, positive when p2 is left of p0 to p1: (0,0), (4,0), (0,3) give
  // 12.
  return (p1.u - p0.u) * (p2.v - p0.v) - (p2.u - p0.u) * (p1.v - p0.v);
}

bool CConvexHull::TooClose(const Vector4s& v, const Vector4s& w) const {
  const ConvexHullAtom a = Project(v, 0), b = Project(w, 0);
  return a.u == b.u && a.v == b.v;
}

int CConvexHull::CompareConvexHullAtom(const void* pa, const void* pb) {
  const ConvexHullAtom& a = *static_cast<const ConvexHullAtom*>(pa);
  const ConvexHullAtom& b = *static_cast<const ConvexHullAtom*>(pb);
  // ComputeHull relies on this order, u first and then v.
  if (a.u != b.u) return a.u < b.u ? -1 : 1;
  if (a.v != b.v) return a.v < b.v ? -1 : 1;
  return 0;
}

void CConvexHull::PrepareVertices(const CMesh& mesh) {
  const Vector4sArray& vertices = mesh.m_vertices;
  const int n = vertices.Count();
  if (n == 0) {
    vertices[0];  // logs the empty mesh
    return;
  }
  int valid = 0;
  for (int i = 0; i < n; ++i) valid += isValid(vertices[i]);
  if (valid == 0) return;
  m_atoms = new (std::nothrow) ConvexHullAtom[valid];
  if (!m_atoms) return;
  for (int i = 0; i < n; ++i)
    if (isValid(vertices[i])) m_atoms[m_atomCount++] = Project(vertices[i], i);
  qsort(m_atoms, static_cast<size_t>(m_atomCount), sizeof(ConvexHullAtom), CompareConvexHullAtom);
}

// Andrew's monotone chain on the sorted atoms into a closed polygon.
int CConvexHull::ComputeHull() {
  const ConvexHullAtom* P = m_atoms;
  ConvexHullAtom* H = m_hull;
  const int n = m_atomCount;
  if (n < 1) return 0;
  int top = 0;
  const int minmin = 0;
  int minmax = 0;
  while (minmax + 1 < n && P[minmax + 1].u == P[0].u) ++minmax;
  // All atoms share one u, so the outline is a segment there and back, or one point twice.
  if (minmax == n - 1) {
    H[top++] = P[minmin];
    if (P[minmax].v != P[minmin].v) H[top++] = P[minmax];
    H[top++] = P[minmin];
    return top;
  }
  const int maxmax = n - 1;
  int maxmin = n - 1;
  while (maxmin > 0 && P[maxmin - 1].u == P[n - 1].u) --maxmin;

  H[top++] = P[minmin];
  for (int i = minmax + 1; i <= maxmin; ++i) {
    if (i < maxmin && isLeft(P[minmin], P[maxmin], P[i]) >= 0) continue;
    while (top > 1 && isLeft(H[top - 2], H[top - 1], P[i]) <= 0) --top;
    H[top++] = P[i];
  }
  if (maxmax != maxmin) H[top++] = P[maxmax];
  // Entries below mark belong to the finished lower chain, so the upper pass must not pop them.
  const int mark = top;
  for (int i = maxmin - 1; i >= minmax; --i) {
    if (i > minmax && isLeft(P[maxmax], P[minmax], P[i]) >= 0) continue;
    while (top > mark && isLeft(H[top - 2], H[top - 1], P[i]) <= 0) --top;
    H[top++] = P[i];
  }
  // With a single leftmost atom the loop has already closed the polygon. The square (0,0), (0,4),
  // (4,0), (4,4) needs this push and yields 5 points.
  if (minmax != minmin) H[top++] = P[minmin];
  return top;
}

int CConvexHull::TestConstraint(const CMesh& mesh, int plane, int a, int b) {
  SetSlab(plane, a, b);
  int n = 0;
  for (int k = 0; k < m_indexCount; ++k) n += isValid(mesh.m_vertices[m_indices[k]]);
  return n;
}

void CConvexHull::ApplyContraints(const CMesh& mesh, int plane, int a, int b) {
  SetSlab(plane, a, b);
  int kept = 0;
  for (int k = 0; k < m_indexCount; ++k)
    if (isValid(mesh.m_vertices[m_indices[k]])) m_indices[kept++] = m_indices[k];
  // Dropped indices are gone for good; a wider slab later does not bring them back.
  m_indexCount = kept;
}
