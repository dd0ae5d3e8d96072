/*
 * Batches 2D quads and lines into client arrays and sends each kind to OpenGL ES with one draw
 * call per flush. The drawing methods choose a texture with Set2DTexture, then queue corners
 * through Queue2DQuad or end points through Queue2DLine. Colours are copied at queue time, so
 * m_2DColor may change between shapes without a flush, while the texture is shared by the whole
 * batch and a change forces one. Flush2D runs on such a change, when an array fills, or when a
 * caller needs its drawing issued at once. It draws the quads first and the lines after them.
 */
#include "Lib3D/Batch2D.h"

#include <GLES/gl.h>

#include <cmath>

#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"

namespace {

constexpr int kNoTexture = 0xFFFFFF;
constexpr int kNoVariant = 255;
constexpr int kUntexturedShader = 11;
constexpr int kTexturedShader = 12;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and
// throw the corner to the opposite side.
short ToShort(int v) { return static_cast<short>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Reorders a packed ARGB value into the R, G, B, A bytes that glColorPointer reads: 0x80FF4000
// gives 255, 64, 0, 128.
void ColorBytes(unsigned int argb, unsigned char out[4]) {
  out[0] = static_cast<unsigned char>(argb >> 16);
  out[1] = static_cast<unsigned char>(argb >> 8);
  out[2] = static_cast<unsigned char>(argb);
  out[3] = static_cast<unsigned char>(argb >> 24);
}

// Module colour: rgb plus the transparency of flags bits 16-23.
void ModuleBytes(int rgb, int flags, unsigned char out[4]) {
  ColorBytes(static_cast<unsigned int>(rgb) & 0xFFFFFFu, out);
  // The flags hold transparency, not opacity, so the value is inverted: flags 0x00400000 hold 64
  // and give alpha 191, and flags 0 give an opaque 255.
  out[3] = static_cast<unsigned char>(255 - ((flags >> 16) & 255));
}

// Queue2DQuad copies eight coordinates for every quad, so callers without texture coordinates pass
// these zeros.
const float kZeroST[8] = {};

}  // namespace

// The quads queued so far must keep the texture they were queued with: flush on any
// change of what Flush2D would bind (key, direct texture, or the key's package).
void Lib3D::Set2DTexture(int id, int variant, int arg) {
  // Packs the id above an 8-bit variant: id 5, variant 2 gives 0x502. kNoTexture with kNoVariant
  // fills all 32 bits and gives -1, the key that Flush2D takes as no texture.
  const int key = static_cast<int>(static_cast<unsigned int>(id) << 8 | (static_cast<unsigned int>(variant) & 255u));
  // The flush must come before the assignments below, because Flush2D reads these members to bind
  // the queued quads' texture. A change of arg alone is ignored for key -1, since no lookup uses
  // it then.
  if (key != m_2DTexKey || m_2DTexture || (key != -1 && arg != m_2DTexArg)) Flush2D();
  m_2DTexArg = arg;
  m_2DTexture = nullptr;
  m_2DTexKey = key;
}

void Lib3D::Set2DTexture(Texture* t) {
  // Going from no texture to no texture keeps the batch. A non-null texture flushes even if the
  // pointer is unchanged, because equal addresses do not prove equal contents: the free
  // DrawTexture passes a stack object whose address can recur.
  if (t || m_2DTexture || m_2DTexKey != -1) Flush2D();
  m_2DTexture = t;
  m_2DTexKey = -1;
}

// Expands four corners (8 shorts, 8 floats, 16 colour bytes) into six vertices, so a slot takes 12
// shorts, 12 floats and 24 bytes. The input is copied, so callers may pass local arrays.
void Lib3D::Queue2DQuad(const short* xy, const float* st, const unsigned char* rgba) {
  if (!m_quadPos || !m_quadClr || !m_quadUV) return;
  // Corners P0 P1 P2 P3 as triangles P0 P1 P2 and P3 P0 P2.
  static const int kCorner[6] = {0, 1, 2, 3, 0, 2};
  short* pos = m_quadPos + m_numQuads * 12;
  unsigned char* clr = m_quadClr + m_numQuads * 24;
  float* uv = m_quadUV + m_numQuads * 12;
  for (int v = 0; v < 6; ++v) {
    const int c = kCorner[v];
    pos[2 * v] = xy[2 * c];
    pos[2 * v + 1] = xy[2 * c + 1];
    uv[2 * v] = st[2 * c];
    uv[2 * v + 1] = st[2 * c + 1];
    for (int k = 0; k < 4; ++k) clr[4 * v + k] = rgba[4 * c + k];
  }
  // Flushing as soon as the last slot is taken keeps a free slot ready for the next call, so no
  // bounds check is needed on entry.
  if (++m_numQuads >= kMax2DQuads) Flush2D();
}

// A line takes 4 shorts and 8 colour bytes, both ends in the current m_2DColor. Set2DTexture is
// left to the caller, as draw2DLine does.
void Lib3D::Queue2DLine(int x0, int y0, int x1, int y1) {
  if (!m_linePos || !m_lineClr) return;
  short* pos = m_linePos + m_numLines * 4;
  unsigned char* clr = m_lineClr + m_numLines * 8;
  pos[0] = ToShort(x0);
  pos[1] = ToShort(y0);
  pos[2] = ToShort(x1);
  pos[3] = ToShort(y1);
  ColorBytes(m_2DColor, clr);
  ColorBytes(m_2DColor, clr + 4);
  if (++m_numLines >= kMax2DLines) Flush2D();
}

void Lib3D::fillRect(int x, int y, int w, int h) {
  fill2DQuad(x, y, x + w, y, x + w, y + h, x, y + h);
}

void Lib3D::fill2DQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  Set2DTexture(kNoTexture, kNoVariant, 0);
  const short xy[8] = {ToShort(x0), ToShort(y0), ToShort(x1), ToShort(y1),
                       ToShort(x2), ToShort(y2), ToShort(x3), ToShort(y3)};
  unsigned char rgba[16];
  for (int c = 0; c < 4; ++c) ColorBytes(m_2DColor, rgba + 4 * c);
  Queue2DQuad(xy, kZeroST, rgba);
}

