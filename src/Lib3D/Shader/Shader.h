// Numbered fixed-function render states and their manager, owned by Lib3D.
// (First form: what the drawing layer creates and calls; the shader table grows here.)
#pragma once

class CMatrix;

class Shader {
 public:
  Shader();
  ~Shader();

  // Matrices handed to OpenGL by the drawing layer pass here first; nothing to do.
  void SetPaletteMtx(int id, CMatrix* m);

  int m_id;
};

class ShaderMgr {
 public:
  ShaderMgr();
  ~ShaderMgr();

  // Loads the shader table; -1 when it cannot be loaded, else 0.
  int InitShaders();
  // Render code brackets its draws with it; nothing to undo.
  void ClearShader();

  Shader* GetCurrentShader() const { return m_crtShader; }

  Shader* m_shaders;
  int m_numShaders;
  int m_crtShaderId;
  Shader* m_crtShader;
};
