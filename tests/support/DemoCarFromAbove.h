// A game state for tests of the demo car on the demo content: it builds the demo's first
// car with InitCar on the demo loop's section 4, and draws the road's debug drawing from
// straight above, 40 m either side of the car, with the car's box over it in red.
#pragma once

#include <GLES/gl.h>

#include "GameStates/gxGameState.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "demo/DemoCars.h"
#include "support/ScriptedDriver.h"

namespace kvtest {

class DemoCarFromAbove : public gxGameState {
 public:
  static constexpr float kHalfWidth = 2560.0f;
  static constexpr float kHalfHeight = kHalfWidth * 480.0f / 854.0f;
  static constexpr int kStart = 4;

  int Create() override {
    if (m_map.InitFromEntry(0, 1, 1, 0) != 0) return -1;
    m_car.m_road = &m_map.m_roadData;
    if (StartHumanCar(m_car, demo::kDemoFirstCarModel, m_map.m_roadData, kStart, m_startPos, m_startRot) != 0) return -2;
    return 0;
  }
  void Release() override {}
  void Update() override {}
  void Render() override {
    const float cx = static_cast<float>(-m_car.m_pos.x), cy = static_cast<float>(m_car.m_pos.z);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrthof(cx - kHalfWidth, cx + kHalfWidth, cy - kHalfHeight, cy + kHalfHeight, -5000, 5000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    g_pLib3D->SetDepthTest(0, GL_LEQUAL, 1);
    m_map.DrawDebug();
    float v[4 * 3];
    for (int i = 0; i < 4; ++i) {
      float side = 0, along = 0;
      BoxCorner(i, side, along);
      const float a = along / 4096.0f, b = side / 4096.0f;
      const Vector4s f = m_car.m_forward, r = m_car.m_right;
      v[3 * i] = -(m_car.m_pos.x + a * f.x + b * r.x);
      v[3 * i + 1] = m_car.m_pos.z + a * f.z + b * r.z;
      v[3 * i + 2] = m_car.m_pos.y + 100.0f;
    }
    g_pLib3D->EnableClientStateColorArray(false);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glVertexPointer(3, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }

  // Corner i (0 to 3 round the box) in the car's frame: sideways and along the car, as seen
  // from above. The collision outline at the ground unless a test turns it.
  virtual void BoxCorner(int i, float& side, float& along) {
    side = static_cast<float>(i == 0 || i == 3 ? m_car.GetHalfWidth() : -m_car.GetHalfWidth());
    along = static_cast<float>(i < 2 ? m_car.GetLengthFront() : -m_car.GetLengthRear());
  }

  CMap m_map;
  CCar m_car{0};
  Vector4s m_startPos, m_startRot;
};

}  // namespace kvtest
