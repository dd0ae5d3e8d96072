/*
 * Recolours texture data in place in the caller's buffer, which must outlive the object. A
 * constructor converts each colour to HSV once; AlterRGBA or AlterHSV then shifts those copies,
 * picks pixels or blocks by mask or hue, and writes the result back. The second half is a separate
 * PVRTC decoder that uses no HSV: Decompress unpacks the blocks into static tables, Interp spreads
 * their colours over the texels, and the modulation bits mix the two images. Those tables are
 * shared by all objects, so one decode must finish before another starts.
 */
#include "Lib3D/AlterHSV.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Assert.h"
#include "IO/LittleEndian.h"

unsigned short CAlterHSV::m_zOrder[CAlterHSV::kZSide * CAlterHSV::kZSide];
uint32_t* CAlterHSV::m_mod = nullptr;
TRgba* CAlterHSV::m_imgA = nullptr;
TRgba* CAlterHSV::m_imgB = nullptr;
TRgba* CAlterHSV::m_imageA = nullptr;
TRgba* CAlterHSV::m_imageB = nullptr;

namespace {

constexpr float kSixtieth = 0.016666668f;

// Which mask code a reference hue recolours; 0 for none.
int RegionCode(float reference) {
  if (reference == 300.0f) return 1;
  if (reference == 200.0f) return 2;
  return 0;
}

float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// The shift common to every recolouring.
THsv Shifted(const THsv& loaded, float hue, float saturation, float brightness, float reference) {
  THsv out;
  // Moves the colour by the distance from reference to target, so shades keep their spread: loaded
  // 310, hue 120 and reference 300 give 130. The sum is not wrapped to 0..360.
  out.h = loaded.h + (hue - reference);
  out.s = Clamp01(loaded.s + saturation);
  // Brightness 1 is neutral; 2 adds 0.4 to the value and 0 takes 0.4 off, before the clamp.
  out.v = Clamp01(loaded.v + (brightness * 0.5f - 0.5f) * 0.8f);
  return out;
}

// Truncation to a byte; components outside 0..1 (from callers' own HSV) are cut.
unsigned char TruncByte(float c) {
  const float x = c * 255.0f;
  // Written as a negated test so that NaN gives 0 too. Both bounds come before the cast, which is
  // undefined for a float outside the byte's range.
  if (!(x > 0.0f)) return 0;
  if (x >= 255.0f) return 255;
  return static_cast<unsigned char>(x);
}

unsigned char RoundByte(float c) {
  const float x = c * 255.0f + 0.5f;
  if (!(x > 0.0f)) return 0;
  if (x >= 255.0f) return 255;
  return static_cast<unsigned char>(x);
}


bool IsPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

CAlterHSV::CAlterHSV(int width, int height, void* data, bool)
    : m_data(static_cast<unsigned char*>(data)),
      m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0),
      m_count(m_width * m_height) {
  if (m_count == 0 || !m_data) {
    m_count = 0;
    return;
  }
  m_colours = new (std::nothrow) THsv[m_count];
  GAME_ASSERT(m_colours);
  // m_count keeps its value here, so IsValid reports the failed allocation and AlterRGBA stops on
  // the null array.
  if (!m_colours) return;
  for (int i = 0; i < m_count; ++i) {
    TRgba c{m_data[i * 4], m_data[i * 4 + 1], m_data[i * 4 + 2], m_data[i * 4 + 3]};
    RGBAtoHSV(&c, &m_colours[i]);
  }
}

