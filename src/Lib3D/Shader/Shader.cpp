/*
 * Loads fixed-function shaders from a settings file and puts one of them into force for drawing.
 * ShaderMgr reads a count and lets each Shader::Load parse its own record through a RecordReader,
 * taking over the new table only when every record has loaded. SetShader makes a shader current
 * and calls its Set, which passes depth, blending, colour, culling, lighting and texture-unit
 * state to Lib3D and OpenGL ES. Set uses g_pLib3D unchecked, so the drawing layer must exist
 * first.
 */
#include "Lib3D/Shader/Shader.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <android/log.h>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "Lib3D/Lib3D.h"

namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;
// Smallest record: cull, colour source, has colour, unit count, 8 ints, lighting, has material.
constexpr int kMinRecordBytes = 4 + 8 * 4 + 2;

// Typed reads that stop at the end of the file: past it every value is 0 and the reader
// stays failed, so a cut-short record is seen instead of read from beyond the data.
class RecordReader {
 public:
  explicit RecordReader(LZMAFile* f) : m_f(f) {}
  bool ok() const { return m_ok; }
  // The mask undoes sign extension, so a stored byte of 255 comes back as 255 and not -1.
  int u8() { return Have(1) ? (m_f->readChar() & 0xff) : 0; }
  int s8() { return Have(1) ? m_f->readChar() : 0; }
  int i32() { return Have(4) ? m_f->readInt() : 0; }
  void rgba(float out[4]) {
    // Maps a byte to the range 0 to 1: 51 becomes 0.2.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(u8()) * kByteToUnit;
  }

 private:
  // Failure is sticky, so Load can read on and test ok() once at the end. The test compares n with
  // the bytes left instead of adding it to pos, since an unsigned sum could wrap.
  bool Have(unsigned n) {
    if (!m_ok) return false;
    unsigned pos = static_cast<unsigned>(m_f->ftell());
    unsigned size = static_cast<unsigned>(m_f->fileSize());
    if (pos > size || n > size - pos) m_ok = false;
    return m_ok;
  }
  LZMAFile* m_f;
  bool m_ok = true;
};

unsigned char ToByte(float v) {
  // Written as a negated comparison so that NaN also gives 0.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  // Adding 0.5 rounds to the nearest byte: 0.5 gives 128.
  return static_cast<unsigned char>(v * 255.0f + 0.5f);
}

GXColor ToGXColor(const float c[4]) { return GXColor{ToByte(c[0]), ToByte(c[1]), ToByte(c[2]), ToByte(c[3])}; }

void SetColor4(float out[4], float r, float g, float b, float a) {
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = a;
}

// The three sources and operands of a combine function.
void SetArgs(int src[3], int op[3], int src0, int op0, int src1, int op1, int src2, int op2) {
  src[0] = src0;
  op[0] = op0;
  src[1] = src1;
  op[1] = op1;
  src[2] = src2;
  op[2] = op2;
}

}  // namespace

// ---- TexEnvCombine ----

TexEnvCombine::TexEnvCombine()
    : m_envMode(GL_MODULATE),
      m_combineRgb(GL_MODULATE),
      m_combineAlpha(GL_MODULATE),
      m_srcRgb{GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT},
      m_srcAlpha{GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT},
      m_opRgb{GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA},
      m_opAlpha{GL_SRC_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA},
      m_rgbScale(1.0f),
      m_alphaScale(1.0f),
      m_hasColor(0),
      m_color{0, 0, 0, 0},
      m_map(0),
      m_coordSet(0) {}

void TexEnvCombine::Apply(int unit) {
  // A map of 255 leaves the unit untouched, before it is even selected.
  if (m_map == 255) return;
  // The drawing layer keeps environments for units 0 and 1 only; a further unit would land its
  // combine values on whichever unit is active.
  GAME_ASSERT(unit >= 0 && unit <= 1);
  if (unit < 0 || unit > 1) return;
  glActiveTexture(GL_TEXTURE0 + unit);
  // Selected behind the drawing layer's back: make its next texture bind select the unit again.
  g_pLib3D->m_activeTexUnit = -1;
  g_pLib3D->SetTexEnvMode(unit, m_envMode);
  if (m_envMode == GL_COMBINE) {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, m_combineRgb);
    // The GL_DOT3_RGBA result also goes to alpha, so a separate alpha function would have no
    // effect.
    if (m_combineRgb != GL_DOT3_RGBA) glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, m_combineAlpha);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, m_srcRgb[0]);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, m_opRgb[0]);
    // Only the arguments the function uses are sent: GL_REPLACE takes one, GL_INTERPOLATE three
    // and the others two.
    if (m_combineRgb != GL_REPLACE) {
      glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, m_srcRgb[1]);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, m_opRgb[1]);
      if (m_combineRgb == GL_INTERPOLATE) {
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, m_srcRgb[2]);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, m_opRgb[2]);
      }
    }
  }
  // Sent whatever the mode, since GL_BLEND reads this colour as well as GL_COMBINE.
  if (m_hasColor) glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_color);
}

