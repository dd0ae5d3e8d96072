// Reads what a sprite painted out of the quads a QuadSpy saw: a quad belongs to a sprite by
// its texture, to a module by its texture coordinates; frames are their frame modules placed
// at their offsets. (Header-only: it reaches the engine's sprites and texture library.)
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Sprite.h"
#include "support/GLRecorder.h"

namespace kvtest {

// The GL name of the sprite's texture (0 when it has none).
inline unsigned SpriteTexture(const Sprite* s) {
  if (!s || !g_pTexLib) return 0;
  const CTextureInfo* info = g_pTexLib->GetTexture(static_cast<unsigned short>(s->_spriteIndex + 1), s->_packageIndex);
  const Texture* t = info ? info->m_texture : nullptr;
  return t && t->m_names ? t->m_names[0] : 0;
}

// The module whose texture rectangle the quad shows (-1 when none).
inline int ModuleOf(const Sprite* s, const DrawnQuad& q) {
  const float e = 1e-4f;
  for (int m = 0; m < s->_nModules; ++m) {
    const float u0 = s->_modules_u[m], u1 = u0 + s->_modules_du[m];
    const float v1 = s->_modules_v[m], v0 = v1 - s->_modules_dv[m];
    if (std::fabs(q.s0 - std::fmin(u0, u1)) < e && std::fabs(q.s1 - std::fmax(u0, u1)) < e &&
        std::fabs(q.t0 - std::fmin(v0, v1)) < e && std::fabs(q.t1 - std::fmax(v0, v1)) < e)
      return m;
  }
  return -1;
}

struct SpritePaint {
  int module;
  DrawnQuad quad;
};

// Everything the spy saw of this sprite, in drawing order.
inline std::vector<SpritePaint> PaintsOf(const QuadSpy& spy, const Sprite* s) {
  std::vector<SpritePaint> out;
  const unsigned tex = SpriteTexture(s);
  for (const DrawnQuad& q : spy.Quads())
    if (tex != 0 && q.texture == tex) out.push_back({ModuleOf(s, q), q});
  return out;
}

// The paints of one module (any place).
inline std::vector<DrawnQuad> ModulePaints(const QuadSpy& spy, const Sprite* s, int module) {
  std::vector<DrawnQuad> out;
  for (const SpritePaint& p : PaintsOf(spy, s))
    if (p.module == module) out.push_back(p.quad);
  return out;
}

// How often frame n was painted whole with its anchor at (x, y), untransformed and unnested;
// alpha -1 takes any.
inline int FramePaints(const QuadSpy& spy, const Sprite* s, int n, int x, int y, int alpha = -1) {
  const int parts = s->GetFrameModuleCount(n);
  if (parts == 0) return 0;
  int fewest = -1;
  const std::vector<SpritePaint> all = PaintsOf(spy, s);
  for (int i = 0; i < parts; ++i) {
    const uint8_t* r = s->_fmodules + 6 * (s->_frames_startfm[n] + i);
    const int m = r[0] | ((r[5] & 0xC0) << 2);
    const int dx = static_cast<int16_t>(r[1] | r[2] << 8), dy = static_cast<int16_t>(r[3] | r[4] << 8);
    int seen = 0;
    for (const SpritePaint& p : all)
      if (p.module == m && p.quad.x0 == x + dx && p.quad.y0 == y + dy && (alpha < 0 || p.quad.a == alpha)) ++seen;
    fewest = fewest < 0 || seen < fewest ? seen : fewest;
  }
  return fewest;
}

// The text a font (8-bit glyph order) drew with its glyphs' tops between y0 and y1, read left
// to right; a glyph of several codes reads as the lowest (capitals before small letters).
inline std::string TextDrawn(const QuadSpy& spy, const Sprite* font, int y0 = -100000, int y1 = 100000) {
  std::vector<std::pair<int, char>> glyphs;
  const int count = font->GetFrameModuleCount(0);
  for (const SpritePaint& p : PaintsOf(spy, font)) {
    if (p.quad.y0 < y0 || p.quad.y0 > y1 || p.module < 0) continue;
    int glyph = -1;
    for (int g = 0; g < count && glyph < 0; ++g) {
      const uint8_t* r = font->_fmodules + 6 * (font->_frames_startfm[0] + g);
      if ((r[0] | ((r[5] & 0xC0) << 2)) == p.module) glyph = g;
    }
    char c = '?';
    for (int code = 32; code < 256 && glyph >= 0; ++code)
      if (Sprite::_map_char[code] == glyph) {
        c = static_cast<char>(code);
        break;
      }
    glyphs.push_back({p.quad.x0, c});
  }
  std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& g : glyphs) out += g.second;
  return out;
}

// The box of everything a sprite drew (x0, y0, x1, y1), all 0 when it drew nothing.
inline DrawnQuad ExtentOf(const QuadSpy& spy, const Sprite* s) {
  DrawnQuad box;
  bool any = false;
  for (const SpritePaint& p : PaintsOf(spy, s)) {
    if (!any) box = p.quad;
    box.x0 = std::min(box.x0, p.quad.x0);
    box.y0 = std::min(box.y0, p.quad.y0);
    box.x1 = std::max(box.x1, p.quad.x1);
    box.y1 = std::max(box.y1, p.quad.y1);
    any = true;
  }
  return box;
}

}  // namespace kvtest
