// The shader table every drawing call selects its state from: ids 0 to 56.
#include <string>
#include <vector>

#include "DemoStep.h"
#include "content/ByteWriter.h"
#include "content/ShaderSettings.h"

namespace {

using content::ShaderRecord;
using content::MakeUnit;
using content::ShaderUnit;
namespace glc = content::glc;

ShaderRecord Opaque(bool textured = true, bool vertexColors = false) {
  ShaderRecord s;
  s.colorSource = vertexColors ? 1 : 0;
  if (textured) s.units.push_back(MakeUnit(glc::MODULATE));
  return s;
}

ShaderRecord AlphaTested(bool twoSided = false) {
  ShaderRecord s = Opaque();
  s.cull = twoSided ? 0 : 2;
  s.alphaFunc = glc::GREATER;
  s.alphaRef = 128;
  return s;
}

ShaderRecord Blended(bool textured = true, bool vertexColors = false) {
  ShaderRecord s = Opaque(textured, vertexColors);
  s.depthMask = 0;
  s.blendMode = 1;
  s.blendSrc = glc::SRC_ALPHA;
  s.blendDst = glc::ONE_MINUS_SRC_ALPHA;
  return s;
}

ShaderRecord Additive(bool textured = true, bool vertexColors = false) {
  ShaderRecord s = Blended(textured, vertexColors);
  s.blendSrc = glc::SRC_ALPHA;
  s.blendDst = glc::ONE;
  return s;
}

ShaderRecord Lit(uint8_t shininess = 32) {
  ShaderRecord s = Opaque();
  s.lighting = 1;
  s.hasMaterial = true;
  s.material.shininess = shininess;
  const uint8_t amb[4] = {64, 64, 64, 255}, dif[4] = {220, 220, 220, 255}, shine[4] = {200, 200, 200, 255};
  for (int i = 0; i < 4; ++i) {
    s.material.ambient[i] = amb[i];
    s.material.diffuse[i] = dif[i];
    s.material.specular[i] = shine[i];
  }
  return s;
}

ShaderRecord WithColor(ShaderRecord s, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  s.hasColor = true;
  s.color[0] = r;
  s.color[1] = g;
  s.color[2] = b;
  s.color[3] = a;
  return s;
}

// 2D batch: layout pixels, no depth, alpha-blended vertex colours.
ShaderRecord Flat2D(bool textured) {
  ShaderRecord s = Blended(textured, true);
  s.cull = 0;
  s.depthTest = 0;
  s.depthFunc = glc::ALWAYS;
  return s;
}

// Second unit over a lightmap or reflection set: texture stage 1, coordinate set 1.
ShaderRecord TwoUnits(ShaderRecord s, ShaderUnit second) {
  if (s.units.empty()) s.units.push_back(MakeUnit(glc::MODULATE));
  s.units.push_back(second);
  return s;
}

ShaderUnit Interpolate(uint8_t map, uint8_t coordSet, uint8_t envAlpha) {
  ShaderUnit u = MakeUnit(glc::COMBINE, map, coordSet);
  u.combineRgb = glc::INTERPOLATE;
  u.srcRgb[0] = glc::TEXTURE;
  u.srcRgb[1] = glc::PREVIOUS;
  u.srcRgb[2] = glc::CONSTANT;
  u.opRgb[0] = glc::SRC_COLOR;
  u.opRgb[1] = glc::SRC_COLOR;
  u.opRgb[2] = glc::SRC_ALPHA;
  u.hasColor = true;
  u.color[0] = u.color[1] = u.color[2] = 255;
  u.color[3] = envAlpha;
  return u;
}

// A decal over the unit before it, by the decal's own alpha.
ShaderUnit DecalOver(uint8_t map, uint8_t coordSet) {
  ShaderUnit u = Interpolate(map, coordSet, 255);
  u.srcRgb[2] = glc::TEXTURE;
  return u;
}

ShaderUnit Combine(int32_t combineRgb, uint8_t map, uint8_t coordSet) {
  ShaderUnit u = MakeUnit(glc::COMBINE, map, coordSet);
  u.combineRgb = combineRgb;
  u.combineAlpha = glc::MODULATE;
  return u;
}

std::vector<ShaderRecord> DemoShaders() {
  std::vector<ShaderRecord> t(57);
  t[0] = Opaque();
  t[1] = Opaque(true, true);
  t[2] = Opaque();  // fallback for shader numbers outside the table
  t[3] = Opaque(true, true);
  t[4] = Blended();  // textures with alpha are switched to 31
  t[5] = TwoUnits(Opaque(), MakeUnit(glc::MODULATE, 1, 1));  // lightmapped scenery
  t[6] = TwoUnits(Lit(64), Interpolate(1, 1, 60));     // car paint with its reflection
  t[7] = TwoUnits(Lit(48), MakeUnit(glc::ADD, 1, 1));
  t[8] = AlphaTested(true);
  t[9] = Additive();
  t[10] = Blended(false, true);
  t[11] = Flat2D(false);
  t[12] = Flat2D(true);
  t[13] = Additive(true, false);
  t[13].depthTest = 0;
  t[14] = Opaque(true, true);  // the race frame forces it on the sky box: behind everything
  t[14].depthMask = 0;
  t[15] = Opaque();
  t[15].cull = 0;
  t[16] = Blended();
  t[16].cull = 0;
  t[17] = WithColor(Blended(), 255, 255, 255, 128);  // ghost car
  t[18] = WithColor(Blended(), 0, 0, 0, 140);        // blob shadow
  t[19] = Lit(16);
  t[20] = WithColor(Opaque(false), 255, 255, 255, 255);
  t[21] = AlphaTested(true);
  t[22] = TwoUnits(Opaque(true, true), Combine(glc::MODULATE, 1, 1));
  t[23] = Blended(true, true);  // trails
  t[23].cull = 0;
  t[24] = WithColor(Flat2D(true), 255, 255, 255, 255);
  t[25] = Additive(false, true);
  t[26] = WithColor(Blended(), 255, 255, 255, 77);  // reflections; the scene moves the alpha
  t[27] = Opaque();
  t[27].units[0].envMode = glc::REPLACE;
  t[28] = Opaque();
  t[28].units[0] = Combine(glc::REPLACE, 0, 0);
  t[29] = Blended(true, true);  // the rank badges over the opponents
  t[30] = Opaque(true, true);
  t[31] = AlphaTested();
  t[32] = WithColor(Blended(), 255, 255, 255, 77);
  t[33] = Blended(true, true);
  t[34] = WithColor(Blended(false), 0, 0, 0, 100);  // shadow pass in the forced colour
  t[35] = WithColor(Blended(false), 0, 0, 0, 100);
  t[35].depthFunc = glc::EQUAL;
  t[36] = Opaque(true, true);
  t[37] = AlphaTested(true);
  t[38] = Blended(true, true);
  t[39] = Additive();  // head lights
  t[39].cull = 0;
  t[40] = Lit(8);
  t[41] = Opaque(false, false);
  t[42] = Additive(true, true);
  t[43] = Blended(true, true);
  t[44] = Additive(true, true);
  t[44].cull = 0;
  t[45] = AlphaTested();
  t[46] = WithColor(Lit(32), 255, 255, 255, 255);  // car details under the forced white
  t[47] = Lit(24);                                  // car bodies and wheels at a distance
  t[48] = Opaque(true, true);
  t[49] = TwoUnits(Lit(32), DecalOver(1, 1));  // damaged decal panel
  t[49].material.diffuse[0] = t[49].material.diffuse[1] = t[49].material.diffuse[2] = 130;
  t[50] = Opaque();
  t[51] = Opaque();
  t[52] = Blended();
  t[53] = Lit(32);
  t[54] = TwoUnits(Lit(32), DecalOver(1, 1));  // decal panel
  t[55] = t[46];                               // the garage's car details and body
  t[56] = Lit(48);
  return t;
}

}  // namespace

KV_DEMO_STEP(20, "shader settings") {
  return content::WriteFile(ctx.outDir + "/shaderSettings.bar", content::WriteShaderSettings(DemoShaders()));
}
