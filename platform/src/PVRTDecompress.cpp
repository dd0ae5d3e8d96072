#include <platform/PVRTDecompress.h>

#include <cstdint>
#include <cstdlib>

namespace {

bool IsPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

int Log2(int v) {
  int n = 0;
  while ((1 << n) < v) ++n;
  return n;
}

// A block colour at the format's own precision: R, G, B 5 bits, A 4 bits.
struct Colour {
  int r, g, b, a;
};

int Widen4(int v) { return (v << 1) | (v >> 3); }

// Colour A: the low half of the colour word; bit 0 is the mode, so blue is one bit short.
Colour UnpackA(uint32_t w) {
  Colour c;
  if (w & 0x8000) {
    c.r = (w >> 10) & 31;
    c.g = (w >> 5) & 31;
    c.b = Widen4((w >> 1) & 15);
    c.a = 15;
  } else {
    const int b3 = (w >> 1) & 7;
    c.a = ((w >> 12) & 7) << 1;
    c.r = Widen4((w >> 8) & 15);
    c.g = Widen4((w >> 4) & 15);
    c.b = (b3 << 2) | (b3 >> 1);
  }
  return c;
}

// Colour B: the high half.
Colour UnpackB(uint32_t w) {
  Colour c;
  if (w & 0x8000) {
    c.r = (w >> 10) & 31;
    c.g = (w >> 5) & 31;
    c.b = w & 31;
    c.a = 15;
  } else {
    c.a = ((w >> 12) & 7) << 1;
    c.r = Widen4((w >> 8) & 15);
    c.g = Widen4((w >> 4) & 15);
    c.b = Widen4(w & 15);
  }
  return c;
}

uint32_t ReadLE32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Position of block (bx, by) in the stored order: the low bits of both coordinates
// interleaved (y first), the rest of the longer side above them.
uint32_t Twiddle(uint32_t bx, uint32_t by, int minBits, bool xLonger) {
  uint32_t t = 0;
  for (int i = 0; i < minBits; ++i) {
    t |= ((by >> i) & 1u) << (2 * i);
    t |= ((bx >> i) & 1u) << (2 * i + 1);
  }
  const uint32_t rest = xLonger ? (bx >> minBits) : (by >> minBits);
  return t | (rest << (2 * minBits));
}

// Per-texel modulation byte: weight of colour B out of 8 in bits 0-3, punch-through in
// bit 4, and for 2 bpp texels that take their weight from their neighbours the rule in
// bits 5-6 (1 all four, 2 left and right, 3 above and below).
constexpr uint8_t kPunch = 0x10;
constexpr int kRuleShift = 5;

const uint8_t kWeights[4] = {0, 3, 5, 8};
const uint8_t kPunchWeights[4] = {0, 4, 4, 8};

// Rounded conversion of a blended sum back to 8 bits: sum / (max x scale) x 255.
uint8_t* BuildTable(int maxValue, int scale) {
  const int size = maxValue * scale + 1;
  uint8_t* t = static_cast<uint8_t*>(malloc(size));
  if (!t) return nullptr;
  const int den = maxValue * scale;
  for (int v = 0; v < size; ++v) t[v] = static_cast<uint8_t>((v * 255 + den / 2) / den);
  return t;
}

// Tables for both block sizes (scale 8 x 16 and 8 x 32), made once.
struct Tables {
  uint8_t* rgb[2];
  uint8_t* alpha[2];
};

const Tables& GetTables() {
  static const Tables t = [] {
    Tables x{};
    for (int m = 0; m < 2; ++m) {
      const int scale = 8 * (m ? 32 : 16);
      x.rgb[m] = BuildTable(31, scale);
      x.alpha[m] = BuildTable(15, scale);
    }
    return x;
  }();
  return t;
}

void UnpackModulation(uint32_t mod, uint32_t colour, bool twoBit, int x0, int y0, int pw, uint8_t* texels) {
  const bool mode = (colour & 1) != 0;
  if (!twoBit) {
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        const int v = (mod >> (2 * (j * 4 + i))) & 3;
        uint8_t m = mode ? kPunchWeights[v] : kWeights[v];
        if (mode && v == 2) m |= kPunch;
        texels[(y0 + j) * pw + x0 + i] = m;
      }
    return;
  }
  if (!mode) {
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 8; ++i) texels[(y0 + j) * pw + x0 + i] = ((mod >> (j * 8 + i)) & 1) ? 8 : 0;
    return;
  }
  // Interpolated mode: 16 stored values on a checkerboard; the low bits of the first and
  // of the eleventh value choose how the others are rebuilt, and copy their high bits.
  int rule = 1;
  if (mod & 1u) {
    rule = (mod & (1u << 20)) ? 3 : 2;
    if (mod & (1u << 21)) mod |= 1u << 20;
    else mod &= ~(1u << 20);
  }
  if (mod & 2u) mod |= 1u;
  else mod &= ~1u;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 8; ++i) {
      uint8_t& t = texels[(y0 + j) * pw + x0 + i];
      if (((i ^ j) & 1) == 0) {
        t = kWeights[mod & 3];
        mod >>= 2;
      } else {
        t = static_cast<uint8_t>(rule << kRuleShift);
      }
    }
}

}  // namespace

