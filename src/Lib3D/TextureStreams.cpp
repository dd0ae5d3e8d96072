// The stream loaders: RGBA8, RGBA8 stored as 4444, PVRTC and ATC.
#include <android/log.h>
#include <platform/PVRTDecompress.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "IO/File_CNT.h"
#include "IO/LittleEndian.h"
#include "Lib3D/AlterHSV.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/TextureShared.h"
#include "Win32/Game_Memory.h"
#include "Packages/GamePackageMgr.h"

using namespace texture_detail;

namespace {

// (max(h, 8) x max(w, 16 at 2 bpp, else 8) x bpp + 7) / 8.
uint64_t PvrtcLevelSize(uint32_t w, uint32_t h, uint32_t bpp) {
  // Small levels are padded to the least size the format stores: 8 x 8 at 2 bpp takes 16 * 8 * 2 /
  // 8 = 32 bytes, and 1 x 1 at 4 bpp takes 8 * 8 * 4 / 8 = 32.
  const uint64_t minW = bpp == 2 ? 16 : 8;
  const uint64_t pw = w < minW ? minW : w, ph = h < 8 ? 8 : h;
  return (ph * pw * bpp + 7) / 8;
}

// Sides round up to whole 4 x 4 blocks of 8 or 16 bytes: 10 x 6 is 3 x 2 blocks, so 48 bytes for
// RGB and 96 otherwise. Even a 1 x 1 level takes one block.
uint32_t AtcLevelSize(int format, int w, int h) {
  const uint32_t blocks = uint32_t((w + 3) / 4) * uint32_t((h + 3) / 4);
  return blocks * (format == Texture::FMT_ATC_RGB ? 8u : 16u);
}

}  // namespace

// ---- RGBA8 ----

int Texture::LoadRGBA(LZMAFile* file, bool keep) {
  glGetError();
  Lib3DGame::SoundUpdate();
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  // The scan and the upload both go by the sides, so they must account for the payload exactly.
  if (m_width <= 0 || m_height <= 0 || static_cast<int64_t>(m_width) * m_height * 4 != m_dataSize)
    return Fail(ERR_SIZE, "the payload is not width x height x 4 bytes");
  m_levelCount = 1;
  m_pixelFormat = GL_RGBA;
  m_internalFormat = GL_RGBA;
  ScanAlpha(m_pixels, static_cast<uint32_t>(m_dataSize), m_format);
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  Lib3DGame::SoundUpdate();
  // The keep flag doubles as buildHSV: the recolouring object is given m_pixels itself, so it is
  // made only when those pixels stay.
  StoreRGBA(keep);
  if (!keep) {
    VideoFree(m_pixels);
    m_pixels = nullptr;
  }
  Lib3DGame::SoundUpdate();
  return 0;
}

// Does nothing without a name and pixels, so both must be set before the call.
void Texture::StoreRGBA(bool buildHSV) {
  if (!m_names || !m_pixels) return;
  BindForUpload(m_names[0]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (buildHSV) {
    FreeHSVObjects();
    m_hsv = new (std::nothrow) CAlterHSV*[1];
    if (m_hsv) {
      m_hsvCount = 1;
      // If this allocation fails, the count is still 1 and the entry is null, so users of the
      // array must test each entry.
      m_hsv[0] = new (std::nothrow) CAlterHSV(m_width, m_height, m_pixels, true);
    }
  }
  // Only level 0 is uploaded, so the filter must not ask for mipmaps, or the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  Lib3DGame::SoundUpdate();
  glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, static_cast<GLenum>(m_pixelFormat),
               GL_UNSIGNED_BYTE, m_pixels);
}

// ---- RGBA8 to 4444 ----

