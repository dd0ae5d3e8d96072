// Texture streams of every format the demo uses, kept for the packages and written to
// <content>/textures/ one file each (NAME.tex).
#include <cmath>
#include <cstdio>

#include "DemoStep.h"
#include "DemoTextures.h"
#include "content/ByteWriter.h"
#include "content/TextureStream.h"

namespace demo {

namespace {

// Rows are stored one after another at 4 bytes a pixel, and fill must set all four of its pixel.
// It is a plain function pointer, so the lambdas passed in can't capture.
std::vector<uint8_t> Pixels(int w, int h, void (*fill)(int x, int y, uint8_t* p)) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) fill(x, y, &px[(static_cast<size_t>(y) * w + x) * 4]);
  return px;
}

std::vector<DemoTexture> Build() {
  std::vector<DemoTexture> out;
  // Asphalt checker with a lane line: tiles seamlessly, as the format wants.
  auto road = Pixels(64, 64, [](int x, int y, uint8_t* p) {
    // The squares are 16 pixels wide and the dashes 8 on, 8 off. Both patterns repeat a whole
    // number of times in 64, which keeps the edges matching.
    const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
    const bool line = x >= 30 && x < 34 && (y / 8) % 2 == 0;
    const uint8_t g = line ? 235 : (dark ? 70 : 95);
    p[0] = g, p[1] = g, p[2] = static_cast<uint8_t>(line ? 120 : g + 5), p[3] = 255;
  });
  out.push_back({"road_pvrtc4", content::TextureStreamPvrtcFromRGBA(road, 64, 64, false, true)});
  auto sky = Pixels(32, 32, [](int, int y, uint8_t* p) {
    // Distance from the middle: about 0.03 at rows 15 and 16, 0.97 at rows 0 and 31. The image is
    // symmetric, so its top and bottom rows are equal.
    const float t = std::fabs(y - 15.5f) / 16.0f;
    p[0] = static_cast<uint8_t>(90 + 100 * t), p[1] = static_cast<uint8_t>(150 + 70 * t), p[2] = 240, p[3] = 255;
  });
  out.push_back({"sky_pvrtc2", content::TextureStreamPvrtcFromRGBA(sky, 32, 32, true, false)});
  auto paint = Pixels(16, 16, [](int x, int y, uint8_t* p) {
    // Stays between 0.2 and 1, so the products below fit a byte.
    const float shade = 0.6f + 0.4f * std::sin((x + y) * 0.3f);
    p[0] = static_cast<uint8_t>(220 * shade), p[1] = static_cast<uint8_t>(40 * shade), p[2] = 40, p[3] = 255;
  });
  out.push_back({"paint_rgba8", content::TextureStreamRGBA8(16, 16, paint)});
  auto badge = Pixels(16, 16, [](int x, int y, uint8_t* p) {
    const int dx = x - 8, dy = y - 8;
    // A disc of radius just under 7 around (8, 8), with alpha either full or zero.
    const bool in = dx * dx + dy * dy < 49;
    p[0] = 255, p[1] = 200, p[2] = 0, p[3] = in ? 255 : 0;
  });
  out.push_back({"badge_4444", content::TextureStreamRGBA4444(16, 16, badge)});
  content::J2kImage logo{32, 16, 4, 8, {}};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool bar = (x / 4) % 2 == 0;
      // Four samples per pixel, appended row by row; green climbs from 30 to 150.
      logo.samples.insert(logo.samples.end(), {bar ? 250 : 30, 30 + y * 8, 200, bar ? 255 : 160});
    }
  out.push_back({"logo_j2k", content::TextureStreamJpeg2000(logo)});
  out.push_back({"empty", content::TextureStreamEmpty(1, 1)});
  return out;
}

}  // namespace

const std::vector<DemoTexture>& DemoTextureStreams() {
  // Built on the first call and kept until the program ends, so callers share one set and may hold
  // the reference.
  static const std::vector<DemoTexture> streams = Build();
  return streams;
}

}  // namespace demo

KV_DEMO_STEP(20, "texture streams") {
  const std::string dir = ctx.outDir + "/textures";
  if (!content::MakeDirs(dir)) return false;
  for (const auto& t : demo::DemoTextureStreams()) {
    // No bytes at all means the encoder failed, so even the "empty" texture must have some. The
    // step stops at the first failure, leaving the files already written.
    if (t.stream.empty()) {
      fprintf(stderr, "texture %s could not be encoded\n", t.name.c_str());
      return false;
    }
    if (!content::WriteFile(dir + "/" + t.name + ".tex", t.stream)) return false;
  }
  return true;
}
