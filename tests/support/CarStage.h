// A stage for drawing the demo's cars in tests and benchmarks: the race camera placed
// around a car, a sun and sky light, an asphalt ground, and the viewport of one pane.
#pragma once
#include <GLES/gl.h>

#include <cmath>

#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MtxStack.h"
#include "Lib3D/Shader/Shader.h"

namespace kvtest {

struct CarStage {
  // The camera at `distance` from `target` (drawing units, z up), `yaw` radians round it
  // (0: from the car's front, -y) and `pitch` above it, with a vertical field of view of fov
  // degrees.
  static void Camera(float tx, float ty, float tz, float distance, float yaw, float pitch, float fov, int x, int y,
                     int w, int h) {
    Lib3D* lib = g_pLib3D;
    CCamera* cam = lib->m_camera;
    const float cx = tx + distance * std::cos(pitch) * std::sin(yaw);
    const float cy = ty - distance * std::cos(pitch) * std::cos(yaw);
    const float cz = tz + distance * std::sin(pitch);
    cam->setPos(cx, cy, cz, IPARAM::kImmediate, 0);
    cam->update();
    cam->LookAt(tx, ty, tz);
    cam->update();
    lib->SetViewport(x, y, w, h);
    lib->SetClip(x, y, w, h);
    lib->SetFOV(fov, static_cast<float>(w) / static_cast<float>(h));
    lib->ApplyFOV();
  }

  // A sun from above, turned `yaw` radians round from the car's front right, and a sky's
  // ambient, in world space.
  static void Lights(float yaw = 0.0f) {
    CCamera* cam = g_pLib3D->m_camera;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(cam->GetViewMatrix()->Transpose()->m);
    const float c = std::cos(yaw), sn = std::sin(yaw);
    const GLfloat sun[4] = {0.35f * c + 0.55f * sn, 0.35f * sn - 0.55f * c, 0.75f, 0.0f};
    const GLfloat white[4] = {0.85f, 0.84f, 0.8f, 1.0f}, ambient[4] = {0.5f, 0.52f, 0.58f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHT0);
    glPopMatrix();
  }

  // An asphalt square of the half size round (x, y) at height 0, with lane marks.
  static void Ground(float x, float y, float half) {
    Lib3D* lib = g_pLib3D;
    CCamera* cam = lib->m_camera;
    lib->m_crtStack->PushMatrix(cam->GetViewMatrix(), 0);
    lib->m_crtStack->LoadCrtMtxInGPU();
    lib->SetDepthTest(1, GL_LEQUAL, 1);
    lib->DisableTexMap(0);
    lib->DisableTexMap(1);
    lib->EnableLighting(false);
    lib->SetBlending(0, GL_ONE, GL_ZERO);
    lib->SetCulling(0);
    lib->EnableClientStateColorArray(false);
    lib->EnableClientStateNormalArray(false);
    lib->EnableClientStateTextureCoordArray(false);
    lib->EnableClientStateVertexArray(true);
    const float g[12] = {x - half, y - half, 0, x + half, y - half, 0, x + half, y + half, 0, x - half, y + half, 0};
    glColor4f(0.32f, 0.33f, 0.35f, 1.0f);
    glVertexPointer(3, GL_FLOAT, 0, g);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    for (int k = -3; k <= 3; ++k) {
      const float mx = x + 160.0f, my = y + k * 180.0f;
      const float m[12] = {mx - 5, my - 50, 0.2f, mx + 5, my - 50, 0.2f, mx + 5, my + 50, 0.2f, mx - 5, my + 50, 0.2f};
      glColor4f(0.9f, 0.9f, 0.85f, 1.0f);
      glVertexPointer(3, GL_FLOAT, 0, m);
      glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    glColor4f(1, 1, 1, 1);
    lib->m_crtStack->PopMatrix();
    Shader::staticForcedR = Shader::staticForcedG = Shader::staticForcedB = Shader::staticForcedA = 1.0f;
  }
};

}  // namespace kvtest