int Texture::LoadRGBA_4444(LZMAFile* file) {
  // There is no keep flag here: both the payload and the narrowed copy are released after the
  // upload, so this texture cannot be recoloured later.
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  const int64_t pixels = static_cast<int64_t>(m_width) * m_height;
  if (m_width <= 0 || m_height <= 0 || pixels * 4 != m_dataSize)
    return Fail(ERR_SIZE, "the payload is not width x height x 4 bytes");
  m_pixelFormat = GL_RGBA;
  m_internalFormat = GL_RGBA;
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Scans the 8-bit alpha before it is narrowed, so an alpha of 250 still sets the bit although it
  // becomes 15 of 15.
  ScanAlpha(m_pixels, static_cast<uint32_t>(m_dataSize), m_format);
  uint16_t* texels = static_cast<uint16_t*>(VideoAlloc(static_cast<unsigned>(pixels * 2)));
  if (!texels) return Fail(ERR_PAYLOAD, "no memory for the 4444 texels");
  for (int64_t i = 0; i < pixels; ++i) {
    const unsigned char* p = m_pixels + i * 4;
    // Keeps the top four bits of each channel without rounding, red highest as OpenGL's 4444 type
    // expects: (255, 128, 64, 255) becomes 0xF84F.
    texels[i] = static_cast<uint16_t>((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
  }
  // An odd width makes rows that are not a multiple of 4 bytes: 3 texels take 6, which the default
  // alignment would read as 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, static_cast<GLenum>(m_pixelFormat),
               GL_UNSIGNED_SHORT_4_4_4_4, texels);
  VideoFree(texels);
  VideoFree(m_pixels);
  m_pixels = nullptr;
  return 0;
}

// ---- PVRTC ----

int Texture::LoadPVRTC(LZMAFile* file, bool keep) {
  // Validates the container completely before any field or OpenGL state depends on it, because
  // StorePVRTC later walks the levels without checks.
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  const uint32_t size = static_cast<uint32_t>(m_dataSize);
  // The last field read, the alpha mask, ends at byte 44.
  if (size < PVR_MIN_HEADER) return Fail(ERR_SIZE, "the container header is cut short");
  const uint32_t header = LittleEndian::U32(m_pixels + PVR_HEADER_SIZE);
  const uint32_t height = LittleEndian::U32(m_pixels + PVR_HEIGHT);
  const uint32_t width = LittleEndian::U32(m_pixels + PVR_WIDTH);
  const uint32_t mipCount = LittleEndian::U32(m_pixels + PVR_MIPMAP_COUNT);
  const uint32_t flags = LittleEndian::U32(m_pixels + PVR_FLAGS);
  const uint32_t bpp = LittleEndian::U32(m_pixels + PVR_BPP);
  const uint32_t alphaMask = LittleEndian::U32(m_pixels + PVR_ALPHA_MASK);
  const uint32_t type = flags & 0xff;

  if (type != PVR_TYPE_2BPP && type != PVR_TYPE_4BPP) return Fail(ERR_SIZE, "not PVRTC data");
  if (bpp != (type == PVR_TYPE_2BPP ? 2u : 4u)) return Fail(ERR_SIZE, "bits per pixel do not match the data");
  // The header size is also the offset of level 0. Keeping it within the payload stops size -
  // header from wrapping below.
  if (header < PVR_MIN_HEADER || header > size) return Fail(ERR_SIZE, "the container header size is wrong");
  // PVRTC sides are powers of two; the cap keeps every product below in range.
  if (!IsPow2(width) || !IsPow2(height) || width > 8192 || height > 8192)
    return Fail(ERR_SIZE, "the container's sides are not powers of two");
  // The count leaves out the base level and is ignored unless the flag is set. An 8 x 8 image has
  // 4 levels in all, so at most 3 pass here.
  const uint32_t levels = (flags & PVR_FLAG_MIPMAPS) ? mipCount : 0;
  if (levels >= static_cast<uint32_t>(CountNumMipLevels(static_cast<int>(width), static_cast<int>(height))))
    return Fail(ERR_SIZE, "more mip levels than the sides allow");
  // Adds up the base and all further levels: 8 x 8 at 4 bpp with its full chain needs 4 * 32 = 128
  // bytes.
  uint64_t need = 0;
  for (uint32_t i = 0, w = width, h = height; i <= levels; ++i) {
    need += PvrtcLevelSize(w, h, bpp);
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  // Bytes left over after the last level are accepted.
  if (need > size - header) return Fail(ERR_SIZE, "the levels run past the container");

  m_bpp = bpp;
  m_pvrHeader = header;
  // Here the count means levels beyond the first, unlike LoadRGBA, which stores 1 for its single
  // level. StorePVRTC therefore loops up to and including it.
  m_levelCount = static_cast<int>(levels);
  if (type == PVR_TYPE_2BPP)
    m_compressedFormat = alphaMask ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
  else
    m_compressedFormat = alphaMask ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
  // Alpha is taken from the container's mask, as compressed data has no alpha bytes to scan.
  if (alphaMask) m_format |= kTexAlphaBit;

  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  m_hwPVRTC = gltIsExtSupported("GL_IMG_texture_compression_pvrtc") ? 1 : 0;
  if (!m_hwPVRTC) {
    // Sized for the base level, the largest, so every smaller level fits too. At the cap, 8192 *
    // 8192 * 4 is 268435456, which still fits 32 bits.
    m_decodeBuffer = static_cast<unsigned char*>(VideoAlloc(width * height * 4));
    if (!m_decodeBuffer) return Fail(ERR_DECODE_BUFFER, "no memory for the decode buffer");
  }
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  SetAnisotropy();
  // A mip filter needs the whole chain, or OpenGL ES leaves the texture unusable.
  const bool fullChain = static_cast<int>(levels) + 1 == CountNumMipLevels(static_cast<int>(width), static_cast<int>(height));
  // An 8 x 8 image with 3 further levels gets the mip filter; with fewer it gets plain linear.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, fullChain ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  StorePVRTC(keep);
  // When kept, the container must stay, since the recolouring objects were given pointers into it.
  if (!keep) {
    VideoFree(m_decodeBuffer);
    VideoFree(m_pixels);
    m_decodeBuffer = nullptr;
    m_pixels = nullptr;
  }
  return 0;
}

// Sizes were checked when the container was read.
void Texture::StorePVRTC(bool buildHSV) {
  if (!m_names || !m_pixels) return;
  // The container's sides replace the ones m_width and m_height held before.
  int w = static_cast<int>(LittleEndian::U32(m_pixels + PVR_WIDTH));
  int h = static_cast<int>(LittleEndian::U32(m_pixels + PVR_HEIGHT));
  m_width = w;
  m_height = h;
  const bool twoBit = m_bpp == 2;
  BindForUpload(m_names[0]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Recolouring works on 8-byte blocks of 4 x 4 texels: 4 bpp only.
  if (buildHSV && !twoBit) {
    FreeHSVObjects();
    m_hsv = new (std::nothrow) CAlterHSV*[m_levelCount + 1];
    if (m_hsv) {
      m_hsvCount = m_levelCount + 1;
      // Entries are cleared first because levels with a side under 4 get no object and stay null.
      for (int i = 0; i < m_hsvCount; ++i) m_hsv[i] = nullptr;
    }
  }
  const unsigned char* level = m_pixels + m_pvrHeader;
  // An object is given its level's size in blocks, so 8 x 4 becomes 2 x 1.
  for (int i = 0; i <= m_levelCount; ++i) {
    if (buildHSV && m_hsv && !twoBit && w >= 4 && h >= 4)
      m_hsv[i] = new (std::nothrow) CAlterHSV(w / 4, h / 4, const_cast<unsigned char*>(level));
    // Taken before the sides are halved, because both the upload and the step to the next level
    // need this level's padded size.
    const uint32_t size = static_cast<uint32_t>(PvrtcLevelSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h), m_bpp));
    if (m_hwPVRTC) {
      glCompressedTexImage2D(GL_TEXTURE_2D, i, m_compressedFormat, w, h, 0, static_cast<GLsizei>(size), level);
    } else if (m_decodeBuffer) {
      // Each level is decoded into the same buffer. That works because glTexImage2D copies the
      // texels before the next level overwrites them.
      PVRTDecompressPVRTC(level, twoBit ? 1 : 0, w, h, m_decodeBuffer);
      glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_decodeBuffer);
    }
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    level += size;
  }
}

