#include "Lib3D/Texture.h"

#include <GLES/glext.h>
#include <android/log.h>
#include <openjpeg.h>
#include <platform/PVRTDecompress.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "Assert.h"
#include "Lib3D/Lib3DGame.h"
#include "IO/File_CNT.h"
#include "Lib3D/AlterHSV.h"
#include "Lib3D/Lib3D.h"
#include "Packages/GamePackageMgr.h"
#include "Win32/Game_Memory.h"
#include "IO/LittleEndian.h"

#ifndef GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG
#define GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG 0x8C00
#define GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG 0x8C01
#define GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG 0x8C02
#define GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG 0x8C03
#endif
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace {

const char* kTag = "Texture";

void BindForUpload(GLuint name) {
  if (g_pLib3D) g_pLib3D->TempBindTexture2D(static_cast<int>(name));
  else glBindTexture(GL_TEXTURE_2D, name);
}

bool IsPow2(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// (max(h, 8) x max(w, 16 at 2 bpp, else 8) x bpp + 7) / 8.
uint64_t PvrtcLevelSize(uint32_t w, uint32_t h, uint32_t bpp) {
  const uint64_t minW = bpp == 2 ? 16 : 8;
  const uint64_t pw = w < minW ? minW : w, ph = h < 8 ? 8 : h;
  return (ph * pw * bpp + 7) / 8;
}

uint32_t AtcLevelSize(int format, int w, int h) {
  const uint32_t blocks = uint32_t((w + 3) / 4) * uint32_t((h + 3) / 4);
  return blocks * (format == Texture::FMT_ATC_RGB ? 8u : 16u);
}

void ScanAlpha(const unsigned char* pixels, uint32_t bytes, int& format) {
  for (uint32_t i = 3; i < bytes; i += 4)
    if (pixels[i] != 255) {
      format |= kTexAlphaBit;
      return;
    }
}

// ---- OpenJPEG over the payload in memory ----

struct MemoryStream {
  const unsigned char* data;
  OPJ_SIZE_T size;
  OPJ_SIZE_T pos;
};

OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T n, void* user) {
  MemoryStream* s = static_cast<MemoryStream*>(user);
  if (s->pos >= s->size) return static_cast<OPJ_SIZE_T>(-1);  // end of stream
  const OPJ_SIZE_T left = s->size - s->pos;
  if (n > left) n = left;
  memcpy(buffer, s->data + s->pos, n);
  s->pos += n;
  return n;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T n, void* user) {
  MemoryStream* s = static_cast<MemoryStream*>(user);
  if (n < 0) {
    const OPJ_SIZE_T back = static_cast<OPJ_SIZE_T>(-n);
    if (back > s->pos) return -1;
    s->pos -= back;
    return n;
  }
  const OPJ_SIZE_T left = s->size - s->pos;
  const OPJ_SIZE_T step = static_cast<OPJ_SIZE_T>(n) > left ? left : static_cast<OPJ_SIZE_T>(n);
  s->pos += step;
  return static_cast<OPJ_OFF_T>(step);
}

OPJ_BOOL StreamSeek(OPJ_OFF_T at, void* user) {
  MemoryStream* s = static_cast<MemoryStream*>(user);
  if (at < 0 || static_cast<OPJ_SIZE_T>(at) > s->size) return OPJ_FALSE;
  s->pos = static_cast<OPJ_SIZE_T>(at);
  return OPJ_TRUE;
}

// OpenJPEG 2 takes no allocation functions: its blocks come from the C heap, not through
// the engine's hooks (imp_opj_alloc and its pair serve nothing).
//
// Decodes a raw J2K codestream of exactly width x height (checked on the header, before
// any sample is decoded): 0, ERR_PAYLOAD when it does not decode, ERR_SIZE for other sides.
int DecodeJ2k(const unsigned char* data, uint32_t size, int width, int height, opj_image_t** out) {
  *out = nullptr;
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  if (!codec) return Texture::ERR_PAYLOAD;
  // The library starts no threads, whatever OPJ_NUM_THREADS says.
  opj_codec_set_threads(codec, 0);
  // No handlers: the library's messages go nowhere.
  opj_set_error_handler(codec, nullptr, stderr);
  opj_set_warning_handler(codec, nullptr, stderr);
  opj_set_info_handler(codec, nullptr, stderr);
  opj_image_t* image = nullptr;
  MemoryStream mem{data, size, 0};
  opj_stream_t* stream = nullptr;
  int rc = Texture::ERR_PAYLOAD;
  bool ok = opj_setup_decoder(codec, &params) != OPJ_FALSE;
  if (ok) {
    stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    ok = stream != nullptr;
  }
  if (ok) {
    opj_stream_set_read_function(stream, StreamRead);
    opj_stream_set_skip_function(stream, StreamSkip);
    opj_stream_set_seek_function(stream, StreamSeek);
    opj_stream_set_user_data(stream, &mem, nullptr);
    opj_stream_set_user_data_length(stream, size);
    ok = opj_read_header(stream, codec, &image) != OPJ_FALSE && image;
  }
  if (ok) {
    ok = image->x1 > image->x0 && image->y1 > image->y0 && image->x1 - image->x0 == static_cast<OPJ_UINT32>(width) &&
         image->y1 - image->y0 == static_cast<OPJ_UINT32>(height);
    if (!ok) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "JPEG 2000 image is %ux%u, the stream says %dx%d",
                          image->x1 - image->x0, image->y1 - image->y0, width, height);
      rc = Texture::ERR_SIZE;
    }
  }
  if (ok) ok = opj_decode(codec, stream, image) != OPJ_FALSE && opj_end_decompress(codec, stream) != OPJ_FALSE;
  if (stream) opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  if (!ok) {
    if (image) opj_image_destroy(image);
    return rc;
  }
  *out = image;
  return 0;
}

}  // namespace

