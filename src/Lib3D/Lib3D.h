// The drawing device over OpenGL ES 1.1. (First form: what start-up and the frame call.)
#pragma once

class CCamera;

class Lib3D {
 public:
  Lib3D();
  virtual ~Lib3D();

  int Init3D();
  int Init3DShaders();

  void BeginRendering();
  void EndRendering();

  void SetFOV(float fovDegrees, float aspect);
  float GetAspectRatio();
  void SetViewport(int x, int y, int w, int h);
  void SetClip(int x, int y, int w, int h);

  float m_fov;
  // The render camera.
  CCamera* m_camera;
};

extern Lib3D* g_pLib3D;
