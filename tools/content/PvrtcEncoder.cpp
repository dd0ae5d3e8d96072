/*
 * Turns RGBA8 pixels into PVRTC blocks and wraps them in a PVR container. EncodePvrtc makes two
 * passes over row-major block arrays: the first picks two colours a block and packs them into
 * words, the second upscales those words across neighbouring blocks and picks each texel's
 * modulation. The second pass reads words of blocks further on, so the first must have finished.
 * Blocks move to their bit-interleaved stored positions only at the end. PvrtcContainerFromRGBA
 * drives the whole path: mip chain, one encode a level, then header and data.
 */
#include "PvrtcEncoder.h"

#include <algorithm>
#include <array>

#include "ByteWriter.h"

namespace content {

namespace {

// Rescales 0..maxIn to 0..maxOut, rounding to nearest by adding half the divisor first: 128 of 255
// to 31 gives (3968 + 127) / 255 = 16. v must not be negative, as integer division truncates
// toward zero.
int Round(int v, int maxIn, int maxOut) { return (v * maxOut + maxIn / 2) / maxIn; }

// A colour at the format's precision: r, g, b of 5 bits and a of 4, as the GPU widens them.
struct C5 {
  int r, g, b, a;
};

// Bit 15 tells the opaque layout from the translucent one. Narrow channels repeat their top bits
// at the bottom so that full stays full: 4-bit 15 becomes 31, and 3-bit blue 7 becomes 28 | 3 =
// 31. Translucent alpha gets a zero bit instead, so it stops at 14 and only the opaque layout
// reaches 15.
C5 WidenA(uint16_t w) {
  auto w4 = [](int v) { return (v << 1) | (v >> 3); };
  if (w & 0x8000) return {(w >> 10) & 31, (w >> 5) & 31, w4((w >> 1) & 15), 15};
  const int b3 = (w >> 1) & 7;
  return {w4((w >> 8) & 15), w4((w >> 4) & 15), (b3 << 2) | (b3 >> 1), ((w >> 12) & 7) << 1};
}

// Differs from WidenA in blue alone: no mode bit is taken from this word, so blue has 5 bits when
// opaque and 4 when translucent.
C5 WidenB(uint16_t w) {
  auto w4 = [](int v) { return (v << 1) | (v >> 3); };
  if (w & 0x8000) return {(w >> 10) & 31, (w >> 5) & 31, w & 31, 15};
  return {w4((w >> 8) & 15), w4((w >> 4) & 15), w4(w & 15), ((w >> 12) & 7) << 1};
}

struct F4 {
  float r = 0, g = 0, b = 0, a = 0;
};

// Clamping comes before the cast because converting an out-of-range float to a byte is undefined;
// 255 + 0.5 still truncates to 255.
uint8_t ClampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

bool IsPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

// Alpha of exactly 255 selects the opaque layout. 254 takes the other one and rounds to 7 of 7,
// which WidenA reads back as 14 of 15.
uint16_t PvrtcColourA(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool modeBit) {
  uint16_t w;
  if (a == 255) {
    w = static_cast<uint16_t>(0x8000 | Round(r, 255, 31) << 10 | Round(g, 255, 31) << 5 | Round(b, 255, 15) << 1);
  } else {
    w = static_cast<uint16_t>(Round(a, 255, 7) << 12 | Round(r, 255, 15) << 8 | Round(g, 255, 15) << 4 |
                              Round(b, 255, 7) << 1);
  }
  return static_cast<uint16_t>(w | (modeBit ? 1 : 0));
}

uint16_t PvrtcColourB(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (a == 255) return static_cast<uint16_t>(0x8000 | Round(r, 255, 31) << 10 | Round(g, 255, 31) << 5 | Round(b, 255, 31));
  return static_cast<uint16_t>(Round(a, 255, 7) << 12 | Round(r, 255, 15) << 8 | Round(g, 255, 15) << 4 |
                               Round(b, 255, 15));
}

void PvrtcPutBlock(std::vector<uint8_t>& level, uint32_t index, uint32_t modulation, uint16_t colourA,
                   uint16_t colourB) {
  const size_t at = static_cast<size_t>(index) * 8;
  // Growing with zeros lets a caller put blocks in any order, gaps included.
  if (level.size() < at + 8) level.resize(at + 8, 0);
  const uint32_t colour = colourA | (uint32_t(colourB) << 16);
  for (int i = 0; i < 4; ++i) {
    level[at + i] = static_cast<uint8_t>(modulation >> (8 * i));
    level[at + 4 + i] = static_cast<uint8_t>(colour >> (8 * i));
  }
}

// The minimum width gives at least two blocks across, even for a 1-texel mip level.
int PvrtcBlocksX(int w, bool twoBit) { return twoBit ? std::max(w, 16) / 8 : std::max(w, 8) / 4; }
int PvrtcBlocksY(int h) { return std::max(h, 8) / 4; }

// Interleaves the low bits of by (even positions) and bx (odd positions) for as many bits as the
// shorter side has, then puts the longer side's remaining bits on top. In an 8 x 4 level, bits is
// 2: block (5, 2) interleaves to 6, and 5 >> 2 = 1 adds 16, giving 22.
uint32_t PvrtcBlockIndex(int bx, int by, int nbx, int nby) {
  int bits = 0;
  while ((2 << bits) <= std::min(nbx, nby)) ++bits;
  uint32_t index = 0;
  for (int i = 0; i < bits; ++i) {
    index |= uint32_t((by >> i) & 1) << (2 * i);
    index |= uint32_t((bx >> i) & 1) << (2 * i + 1);
  }
  const uint32_t high = nbx > nby ? uint32_t(bx >> bits) : uint32_t(by >> bits);
  return index | (high << (2 * bits));
}

// Agrees with the block counts times 8 bytes: a 4 x 4 level at 4 bpp is padded to 8 x 8, so 32
// bytes, or four blocks.
uint32_t PvrtcLevelSize(int w, int h, bool twoBit) {
  const uint32_t bpp = twoBit ? 2 : 4;
  return (uint32_t(std::max(h, 8)) * uint32_t(std::max(w, twoBit ? 16 : 8)) * bpp + 7) / 8;
}

std::vector<uint8_t> EncodePvrtc(const uint8_t* rgba, int w, int h, bool twoBit) {
  // Callers must expect an empty result here: block interleaving and the repeating padding both
  // rely on power-of-two sides.
  if (!IsPow2(w) || !IsPow2(h)) return {};
  const int bw = twoBit ? 8 : 4, bh = 4;
  const int nbx = PvrtcBlocksX(w, twoBit), nby = PvrtcBlocksY(h);
  const int pw = nbx * bw, ph = nby * bh;
  // The padding repeats the image, so small textures stay consistent with their wrap.
  auto texel = [&](int x, int y) -> const uint8_t* { return rgba + (static_cast<size_t>(y % h) * w + (x % w)) * 4; };

  std::vector<uint16_t> wordA(nbx * nby), wordB(nbx * nby);
  std::vector<uint8_t> punch(nbx * nby, 0);
  for (int by = 0; by < nby; ++by)
    for (int bx = 0; bx < nbx; ++bx) {
      F4 mean;
      int n = 0;
      bool opaque = true, hasHole = false;
      const uint8_t* dark = nullptr;
      const uint8_t* bright = nullptr;
      // The starting values lie outside the possible range of 0 to 2295, so the first texel sets
      // both pointers and neither is null after the loop.
      int darkL = 1 << 30, brightL = -1;
      for (int y = by * bh; y < by * bh + bh; ++y)
        for (int x = bx * bw; x < bx * bw + bw; ++x) {
          const uint8_t* p = texel(x, y);
          mean.r += p[0], mean.g += p[1], mean.b += p[2], mean.a += p[3];
          ++n;
          if (p[3] != 255) opaque = false;
          if (p[3] <= 8) hasHole = true;
          // Alpha counts toward brightness, so texels that share a colour but differ in opacity
          // can still be told apart.
          const int l = p[0] * 2 + p[1] * 4 + p[2] + p[3] * 2;
          if (l < darkL) darkL = l, dark = p;
          if (l > brightL) brightL = l, bright = p;
        }
      mean.r /= n, mean.g /= n, mean.b /= n, mean.a /= n;
      F4 lo = mean, hi = mean;
      const float d[4] = {float(bright[0] - dark[0]), float(bright[1] - dark[1]), float(bright[2] - dark[2]),
                          float(bright[3] - dark[3])};
      // With no difference between the extremes there is no axis to split along, and both colours
      // stay at the mean.
      if (d[0] != 0 || d[1] != 0 || d[2] != 0 || d[3] != 0) {
        F4 sumLo, sumHi;
        int nLo = 0, nHi = 0;
        for (int y = by * bh; y < by * bh + bh; ++y)
          for (int x = bx * bw; x < bx * bw + bw; ++x) {
            const uint8_t* p = texel(x, y);
            // The sign of the projection onto the dark-to-bright axis, taken from the mean,
            // decides which group a texel joins. Each group's average then becomes one of the
            // block's colours.
            const float t = (p[0] - mean.r) * d[0] + (p[1] - mean.g) * d[1] + (p[2] - mean.b) * d[2] + (p[3] - mean.a) * d[3];
            F4& s = t < 0 ? sumLo : sumHi;
            (t < 0 ? nLo : nHi)++;
            s.r += p[0], s.g += p[1], s.b += p[2], s.a += p[3];
          }
        if (nLo) lo = {sumLo.r / nLo, sumLo.g / nLo, sumLo.b / nLo, sumLo.a / nLo};
        if (nHi) hi = {sumHi.r / nHi, sumHi.g / nHi, sumHi.b / nHi, sumHi.a / nHi};
        // At 4 bpp push the two colours apart a little: the middle weights stop short of
        // the ends. (At 2 bpp every texel takes one end, so the means fit best as they are.)
        const float k = twoBit ? 1.0f : 1.25f;
        // With a mean of 100 and a low colour of 60, k = 1.25 gives 50. Results may leave 0..255,
        // which ClampByte handles below.
        auto spread = [k](float c, float m) { return m + (c - m) * k; };
        lo = {spread(lo.r, mean.r), spread(lo.g, mean.g), spread(lo.b, mean.b), spread(lo.a, mean.a)};
        hi = {spread(hi.r, mean.r), spread(hi.g, mean.g), spread(hi.b, mean.b), spread(hi.a, mean.a)};
      }
      // The cap at 254 keeps a block with any translucent texel out of the opaque layout, which a
      // colour averaging 255 would otherwise select. Both words of a block thus use the same
      // layout.
      const uint8_t aLo = opaque ? 255 : std::min<uint8_t>(ClampByte(lo.a), 254);
      const uint8_t aHi = opaque ? 255 : std::min<uint8_t>(ClampByte(hi.a), 254);
      // One nearly transparent texel switches the whole 4 bpp block to punch-through, trading an
      // intermediate weight for a fully transparent choice.
      const bool mode = !twoBit && hasHole;
      wordA[by * nbx + bx] = PvrtcColourA(ClampByte(lo.r), ClampByte(lo.g), ClampByte(lo.b), aLo, mode);
      wordB[by * nbx + bx] = PvrtcColourB(ClampByte(hi.r), ClampByte(hi.g), ClampByte(hi.b), aHi);
      punch[by * nbx + bx] = mode;
    }

  std::vector<uint8_t> level(static_cast<size_t>(nbx) * nby * 8, 0);
  std::vector<uint32_t> mods(nbx * nby, 0);
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      // Upscaled colours at this texel, in 8-bit terms.
      const int px = x - bw / 2, py = y - bh / 2;
      // A block's colour sits at texel (bw / 2, bh / 2) of the block, so texels before that blend
      // with the previous block. The -1 is explicit because -1 / 4 would truncate to 0. At x = 1
      // and bw = 4, px is -1, bx0 is -1 and fx is 3: the wrapped last column weighs 1 and column 0
      // weighs 3.
      const int bx0 = px < 0 ? -1 : px / bw, by0 = py < 0 ? -1 : py / bh;
      const int fx = px - bx0 * bw, fy = py - by0 * bh;
      const int xs[2] = {(bx0 + nbx) % nbx, (bx0 + 1) % nbx};
      const int ys[2] = {(by0 + nby) % nby, (by0 + 1) % nby};
      const int wts[4] = {(bw - fx) * (bh - fy), fx * (bh - fy), (bw - fx) * fy, fx * fy};
      F4 ca, cb;
      for (int k = 0; k < 4; ++k) {
        const int idx = ys[k >> 1] * nbx + xs[k & 1];
        // Blending uses the packed words rather than the float colours, so the error below
        // includes the loss from quantising.
        const C5 a = WidenA(wordA[idx]), b = WidenB(wordB[idx]);
        ca.r += a.r * wts[k], ca.g += a.g * wts[k], ca.b += a.b * wts[k], ca.a += a.a * wts[k];
        cb.r += b.r * wts[k], cb.g += b.g * wts[k], cb.b += b.b * wts[k], cb.a += b.a * wts[k];
      }
      // The four weights sum to bw * bh, so a full 5-bit channel adds up to 31 * bw * bh and
      // scales to 255; alpha is 4-bit, hence 15.
      const float s5 = 255.0f / (31.0f * bw * bh), s4 = 255.0f / (15.0f * bw * bh);
      ca = {ca.r * s5, ca.g * s5, ca.b * s5, ca.a * s4};
      cb = {cb.r * s5, cb.g * s5, cb.b * s5, cb.a * s4};

      const int bx = x / bw, by = y / bh, ix = x % bw, iy = y % bh;
      const bool mode = punch[by * nbx + bx] != 0;
      const uint8_t* p = texel(x, y);
      struct Cand {
        int value;
        int weight;
        bool hole;
      };
      std::array<Cand, 4> cands;
      int nCands;
      // Weights are eighths of the way from colour A to colour B. At 2 bpp each texel has one bit
      // and can only take an end.
      if (twoBit) cands = {{{0, 0, false}, {1, 8, false}}}, nCands = 2;
      else if (mode) cands = {{{0, 0, false}, {1, 4, false}, {2, 4, true}, {3, 8, false}}}, nCands = 4;
      else cands = {{{0, 0, false}, {1, 3, false}, {2, 5, false}, {3, 8, false}}}, nCands = 4;
      int best = 0;
      float bestErr = 1e30f;
      for (int c = 0; c < nCands; ++c) {
        const float t = cands[c].weight / 8.0f;
        const float r = ca.r + (cb.r - ca.r) * t, g = ca.g + (cb.g - ca.g) * t, b = ca.b + (cb.b - ca.b) * t;
        // A hole zeroes alpha alone; its blended colour still counts in the error.
        const float a = cands[c].hole ? 0.0f : ca.a + (cb.a - ca.a) * t;
        const float err = (r - p[0]) * (r - p[0]) + (g - p[1]) * (g - p[1]) + (b - p[2]) * (b - p[2]) +
                          (a - p[3]) * (a - p[3]);
        // The strict comparison keeps the earlier candidate on a tie.
        if (err < bestErr) bestErr = err, best = c;
      }
      uint32_t& m = mods[by * nbx + bx];
      // Each texel ORs its own bits once into a zeroed word. At 4 bpp, ix = 2 and iy = 1 land at
      // bit 2 * (4 + 2) = 12.
      if (twoBit) m |= uint32_t(cands[best].value) << (iy * 8 + ix);
      else m |= uint32_t(cands[best].value) << (2 * (iy * 4 + ix));
    }
  for (int by = 0; by < nby; ++by)
    for (int bx = 0; bx < nbx; ++bx)
      PvrtcPutBlock(level, PvrtcBlockIndex(bx, by, nbx, nby), mods[by * nbx + bx], wordA[by * nbx + bx],
                    wordB[by * nbx + bx]);
  return level;
}

std::vector<std::vector<uint8_t>> MipChain(const std::vector<uint8_t>& rgba, int w, int h) {
  std::vector<std::vector<uint8_t>> chain{rgba};
  while (w > 1 || h > 1) {
    const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
    // This reference points into chain, so it must not be used after the push_back below, which
    // may reallocate. Each round takes it afresh.
    const std::vector<uint8_t>& src = chain.back();
    std::vector<uint8_t> dst(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0, n = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              // Clamping matters once a side has reached 1: its single row or column is read
              // twice, and n stays 4.
              const int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
              sum += src[(static_cast<size_t>(sy) * w + sx) * 4 + c];
              ++n;
            }
          dst[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
        }
    chain.push_back(std::move(dst));
    w = nw, h = nh;
  }
  return chain;
}

std::vector<uint8_t> WritePvrContainer(const PvrContainerInfo& info, const std::vector<std::vector<uint8_t>>& levels) {
  ByteWriter out;
  uint32_t dataSize = 0;
  for (const auto& l : levels) dataSize += static_cast<uint32_t>(l.size());
  // The count leaves out the base image, so four levels are written as 3.
  const uint32_t mipCount = info.mipCountOverride >= 0 ? uint32_t(info.mipCountOverride)
                                                       : (levels.empty() ? 0 : uint32_t(levels.size() - 1));
  uint32_t flags = info.twoBit ? 24 : 25;
  // This tests the count after any override, so an override of 0 also drops the flag.
  if (info.mipFlag && mipCount > 0) flags |= 0x100;
  if (info.alpha) flags |= 0x8000;
  out.u32(52);                       // header size
  out.u32(uint32_t(info.height));
  out.u32(uint32_t(info.width));
  out.u32(mipCount);
  out.u32(flags);
  out.u32(dataSize);
  out.u32(info.twoBit ? 2 : 4);      // bits per pixel
  out.u32(0);                        // red mask
  out.u32(0);                        // green mask
  out.u32(0);                        // blue mask
  out.u32(info.alpha ? 1 : 0);       // alpha mask
  out.u32(0x21525650);               // "PVR!"
  out.u32(1);                        // surfaces
  for (const auto& l : levels) out.bytes(l);
  return out.data();
}

std::vector<uint8_t> PvrtcContainerFromRGBA(const std::vector<uint8_t>& rgba, int w, int h, bool twoBit,
                                            bool mipmaps) {
  std::vector<std::vector<uint8_t>> images =
      mipmaps ? MipChain(rgba, w, h) : std::vector<std::vector<uint8_t>>{rgba};
  std::vector<std::vector<uint8_t>> levels;
  bool alpha = false;
  // Testing the base image is enough: averaging four opaque texels gives (1020 + 2) / 4 = 255, so
  // smaller levels bring in no new translucency.
  for (size_t i = 3; i < rgba.size(); i += 4) alpha |= rgba[i] != 255;
  int lw = w, lh = h;
  for (const auto& img : images) {
    levels.push_back(EncodePvrtc(img.data(), lw, lh, twoBit));
    // Must halve exactly as MipChain does, since the images carry no size of their own.
    lw = std::max(lw / 2, 1), lh = std::max(lh / 2, 1);
  }
  PvrContainerInfo info;
  info.width = w;
  info.height = h;
  info.twoBit = twoBit;
  info.alpha = alpha;
  return WritePvrContainer(info, levels);
}

}  // namespace content