CAlterHSV::CAlterHSV(int width, int height, void* data)
    : m_data(static_cast<unsigned char*>(data)),
      m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0),
      m_count(m_width * m_height) {
  if (m_count == 0 || !m_data) {
    m_count = 0;
    return;
  }
  m_colours = new (std::nothrow) THsv[m_count];
  m_colours2 = new (std::nothrow) THsv[m_count];
  m_alphas = new (std::nothrow) unsigned char[m_count];
  m_alphas2 = new (std::nothrow) unsigned char[m_count];
  GAME_ASSERT(m_colours && m_colours2 && m_alphas && m_alphas2);
  if (!m_colours || !m_colours2 || !m_alphas || !m_alphas2) {
    // All four arrays are needed together. A count of 0 keeps the loops off whichever are missing,
    // and the destructor frees the rest.
    delete[] m_colours;
    m_colours = nullptr;
    m_count = 0;
    return;
  }
  for (int i = 0; i < m_count; ++i) {
    // A block is 4 bytes of modulation followed by two little-endian colour words, at offsets 4
    // and 6; recolouring leaves the modulation as it is.
    const unsigned char* block = m_data + i * 8;
    TRgba a = Decode(LittleEndian::U16(block + 4), true);
    TRgba b = Decode(LittleEndian::U16(block + 6), false);
    RGBAtoHSV(&a, &m_colours[i]);
    RGBAtoHSV(&b, &m_colours2[i]);
    m_alphas[i] = a.a;
    m_alphas2[i] = b.a;
  }
}

CAlterHSV::~CAlterHSV() {
  delete[] m_colours;
  delete[] m_colours2;
  delete[] m_alphas;
  delete[] m_alphas2;
}

void CAlterHSV::SetMask(const unsigned char* mask, int length) {
  // A mask with length 0 still counts as a mask: nothing is recoloured, whereas a null mask makes
  // AlterHSV go by hue.
  m_mask = mask;
  m_maskLength = mask && length > 0 ? length : 0;
}

void CAlterHSV::RGBAtoHSV(TRgba* rgba, THsv* hsv) {
  const float r = rgba->r / 255.0f, g = rgba->g / 255.0f, b = rgba->b / 255.0f;
  const float mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  const float mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  hsv->v = mx;
  // Black leaves early, as d / mx would divide by zero. Its hue of -1 lies outside both hue
  // windows that AlterHSV uses.
  if (mx == 0.0f) {
    hsv->h = -1.0f;
    hsv->s = 0.0f;
    return;
  }
  const float d = mx - mn;
  hsv->s = d / mx;
  if (d == 0.0f) {
    hsv->h = 0.0f;  // grey: no hue of its own
    return;
  }
  float h;
  // The largest channel picks the third of the circle, in units of 60 degrees. With red largest
  // and blue above green the result is negative and is turned up by 360: (255, 0, 128) gives about
  // -30, stored as about 330.
  if (mx == r) h = (g - b) / d;
  else if (mx == g) h = (b - r) / d + 2.0f;
  else h = (r - g) / d + 4.0f;
  h *= 60.0f;
  if (h < 0.0f) h += 360.0f;
  hsv->h = h;
}

void CAlterHSV::HSVtoRGBA(THsv* hsv, TRgba* rgba) {
  const float v = hsv->v, s = hsv->s;
  if (s < 0.001f) {
    rgba->r = rgba->g = rgba->b = TruncByte(v);
    return;
  }
  const float x = hsv->h * kSixtieth;
  const float i = floorf(x);
  const float f = x - i;
  const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  float r, g, b;
  // i is the 60-degree sector and f the position in it. The last branch takes sector 5 and also a
  // hue just below 0: -30 gives i = -1 and f = 0.5, the same colour as 330.
  if (i == 0.0f) r = v, g = t, b = p;
  else if (i == 1.0f) r = q, g = v, b = p;
  else if (i == 2.0f) r = p, g = v, b = t;
  else if (i == 3.0f) r = p, g = q, b = v;
  else if (i == 4.0f) r = t, g = p, b = v;
  else r = v, g = p, b = q;
  rgba->r = TruncByte(r);
  rgba->g = TruncByte(g);
  rgba->b = TruncByte(b);
}