void Lib3D::draw2DLine(int x0, int y0, int x1, int y1) {
  Set2DTexture(kNoTexture, kNoVariant, 0);
  Queue2DLine(x0, y0, x1, y1);
}

// Each edge starts where the previous one ended, so the outline closes on the same four corners
// that fillRect uses.
void Lib3D::draw2DRect(int x, int y, int w, int h) {
  draw2DLine(x, y, x + w, y);
  draw2DLine(x + w, y, x + w, y + h);
  draw2DLine(x + w, y + h, x, y + h);
  draw2DLine(x, y + h, x, y);
}

// Fills a sector as a fan of n triangles around (x, y), with angles in radians. Two triangles
// share a slot, so an odd n is rounded down: 7 draws 6, and 1 draws nothing.
void Lib3D::fillArc(int x, int y, int rx, int ry, float a0, float a1, int n) {
  n &= ~1;
  if (n <= 0) return;
  // Two triangles per quad slot, all in one flush's worth of free slots.
  if (n > 2 * (kMax2DQuads - 1)) n = 2 * (kMax2DQuads - 1);
  Set2DTexture(kNoTexture, kNoVariant, 0);
  // Starting from an empty batch, the arc needs at most kMax2DQuads - 1 slots, so Queue2DQuad does
  // not flush halfway through it.
  Flush2D();
  unsigned char rgba[16];
  for (int c = 0; c < 4; ++c) ColorBytes(m_2DColor, rgba + 4 * c);
  // Point i of the n + 1 rim points; i = n lands on a1. Subtracting the sine makes growing angles
  // turn towards smaller y: angle 0 gives (x + rx, y), and a quarter turn gives (x, y - ry).
  auto point = [&](int i, short* out) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
    out[0] = ToShort(x + static_cast<int>(std::lround(std::cos(a) * rx)));
    out[1] = ToShort(y - static_cast<int>(std::lround(std::sin(a) * ry)));
  };
  for (int i = 0; i < n; i += 2) {
    // Slot corners: P0 P1 P2 P3 become triangles P0 P1 P2 and P3 P0 P2, so with P0 the
    // point i + 1, P1 the point i, P2 the centre and P3 the point i + 2 the slot holds the
    // fan's triangles (i + 1, i, centre) and (i + 2, i + 1, centre).
    short xy[8];
    point(i + 1, xy);
    point(i, xy + 2);
    xy[4] = ToShort(x);
    xy[5] = ToShort(y);
    point(i + 2, xy + 6);
    Queue2DQuad(xy, kZeroST, rgba);
  }
}

// Queues with whatever texture is current, so the caller must call Set2DTexture first, as
// Lib3D::DrawTexture does.
void Lib3D::paint2DModule(int x, int y, int w, int h, int flags, float* st, int rgb) {
  const short xy[8] = {ToShort(x), ToShort(y), ToShort(x + w), ToShort(y),
                       ToShort(x + w), ToShort(y + h), ToShort(x), ToShort(y + h)};
  unsigned char rgba[16];
  for (int c = 0; c < 4; ++c) ModuleBytes(rgb, flags, rgba + 4 * c);
  Queue2DQuad(xy, st ? st : kZeroST, rgba);
}

