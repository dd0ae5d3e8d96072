// JPEG 2000 textures: OpenJPEG over the payload in memory, and the decoded image turned
// into RGBA8 rows.
#include <android/log.h>
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "IO/File_CNT.h"
#include "IO/LittleEndian.h"
#include "Lib3D/TextureShared.h"
#include "Win32/Game_Memory.h"

using namespace texture_detail;

namespace {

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