void* VideoAlloc(unsigned int size) {
  void* block = MAlloc_MEM2(size, 32);
  GAME_ASSERT_AT(!(!block), "VideoAlloc", 73);
  return block;
}

void VideoFree(void* block) { Free_MEM2(block); }

int CountNumMipLevels(int width, int height) {
  int levels = 1;
  while (width > 1 || height > 1) {
    width /= 2;
    height /= 2;
    ++levels;
  }
  return levels;
}

void SetTexFilter(unsigned int) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

Texture::Texture(int slot, int)
    : m_namesLost(0),
      m_width(0),
      m_height(0),
      m_format(0),
      m_slot(slot),
      m_bpp(0),
      m_paletteSize(0),
      m_nameCount(0),
      m_pixels(nullptr),
      m_palette(nullptr),
      m_wrapS(1),
      m_wrapT(1),
      m_pixelFormat(0),
      m_dataSize(0),
      m_names(nullptr),
      m_scratch(nullptr),
      m_internalFormat(0),
      m_hwPVRTC(0),
      m_hsv(nullptr),
      m_levelCount(0),
      m_compressedFormat(0),
      m_decodeBuffer(nullptr),
      m_hsvCount(0),
      m_scratchSize(0),
      m_pvrHeader(0) {}

Texture::~Texture() {
  if (m_names && !m_namesLost && m_nameCount > 0) glDeleteTextures(m_nameCount, m_names);
  delete[] m_names;
  m_names = nullptr;
  VideoFree(m_scratch);
  VideoFree(m_pixels);
  VideoFree(m_palette);
  VideoFree(m_decodeBuffer);
  m_scratch = m_pixels = m_palette = m_decodeBuffer = nullptr;
  CleanHSV();
}

// What a previous load left (a reload after a context loss finds zeroed names).
void Texture::Reset() {
  if (m_names && !m_namesLost && m_nameCount > 0) glDeleteTextures(m_nameCount, m_names);
  delete[] m_names;
  m_names = nullptr;
  m_nameCount = 0;
  // The lost names are gone with the array; names made from here on are this context's.
  m_namesLost = 0;
  CleanHSV();
  VideoFree(m_decodeBuffer);
  VideoFree(m_palette);
  VideoFree(m_scratch);
  m_decodeBuffer = m_palette = m_scratch = nullptr;
  m_scratchSize = 0;
  m_levelCount = 0;
  m_dataSize = 0;
  m_pixelFormat = 0;
  m_internalFormat = 0;
  m_compressedFormat = 0;
  m_bpp = 0;
  m_hwPVRTC = 0;
  m_pvrHeader = 0;
}