// The corners are already shorts in the order Queue2DQuad expects, so they need no clamping and
// may form any quadrilateral. The colour is white with the alpha from flags.
void Lib3D::paint2DModuleCoords(short* corners, int flags, float* st) {
  if (!corners) return;
  unsigned char rgba[16];
  for (int c = 0; c < 4; ++c) ModuleBytes(0xFFFFFF, flags, rgba + 4 * c);
  Queue2DQuad(corners, st ? st : kZeroST, rgba);
}

void Lib3D::DrawTexture(Texture* t, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH, int texW,
                        int texH, int flags) {
  // Both sizes are divisors below.
  if (texW <= 0 || texH <= 0) return;
  const float s0 = static_cast<float>(srcX) / texW, s1 = static_cast<float>(srcX + srcW) / texW;
  const float t0 = static_cast<float>(srcY) / texH, t1 = static_cast<float>(srcY + srcH) / texH;
  // The corners at y take t1 and those at y + h take t0, so source rows run opposite to y on the
  // target. For srcX 64, srcW 32 and texW 128, s runs from 0.5 to 0.75.
  float st[8] = {s0, t1, s1, t1, s1, t0, s0, t0};
  Set2DTexture(t);
  paint2DModule(x, y, w, h, flags, st, 0xFFFFFF);
  // The batch keeps only the texture pointer, and the caller's texture may be a temporary, so the
  // quad is drawn before returning.
  Flush2D();
}

void Lib3D::Flush2D() {
  if (m_numQuads <= 0 && m_numLines <= 0) return;
  Begin2DRendering();
  EnableClientStateVertexArray(true);
  glVertexPointer(2, GL_SHORT, 0, m_quadPos);
  EnableClientStateColorArray(true);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_quadClr);
  m_crtStack->LoadCrtMtxInGPU();

  if (m_numQuads > 0) {
    Texture* tex = nullptr;
    int variant = 0;
    // A direct texture takes precedence over the key. The library is asked at flush time with the
    // low 16 bits of the id, and a failed lookup leaves tex null, so the quads are still drawn, in
    // plain colour.
    if (m_2DTexture) {
      tex = m_2DTexture;
    } else if (m_2DTexKey != -1 && g_pTexLib) {
      const CTextureInfo* info = g_pTexLib->GetTexture(static_cast<unsigned short>((m_2DTexKey >> 8) & 0xFFFF), m_2DTexArg);
      if (info) tex = info->m_texture;
      variant = m_2DTexKey & 255;
    }
    if (tex) {
      EnableTexMap(0, tex, variant);
      EnableClientStateTextureCoordArray(true);
      glTexCoordPointer(2, GL_FLOAT, 0, m_quadUV);
    } else {
      DisableUnusedTexMap(0);
      EnableClientStateTextureCoordArray(false);
    }
    // A forced shader overrides the choice; otherwise it follows whether a texture was really
    // found, not whether one was requested.
    if (m_shaderMgr) m_shaderMgr->SetShader(m_forcedShader >= 0 ? m_forcedShader : tex ? kTexturedShader : kUntexturedShader);
    glDrawArrays(GL_TRIANGLES, 0, 6 * m_numQuads);
    EnableClientStateTextureCoordArray(false);
    m_numQuads = 0;
  }

  if (m_numLines > 0) {
    // The pointers set at the top refer to the quad arrays, so positions and colours are pointed
    // at the line arrays before drawing.
    glVertexPointer(2, GL_SHORT, 0, m_linePos);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_lineClr);
    DisableUnusedTexMap(0);
    EnableClientStateTextureCoordArray(false);
    if (m_shaderMgr) m_shaderMgr->SetShader(m_forcedShader >= 0 ? m_forcedShader : kUntexturedShader);
    glDrawArrays(GL_LINES, 0, 2 * m_numLines);
    EnableClientStateColorArray(false);
    EnableClientStateVertexArray(false);
    m_numLines = 0;
  }

  if (m_shaderMgr) m_shaderMgr->ClearShader();
  End2DRendering();
}

void DrawTexture(int glName, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH, int texW, int texH,
                 int flags) {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  Texture borrowed(-1, 0);
  borrowed.AttachTexture(glName);
  lib->DrawTexture(&borrowed, x, y, w, h, srcX, srcY, srcW, srcH, texW, texH, flags);
  // The binding record must not outlive the temporary.
  for (Texture*& bound : lib->m_boundTex)
    if (bound == &borrowed) bound = nullptr;
}