// ---- ATC ----

int Texture::LoadATC(LZMAFile* file, bool keep) {
  // The payload is a full mip chain, each level led by its u32 size. This first walk only checks,
  // so that StoreATC can repeat it without tests.
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (m_width <= 0 || m_height <= 0) return Fail(ERR_SIZE, "empty sides");
  // Every level's size must be what its sides take, and inside the payload.
  const uint64_t size = static_cast<uint32_t>(m_dataSize);
  // At the end of each round, at is no more than size. An 8 x 8 RGB texture needs 4 + 32 bytes,
  // then 4 + 8 for each of three smaller levels, 72 in all.
  uint64_t at = 0;
  for (int i = 0, n = CountNumMipLevels(m_width, m_height), w = m_width, h = m_height; i < n; ++i) {
    // The size field itself must lie inside the payload before it is read.
    if (at + 4 > size) return Fail(ERR_SIZE, "the ATC levels run past the payload");
    const uint32_t levelSize = LittleEndian::U32(m_pixels + at);
    // The format code must stay unaltered here, with no alpha bit added: StoreATC passes it to
    // OpenGL as the internal format.
    if (levelSize != AtcLevelSize(m_format, w, h)) return Fail(ERR_SIZE, "an ATC level has the wrong size");
    at += 4 + static_cast<uint64_t>(levelSize);
    if (at > size) return Fail(ERR_SIZE, "the ATC levels run past the payload");
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  // Neither walk over the ATC levels uses this count; both take theirs from CountNumMipLevels.
  m_levelCount = 0;
  SetAnisotropy();
  // A mip filter is possible without a test because the check above accepts only complete chains.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  StoreATC(keep);
  if (!keep) {
    VideoFree(m_pixels);
    m_pixels = nullptr;
  }
  return 0;
}

// Binds nothing itself: the levels go to whatever texture is bound at the call, so the right name
// must be bound beforehand.
void Texture::StoreATC(bool) {
  if (!m_pixels) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const unsigned char* p = m_pixels;
  for (int i = 0, n = CountNumMipLevels(m_width, m_height), w = m_width, h = m_height; i < n; ++i) {
    const uint32_t levelSize = LittleEndian::U32(p);
    // The data starts after the 4-byte size, and the step below passes over both.
    glCompressedTexImage2D(GL_TEXTURE_2D, i, static_cast<GLenum>(m_format), w, h, 0,
                           static_cast<GLsizei>(levelSize), p + 4);
    p += 4 + levelSize;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
}
