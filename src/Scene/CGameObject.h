// The base of every object that stands somewhere in the race world. (First form: the world
// transform and the position that the render groups read and write.)
#pragma once
#include "Lib3D/Matrix.h"
#include "Lib3D/Vector.h"

class CGameObject {
 public:
  CGameObject();
  virtual ~CGameObject();
  CGameObject(const CGameObject&) = delete;
  CGameObject& operator=(const CGameObject&) = delete;

  // Callers may read and write through the pointer.
  Vector3d* GetPosition() { return &m_position; }
  // The position and the transform's translation.
  void SetPosition(const Vector3d& p) {
    m_position = p;
    m_transform.SetTranslation(p.x, p.y, p.z);
  }

  // World matrix of the object.
  CMatrix m_transform;
  bool m_pendingRemoval;
  Vector3d m_position;
};
