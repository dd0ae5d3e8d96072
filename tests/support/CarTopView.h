// Drawing cars from straight above for the demo-content tests: an orthographic view centred
// on a point of the ground and a car's collision box as a flat quad in one colour.
#pragma once

#include <GLES/gl.h>

#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"

namespace kvtest {

// Pushes both matrices: the view halfWidth units either side of (x, z), 854 x 480 wide.
inline void BeginTopView(int x, int z, float halfWidth) {
  const float cx = static_cast<float>(-x), cy = static_cast<float>(z), halfHeight = halfWidth * 480.0f / 854.0f;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrthof(cx - halfWidth, cx + halfWidth, cy - halfHeight, cy + halfHeight, -5000, 5000);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  g_pLib3D->SetDepthTest(0, GL_LEQUAL, 1);
}

inline void EndTopView() {
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// The car's box at the ground, 100 units up so it lies over the road.
inline void DrawCarBox(const CCarBase& car, float r, float g, float b) {
  // (Through the vehicle's own answers: a traffic car keeps its heading apart.)
  const Vector4s f = car.GetCarForwardShifted12(), s = car.GetCarRightShifted12();
  const int len[4][2] = {{car.GetLengthFront(), car.GetHalfWidth()},
                         {car.GetLengthFront(), -car.GetHalfWidth()},
                         {-car.GetLengthRear(), -car.GetHalfWidth()},
                         {-car.GetLengthRear(), car.GetHalfWidth()}};
  float v[4 * 3];
  for (int i = 0; i < 4; ++i) {
    const float a = static_cast<float>(len[i][0]) / 4096.0f, c = static_cast<float>(len[i][1]) / 4096.0f;
    v[3 * i] = -(car.m_pos.x + a * f.x + c * s.x);
    v[3 * i + 1] = car.m_pos.z + a * f.z + c * s.z;
    v[3 * i + 2] = car.m_pos.y + 100.0f;
  }
  g_pLib3D->EnableClientStateColorArray(false);
  glColor4f(r, g, b, 1.0f);
  glVertexPointer(3, GL_FLOAT, 0, v);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

}  // namespace kvtest