TRgba CAlterHSV::Decode(unsigned short word, bool first) {
  // Without this the mode bit would count as the lowest blue bit.
  if (first) word &= 0xfffe;
  TRgba c;
  if (word & 0x8000) {
    // Fields are shifted up with zeros below, so full 5-bit red becomes 248, not 255. Encode
    // shifts the same bits back down, so an unchanged colour survives the round trip.
    c.r = static_cast<unsigned char>(((word >> 10) & 31) << 3);
    c.g = static_cast<unsigned char>(((word >> 5) & 31) << 3);
    c.b = static_cast<unsigned char>((word & 31) << 3);
    c.a = 255;
  } else {
    c.a = static_cast<unsigned char>(((word >> 12) & 7) << 5);
    c.r = static_cast<unsigned char>(((word >> 8) & 15) << 4);
    c.g = static_cast<unsigned char>(((word >> 4) & 15) << 4);
    c.b = static_cast<unsigned char>((word & 15) << 4);
  }
  return c;
}

unsigned short CAlterHSV::Encode(TRgba c, bool first, bool opaque) {
  unsigned v;
  if (opaque) v = 0x8000u | (unsigned(c.r >> 3) << 10) | (unsigned(c.g >> 3) << 5) | unsigned(c.b >> 3);
  else v = (unsigned(c.a >> 5) << 12) | (unsigned(c.r >> 4) << 8) | (unsigned(c.g >> 4) << 4) | unsigned(c.b >> 4);
  if (first) v &= 0xfffeu;
  return static_cast<unsigned short>(v);
}

void CAlterHSV::Alter2(THsv* loaded, unsigned char alpha, unsigned short* word, bool first, float hue,
                       float saturation, float brightness, float reference) {
  // Only the top bit of *word survives: it keeps the opaque or translucent layout, while colour
  // and alpha come from the loaded copies.
  THsv hsv = Shifted(*loaded, hue, saturation, brightness, reference);
  TRgba c{0, 0, 0, alpha};
  HSVtoRGBA(&hsv, &c);
  c.a = alpha;
  *word = Encode(c, first, (*word & 0x8000) != 0);
}

void CAlterHSV::Alter(THsv* loaded, unsigned char alpha, unsigned short* word, bool first, float hue,
                      float saturation, float brightness, float reference) {
  // The window is 30 degrees each way, ends included: 170 to 230 for reference 200. It tests the
  // loaded colour, not the current word, so the same words are picked again after an earlier
  // recolouring.
  if (loaded->h < reference - 30.0f || loaded->h > reference + 30.0f || loaded->v < 0.2f) return;
  Alter2(loaded, alpha, word, first, hue, saturation, brightness, reference);
}

void CAlterHSV::AlterRGBA(float hue, float saturation, float brightness, float reference) {
  const int code = RegionCode(reference);
  if (!code || !m_mask || !m_colours) return;
  // One mask byte covers four pixels, rounded up: 10 pixels take 3 bytes, unless the mask is
  // shorter.
  const int maskBytes = (m_count + 3) / 4 < m_maskLength ? (m_count + 3) / 4 : m_maskLength;
  for (int k = 0; k < maskBytes; ++k) {
    const unsigned bits = m_mask[k];
    if (!bits) continue;
    for (int j = 0; j < 4; ++j) {
      const int i = k * 4 + j;
      if (i >= m_count) break;
      // A mask byte of 9 (binary 1001) gives pixel 0 code 1, pixel 1 code 2 and the other two
      // none.
      if (static_cast<int>((bits >> (2 * j)) & 3) != code) continue;
      const THsv hsv = Shifted(m_colours[i], hue, saturation, brightness, reference);
      const float v = hsv.v, s = hsv.s;
      float r, g, b;
      if (s < 0.001f) {
        r = g = b = v;
      } else {
        const float x = (hsv.h < 0.0f ? 0.0f : hsv.h) * kSixtieth;
        const float sector = floorf(x);
        const float f = x - sector;
        const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
        // The last branch serves sector 0 and also sector 6, so a hue of 390 comes out as 30.
        if (sector == 1.0f) r = q, g = v, b = p;
        else if (sector == 2.0f) r = p, g = v, b = t;
        else if (sector == 3.0f) r = p, g = q, b = v;
        else if (sector == 4.0f) r = t, g = p, b = v;
        else if (sector == 5.0f) r = v, g = p, b = q;
        else r = v, g = t, b = p;
      }
      unsigned char* px = m_data + i * 4;
      px[0] = RoundByte(r);
      px[1] = RoundByte(g);
      px[2] = RoundByte(b);
    }
  }
}

