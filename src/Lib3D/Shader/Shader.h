// Numbered fixed-function render states, loaded from "shaderSettings.bar", and their manager
// (owned by Lib3D). Everything that draws selects its state by number through SetShader.
#pragma once

class CMatrix;
class LZMAFile;

// Material of a lit shader; always applied to both faces.
struct Material {
  unsigned short m_face;  // 0x404 front, 0x405 back, 0x408 front and back (recorded only)
  float m_ambient[4];
  float m_diffuse[4];
  float m_specular[4];
  float m_emission[4];
  unsigned char m_shininess;
};

// Texture environment of one texture unit. A new record holds OpenGL's initial environment.
class TexEnvCombine {
 public:
  TexEnvCombine();

  // Sends the unit's environment; a map of 255 leaves the unit alone.
  void Apply(int unit);

  // Setters of the combine RGB fields, the alpha fields and the environment colour.
  void ColorOp(int combine, int src0, int op0, int src1, int op1, int src2, int op2, float scale);
  void AlphaOp(int combine, int src0, int op0, int src1, int op1, int src2, int op2, float scale);
  void ColorConstant(float r, float g, float b, float a);

  int m_envMode;
  int m_combineRgb, m_combineAlpha;
  int m_srcRgb[3];
  int m_srcAlpha[3];
  int m_opRgb[3];
  int m_opAlpha[3];
  float m_rgbScale, m_alphaScale;
  unsigned char m_hasColor;
  float m_color[4];
  unsigned char m_map;       // texture stage of the mesh feeding this unit; 255: none
  unsigned char m_coordSet;  // texture-coordinate set of the mesh
};

class Shader {
 public:
  Shader();
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Reads one record; 0, or -1 when the file ends inside it.
  int Load(LZMAFile* f, int index);

  // Applies the whole state through the drawing layer's cache.
  void Set();
  static void SetMaterial(Material* m);

  int GetTexMapNum() const { return m_numUnits; }
  // Draw with n units, at most the units the record brought (a record of one unit never
  // reads a second one).
  void SetTexMapNum(int n) { m_numUnits = static_cast<unsigned char>(n < 0 ? 0 : (n > m_unitCapacity ? m_unitCapacity : n)); }
  // Stage of a mesh with n stages feeding unit i (n - 1 when the unit has none of its own).
  int GetTexMap(int i, int n) const;
  // Coordinate set of a mesh with n sets that unit i uses, -1 when none.
  int GetTexCoord(int i, int n) const;

  void SetPaletteMtx(int id, CMatrix* m);
  void ForceAdditive(bool on);

  // Colour of shaders with neither vertex colours nor a colour of their own.
  static float staticForcedR, staticForcedG, staticForcedB, staticForcedA;

  int m_id;
  unsigned short m_cull;
  unsigned char m_colorSource;
  unsigned char m_hasColor;
  float m_color[4];
  int m_depthTest;
  int m_depthFunc;
  int m_depthMask;
  int m_alphaFunc;
  int m_alphaRef;
  int m_blendMode;
  int m_blendSrc;
  int m_blendDst;
  int m_lighting;
  unsigned char m_unlit;  // set by the scene and the garage around their car draws
  Material* m_material;
  unsigned char m_numUnits;
  TexEnvCombine* m_units;
  unsigned char m_unitCapacity = 0;  // units allocated by Load
};

class ShaderMgr {
 public:
  ShaderMgr();
  ~ShaderMgr();
  ShaderMgr(const ShaderMgr&) = delete;
  ShaderMgr& operator=(const ShaderMgr&) = delete;

  // LoadShaders; -1 when it fails, else 0.
  int InitShaders();
  // Reads the whole table from "shaderSettings.bar"; -1 when missing or malformed.
  int LoadShaders();
  int PrepareShaders();

  // Null (after an assertion) for a number outside the table.
  Shader* GetShader(int id);
  // The number itself when it is in the table, else the fallback shader 2.
  int ValidateShader(int id) const;
  // Makes the shader current and applies it unless it already is; the shader, or null (after
  // an assertion, applying nothing) for a number outside the table.
  Shader* SetShader(int id);

  void ClearShader();
  void SetTexGens();
  void ClearTexGens();

  Shader* GetCurrentShader() const { return m_crtShader; }
  int GetShaderCount() const { return m_numShaders; }

  static const char* const kSettingsFile;

  Shader* m_shaders;
  int m_numShaders;
  int m_crtShaderId;
  Shader* m_crtShader;

 private:
  void FreeShaders();
};