// Only stores the settings: they reach OpenGL at the next Apply, and then only if m_envMode is
// GL_COMBINE.
void TexEnvCombine::ColorOp(int combine, int src0, int op0, int src1, int op1, int src2, int op2, float scale) {
  m_combineRgb = combine;
  SetArgs(m_srcRgb, m_opRgb, src0, op0, src1, op1, src2, op2);
  m_rgbScale = scale;
}

void TexEnvCombine::AlphaOp(int combine, int src0, int op0, int src1, int op1, int src2, int op2, float scale) {
  m_combineAlpha = combine;
  SetArgs(m_srcAlpha, m_opAlpha, src0, op0, src1, op1, src2, op2);
  m_alphaScale = scale;
}

void TexEnvCombine::ColorConstant(float r, float g, float b, float a) {
  SetColor4(m_color, r, g, b, a);
  // Without this mark Apply would not send the colour.
  m_hasColor = 1;
}

// ---- Shader ----

float Shader::staticForcedR = 1.0f;
float Shader::staticForcedG = 1.0f;
float Shader::staticForcedB = 1.0f;
float Shader::staticForcedA = 1.0f;

Shader::Shader()
    : m_id(0),
      m_cull(0),
      m_colorSource(0),
      m_hasColor(0),
      m_color{0, 0, 0, 0},
      m_depthTest(0),
      m_depthFunc(0),
      m_depthMask(0),
      m_alphaFunc(0),
      m_alphaRef(0),
      m_blendMode(0),
      m_blendSrc(0),
      m_blendDst(0),
      m_lighting(0),
      m_unlit(0),
      m_material(nullptr),
      m_numUnits(0),
      m_units(nullptr) {}

// The shader owns its material and its array of units.
Shader::~Shader() {
  delete m_material;
  delete[] m_units;
}

// The order of the reads is the record's layout, so none can move without shifting all that
// follow. Returns -1 when the record is cut short or memory runs out.
int Shader::Load(LZMAFile* f, int /*index*/) {
  RecordReader r(f);
  m_cull = static_cast<unsigned short>(r.u8());
  m_colorSource = static_cast<unsigned char>(r.u8());
  m_hasColor = static_cast<unsigned char>(r.u8());
  if (m_hasColor) r.rgba(m_color);
  // The unit count comes well before the units themselves, so it is held until the states and the
  // material have been read.
  int numUnits = r.u8();
  m_depthTest = r.i32();
  m_depthFunc = r.i32();
  m_depthMask = r.i32();
  m_alphaFunc = r.i32();
  m_alphaRef = r.i32();
  m_blendMode = r.i32();
  m_blendSrc = r.i32();
  m_blendDst = r.i32();
  m_lighting = r.u8();
  if (r.u8()) {
    // A repeated Load replaces the earlier material.
    delete m_material;
    m_material = new (std::nothrow) Material();
    if (!m_material) return -1;
    int face = r.u8();
    m_material->m_face = face == 2 ? GL_FRONT_AND_BACK : face == 1 ? GL_BACK : GL_FRONT;
    m_material->m_shininess = static_cast<unsigned char>(r.u8());
    r.rgba(m_material->m_ambient);
    r.rgba(m_material->m_diffuse);
    r.rgba(m_material->m_specular);
    r.rgba(m_material->m_emission);
  }
  delete[] m_units;
  m_units = nullptr;
  m_numUnits = static_cast<unsigned char>(numUnits);
  m_unitCapacity = 0;
  if (numUnits > 0) {
    m_units = new (std::nothrow) TexEnvCombine[numUnits];
    if (!m_units) {
      // Set loops up to m_numUnits, so the count must not outlive a failed allocation.
      m_numUnits = 0;
      return -1;
    }
    m_unitCapacity = m_numUnits;
  }
  for (int i = 0; i < numUnits && r.ok(); ++i) {
    TexEnvCombine& u = m_units[i];
    u.m_envMode = r.i32();
    u.m_map = static_cast<unsigned char>(r.u8());
    u.m_coordSet = static_cast<unsigned char>(r.u8());
    // Only GL_COMBINE units store these 14 ints. Reading them for another mode would put the
    // reader 56 bytes out of step; such units keep the constructor's defaults.
    if (u.m_envMode == GL_COMBINE) {
      u.m_combineRgb = r.i32();
      u.m_combineAlpha = r.i32();
      for (int k = 0; k < 3; ++k) u.m_srcRgb[k] = r.i32();
      for (int k = 0; k < 3; ++k) u.m_opRgb[k] = r.i32();
      for (int k = 0; k < 3; ++k) u.m_srcAlpha[k] = r.i32();
      for (int k = 0; k < 3; ++k) u.m_opAlpha[k] = r.i32();
    }
    u.m_rgbScale = static_cast<float>(r.s8());
    u.m_alphaScale = static_cast<float>(r.s8());
    u.m_hasColor = static_cast<unsigned char>(r.u8());
    if (u.m_hasColor) r.rgba(u.m_color);
  }
  // Reads past the end gave zeros, so this one test covers the whole record.
  return r.ok() ? 0 : -1;
}