int Texture::Fail(int code, const char* why) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "texture of slot %d (format %d, %dx%d) not loaded: %s", m_slot,
                      m_format & ~kTexAlphaBit, m_width, m_height, why);
  if (code == ERR_FORMAT || code == ERR_SIZE) mErrorOnSDCard = 1;
  // Leave nothing half made: no name, no data.
  Reset();
  m_format &= ~kTexAlphaBit;
  return code;
}

int Texture::ReadHeader(LZMAFile* file) {
  mErrorOnSDCard = 0;
  if (g_pLib3D) g_pLib3D->m_skipSameBind = 0;
  Reset();
  if (!file) return Fail(ERR_PAYLOAD, "no stream");
  file->clearShortRead();
  m_width = static_cast<uint16_t>(file->readShort());
  m_height = static_cast<uint16_t>(file->readShort());
  m_format = static_cast<uint16_t>(file->readShort());
  file->readShort();  // reserved
  if (file->shortRead()) return Fail(ERR_SIZE, "the header is cut short");
  return 0;
}

int Texture::Load(LZMAFile* file, bool keep) {
  if (int rc = ReadHeader(file)) return rc;

  switch (m_format) {
    case FMT_ATC_RGB:
    case FMT_ATC_RGBA:
      return LoadATC(file, keep);
    case FMT_EMPTY:
      return 0;
    case FMT_PVRTC_2:
    case FMT_PVRTC_4:
      return LoadPVRTC(file, keep);
    case FMT_RGBA4444:
      return LoadRGBA_4444(file);
    case FMT_RGBA8:
      return LoadRGBA(file, keep);
    case FMT_JPEG2000:
      return LoadRGBA_JPG(file);
    default:
      return Fail(ERR_FORMAT, "unknown format code");
  }
}

// The u32 size, then that many bytes into a new pixel buffer. The size must fit in what
// is left of the stream: a wild size reads nothing and allocates nothing.
int Texture::ReadPayload(LZMAFile* file) {
  m_paletteSize = -1;
  m_nameCount = 1;
  m_palette = nullptr;
  const uint32_t size = static_cast<uint32_t>(file->readInt());
  if (file->shortRead()) return ERR_SIZE;
  const int64_t total = file->fileSize();
  const int64_t at = file->ftell();
  if (at > total || static_cast<int64_t>(size) > total - at || size > 0x7fffffffu) return ERR_SIZE;
  m_dataSize = static_cast<int>(size);
  m_pixels = static_cast<unsigned char*>(VideoAlloc(size ? size : 1));
  if (!m_pixels) return ERR_PAYLOAD;
  if (file->read(m_pixels, size) != size || file->shortRead()) return ERR_SIZE;
  return 0;
}

int Texture::CreateName() {
  m_names = new (std::nothrow) GLuint[1];
  if (!m_names) return ERR_NAMES;
  m_names[0] = 0;
  glGenTextures(1, m_names);
  BindForUpload(m_names[0]);
  return 0;
}

void Texture::SetAnisotropy() {
  if (!gltIsExtSupported("GL_EXT_texture_filter_anisotropic")) return;
  GLfloat maxAniso = 1.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAniso);
}

// ---- RGBA8 ----

int Texture::LoadRGBA(LZMAFile* file, bool keep) {
  glGetError();
  Lib3DGame::SoundUpdate();
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (m_width <= 0 || m_height <= 0 || static_cast<int64_t>(m_width) * m_height * 4 != m_dataSize)
    return Fail(ERR_SIZE, "the payload is not width x height x 4 bytes");
  m_levelCount = 1;
  m_pixelFormat = GL_RGBA;
  m_internalFormat = GL_RGBA;
  ScanAlpha(m_pixels, static_cast<uint32_t>(m_dataSize), m_format);
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  Lib3DGame::SoundUpdate();
  StoreRGBA(keep);
  if (!keep) {
    VideoFree(m_pixels);
    m_pixels = nullptr;
  }
  Lib3DGame::SoundUpdate();
  return 0;
}

