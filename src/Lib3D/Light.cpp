/*
 * Decodes light records from a stream and programs OpenGL's fixed-function lights with them. A
 * derived load calls its base's load first, so a record is the colour followed by the fields of
 * each further level; a failed read turns the result into -1, yet the fields are still set. Enable
 * then copies the fields into one of eight light slots, while Disable only switches the slot off.
 * The omni light takes its position from the shared _LIGHT_ integers, the spot light from its own
 * fields.
 */
#include "Lib3D/Light.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstring>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "IO/LittleEndian.h"

int _LIGHT_X = 0;
int _LIGHT_Y = 0;
int _LIGHT_Z = 0;

namespace {

constexpr float kByteToUnit = 1.0f / 255.0f;
constexpr float kPi = 3.14159265358979f;

// Reads n record bytes; false when the stream delivered fewer.
bool ReadRecord(LZMAFile* f, unsigned char* out, unsigned n) {
  // Clearing first gives a null stream defined zero bytes, which matters because the load methods
  // decode the buffer even after a failure.
  memset(out, 0, n);
  return f && f->read(out, n) == n;
}

float FloatAt(const unsigned char* p) { return LittleEndian::F32(p); }

void Set3(float* v, float a, float b, float c) {
  v[0] = a;
  v[1] = b;
  v[2] = c;
}

// The light's colour bytes as OpenGL's 0..1 diffuse colour.
void DiffuseOf(const unsigned char* color, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = color[i] * kByteToUnit;
}

bool LightIndexOk(int index) {
  // The return value repeats the test, so the result does not depend on what the assert does.
  // Eight is the number of lights OpenGL ES 1.x guarantees.
  GAME_ASSERT(index >= 0 && index < 8);
  return index >= 0 && index < 8;
}

}  // namespace

// ---- Light ----

Light::Light() : m_color{255, 255, 255, 255} {}
Light::~Light() {}

int Light::load(LZMAFile* f) {
  unsigned char c[4];
  bool ok = ReadRecord(f, c, 4);
  // With a null stream the constructor's white becomes 0, 0, 0, 0 here.
  setColor(c[0], c[1], c[2], c[3]);
  return ok ? 0 : -1;
}

void Light::Disable(int index) {
  if (LightIndexOk(index)) glDisable(GL_LIGHT0 + index);
}

void Light::setColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
  m_color[3] = a;
}

// ---- LightOmni ----

LightOmni::LightOmni() : m_pos{0, 0, 0}, m_w(1.0f) {}

int LightOmni::load(LZMAFile* f) {
  // A failure in either part sticks, because rc is only ever overwritten with -1. The whole record
  // is 4 + 12 = 16 bytes.
  int rc = Light::load(f);
  unsigned char b[12];
  if (!ReadRecord(f, b, 12)) rc = -1;
  setPos(FloatAt(b), FloatAt(b + 4), FloatAt(b + 8));
  return rc;
}

void LightOmni::Enable(int index, CMatrix*, CMatrix*) {
  if (!LightIndexOk(index)) return;
  GLenum light = GL_LIGHT0 + index;
  // The w of 1 makes this a positional light. OpenGL transforms the position by the modelview
  // matrix current at the glLightfv call, so that matrix must be in place beforehand.
  const float pos[4] = {float(_LIGHT_X), float(_LIGHT_Y), float(_LIGHT_Z), 1.0f};
  float diffuse[4];
  DiffuseOf(m_color, diffuse);
  const float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  const float specular[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  glLightfv(light, GL_POSITION, pos);
  glLightfv(light, GL_DIFFUSE, diffuse);
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_SPECULAR, specular);
  glEnable(light);
}

void LightOmni::setPos(float x, float y, float z) { Set3(m_pos, x, y, z); }

// ---- LightSpot ----

LightSpot::LightSpot() : m_dir{0, 0, -1}, m_attenA{0, 0, 0}, m_attenD{0, 0, 0}, m_cutoff(0) {}

// Takes 16 + 40 bytes: direction at 0, cut-off at 12, angular coefficients at 16, distance
// coefficients at 28. The coefficients come ready-made, so the shape formulas are not run here.
int LightSpot::load(LZMAFile* f) {
  int rc = LightOmni::load(f);
  unsigned char b[40];
  if (!ReadRecord(f, b, 40)) rc = -1;
  setDir(FloatAt(b), FloatAt(b + 4), FloatAt(b + 8));
  m_cutoff = FloatAt(b + 12);
  setAttenA(FloatAt(b + 16), FloatAt(b + 20), FloatAt(b + 24));
  setAttenD(FloatAt(b + 28), FloatAt(b + 32), FloatAt(b + 36));
  return rc;
}