void Shader::Set() {
  Lib3D* lib = g_pLib3D;
  lib->SetDepthTest(m_depthTest, m_depthFunc, m_depthMask & 0xff);
  lib->SetBlending(m_blendMode, m_blendSrc, m_blendDst);
  lib->SetAlphaTest(m_alphaFunc, static_cast<unsigned char>(m_alphaRef & 0xff));

  lib->EnableClientStateColorArray(m_colorSource != 0);
  // The shader's own colour gives way to the drawing layer's forced colour while that is on. A
  // shader with neither its own colour nor a vertex colour source takes the static forced colour,
  // which starts as opaque white.
  if (m_hasColor) {
    if (lib->m_forcedColorOn) {
      const GXColor& c = lib->m_forcedColor;
      glColor4f(c.r * kByteToUnit, c.g * kByteToUnit, c.b * kByteToUnit, c.a * kByteToUnit);
    } else {
      glColor4f(m_color[0], m_color[1], m_color[2], m_color[3]);
    }
  } else if (!m_colorSource) {
    glColor4f(staticForcedR, staticForcedG, staticForcedB, staticForcedA);
  }

  lib->SetCulling(m_cull);

  // m_unlit overrides the loaded lighting setting.
  if (m_lighting == 0 || m_unlit) {
    lib->EnableLighting(false);
  } else {
    lib->EnableLighting(true);
    GAME_ASSERT_AT(m_material != nullptr, "Set", 252);
    // SetMaterial is skipped without a material, and the one last sent to OpenGL stays in force.
    if (m_material) SetMaterial(m_material);
  }

  // The position in the array is also the texture unit number.
  for (int i = 0; i < m_numUnits; ++i) m_units[i].Apply(i);
}

// OpenGL ES 1.x accepts materials only for both faces together, so m_face plays no part here.
void Shader::SetMaterial(Material* m) {
  if (!m) return;
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m->m_ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m->m_diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m->m_specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m->m_emission);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(m->m_shininess));
  // The drawing layer caches the ambient and diffuse colours it last sent: keep them true, or
  // its next request of those colours would be skipped while the material's stay in force.
  if (Lib3D* lib = g_pLib3D) {
    const GXColor ambient = ToGXColor(m->m_ambient), diffuse = ToGXColor(m->m_diffuse);
    // Both faces got the same material, so both cache entries are updated.
    for (int face = 0; face < 2; ++face) {
      lib->m_ambClr[face] = ambient;
      lib->m_mtlClr[face] = diffuse;
    }
  }
}

// A unit that does not exist, or whose map is n or more, falls back to the last map: with n = 2,
// map 5 gives 1. With n = 0 the result is -1.
int Shader::GetTexMap(int i, int n) const {
  if (i >= 0 && i < m_numUnits && m_units[i].m_map < n) return m_units[i].m_map;
  return n - 1;
}

// Unlike GetTexMap, a missing unit or a set out of range gives -1 and not the last valid index.
int Shader::GetTexCoord(int i, int n) const {
  if (i >= 0 && i < m_numUnits && m_units[i].m_coordSet < n) return m_units[i].m_coordSet;
  return -1;
}

