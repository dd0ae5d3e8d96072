// Textures made rather than read from a texture stream: luminance, indexed and 16-bit
// data, textures drawn into, and the ramp.
#include <android/log.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "IO/LittleEndian.h"
#include "Lib3D/TextureShared.h"
#include "Win32/Game_Memory.h"

using namespace texture_detail;

// These assertions were always logged from Texture.cpp; the log keeps naming that file.
#define TEXTURE_ASSERT(cond) ((cond) ? (void)0 : AssertFailed("src/Lib3D/Texture.cpp", __func__, __LINE__))

// ---- luminance, indexed and 16-bit textures, textures drawn into ----

namespace {

// Tiles are stored one after another across each band of rows; inside a tile, row by row.
size_t TiledOffset(int x, int y, int width, int tileW, int tileH) {
  // The tile number is the whole bands above times the tiles per band, plus the tiles to the left.
  // With width 16 and 8 x 4 tiles, texel (9, 5) lies in tile 1 * 2 + 1 = 3, row 1, column 1, so
  // its offset is (3 * 4 + 1) * 8 + 1 = 105. The result counts texels, so callers multiply by the
  // bytes of a texel. The width must be a multiple of tileW, or offsets of different texels
  // coincide.
  const size_t tile = static_cast<size_t>(y / tileH) * static_cast<size_t>(width / tileW) + static_cast<size_t>(x / tileW);
  return (tile * tileH + static_cast<size_t>(y % tileH)) * tileW + static_cast<size_t>(x % tileW);
}

// Both buffers hold width x height x bytes and must not overlap: in place, a texel would be
// overwritten before it is read.
void Detile(const unsigned char* tiled, unsigned char* rows, int width, int height, int tileW, int tileH, int bytes) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      memcpy(rows + (static_cast<size_t>(y) * width + x) * bytes, tiled + TiledOffset(x, y, width, tileW, tileH) * bytes,
             static_cast<size_t>(bytes));
}

// 5 and 6 bit channels widen by repeating their top bits; 4 bits by x 17; 3 bits by repeating.
void ExpandColour(uint16_t c, bool mixedAlpha, unsigned char* out) {
  if (!mixedAlpha) {
    // Full red, 0xF800, gives 31 << 3 | 31 >> 2 = 255, and r = 16 gives 128 | 4 = 132, so the
    // range reaches both 0 and 255.
    const unsigned r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = static_cast<unsigned char>(r << 3 | r >> 2);
    out[1] = static_cast<unsigned char>(g << 2 | g >> 4);
    out[2] = static_cast<unsigned char>(b << 3 | b >> 2);
    out[3] = 255;
  } else if (c & 0x8000) {
    // The top bit only selects this layout, which leaves green 5 bits instead of 6.
    const unsigned r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    out[0] = static_cast<unsigned char>(r << 3 | r >> 2);
    out[1] = static_cast<unsigned char>(g << 3 | g >> 2);
    out[2] = static_cast<unsigned char>(b << 3 | b >> 2);
    out[3] = 255;
  } else {
    // Three bits fill eight by repeating: a = 5 gives 160 | 20 | 2 = 182, and a = 7 gives 255. A
    // colour with the top bit clear can therefore still be opaque.
    const unsigned a = (c >> 12) & 7;
    out[0] = static_cast<unsigned char>(((c >> 8) & 15) * 17);
    out[1] = static_cast<unsigned char>(((c >> 4) & 15) * 17);
    out[2] = static_cast<unsigned char>((c & 15) * 17);
    out[3] = static_cast<unsigned char>(a << 5 | a << 2 | a >> 1);
  }
}

// Zero and negative sides are refused too, as zero would pass the remainder test alone.
bool Fits(int side, int tile) { return side > 0 && side % tile == 0; }

}  // namespace

// A texture made here rather than read: no storage error, nothing half made.
int Texture::FailMade(int code, const char* why) {
  // Logged before Reset, while the fields still describe the texture that was tried.
  __android_log_print(ANDROID_LOG_ERROR, kTag, "texture of slot %d (%dx%d) not made: %s", m_slot, m_width, m_height, why);
  Reset();
  return code;
}

