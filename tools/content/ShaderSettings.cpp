/*
 * Serialises render-state records into a byte stream with no padding or offsets. Optional parts
 * follow a flag byte, and a unit's combiner block depends on its envMode, so a reader must parse
 * in exactly this order.
 */
#include "content/ShaderSettings.h"

namespace content {

namespace {
void Rgba(ByteWriter& w, const uint8_t c[4]) {
  for (int i = 0; i < 4; ++i) w.u8(c[i]);
}
}  // namespace

ShaderUnit MakeUnit(int32_t envMode, uint8_t map, uint8_t coordSet) {
  ShaderUnit u;
  u.envMode = envMode;
  u.map = map;
  u.coordSet = coordSet;
  return u;
}

void WriteShaderRecord(ByteWriter& w, const ShaderRecord& s) {
  w.u8(s.cull);
  w.u8(s.colorSource);
  w.u8(s.hasColor ? 1 : 0);
  if (s.hasColor) Rgba(w, s.color);
  // The count is one byte, so a record can hold at most 255 units. It stands well ahead of the
  // units themselves.
  w.u8(static_cast<uint8_t>(s.units.size()));
  for (int32_t v : {s.depthTest, s.depthFunc, s.depthMask, s.alphaFunc, s.alphaRef, s.blendMode, s.blendSrc,
                    s.blendDst})
    w.i32(v);
  w.u8(s.lighting);
  w.u8(s.hasMaterial ? 1 : 0);
  if (s.hasMaterial) {
    const ShaderMaterial& m = s.material;
    w.u8(m.face);
    w.u8(m.shininess);
    Rgba(w, m.ambient);
    Rgba(w, m.diffuse);
    Rgba(w, m.specular);
    Rgba(w, m.emission);
  }
  for (const ShaderUnit& u : s.units) {
    w.i32(u.envMode);
    w.u8(u.map);
    w.u8(u.coordSet);
    // No flag announces this block; envMode alone does. It adds 14 integers, or 56 bytes, to a
    // unit.
    if (u.envMode == glc::COMBINE) {
      w.i32(u.combineRgb);
      w.i32(u.combineAlpha);
      for (int i = 0; i < 3; ++i) w.i32(u.srcRgb[i]);
      for (int i = 0; i < 3; ++i) w.i32(u.opRgb[i]);
      for (int i = 0; i < 3; ++i) w.i32(u.srcAlpha[i]);
      for (int i = 0; i < 3; ++i) w.i32(u.opAlpha[i]);
    }
    w.i8(u.rgbScale);
    w.i8(u.alphaScale);
    w.u8(u.hasColor ? 1 : 0);
    if (u.hasColor) Rgba(w, u.color);
  }
}

std::vector<uint8_t> WriteShaderSettings(const std::vector<ShaderRecord>& shaders) {
  ByteWriter w;
  w.i32(static_cast<int32_t>(shaders.size()));
  for (const ShaderRecord& s : shaders) WriteShaderRecord(w, s);
  return w.data();
}

}  // namespace content