void CAlterHSV::AlterHSV(float hue, float saturation, float brightness, float reference) {
  const int code = RegionCode(reference);
  if (!code || !m_colours2) return;
  const int blocks = m_mask ? (m_count < m_maskLength ? m_count : m_maskLength) : m_count;
  for (int i = 0; i < blocks; ++i) {
    if (m_mask && m_mask[i] != code) continue;
    unsigned char* block = m_data + i * 8;
    unsigned short w0 = LittleEndian::U16(block + 4), w1 = LittleEndian::U16(block + 6);
    // Encode clears bit 0 of the first word, so the mode is saved here and put back before
    // writing; losing it would change how the block's modulation is read.
    const bool mode = (w0 & 1) != 0;
    // A masked block is recoloured whatever its hue; without a mask Alter's window decides for
    // each word separately.
    if (m_mask) {
      Alter2(&m_colours[i], m_alphas[i], &w0, true, hue, saturation, brightness, reference);
      Alter2(&m_colours2[i], m_alphas2[i], &w1, false, hue, saturation, brightness, reference);
    } else {
      Alter(&m_colours[i], m_alphas[i], &w0, true, hue, saturation, brightness, reference);
      Alter(&m_colours2[i], m_alphas2[i], &w1, false, hue, saturation, brightness, reference);
    }
    if (mode) w0 |= 1;
    LittleEndian::PutU16(block + 4, w0);
    LittleEndian::PutU16(block + 6, w1);
  }
}

unsigned short CAlterHSV::Alter(unsigned short word, bool first, float, float, float, float) {
  return Encode(Decode(word, first), first, (word & 0x8000) != 0);
}

void CAlterHSV::AlterHSVDirrect(float hue, float saturation, float brightness, float reference) {
  if (!m_data || !m_colours2) return;
  for (int i = 0; i < m_count; ++i) {
    unsigned char* block = m_data + i * 8;
    const unsigned short w0 = LittleEndian::U16(block + 4), w1 = LittleEndian::U16(block + 6);
    unsigned short n0 = Alter(w0, true, hue, saturation, brightness, reference);
    const unsigned short n1 = Alter(w1, false, hue, saturation, brightness, reference);
    if (w0 & 1) n0 |= 1;
    LittleEndian::PutU16(block + 4, n0);
    LittleEndian::PutU16(block + 6, n1);
  }
}

void CAlterHSV::Alter3(THsv* loaded, TRgba* out, float hue, float saturation, float brightness, float reference) {
  THsv hsv = Shifted(*loaded, hue, saturation, brightness, reference);
  HSVtoRGBA(&hsv, out);
}

// ---- the decoder nothing calls ----

void CAlterHSV::fillZOrder(int x, int y, int w, int h, int start) {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > kZSide || y + h > kZSide) return;
  if (w == 1 || h == 1) {
    // A strip: nothing left to interleave.
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) m_zOrder[(y + j) * kZSide + x + i] = static_cast<unsigned short>(start + j * w + i);
    return;
  }
  // Quarters are numbered down first, then across: in a 2 x 2 square (0,1) gets 1, (1,0) gets 2
  // and (1,1) gets 3. The full 256 square ends at 65535, which still fits the table's type.
  const int hw = w / 2, hh = h / 2, q = hw * hh;
  fillZOrder(x, y, hw, hh, start);
  fillZOrder(x, y + hh, hw, hh, start + q);
  fillZOrder(x + hw, y, hw, hh, start + 2 * q);
  fillZOrder(x + hw, y + hh, hw, hh, start + 3 * q);
}