// Expects ReadHeader to have set the sides. The payload goes to OpenGL as it stands, without
// detiling, and is then released.
int Texture::Load_I8(LZMAFile* file) {
  if (!file) return Fail(ERR_PAYLOAD, "no stream");
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  // Multiplied in 64 bits, so that huge sides cannot wrap round to the payload's size.
  if (m_width <= 0 || m_height <= 0 || static_cast<int64_t>(m_width) * m_height != m_dataSize)
    return Fail(ERR_SIZE, "the payload is not width x height bytes");
  m_pixelFormat = GL_LUMINANCE;
  m_internalFormat = GL_LUMINANCE;
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  // Rows are packed. With OpenGL's default alignment of 4, a row of width 6 would be read as 8
  // bytes and the image would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, m_pixels);
  VideoFree(m_pixels);
  m_pixels = nullptr;
  return 0;
}

int Texture::LoadIndexed(LZMAFile* file, bool mixedAlpha) {
  if (!file) return Fail(ERR_PAYLOAD, "no stream");
  // Takes off an error left by earlier calls, so that the check after the upload does not blame
  // this texture for it.
  glGetError();
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (!Fits(m_width, 8) || !Fits(m_height, 4)) return Fail(ERR_SIZE, "the sides are not whole 8 x 4 tiles");
  // The two bytes read next must exist.
  if (m_dataSize < 2) return Fail(ERR_SIZE, "the palette header is cut short");
  const int entries = m_pixels[0] ? m_pixels[0] : 256;
  const int frames = m_pixels[1];
  if (frames == 0) return Fail(ERR_SIZE, "no frames");
  const int64_t paletteBytes = static_cast<int64_t>(frames) * entries * 2;
  const int64_t texels = static_cast<int64_t>(m_width) * m_height;
  // The sizes must match exactly: two frames of 16 colours at 8 x 4 take 2 + 64 + 32 = 98 bytes.
  if (2 + paletteBytes + texels != m_dataSize) return Fail(ERR_SIZE, "the payload is not the palettes and indices");
  const unsigned char* indices = m_pixels + 2 + paletteBytes;
  // Only the first entries of the colour table below are filled, so a larger index would pick up
  // unset bytes. One pass is enough because the frames share the same indices.
  for (int64_t i = 0; i < texels; ++i)
    if (indices[i] >= entries) return Fail(ERR_SIZE, "an index lies past the palette");

  m_paletteSize = entries;
  m_palette = static_cast<unsigned char*>(VideoAlloc(static_cast<unsigned>(paletteBytes)));
  // Room for one frame as RGBA8 rows, reused for each frame in turn.
  m_scratchSize = static_cast<unsigned>(texels * 4);
  m_scratch = static_cast<unsigned char*>(VideoAlloc(m_scratchSize));
  if (!m_palette || !m_scratch) return Fail(ERR_PAYLOAD, "no memory for the palettes");
  memcpy(m_palette, m_pixels + 2, static_cast<size_t>(paletteBytes));
  m_names = new (std::nothrow) GLuint[frames];
  if (!m_names) return Fail(ERR_NAMES, "no memory for the names");
  for (int f = 0; f < frames; ++f) m_names[f] = 0;
  m_nameCount = frames;
  glGenTextures(frames, m_names);
  m_pixelFormat = GL_RGBA;
  m_internalFormat = GL_RGBA;
  // From here the size is that of one expanded frame, no longer of the payload.
  m_dataSize = static_cast<int>(m_scratchSize);

  unsigned char colours[256 * 4];
  for (int f = 0; f < frames; ++f) {
    // Palettes follow one another, so frame f starts f * entries * 2 bytes in.
    const unsigned char* palette = m_palette + static_cast<size_t>(f) * entries * 2;
    for (int i = 0; i < entries; ++i)
      ExpandColour(LittleEndian::U16(palette + i * 2), mixedAlpha, colours + i * 4);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        // The source position follows the tiles and the destination follows plain rows, so this
        // one loop both detiles and looks up the colour.
        const unsigned char* c = colours + indices[TiledOffset(x, y, m_width, 8, 4)] * 4;
        memcpy(m_scratch + (static_cast<size_t>(y) * m_width + x) * 4, c, 4);
        // One translucent texel in any frame marks the whole texture. Palette colours that no
        // index uses do not count.
        if (c[3] != 255) m_format |= kTexAlphaBit;
      }
    BindForUpload(m_names[f]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_scratch);
    // Checked after each frame: a refusal ends the load, even when earlier frames went up.
    if (glGetError() != GL_NO_ERROR) {
      TEXTURE_ASSERT(false);
      return Fail(ERR_GL, "OpenGL refused a frame");
    }
  }
  // OpenGL has its own copies now. With no texels retained, UpdateTexture and RenderPixel return
  // ERR_PAYLOAD for this texture.
  VideoFree(m_pixels);
  VideoFree(m_palette);
  VideoFree(m_scratch);
  m_pixels = m_palette = m_scratch = nullptr;
  m_scratchSize = 0;
  return 0;
}