void LightSpot::Enable(int index, CMatrix*, CMatrix*) {
  if (!LightIndexOk(index)) return;
  GLenum light = GL_LIGHT0 + index;
  const float pos[4] = {m_pos[0], m_pos[1], m_pos[2], 1.0f};
  const float specular[4] = {m_attenD[0], m_attenD[1], m_attenD[2], 0.0f};
  const float ambient[4] = {m_attenA[0], m_attenA[1], m_attenA[2], 0.0f};
  float diffuse[4];
  DiffuseOf(m_color, diffuse);
  glLightfv(light, GL_POSITION, pos);
  glLightf(light, GL_SPOT_CUTOFF, m_cutoff);
  glLightfv(light, GL_SPOT_DIRECTION, m_dir);
  glLightfv(light, GL_SPECULAR, specular);
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_DIFFUSE, diffuse);
  glEnable(light);
}

void LightSpot::setDir(float x, float y, float z) { Set3(m_dir, x, y, z); }

void LightSpot::setAttenA(float a0, float a1, float a2) { Set3(m_attenA, a0, a1, a2); }

void LightSpot::setAttenD(float k0, float k1, float k2) { Set3(m_attenD, k0, k1, k2); }

// The coefficients form a0 + a1 x + a2 x² in the cosine x, and depend on m_cutoff, so the cut-off
// must be set first. At 60 degrees cr is 0.5 and d is 0.25: shape 2 gives -1, 2, 0, which is 1 on
// the axis and 0 at the edge; shape 5 gives -8, 24, -16, which is 0 at both and 1 at x = 0.75.
void LightSpot::setAttenA(int shape) {
  // A cone of zero width (or beyond a half sphere) has no shape: the formulas divide by 1 - cos.
  if (shape >= 1 && shape <= 6 && !(m_cutoff > 0.0f && m_cutoff <= 90.0f)) shape = 0;
  float cr = cosf(m_cutoff * kPi / 180.0f);
  float d = (1.0f - cr) * (1.0f - cr);
  switch (shape) {
    case 0: setAttenA(1.0f, 0.0f, 0.0f); break;
    case 1: setAttenA(-1000.0f * cr, 1000.0f, 0.0f); break;
    case 2: setAttenA(-cr / (1.0f - cr), 1.0f / (1.0f - cr), 0.0f); break;
    case 3: setAttenA(0.0f, -cr / (1.0f - cr), 1.0f / (1.0f - cr)); break;
    case 4: setAttenA(cr * (cr - 2.0f) / d, 2.0f / d, -1.0f / d); break;
    case 5: setAttenA(-4.0f * cr / d, 4.0f * (1.0f + cr) / d, -4.0f / d); break;
    case 6: setAttenA(1.0f - 2.0f * cr * cr / d, 4.0f * cr / d, -2.0f / d); break;
    default: setAttenA(0.0f, 0.0f, 0.0f); break;
  }
}

// The coefficients belong to 1 / (k0 + k1 d + k2 d²). Here k is 0.1 / 0.9 = 0.111, so fall-offs 1
// to 3 each make the divisor 1.111 at the reference distance, hence 0.9.
void LightSpot::setAttenD(int falloff, float distance) {
  const float bright = 0.9f;
  // Written as a negated test so that NaN, like zero and negative distances, ends in the constant
  // case instead of a division.
  if (falloff >= 1 && falloff <= 3 && !(distance > 0.0f)) falloff = 0;
  float k = (1.0f - bright) / bright;
  switch (falloff) {
    case 0: setAttenD(1.0f, 0.0f, 0.0f); break;
    case 1: setAttenD(1.0f, k / distance, 0.0f); break;
    case 2: setAttenD(1.0f, 0.5f * k / distance, 0.5f * k / (distance * distance)); break;
    case 3: setAttenD(1.0f, 0.0f, k / (distance * distance)); break;
    default: setAttenD(0.0f, 0.0f, 0.0f); break;
  }
}

// ---- LightSpecular ----

LightSpecular::LightSpecular() : m_dir{0, 0, -1}, m_atten{0, 0, 0} {}

int LightSpecular::load(LZMAFile* f) {
  int rc = Light::load(f);
  unsigned char b[24];
  if (!ReadRecord(f, b, 24)) rc = -1;
  setDir(FloatAt(b), FloatAt(b + 4), FloatAt(b + 8));
  setAtten(FloatAt(b + 12), FloatAt(b + 16), FloatAt(b + 20));
  return rc;
}

// A directional highlight needs no OpenGL light of its own.
void LightSpecular::Enable(int, CMatrix*, CMatrix*) {}

void LightSpecular::setDir(float x, float y, float z) { Set3(m_dir, x, y, z); }

void LightSpecular::setAtten(float a0, float a1, float a2) { Set3(m_atten, a0, a1, a2); }

// The coefficients sum to 1, so the value on the axis is 1 whatever s is: s = 16 gives 8, 0, -7.
void LightSpecular::setShininess(float s) { setAtten(s / 2.0f, 0.0f, 1.0f - s / 2.0f); }
