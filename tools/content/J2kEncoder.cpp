/*
 * Encodes interleaved samples into a codestream held in memory. EncodeJ2k checks the image,
 * spreads its samples over OpenJPEG's separate component planes and runs the codec on a stream
 * whose callbacks work on a Sink. The bytes are handed back only when every codec step succeeds.
 */
#include "J2kEncoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

namespace content {

namespace {

struct Sink {
  std::vector<uint8_t> data;
  size_t pos = 0;
};

OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T n, void* user) {
  Sink* s = static_cast<Sink*>(user);
  // Grows only when the write passes the current end, so a write after a seek backwards overwrites
  // bytes in place and keeps what follows.
  if (s->data.size() < s->pos + n) s->data.resize(s->pos + n);
  memcpy(s->data.data() + s->pos, buffer, n);
  s->pos += n;
  return n;
}

OPJ_OFF_T Skip(OPJ_OFF_T n, void* user) {
  Sink* s = static_cast<Sink*>(user);
  // Moving back beyond the first byte is refused with the position unchanged.
  if (n < 0 && static_cast<size_t>(-n) > s->pos) return -1;
  s->pos += n;
  if (s->data.size() < s->pos) s->data.resize(s->pos);
  return n;
}

OPJ_BOOL Seek(OPJ_OFF_T at, void* user) {
  Sink* s = static_cast<Sink*>(user);
  if (at < 0) return OPJ_FALSE;
  s->pos = static_cast<size_t>(at);
  if (s->data.size() < s->pos) s->data.resize(s->pos);
  return OPJ_TRUE;
}

// Swallows the codec's messages; a failure shows only as an empty result.
void Quiet(const char*, void*) {}

}  // namespace

std::vector<uint8_t> EncodeJ2k(const J2kImage& img) {
  const int n = img.components;
  if (img.width <= 0 || img.height <= 0 || n < 1 || n > 4 || img.precision < 1 || img.precision > 16 ||
      img.samples.size() != static_cast<size_t>(img.width) * img.height * n)
    return {};

  opj_image_cmptparm_t parms[4];
  memset(parms, 0, sizeof parms);
  for (int c = 0; c < n; ++c) {
    parms[c].dx = parms[c].dy = 1;
    parms[c].w = static_cast<OPJ_UINT32>(img.width);
    parms[c].h = static_cast<OPJ_UINT32>(img.height);
    parms[c].prec = static_cast<OPJ_UINT32>(img.precision);
    parms[c].sgnd = 0;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(n), parms, n >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
  if (!image) return {};
  image->x0 = image->y0 = 0;
  image->x1 = static_cast<OPJ_UINT32>(img.width);
  image->y1 = static_cast<OPJ_UINT32>(img.height);
  const size_t pixels = static_cast<size_t>(img.width) * img.height;
  // Interleaved to planar: with three components, component 1 of pixel 2 comes from sample 2 * 3 +
  // 1 = 7.
  for (int c = 0; c < n; ++c)
    for (size_t i = 0; i < pixels; ++i) image->comps[c].data[i] = img.samples[i * n + c];

  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;  // lossless
  params.cp_disto_alloc = 1;
  // The colour transform works on the first three components, so it stays off for one or two.
  params.tcp_mct = n >= 3 ? 1 : 0;
  // Limits the resolution levels to what the shorter side can be halved into: 1 pixel gives 1
  // level, 16 give 5, and 32 or more give 6.
  int res = 1;
  while (res < 6 && (1 << res) <= std::min(img.width, img.height)) ++res;
  params.numresolution = res;

  std::vector<uint8_t> out;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  Sink sink;
  if (codec && stream) {
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_stream_set_write_function(stream, Write);
    opj_stream_set_skip_function(stream, Skip);
    opj_stream_set_seek_function(stream, Seek);
    opj_stream_set_user_data(stream, &sink, nullptr);
    if (opj_setup_encoder(codec, &params, image) && opj_start_compress(codec, image, stream) &&
        opj_encode(codec, stream) && opj_end_compress(codec, stream))
      out = std::move(sink.data);
  }
  // Reached on success and failure alike; either handle may be null if its creation failed.
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  return out;
}

}  // namespace content