int Texture::LoadRGB16(LZMAFile* file, bool keep) {
  if (!file) return Fail(ERR_PAYLOAD, "no stream");
  // The mask leaves out kTexAlphaBit, so 0x43 passes just as 3 does, and setting that bit further
  // down does not disturb the low bits. The test comes before the payload is read.
  if ((m_format & 0x3f) != 3) {
    TEXTURE_ASSERT(false);
    return Fail(ERR_FORMAT, "unknown 16-bit texel format");
  }
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (!Fits(m_width, 4) || !Fits(m_height, 4) || static_cast<int64_t>(m_width) * m_height * 2 != m_dataSize)
    return Fail(ERR_SIZE, "the payload is not width x height 16-bit texels in 4 x 4 tiles");
  m_pixelFormat = GL_LUMINANCE_ALPHA;
  m_internalFormat = GL_LUMINANCE_ALPHA;
  // Alpha is the second byte of each texel. Tiling moves whole texels, so the scan can run
  // straight through the tiled data.
  for (int i = 1; i < m_dataSize; i += 2)
    if (m_pixels[i] != 255) {
      m_format |= kTexAlphaBit;
      break;
    }
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Needs the name, the pixel format, the sides and m_pixels, all set by now. It detiles into
  // m_scratch and uploads from there.
  if ((rc = UpdateTexture())) return Fail(rc, "the texels cannot be uploaded");
  // When kept, the tiled texels stay as the master copy that RenderPixel writes to, and the row
  // buffer stays for the next upload.
  if (!keep) {
    VideoFree(m_pixels);
    VideoFree(m_scratch);
    m_pixels = m_scratch = nullptr;
    m_scratchSize = 0;
  }
  return 0;
}

// Tile and texel size of the retained data, or ERR_FORMAT.
int Texture::DetiledShape(int& tileW, int& tileH, int& bytes) const {
  // The pixel format alone decides the shape. For an unknown format the outputs are left as the
  // caller set them.
  switch (m_pixelFormat) {
    case GL_LUMINANCE:
      tileW = 8, tileH = 4, bytes = 1;
      return 0;
    case GL_LUMINANCE_ALPHA:
      tileW = 4, tileH = 4, bytes = 2;
      return 0;
    case GL_RGBA:
      tileW = 4, tileH = 4, bytes = 4;
      return 0;
    default:
      return ERR_FORMAT;
  }
}

// Errors are returned without calling Fail or FailMade, so the texture stays as it was and the
// caller decides whether to give it up.
int Texture::UpdateTexture() {
  int tileW = 0, tileH = 0, bytes = 0;
  if (DetiledShape(tileW, tileH, bytes)) {
    TEXTURE_ASSERT(false);
    return ERR_FORMAT;
  }
  if (!m_names || !m_pixels) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "texture of slot %d keeps no texels to upload", m_slot);
    return ERR_PAYLOAD;
  }
  const int64_t size = static_cast<int64_t>(m_width) * m_height * bytes;
  if (!Fits(m_width, tileW) || !Fits(m_height, tileH) || size != m_dataSize) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "texture of slot %d: %d bytes are not %dx%d whole tiles", m_slot,
                        m_dataSize, m_width, m_height);
    return ERR_SIZE;
  }
  // The row buffer is reused from call to call and replaced only when the image size changes,
  // which spares an allocation for each RenderPixel.
  if (!m_scratch || m_scratchSize != static_cast<unsigned>(size)) {
    VideoFree(m_scratch);
    m_scratchSize = static_cast<unsigned>(size);
    m_scratch = static_cast<unsigned char*>(VideoAlloc(m_scratchSize));
    if (!m_scratch) {
      // The size goes back to zero with the buffer, so that the pair keeps agreeing.
      m_scratchSize = 0;
      return ERR_PAYLOAD;
    }
  }
  Detile(m_pixels, m_scratch, m_width, m_height, tileW, tileH, bytes);
  // Only the first name is refreshed.
  BindForUpload(m_names[0]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, static_cast<GLenum>(m_pixelFormat),
               GL_UNSIGNED_BYTE, m_scratch);
  return 0;
}

