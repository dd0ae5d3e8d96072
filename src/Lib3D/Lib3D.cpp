#include "Lib3D/Lib3D.h"

Lib3D* g_pLib3D = nullptr;

Lib3D::Lib3D() : m_fov(50.0f), m_camera(nullptr) {}
Lib3D::~Lib3D() {}

// Not built yet: batch, vertex formats and shader manager.
int Lib3D::Init3D() { return 0; }
int Lib3D::Init3DShaders() { return 0; }
void Lib3D::BeginRendering() {}
void Lib3D::EndRendering() {}
void Lib3D::SetFOV(float fovDegrees, float) { m_fov = fovDegrees; }
float Lib3D::GetAspectRatio() { return 854.0f / 480.0f; }
void Lib3D::SetViewport(int, int, int, int) {}
void Lib3D::SetClip(int, int, int, int) {}