void Texture::StoreRGBA(bool buildHSV) {
  if (!m_names || !m_pixels) return;
  BindForUpload(m_names[0]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (buildHSV) {
    FreeHSVObjects();
    m_hsv = new (std::nothrow) CAlterHSV*[1];
    if (m_hsv) {
      m_hsvCount = 1;
      m_hsv[0] = new (std::nothrow) CAlterHSV(m_width, m_height, m_pixels, true);
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  Lib3DGame::SoundUpdate();
  glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, static_cast<GLenum>(m_pixelFormat),
               GL_UNSIGNED_BYTE, m_pixels);
}

// ---- RGBA8 to 4444 ----

int Texture::LoadRGBA_4444(LZMAFile* file) {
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
  ScanAlpha(m_pixels, static_cast<uint32_t>(m_dataSize), m_format);
  uint16_t* texels = static_cast<uint16_t*>(VideoAlloc(static_cast<unsigned>(pixels * 2)));
  if (!texels) return Fail(ERR_PAYLOAD, "no memory for the 4444 texels");
  for (int64_t i = 0; i < pixels; ++i) {
    const unsigned char* p = m_pixels + i * 4;
    texels[i] = static_cast<uint16_t>((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, static_cast<GLenum>(m_pixelFormat),
               GL_UNSIGNED_SHORT_4_4_4_4, texels);
  VideoFree(texels);
  VideoFree(m_pixels);
  m_pixels = nullptr;
  return 0;
}

// ---- JPEG 2000 ----

int Texture::LoadRGBA_JPG(LZMAFile* file) {
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (m_width <= 0 || m_height <= 0) return Fail(ERR_SIZE, "empty sides");
  opj_image_t* image = nullptr;
  rc = DecodeJ2k(m_pixels, static_cast<uint32_t>(m_dataSize), m_width, m_height, &image);
  VideoFree(m_pixels);
  m_pixels = nullptr;
  if (rc == ERR_SIZE) return Fail(rc, "the JPEG 2000 image has other sides");
  if (rc) return Fail(rc, "the JPEG 2000 image does not decode");

  // Every component drawn from must cover the whole image, sample for sample.
  const int comps = image->numcomps < 4 ? static_cast<int>(image->numcomps) : 4;
  bool fits = comps >= 1 && image->comps[0].prec >= 1 && image->comps[0].prec <= 31;
  for (int c = 0; fits && c < comps; ++c) {
    const opj_image_comp_t& comp = image->comps[c];
    fits = comp.data && comp.w == static_cast<OPJ_UINT32>(m_width) && comp.h == static_cast<OPJ_UINT32>(m_height);
  }
  if (!fits) {
    opj_image_destroy(image);
    return Fail(ERR_SIZE, "the JPEG 2000 components do not cover the image");
  }
  const float scale = 255.0f / static_cast<float>((1ull << image->comps[0].prec) - 1);
  const int64_t pixels = static_cast<int64_t>(m_width) * m_height;
  m_dataSize = static_cast<int>(pixels * 4);
  m_pixels = static_cast<unsigned char*>(VideoAlloc(static_cast<unsigned>(m_dataSize)));
  if (!m_pixels) {
    opj_image_destroy(image);
    return Fail(ERR_PAYLOAD, "no memory for the decoded image");
  }
  for (int r = 0; r < m_height; ++r) {
    // The first stored row becomes the last row of the texture.
    const int64_t src = static_cast<int64_t>(m_height - 1 - r) * m_width;
    unsigned char* out = m_pixels + static_cast<int64_t>(r) * m_width * 4;
    for (int c = 0; c < m_width; ++c) {
      for (int k = 0; k < 4; ++k) {
        unsigned char v = k == 3 ? 255 : 0;
        if (k < comps) {
          // Truncated, then cut to the low 8 bits (a signed sample wraps).
          const int64_t s = static_cast<int64_t>(static_cast<float>(image->comps[k].data[src + c]) * scale);
          v = static_cast<unsigned char>(static_cast<uint64_t>(s) & 0xff);
        }
        out[c * 4 + k] = v;
      }
      if (out[c * 4 + 3] != 255) m_format |= kTexAlphaBit;
    }
  }
  opj_image_destroy(image);
  m_pixelFormat = GL_RGBA;
  m_internalFormat = GL_RGBA;
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  SetTexFilter(0);
  glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, static_cast<GLenum>(m_pixelFormat),
               GL_UNSIGNED_BYTE, m_pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  VideoFree(m_pixels);
  m_pixels = nullptr;
  return 0;
}

// ---- PVRTC ----

int Texture::LoadPVRTC(LZMAFile* file, bool keep) {
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  const uint32_t size = static_cast<uint32_t>(m_dataSize);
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
  if (header < PVR_MIN_HEADER || header > size) return Fail(ERR_SIZE, "the container header size is wrong");
  // PVRTC sides are powers of two; the cap keeps every product below in range.
  if (!IsPow2(width) || !IsPow2(height) || width > 8192 || height > 8192)
    return Fail(ERR_SIZE, "the container's sides are not powers of two");
  const uint32_t levels = (flags & PVR_FLAG_MIPMAPS) ? mipCount : 0;
  if (levels >= static_cast<uint32_t>(CountNumMipLevels(static_cast<int>(width), static_cast<int>(height))))
    return Fail(ERR_SIZE, "more mip levels than the sides allow");
  uint64_t need = 0;
  for (uint32_t i = 0, w = width, h = height; i <= levels; ++i) {
    need += PvrtcLevelSize(w, h, bpp);
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  if (need > size - header) return Fail(ERR_SIZE, "the levels run past the container");

  m_bpp = bpp;
  m_pvrHeader = header;
  m_levelCount = static_cast<int>(levels);
  if (type == PVR_TYPE_2BPP)
    m_compressedFormat = alphaMask ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
  else
    m_compressedFormat = alphaMask ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
  if (alphaMask) m_format |= kTexAlphaBit;

  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  m_hwPVRTC = gltIsExtSupported("GL_IMG_texture_compression_pvrtc") ? 1 : 0;
  if (!m_hwPVRTC) {
    m_decodeBuffer = static_cast<unsigned char*>(VideoAlloc(width * height * 4));
    if (!m_decodeBuffer) return Fail(ERR_DECODE_BUFFER, "no memory for the decode buffer");
  }
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  SetAnisotropy();
  // A mip filter needs the whole chain, or OpenGL ES leaves the texture unusable.
  const bool fullChain = static_cast<int>(levels) + 1 == CountNumMipLevels(static_cast<int>(width), static_cast<int>(height));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, fullChain ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  StorePVRTC(keep);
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
      for (int i = 0; i < m_hsvCount; ++i) m_hsv[i] = nullptr;
    }
  }
  const unsigned char* level = m_pixels + m_pvrHeader;
  for (int i = 0; i <= m_levelCount; ++i) {
    if (buildHSV && m_hsv && !twoBit && w >= 4 && h >= 4)
      m_hsv[i] = new (std::nothrow) CAlterHSV(w / 4, h / 4, const_cast<unsigned char*>(level));
    const uint32_t size = static_cast<uint32_t>(PvrtcLevelSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h), m_bpp));
    if (m_hwPVRTC) {
      glCompressedTexImage2D(GL_TEXTURE_2D, i, m_compressedFormat, w, h, 0, static_cast<GLsizei>(size), level);
    } else if (m_decodeBuffer) {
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
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (m_width <= 0 || m_height <= 0) return Fail(ERR_SIZE, "empty sides");
  // Every level's size must be what its sides take, and inside the payload.
  const uint64_t size = static_cast<uint32_t>(m_dataSize);
  uint64_t at = 0;
  for (int i = 0, n = CountNumMipLevels(m_width, m_height), w = m_width, h = m_height; i < n; ++i) {
    if (at + 4 > size) return Fail(ERR_SIZE, "the ATC levels run past the payload");
    const uint32_t levelSize = LittleEndian::U32(m_pixels + at);
    if (levelSize != AtcLevelSize(m_format, w, h)) return Fail(ERR_SIZE, "an ATC level has the wrong size");
    at += 4 + static_cast<uint64_t>(levelSize);
    if (at > size) return Fail(ERR_SIZE, "the ATC levels run past the payload");
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  m_levelCount = 0;
  SetAnisotropy();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  StoreATC(keep);
  if (!keep) {
    VideoFree(m_pixels);
    m_pixels = nullptr;
  }
  return 0;
}

void Texture::StoreATC(bool) {
  if (!m_pixels) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const unsigned char* p = m_pixels;
  for (int i = 0, n = CountNumMipLevels(m_width, m_height), w = m_width, h = m_height; i < n; ++i) {
    const uint32_t levelSize = LittleEndian::U32(p);
    glCompressedTexImage2D(GL_TEXTURE_2D, i, static_cast<GLenum>(m_format), w, h, 0,
                           static_cast<GLsizei>(levelSize), p + 4);
    p += 4 + levelSize;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
}

// ---- recolouring ----

void Texture::FreeHSVObjects() {
  if (m_hsv) {
    for (int i = 0; i < m_hsvCount; ++i) delete m_hsv[i];
    delete[] m_hsv;
  }
  m_hsv = nullptr;
  m_hsvCount = 0;
}

void Texture::CleanHSV() {
  VideoFree(m_pixels);
  m_pixels = nullptr;
  FreeHSVObjects();
}

void Texture::AlterHSV(float hue, float saturation, float brightness, float reference) {
  if (!m_hsv) return;
  if (m_pixelFormat == GL_RGBA) {
    if (m_hsv[0]) m_hsv[0]->AlterRGBA(hue, saturation, brightness, reference);
    StoreRGBA(false);
    return;
  }
  for (int i = 0; i < m_hsvCount; ++i)
    if (m_hsv[i]) m_hsv[i]->AlterHSV(hue, saturation, brightness, reference);
  StorePVRTC(false);
}

void Texture::SetMask(unsigned char* mask, int side, int length) {
  if (!m_hsv || !mask || side <= 0) return;
  int64_t at = 0;
  for (int i = 0; i < m_hsvCount; ++i) {
    if (m_hsv[i]) {
      const int64_t left = at < length ? length - at : 0;
      m_hsv[i]->SetMask(left > 0 ? mask + at : mask, static_cast<int>(left));
    }
    at += static_cast<int64_t>(side) * side;
    side = side > 1 ? side / 2 : 1;
  }
}

// ---- binding helpers ----

void Texture::SetWrapping(_GXTexWrapMode s, _GXTexWrapMode t) {
  if (m_wrapS == static_cast<unsigned>(s) && m_wrapT == static_cast<unsigned>(t)) return;
  m_wrapS = static_cast<unsigned>(s);
  m_wrapT = static_cast<unsigned>(t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_wrapS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_wrapT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

void Texture::AttachTexture(int name) {
  if (!m_names) {
    m_names = new (std::nothrow) GLuint[1];
    if (!m_names) return;
  }
  m_names[0] = static_cast<GLuint>(name);
}

unsigned int Texture::GetGLName(int variant) const {
  if (!m_names) return 0;
  const int count = m_nameCount > 0 ? m_nameCount : 1;
  return variant >= 0 && variant < count ? m_names[variant] : 0;
}

void Texture::OGLContextLost() {
  if (m_names && m_nameCount > 0) {
    glDeleteTextures(m_nameCount, m_names);
    for (int i = 0; i < m_nameCount; ++i) m_names[i] = 0;
  }
  m_slot = 0;
  m_namesLost = 1;
  CleanHSV();
}

int Texture::getOpenGLFiltering(int filter) {
  static const int kFilters[6] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                  GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
  return filter >= 0 && filter < 6 ? kFilters[filter] : -1;
}

void Texture::SetFiltering(int minFilter, int magFilter) {
  const int minGL = getOpenGLFiltering(minFilter), magGL = getOpenGLFiltering(magFilter);
  if (minGL >= 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minGL);
  if (magGL >= 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magGL);
}

// ---- luminance, indexed and 16-bit textures, textures drawn into ----

namespace {

// Tiles are stored one after another across each band of rows; inside a tile, row by row.
size_t TiledOffset(int x, int y, int width, int tileW, int tileH) {
  const size_t tile = static_cast<size_t>(y / tileH) * static_cast<size_t>(width / tileW) + static_cast<size_t>(x / tileW);
  return (tile * tileH + static_cast<size_t>(y % tileH)) * tileW + static_cast<size_t>(x % tileW);
}

void Detile(const unsigned char* tiled, unsigned char* rows, int width, int height, int tileW, int tileH, int bytes) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      memcpy(rows + (static_cast<size_t>(y) * width + x) * bytes, tiled + TiledOffset(x, y, width, tileW, tileH) * bytes,
             static_cast<size_t>(bytes));
}

// 5 and 6 bit channels widen by repeating their top bits; 4 bits by x 17; 3 bits by repeating.
void ExpandColour(uint16_t c, bool mixedAlpha, unsigned char* out) {
  if (!mixedAlpha) {
    const unsigned r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = static_cast<unsigned char>(r << 3 | r >> 2);
    out[1] = static_cast<unsigned char>(g << 2 | g >> 4);
    out[2] = static_cast<unsigned char>(b << 3 | b >> 2);
    out[3] = 255;
  } else if (c & 0x8000) {
    const unsigned r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    out[0] = static_cast<unsigned char>(r << 3 | r >> 2);
    out[1] = static_cast<unsigned char>(g << 3 | g >> 2);
    out[2] = static_cast<unsigned char>(b << 3 | b >> 2);
    out[3] = 255;
  } else {
    const unsigned a = (c >> 12) & 7;
    out[0] = static_cast<unsigned char>(((c >> 8) & 15) * 17);
    out[1] = static_cast<unsigned char>(((c >> 4) & 15) * 17);
    out[2] = static_cast<unsigned char>((c & 15) * 17);
    out[3] = static_cast<unsigned char>(a << 5 | a << 2 | a >> 1);
  }
}

bool Fits(int side, int tile) { return side > 0 && side % tile == 0; }

}  // namespace

// A texture made here rather than read: no storage error, nothing half made.
int Texture::FailMade(int code, const char* why) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "texture of slot %d (%dx%d) not made: %s", m_slot, m_width, m_height, why);
  Reset();
  return code;
}

int Texture::Load_I8(LZMAFile* file) {
  if (!file) return Fail(ERR_PAYLOAD, "no stream");
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (m_width <= 0 || m_height <= 0 || static_cast<int64_t>(m_width) * m_height != m_dataSize)
    return Fail(ERR_SIZE, "the payload is not width x height bytes");
  m_pixelFormat = GL_LUMINANCE;
  m_internalFormat = GL_LUMINANCE;
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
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
  glGetError();
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (!Fits(m_width, 8) || !Fits(m_height, 4)) return Fail(ERR_SIZE, "the sides are not whole 8 x 4 tiles");
  if (m_dataSize < 2) return Fail(ERR_SIZE, "the palette header is cut short");
  const int entries = m_pixels[0] ? m_pixels[0] : 256;
  const int frames = m_pixels[1];
  if (frames == 0) return Fail(ERR_SIZE, "no frames");
  const int64_t paletteBytes = static_cast<int64_t>(frames) * entries * 2;
  const int64_t texels = static_cast<int64_t>(m_width) * m_height;
  if (2 + paletteBytes + texels != m_dataSize) return Fail(ERR_SIZE, "the payload is not the palettes and indices");
  const unsigned char* indices = m_pixels + 2 + paletteBytes;
  for (int64_t i = 0; i < texels; ++i)
    if (indices[i] >= entries) return Fail(ERR_SIZE, "an index lies past the palette");

  m_paletteSize = entries;
  m_palette = static_cast<unsigned char*>(VideoAlloc(static_cast<unsigned>(paletteBytes)));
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
  m_dataSize = static_cast<int>(m_scratchSize);

  unsigned char colours[256 * 4];
  for (int f = 0; f < frames; ++f) {
    const unsigned char* palette = m_palette + static_cast<size_t>(f) * entries * 2;
    for (int i = 0; i < entries; ++i)
      ExpandColour(LittleEndian::U16(palette + i * 2), mixedAlpha, colours + i * 4);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) {
        const unsigned char* c = colours + indices[TiledOffset(x, y, m_width, 8, 4)] * 4;
        memcpy(m_scratch + (static_cast<size_t>(y) * m_width + x) * 4, c, 4);
        if (c[3] != 255) m_format |= kTexAlphaBit;
      }
    BindForUpload(m_names[f]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_scratch);
    if (glGetError() != GL_NO_ERROR) {
      GAME_ASSERT(false);
      return Fail(ERR_GL, "OpenGL refused a frame");
    }
  }
  VideoFree(m_pixels);
  VideoFree(m_palette);
  VideoFree(m_scratch);
  m_pixels = m_palette = m_scratch = nullptr;
  m_scratchSize = 0;
  return 0;
}

int Texture::LoadRGB16(LZMAFile* file, bool keep) {
  if (!file) return Fail(ERR_PAYLOAD, "no stream");
  if ((m_format & 0x3f) != 3) {
    GAME_ASSERT(false);
    return Fail(ERR_FORMAT, "unknown 16-bit texel format");
  }
  int rc = ReadPayload(file);
  if (rc == ERR_SIZE) return Fail(rc, "the payload runs past the stream");
  if (rc) return Fail(rc, "no memory for the payload");
  if (!Fits(m_width, 4) || !Fits(m_height, 4) || static_cast<int64_t>(m_width) * m_height * 2 != m_dataSize)
    return Fail(ERR_SIZE, "the payload is not width x height 16-bit texels in 4 x 4 tiles");
  m_pixelFormat = GL_LUMINANCE_ALPHA;
  m_internalFormat = GL_LUMINANCE_ALPHA;
  for (int i = 1; i < m_dataSize; i += 2)
    if (m_pixels[i] != 255) {
      m_format |= kTexAlphaBit;
      break;
    }
  if ((rc = CreateName())) return Fail(rc, "no memory for the name");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if ((rc = UpdateTexture())) return Fail(rc, "the texels cannot be uploaded");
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

int Texture::UpdateTexture() {
  int tileW = 0, tileH = 0, bytes = 0;
  if (DetiledShape(tileW, tileH, bytes)) {
    GAME_ASSERT(false);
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
  if (!m_scratch || m_scratchSize != static_cast<unsigned>(size)) {
    VideoFree(m_scratch);
    m_scratchSize = static_cast<unsigned>(size);
    m_scratch = static_cast<unsigned char*>(VideoAlloc(m_scratchSize));
    if (!m_scratch) {
      m_scratchSize = 0;
      return ERR_PAYLOAD;
    }
  }
  Detile(m_pixels, m_scratch, m_width, m_height, tileW, tileH, bytes);
  BindForUpload(m_names[0]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, m_internalFormat, m_width, m_height, 0, static_cast<GLenum>(m_pixelFormat),
               GL_UNSIGNED_BYTE, m_scratch);
  return 0;
}

int Texture::Create(int width, int height, int kind) {
  Reset();
  m_width = width;
  m_height = height;
  m_format = 0;
  if (kind != GL_LUMINANCE_ALPHA) {
    GAME_ASSERT(false);
    return FailMade(ERR_FORMAT, "only luminance-alpha textures are made");
  }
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
  m_format = kTexAlphaBit;
  if (int rc = CreateName()) return FailMade(rc, "no memory for the name");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (int rc = UpdateTexture()) return FailMade(rc, "the texels cannot be uploaded");
  return 0;
}

int Texture::CreateRamp(int side) {
  if (int rc = Create(side, side, GL_LUMINANCE_ALPHA)) return rc;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      unsigned char* p = m_pixels + TiledOffset(x, y, side, 4, 4) * 2;
      p[0] = static_cast<unsigned char>(x * 255 / (side - 1));
      p[1] = static_cast<unsigned char>(y * 255 / (side - 1));
    }
  return UpdateTexture();
}

int Texture::RenderPixel(float u, float v, unsigned int texel) {
  int tileW = 0, tileH = 0, bytes = 0;
  if (DetiledShape(tileW, tileH, bytes)) {
    GAME_ASSERT(false);
    return ERR_FORMAT;
  }
  if (!m_pixels || !Fits(m_width, tileW) || !Fits(m_height, tileH) ||
      static_cast<int64_t>(m_width) * m_height * bytes != m_dataSize)
    return ERR_PAYLOAD;
  if (std::isnan(u) || std::isnan(v)) return ERR_SIZE;
  u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
  v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  const int x = std::min(static_cast<int>(u * static_cast<float>(m_width)), m_width - 1);
  const int y = std::min(static_cast<int>(v * static_cast<float>(m_height)), m_height - 1);
  unsigned char* p = m_pixels + TiledOffset(x, y, m_width, tileW, tileH) * bytes;
  for (int b = 0; b < bytes; ++b) p[b] = static_cast<unsigned char>(texel >> (8 * b));
  return UpdateTexture();
}
