// "shaderSettings.bar": the numbered fixed-function render states, shader 0 first.
#pragma once
#include <cstdint>
#include <vector>

#include "content/ByteWriter.h"

namespace content {

// OpenGL ES 1.1 values the records carry (kept here so the writer needs no GL header).
namespace glc {
constexpr int32_t NEVER = 0x0200, LESS = 0x0201, EQUAL = 0x0202, LEQUAL = 0x0203, GREATER = 0x0204,
                  NOTEQUAL = 0x0205, GEQUAL = 0x0206, ALWAYS = 0x0207;
constexpr int32_t ZERO = 0, ONE = 1, SRC_COLOR = 0x0300, ONE_MINUS_SRC_COLOR = 0x0301, SRC_ALPHA = 0x0302,
                  ONE_MINUS_SRC_ALPHA = 0x0303, DST_ALPHA = 0x0304, ONE_MINUS_DST_ALPHA = 0x0305,
                  DST_COLOR = 0x0306, ONE_MINUS_DST_COLOR = 0x0307;
constexpr int32_t MODULATE = 0x2100, DECAL = 0x2101, BLEND = 0x0BE2, ADD = 0x0104, REPLACE = 0x1E01,
                  COMBINE = 0x8570, ADD_SIGNED = 0x8574, INTERPOLATE = 0x8575, SUBTRACT = 0x84E7,
                  DOT3_RGB = 0x86AE, DOT3_RGBA = 0x86AF;
constexpr int32_t TEXTURE = 0x1702, CONSTANT = 0x8576, PRIMARY_COLOR = 0x8577, PREVIOUS = 0x8578;
}  // namespace glc

struct ShaderMaterial {
  uint8_t face = 2;  // 2 front and back, 1 back, anything else front
  uint8_t shininess = 0;
  uint8_t ambient[4] = {0, 0, 0, 255};
  uint8_t diffuse[4] = {255, 255, 255, 255};
  uint8_t specular[4] = {0, 0, 0, 255};
  uint8_t emission[4] = {0, 0, 0, 255};
};

struct ShaderUnit {
  int32_t envMode = glc::MODULATE;
  uint8_t map = 0;       // texture stage of the mesh; 255 leaves the unit alone
  uint8_t coordSet = 0;  // texture-coordinate set of the mesh
  // Written only for COMBINE units, in file order: combine RGB, combine alpha, source 0..2 RGB,
  // operand 0..2 RGB, source 0..2 alpha, operand 0..2 alpha.
  int32_t combineRgb = glc::MODULATE, combineAlpha = glc::MODULATE;
  int32_t srcRgb[3] = {glc::TEXTURE, glc::PREVIOUS, glc::CONSTANT};
  int32_t opRgb[3] = {glc::SRC_COLOR, glc::SRC_COLOR, glc::SRC_ALPHA};
  int32_t srcAlpha[3] = {glc::TEXTURE, glc::PREVIOUS, glc::CONSTANT};
  int32_t opAlpha[3] = {glc::SRC_ALPHA, glc::SRC_ALPHA, glc::SRC_ALPHA};
  int8_t rgbScale = 1, alphaScale = 1;
  bool hasColor = false;
  uint8_t color[4] = {0, 0, 0, 0};
};

struct ShaderRecord {
  uint8_t cull = 2;         // 0 none, 1 front, 2 back, 3 both
  uint8_t colorSource = 0;  // nonzero: vertex colours
  bool hasColor = false;
  uint8_t color[4] = {255, 255, 255, 255};
  int32_t depthTest = 1, depthFunc = glc::LEQUAL, depthMask = 1;
  int32_t alphaFunc = glc::ALWAYS, alphaRef = 0;
  int32_t blendMode = 0, blendSrc = glc::ONE, blendDst = glc::ZERO;
  uint8_t lighting = 0;
  bool hasMaterial = false;
  ShaderMaterial material;
  std::vector<ShaderUnit> units;
};

// A unit of the given environment over mesh stage map and coordinate set.
ShaderUnit MakeUnit(int32_t envMode, uint8_t map = 0, uint8_t coordSet = 0);

// One record as it stands in the file.
void WriteShaderRecord(ByteWriter& w, const ShaderRecord& s);
// The whole file: the count, then the records in order.
std::vector<uint8_t> WriteShaderSettings(const std::vector<ShaderRecord>& shaders);

}  // namespace content