// Reads m_zOrder, which Decompress fills on first use, and expects power-of-two sides. In a 4 x 2
// level, block (3,1) has side 2 and rest 1: 3 from the table plus 1 * 2 * 2 gives 7.
int CAlterHSV::zOrder(int x, int y, int blocksW, int blocksH) {
  const int side = blocksW < blocksH ? blocksW : blocksH;
  if (side <= 0 || side > kZSide) return 0;
  // Beyond the square, the longer side's high bits sit above the interleaved ones.
  const int rest = blocksW > blocksH ? x / side : y / side;
  return m_zOrder[(y % side) * kZSide + (x % side)] + rest * side * side;
}

TRgba CAlterHSV::Color(unsigned short w, bool first) {
  // Widen to the format's 5-bit colour and 4-bit alpha first, then to 8 bits.
  auto w4 = [](unsigned v) { return (v << 1) | (v >> 3); };
  unsigned r, g, b, a;
  if (w & 0x8000) {
    r = (w >> 10) & 31;
    g = (w >> 5) & 31;
    b = first ? w4((w >> 1) & 15) : (w & 31);
    a = 15;
  } else {
    // The 3-bit alpha gets a zero low bit, so the largest, 7, becomes 14 and then 238: a
    // translucent word is never fully solid.
    a = ((w >> 12) & 7) << 1;
    r = w4((w >> 8) & 15);
    g = w4((w >> 4) & 15);
    if (first) {
      // The mode bit takes the place of blue's lowest bit, leaving three, which are widened by
      // repeating the top two: 7 gives 31.
      const unsigned b3 = (w >> 1) & 7;
      b = (b3 << 2) | (b3 >> 1);
    } else {
      b = w4(w & 15);
    }
  }
  auto to8 = [](unsigned v) { return static_cast<unsigned char>((v << 3) | (v >> 2)); };
  return {to8(r), to8(g), to8(b), static_cast<unsigned char>((a << 4) | a)};
}

bool CAlterHSV::EnsureWorkTables() {
  if (m_imageB) return true;
  m_mod = new (std::nothrow) uint32_t[kZSide * kZSide];
  m_imgA = new (std::nothrow) TRgba[kZSide * kZSide];
  m_imgB = new (std::nothrow) TRgba[kZSide * kZSide];
  m_imageA = new (std::nothrow) TRgba[kZSide * 4 * kZSide * 4];
  m_imageB = new (std::nothrow) TRgba[kZSide * 4 * kZSide * 4];
  if (m_mod && m_imgA && m_imgB && m_imageA && m_imageB) return true;
  delete[] m_mod;
  delete[] m_imgA;
  delete[] m_imgB;
  delete[] m_imageA;
  delete[] m_imageB;
  m_mod = nullptr;
  m_imgA = m_imgB = m_imageA = m_imageB = nullptr;
  return false;
}

void CAlterHSV::Interp(const TRgba* blocks, TRgba* image, int bw, int bh) {
  const int w = bw * 4, h = bh * 4;
  for (int y = 0; y < h; ++y) {
    // A block's colour sits at its texel 2, so y = 0 falls between the last row of blocks and the
    // first: by0 = -1 and fy = 2, half of each. Level edges wrap round in both directions.
    const int py = y - 2;
    const int by0 = (py < 0 ? -1 : py / 4), fy = py - by0 * 4;
    const int r0 = ((by0 + bh) % bh) * kZSide, r1 = ((by0 + 1) % bh) * kZSide;
    for (int x = 0; x < w; ++x) {
      const int px = x - 2;
      const int bx0 = (px < 0 ? -1 : px / 4), fx = px - bx0 * 4;
      const int c0 = (bx0 + bw) % bw, c1 = (bx0 + 1) % bw;
      const TRgba& a = blocks[r0 + c0];
      const TRgba& b = blocks[r0 + c1];
      const TRgba& c = blocks[r1 + c0];
      const TRgba& d = blocks[r1 + c1];
      const int w00 = (4 - fx) * (4 - fy), w10 = fx * (4 - fy), w01 = (4 - fx) * fy, w11 = fx * fy;
      TRgba& o = image[y * kZSide * 4 + x];
      o.r = static_cast<unsigned char>((a.r * w00 + b.r * w10 + c.r * w01 + d.r * w11 + 8) / 16);
      o.g = static_cast<unsigned char>((a.g * w00 + b.g * w10 + c.g * w01 + d.g * w11 + 8) / 16);
      o.b = static_cast<unsigned char>((a.b * w00 + b.b * w10 + c.b * w01 + d.b * w11 + 8) / 16);
      o.a = static_cast<unsigned char>((a.a * w00 + b.a * w10 + c.a * w01 + d.a * w11 + 8) / 16);
    }
  }
}