extern "C" int PVRTGetCompressedSize(int do2bitMode, int xDim, int yDim) {
  if (!IsPow2(xDim) || !IsPow2(yDim)) return 0;
  const int w = xDim < (do2bitMode ? 16 : 8) ? (do2bitMode ? 16 : 8) : xDim;
  const int h = yDim < 8 ? 8 : yDim;
  const long long bytes = static_cast<long long>(w) * h * (do2bitMode ? 2 : 4) / 8;
  return bytes > 0x7fffffff ? 0 : static_cast<int>(bytes);
}

extern "C" int PVRTDecompressPVRTC(const void* compressedData, int do2bitMode, int xDim, int yDim,
                                   unsigned char* resultImage) {
  const int size = PVRTGetCompressedSize(do2bitMode, xDim, yDim);
  if (!compressedData || !resultImage || size == 0) return 0;
  const bool twoBit = do2bitMode != 0;
  const Tables& tables = GetTables();
  const uint8_t* toRgb = tables.rgb[twoBit];
  const uint8_t* toAlpha = tables.alpha[twoBit];
  if (!toRgb || !toAlpha) return 0;

  const int bw = twoBit ? 8 : 4, bh = 4;
  const int pw = xDim < 2 * bw ? 2 * bw : xDim;  // padded to two blocks a side
  const int ph = yDim < 8 ? 8 : yDim;
  const int nbx = pw / bw, nby = ph / bh;
  const int minBits = Log2(nbx < nby ? nbx : nby);
  const bool xLonger = nbx > nby;

  const size_t nBlocks = static_cast<size_t>(nbx) * nby;
  Colour* colA = static_cast<Colour*>(malloc(nBlocks * sizeof(Colour)));
  Colour* colB = static_cast<Colour*>(malloc(nBlocks * sizeof(Colour)));
  uint8_t* texels = static_cast<uint8_t*>(malloc(static_cast<size_t>(pw) * ph));
  if (!colA || !colB || !texels) {
    free(colA);
    free(colB);
    free(texels);
    return 0;
  }

  const unsigned char* src = static_cast<const unsigned char*>(compressedData);
  for (int by = 0; by < nby; ++by)
    for (int bx = 0; bx < nbx; ++bx) {
      const unsigned char* block = src + static_cast<size_t>(Twiddle(bx, by, minBits, xLonger)) * 8;
      const uint32_t mod = ReadLE32(block);
      const uint32_t colour = ReadLE32(block + 4);
      colA[by * nbx + bx] = UnpackA(colour & 0xffff);
      colB[by * nbx + bx] = UnpackB(colour >> 16);
      UnpackModulation(mod, colour, twoBit, bx * bw, by * bh, pw, texels);
    }

  if (twoBit) {
    // Rebuilt texels sit between stored ones, whose weights are final by now.
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) {
        uint8_t& t = texels[y * pw + x];
        const int rule = t >> kRuleShift;
        if (!rule) continue;
        const int left = texels[y * pw + (x + pw - 1) % pw] & 15;
        const int right = texels[y * pw + (x + 1) % pw] & 15;
        const int up = texels[((y + ph - 1) % ph) * pw + x] & 15;
        const int down = texels[((y + 1) % ph) * pw + x] & 15;
        if (rule == 1) t = static_cast<uint8_t>((left + right + up + down + 2) / 4);
        else if (rule == 2) t = static_cast<uint8_t>((left + right + 1) / 2);
        else t = static_cast<uint8_t>((up + down + 1) / 2);
      }
  }

  // Each span between four block centres blends the same four colours. Along a row the
  // blend is linear in x, so it steps by a constant; the colours sit in locals (the
  // output bytes would otherwise alias them).
  for (int by0 = -1; by0 < nby; ++by0) {
    const int yStart = by0 * bh + bh / 2;
    const int fy0 = yStart < 0 ? -yStart : 0;
    const int fy1 = yStart + bh > yDim ? yDim - yStart : bh;
    if (fy0 >= fy1) continue;
    const int rowA = ((by0 + nby) % nby) * nbx, rowB = ((by0 + 1) % nby) * nbx;
    for (int bx0 = -1; bx0 < nbx; ++bx0) {
      const int xStart = bx0 * bw + bw / 2;
      const int fx0 = xStart < 0 ? -xStart : 0;
      const int fx1 = xStart + bw > xDim ? xDim - xStart : bw;
      if (fx0 >= fx1) continue;
      const int cA = (bx0 + nbx) % nbx, cB = (bx0 + 1) % nbx;
      // [corner][channel]: top left, top right, bottom left, bottom right.
      int ca[4][4], cb[4][4];
      const int idx[4] = {rowA + cA, rowA + cB, rowB + cA, rowB + cB};
      for (int k = 0; k < 4; ++k) {
        const Colour& x = colA[idx[k]];
        const Colour& y = colB[idx[k]];
        ca[k][0] = x.r, ca[k][1] = x.g, ca[k][2] = x.b, ca[k][3] = x.a;
        cb[k][0] = y.r, cb[k][1] = y.g, cb[k][2] = y.b, cb[k][3] = y.a;
      }
      for (int fy = fy0; fy < fy1; ++fy) {
        const int y = yStart + fy;
        // Left and right edges of the row, scaled by bh; the texel at fx is
        // left x (bw - fx) + right x fx = left x bw + (right - left) x fx.
        int la[4], da[4], lb[4], db[4];
        for (int c = 0; c < 4; ++c) {
          const int leftA = ca[0][c] * (bh - fy) + ca[2][c] * fy, rightA = ca[1][c] * (bh - fy) + ca[3][c] * fy;
          const int leftB = cb[0][c] * (bh - fy) + cb[2][c] * fy, rightB = cb[1][c] * (bh - fy) + cb[3][c] * fy;
          la[c] = leftA * bw + (rightA - leftA) * fx0;
          da[c] = rightA - leftA;
          lb[c] = leftB * bw + (rightB - leftB) * fx0;
          db[c] = rightB - leftB;
        }
        const uint8_t* mods = texels + static_cast<size_t>(y) * pw + xStart;
        unsigned char* o = resultImage + (static_cast<size_t>(y) * xDim + xStart + fx0) * 4;
        for (int fx = fx0; fx < fx1; ++fx, o += 4) {
          const uint8_t t = mods[fx];
          const int mb = t & 15, ma = 8 - mb;
          o[0] = toRgb[ma * la[0] + mb * lb[0]];
          o[1] = toRgb[ma * la[1] + mb * lb[1]];
          o[2] = toRgb[ma * la[2] + mb * lb[2]];
          o[3] = (t & kPunch) ? 0 : toAlpha[ma * la[3] + mb * lb[3]];
          for (int c = 0; c < 4; ++c) {
            la[c] += da[c];
            lb[c] += db[c];
          }
        }
      }
    }
  }

  free(colA);
  free(colB);
  free(texels);
  return size;
}