// Matrix-palette skinning and forced additive drawing need no state of their own here.
void Shader::SetPaletteMtx(int, CMatrix*) {}
void Shader::ForceAdditive(bool) {}

// ---- ShaderMgr ----

const char* const ShaderMgr::kSettingsFile = "shaderSettings.bar";

ShaderMgr::ShaderMgr() : m_shaders(nullptr), m_numShaders(0), m_crtShaderId(-1), m_crtShader(nullptr) {}

ShaderMgr::~ShaderMgr() { FreeShaders(); }

void ShaderMgr::FreeShaders() {
  delete[] m_shaders;
  m_shaders = nullptr;
  m_numShaders = 0;
  // The current shader points into the deleted array. If it were kept, a new table at the same
  // address could match it in SetShader, and Set would be skipped.
  m_crtShaderId = -1;
  m_crtShader = nullptr;
}

int ShaderMgr::InitShaders() { return LoadShaders() < 0 ? -1 : 0; }

int ShaderMgr::LoadShaders() {
  // The old table goes first, so after a failed load the manager is empty and every id is out of
  // range.
  FreeShaders();
  LZMAFile* f = LZMAFile::Open(kSettingsFile);
  if (!f) {
    __android_log_print(ANDROID_LOG_ERROR, "Shader", "missing asset \"%s\"", kSettingsFile);
    return -1;
  }
  int size = f->fileSize();
  // A file too short for the count gives -1, which the check below refuses.
  int count = size >= 4 ? f->readInt() : -1;
  // Every record takes at least kMinRecordBytes, so the file bounds the count.
  if (count < 0 || count > (size - 4) / kMinRecordBytes) {
    // The smallest record is 4 + 32 + 2 = 38 bytes, so a file of 80 bytes can announce at most 76
    // / 38 = 2 shaders.
    __android_log_print(ANDROID_LOG_ERROR, "Shader", "\"%s\": shader count %d does not fit %d bytes",
                        kSettingsFile, count, size);
    LZMAFile::Close(f);
    return -1;
  }
  // A count of 0 is accepted and leaves a null table.
  Shader* shaders = count > 0 ? new (std::nothrow) Shader[count] : nullptr;
  if (count > 0 && !shaders) {
    __android_log_print(ANDROID_LOG_ERROR, "Shader", "\"%s\": no memory for %d shaders", kSettingsFile, count);
    LZMAFile::Close(f);
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    if (shaders[i].Load(f, i) < 0) {
      __android_log_print(ANDROID_LOG_ERROR, "Shader", "\"%s\": shader %d of %d is cut short", kSettingsFile, i,
                          count);
      // One bad record discards the whole table; m_shaders has not been given it yet.
      delete[] shaders;
      LZMAFile::Close(f);
      return -1;
    }
  }
  LZMAFile::Close(f);
  // From here the manager owns the array, and FreeShaders deletes it.
  m_shaders = shaders;
  m_numShaders = count;
  return 0;
}

int ShaderMgr::PrepareShaders() { return 0; }

// The pointer returned lasts only until the shaders are freed or loaded again.
Shader* ShaderMgr::GetShader(int id) {
  GAME_ASSERT_AT(id >= 0 && id < m_numShaders, "GetShader", 889);
  if (id < 0 || id >= m_numShaders) return nullptr;
  return &m_shaders[id];
}

// An unknown id is replaced by 2, which is in range only when at least three shaders are loaded.
int ShaderMgr::ValidateShader(int id) const { return (id >= 0 && id < m_numShaders) ? id : 2; }

Shader* ShaderMgr::SetShader(int id) {
  GAME_ASSERT_AT(id >= 0 && id < m_numShaders, "SetShader", 845);
  if (id < 0 || id >= m_numShaders) return nullptr;
  Shader* s = &m_shaders[id];
  // A shader that is already current is not sent again, so state changed by other calls in the
  // meantime stays as they left it.
  if (s == m_crtShader) return s;
  m_crtShaderId = id;
  m_crtShader = s;
  s->m_id = id;
  s->Set();
  return s;
}

// Texture-coordinate generation and the end of a draw leave no state behind here.
void ShaderMgr::ClearShader() {}
void ShaderMgr::SetTexGens() {}
void ShaderMgr::ClearTexGens() {}
