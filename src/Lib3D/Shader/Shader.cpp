#include "Lib3D/Shader/Shader.h"

Shader::Shader() : m_id(0) {}
Shader::~Shader() {}

void Shader::SetPaletteMtx(int, CMatrix*) {}

ShaderMgr::ShaderMgr() : m_shaders(nullptr), m_numShaders(0), m_crtShaderId(-1), m_crtShader(nullptr) {}

ShaderMgr::~ShaderMgr() { delete[] m_shaders; }

// Not built yet: reading the shader settings file.
int ShaderMgr::InitShaders() { return 0; }

void ShaderMgr::ClearShader() {}
