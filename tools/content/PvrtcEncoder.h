// A small PVRTC encoder (2 and 4 bpp) and the PVR version 2 container, for fixtures and
// demo textures. Quality is modest: two colours a block from a split along its brightness,
// then each texel's modulation picked against the bilinearly upscaled colours.
#pragma once
#include <cstdint>
#include <vector>

namespace content {

// Colour words. A is the block's low half (bit 0 the modulation mode, so 4-bit blue when
// opaque, 3-bit when translucent); B the high half. Opaque when a == 255.
uint16_t PvrtcColourA(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool modeBit);
uint16_t PvrtcColourB(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// One 8-byte block: modulation word, then colour A | colour B << 16, little-endian.
void PvrtcPutBlock(std::vector<uint8_t>& level, uint32_t index, uint32_t modulation, uint16_t colourA,
                   uint16_t colourB);

// Blocks of one level for a w x h texture (sides padded to 8, or 16 wide at 2 bpp).
int PvrtcBlocksX(int w, bool twoBit);
int PvrtcBlocksY(int h);
// Stored position of block (bx, by) in a level of nbx x nby blocks (powers of two).
uint32_t PvrtcBlockIndex(int bx, int by, int nbx, int nby);
// Bytes of one level: (max(h, 8) x max(w, 16 or 8) x bpp + 7) / 8.
uint32_t PvrtcLevelSize(int w, int h, bool twoBit);

// Encodes w x h RGBA8 texels (rows top first; sides powers of two).
std::vector<uint8_t> EncodePvrtc(const uint8_t* rgba, int w, int h, bool twoBit);

// The mip chain of an RGBA8 image by 2 x 2 averaging (integer halving, never below 1),
// the image itself first.
std::vector<std::vector<uint8_t>> MipChain(const std::vector<uint8_t>& rgba, int w, int h);

struct PvrContainerInfo {
  int width = 0;
  int height = 0;
  bool twoBit = false;
  bool alpha = false;      // alpha mask nonzero
  bool mipFlag = true;     // flag 0x100 when there is more than one level
  int mipCountOverride = -1;  // >= 0: written instead of levels - 1 (for broken fixtures)
};

// The 52-byte header then the levels as given, largest first.
std::vector<uint8_t> WritePvrContainer(const PvrContainerInfo& info, const std::vector<std::vector<uint8_t>>& levels);

// Encodes the image (and with mipmaps its chain) and wraps it in the container.
std::vector<uint8_t> PvrtcContainerFromRGBA(const std::vector<uint8_t>& rgba, int w, int h, bool twoBit,
                                            bool mipmaps);

}  // namespace content