void CAlterHSV::InterpA(int blocksW, int blocksH) {
  if (EnsureWorkTables()) Interp(m_imgA, m_imageA, blocksW, blocksH);
}

void CAlterHSV::InterpB(int blocksW, int blocksH) {
  if (EnsureWorkTables()) Interp(m_imgB, m_imageB, blocksW, blocksH);
}

bool CAlterHSV::Decompress(const void* data, int blocksW, int blocksH, unsigned char* out) {
  if (!data || !out || !IsPow2(blocksW) || !IsPow2(blocksH) || blocksW > kZSide || blocksH > kZSide) return false;
  if (!EnsureWorkTables()) return false;
  // The last entry is 65535 once the table is filled, so 0 there means it has not been.
  if (m_zOrder[kZSide * kZSide - 1] == 0) fillZOrder(0, 0, kZSide, kZSide, 0);
  const unsigned char* src = static_cast<const unsigned char*>(data);
  for (int by = 0; by < blocksH; ++by)
    for (int bx = 0; bx < blocksW; ++bx) {
      const unsigned char* block = src + zOrder(bx, by, blocksW, blocksH) * 8;
      const uint16_t w0 = LittleEndian::U16(block + 4);
      m_mod[by * kZSide + bx] = LittleEndian::U32(block);
      m_imgA[by * kZSide + bx] = Color(w0, true);
      m_imgB[by * kZSide + bx] = Color(LittleEndian::U16(block + 6), false);
    }
  InterpA(blocksW, blocksH);
  InterpB(blocksW, blocksH);
  // Share of the second image in eighths. In punch-through blocks both middle codes mix half and
  // half, and code 2 also makes the texel transparent.
  static const int kW[4] = {0, 3, 5, 8};
  static const int kPunchW[4] = {0, 4, 4, 8};
  const int w = blocksW * 4, h = blocksH * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int bx = x / 4, by = y / 4;
      const bool punch = (src[zOrder(bx, by, blocksW, blocksH) * 8 + 4] & 1) != 0;
      // Two bits per texel, row by row from the lowest bit: x = 1, y = 2 within the block reads
      // bits 18 and 19.
      const int v = (m_mod[by * kZSide + bx] >> (2 * ((y & 3) * 4 + (x & 3)))) & 3;
      const int m = punch ? kPunchW[v] : kW[v];
      const TRgba& a = m_imageA[y * kZSide * 4 + x];
      const TRgba& b = m_imageB[y * kZSide * 4 + x];
      unsigned char* o = out + (static_cast<size_t>(y) * w + x) * 4;
      o[0] = static_cast<unsigned char>((a.r * (8 - m) + b.r * m + 4) / 8);
      o[1] = static_cast<unsigned char>((a.g * (8 - m) + b.g * m + 4) / 8);
      o[2] = static_cast<unsigned char>((a.b * (8 - m) + b.b * m + 4) / 8);
      o[3] = (punch && v == 2) ? 0 : static_cast<unsigned char>((a.a * (8 - m) + b.a * m + 4) / 8);
    }
  return true;
}

bool CAlterHSV::Decompress(unsigned char* out) {
  // m_colours2 exists only in the PVRTC form, where width and height count blocks.
  if (!m_colours2) return false;
  return Decompress(m_data, m_width, m_height, out);
}
