/*
 * Drops a mesh's references to its vertex arrays; an array's memory is freed when its last holder
 * lets go.
 */
#include "Physics/CMesh.h"

CMesh::~CMesh() {
  DestroyVertices();
  m_animated.Free();
}

bool DropSharedReference(int16_t* count) {
  if (!count || --*count > 0) return false;
  delete count;
  return true;
}

void CMesh::SetVertices(const Vector4sArray& array) { m_vertices = array; }

void CMesh::DestroyVertices() {
  m_vertices.Release();
  for (int i = 0; i < m_animated.Size(); ++i) m_animated[i].Release();
  m_animated.Free();
}