// Starts with Reset, so it may be called on a texture that already holds something.
int Texture::Create(int width, int height, int kind) {
  Reset();
  m_width = width;
  m_height = height;
  m_format = 0;
  if (kind != GL_LUMINANCE_ALPHA) {
    TEXTURE_ASSERT(false);
    return FailMade(ERR_FORMAT, "only luminance-alpha textures are made");
  }
  // The cap keeps the size in int range: 4096 * 4096 * 2 is 33554432 bytes.
  if (!Fits(width, 4) || !Fits(height, 4) || width > 4096 || height > 4096)
    return FailMade(ERR_SIZE, "the sides are not whole 4 x 4 tiles up to 4096");
  m_paletteSize = -1;
  m_nameCount = 1;
  m_dataSize = width * height * 2;
  m_pixels = static_cast<unsigned char*>(VideoAlloc(static_cast<unsigned>(m_dataSize)));
  if (!m_pixels) return FailMade(ERR_PAYLOAD, "no memory for the texels");
  memset(m_pixels, 0, static_cast<size_t>(m_dataSize));
  m_pixelFormat = GL_LUMINANCE_ALPHA;
  m_internalFormat = GL_LUMINANCE_ALPHA;
  // Every texel starts with alpha 0, so the texture counts as having alpha without a scan.
  m_format = kTexAlphaBit;
  if (int rc = CreateName()) return FailMade(rc, "no memory for the name");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (int rc = UpdateTexture()) return FailMade(rc, "the texels cannot be uploaded");
  return 0;
}

// Create uploads the zeros first, then the filled texels are uploaded over them. It also refuses
// sides that are not multiples of 4, so side - 1 below is at least 3 and never a zero divisor.
int Texture::CreateRamp(int side) {
  if (int rc = Create(side, side, GL_LUMINANCE_ALPHA)) return rc;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      unsigned char* p = m_pixels + TiledOffset(x, y, side, 4, 4) * 2;
      // With side 16 the step is 17, from 0 to 255; with side 256 the value is x itself.
      p[0] = static_cast<unsigned char>(x * 255 / (side - 1));
      p[1] = static_cast<unsigned char>(y * 255 / (side - 1));
    }
  return UpdateTexture();
}

int Texture::RenderPixel(float u, float v, unsigned int texel) {
  int tileW = 0, tileH = 0, bytes = 0;
  if (DetiledShape(tileW, tileH, bytes)) {
    TEXTURE_ASSERT(false);
    return ERR_FORMAT;
  }
  // Tested before the write, since UpdateTexture makes its own checks only after the texel has
  // changed.
  if (!m_pixels || !Fits(m_width, tileW) || !Fits(m_height, tileH) ||
      static_cast<int64_t>(m_width) * m_height * bytes != m_dataSize)
    return ERR_PAYLOAD;
  // NaN fails both comparisons below and would come through the clamp, and converting it to int is
  // undefined.
  if (std::isnan(u) || std::isnan(v)) return ERR_SIZE;
  u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
  v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  // At u = 1 the product is the width itself, one past the last column: with width 16, 0.5 gives 8
  // and 1.0 gives 16, cut to 15.
  const int x = std::min(static_cast<int>(u * static_cast<float>(m_width)), m_width - 1);
  const int y = std::min(static_cast<int>(v * static_cast<float>(m_height)), m_height - 1);
  unsigned char* p = m_pixels + TiledOffset(x, y, m_width, tileW, tileH) * bytes;
  // For luminance-alpha, texel 0x80FF stores L = 0xFF and A = 0x80; higher bytes are ignored.
  for (int b = 0; b < bytes; ++b) p[b] = static_cast<unsigned char>(texel >> (8 * b));
  return UpdateTexture();
}
