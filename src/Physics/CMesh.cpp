#include "Physics/CMesh.h"

CMesh::~CMesh() {
  DestroyVertices();
  m_animated.Free();
}

void CMesh::SetVertices(const Vector4sArray& array) {
  Vector4sArray keep(array);
  m_vertices.Release();
  m_vertices = keep;
}

void CMesh::DestroyVertices() {
  m_vertices.Release();
  for (int i = 0; i < m_animated.Size(); ++i) m_animated[i].Release();
  m_animated.Free();
}
