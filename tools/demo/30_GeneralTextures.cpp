// Pictures the builder draws for the general package: a logo badge, a background and a
// placeholder font page; and the streams of every format under ids of their own.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "DemoStep.h"
#include "DemoTextures.h"
#include "GeneralTextures.h"
#include "content/TextureStream.h"

namespace {

// 5 x 7 capitals, digits and a little punctuation; rows top first, '#' lit.
struct Glyph {
  char c;
  // DrawText reads columns 0 to 4 of each of the seven rows, so a new glyph needs seven strings of
  // five characters.
  const char* rows[7];
};

// FindGlyph scans this in order and takes the first match. Space has no entry and so finds null.
// An entry added here also replaces that character's hollow box on the font page.
const Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"}},
};

// The glyph of a character: lower case shows as upper case; null for none.
const Glyph* FindGlyph(char c) {
  // 'k' becomes 'K' here, so the table needs capitals only.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

struct Image {
  int w, h;
  std::vector<uint8_t> px;  // RGBA8, top row first
  // Every byte starts at 0, so a pixel that is not set stays fully transparent.
  Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}
  // Does not check its range: (3, 2) in an image 256 wide is byte (2 * 256 + 3) * 4 = 2060, while
  // an x past the edge would land in the next row. set() checks before it calls this.
  uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    // Clips silently, so text may run over an edge without wrapping onto the next row.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = at(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
};

// Text at (x, y) in glyphs of scale x scale pixels.
void DrawText(Image& img, int x, int y, const char* text, int scale, uint8_t r, uint8_t g, uint8_t b) {
  // A cell is five columns and one blank, 24 pixels at scale 4. The step stands in the loop header
  // so that a character without a glyph still takes its width after the continue.
  for (; *text; ++text, x += 6 * scale) {
    const Glyph* glyph = FindGlyph(*text);
    if (!glyph) continue;
    // Unlit cells are left alone, so what was drawn before shows between the strokes.
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (glyph->rows[row][col] == '#')
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) img.set(x + col * scale + dx, y + row * scale + dy, r, g, b);
  }
}

// A badge of rounded corners, two stripes and the engine's name; transparent outside.
Image Logo() {
  // The step repeats 256 and 64 as literals for the encoder; change both together.
  Image img(256, 64);
  const int radius = 14;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      // The nearest point of the inner box whose corners are the arcs' centres: x = 250 gives cx =
      // 241 and dx = 9, and between the corners dx is 0.
      const int cx = x < radius ? radius : x >= img.w - radius ? img.w - radius - 1 : x;
      const int cy = y < radius ? radius : y >= img.h - radius ? img.h - radius - 1 : y;
      const int dx = x - cx, dy = y - cy;
      // At (0, 0) both offsets are -14 and 392 > 196, so the pixel stays transparent.
      if (dx * dx + dy * dy > radius * radius) continue;
      // An offset of 12 or more is border, which makes it three pixels wide: x = 2 has dx = -12,
      // and 144 > 121.
      const bool border = dx * dx + dy * dy > (radius - 3) * (radius - 3) || x < 3 || y < 3 || x >= img.w - 3 ||
                          y >= img.h - 3;
      // Each row down shifts the pattern two pixels left; of every 64 pixels 8 are red, 4 orange
      // and 52 navy.
      const int diag = (x + 2 * y) % 64;
      if (border) img.set(x, y, 235, 235, 240);
      else if (diag < 8) img.set(x, y, 200, 30, 40);
      else if (diag < 12) img.set(x, y, 240, 170, 30);
      else img.set(x, y, 20, 32, 72);
    }
  const char* name = "KALVERO 5";
  // Nine characters of 24 pixels less the gap after the last: 9 * 24 - 4 = 212, which leaves 22
  // pixels on either side.
  const int scale = 4, width = static_cast<int>(strlen(name)) * 6 * scale - scale;
  // The black copy must go first: the white one, two pixels up and left, then covers all of it but
  // a shadow.
  DrawText(img, (img.w - width) / 2 + 2, (img.h - 7 * scale) / 2 + 2, name, scale, 0, 0, 0);
  DrawText(img, (img.w - width) / 2, (img.h - 7 * scale) / 2, name, scale, 255, 255, 255);
  return img;
}

// Sky over hills, grass and a road running to the horizon at row 112.
Image Background() {
  Image img(256, 256);
  const int horizon = 112;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      if (y < horizon) {
        const float t = static_cast<float>(y) / horizon;
        // Rows count downwards, so y > hill is below the ridge. The two waves keep the ridge
        // between rows 82 and 114; a column where it reaches 111 or more shows sky down to the
        // horizon.
        const float hill = horizon - 14 - 10 * std::sin(x * 0.045f) - 6 * std::sin(x * 0.11f + 1.0f);
        if (y > hill) img.set(x, y, 60, static_cast<uint8_t>(110 + 20 * t), 70);
        else img.set(x, y, static_cast<uint8_t>(70 + 120 * t), static_cast<uint8_t>(130 + 85 * t), 230);
        continue;
      }
      const float d = static_cast<float>(y - horizon) / (img.h - horizon);  // 0 far, 1 near
      // Half the road's width: 4 pixels at the horizon and about 123 in the last row, so a little
      // grass remains at the sides.
      const float half = 4 + 120 * d;
      // 127.5 lies between columns 127 and 128, which makes the road symmetric.
      const float off = std::fabs(x - 127.5f);
      if (off < half) {
        const bool kerb = off > half * 0.92f;
        // The square root makes band k (2k + 1) / 4 rows high, from a quarter row at the horizon
        // to nearly 12 in front, so the dashes lengthen towards the viewer.
        const bool dash = off < 1 + 3 * d && static_cast<int>(std::pow(d, 0.5f) * 24) % 2 == 0;
        if (kerb) (static_cast<int>(d * 40) % 2 ? img.set(x, y, 220, 40, 40) : img.set(x, y, 240, 240, 240));
        else if (dash) img.set(x, y, 250, 250, 250);
        else img.set(x, y, 88, 90, 96);
      } else {
        const uint8_t g = static_cast<uint8_t>(120 + ((x / 8 + y / 6) % 2) * 14);
        img.set(x, y, 50, g, 45);
      }
    }
  return img;
}

// 16 x 16 cells from ' ', white glyphs on transparency; characters without a glyph show a
// hollow box, so missing ones are seen at once.
Image FontPage() {
  // The step encodes this page as 256 x 128, so the column and cell constants must multiply out to
  // that.
  Image img(demo::kFontColumns * demo::kFontCell, 8 * demo::kFontCell);
  // Starts after the space, which has no glyph and would otherwise get a box.
  for (int c = 33; c < 128; ++c) {
    // 'A' is 65, so index 33: column 1 and row 2 of 16-pixel cells, and its glyph starts at (19,
    // 33).
    const int x = (c - 32) % demo::kFontColumns * demo::kFontCell + 3;
    const int y = (c - 32) / demo::kFontColumns * demo::kFontCell + 1;
    if (FindGlyph(static_cast<char>(c))) {
      const char text[2] = {static_cast<char>(c), 0};
      DrawText(img, x, y, text, 2, 255, 255, 255);
      continue;
    }
    for (int i = 0; i < demo::kGlyphW; ++i) {
      img.set(x + i, y, 255, 255, 255);
      img.set(x + i, y + demo::kGlyphH - 1, 255, 255, 255);
    }
    for (int i = 0; i < demo::kGlyphH; ++i) {
      img.set(x, y + i, 255, 255, 255);
      img.set(x + demo::kGlyphW - 1, y + i, 255, 255, 255);
    }
  }
  return img;
}

// The JPEG 2000 loader turns the image upside down: store it bottom row first so that it
// shows as drawn.
content::J2kImage BottomUp(const Image& img) {
  // Three samples a pixel: alpha is dropped, which loses nothing here since Background() sets
  // every pixel opaque.
  content::J2kImage j{img.w, img.h, 3, 8, {}};
  for (int y = img.h - 1; y >= 0; --y)
    for (int x = 0; x < img.w; ++x)
      for (int k = 0; k < 3; ++k) j.samples.push_back(img.px[(static_cast<size_t>(y) * img.w + x) * 4 + k]);
  return j;
}

bool Add(uint16_t id, const char* what, std::vector<uint8_t> stream) {
  if (stream.empty()) {
    fprintf(stderr, "general textures: %s could not be encoded\n", what);
    return false;
  }
  // The id is not compared with those already in the list; callers keep them distinct.
  demo::GeneralTextures().push_back({id, std::move(stream)});
  return true;
}

}  // namespace

KV_DEMO_STEP(30, "general textures") {
  (void)ctx;
  const Image logo = Logo(), background = Background(), font = FontPage();
  bool ok = Add(demo::kTexLogo, "logo", content::TextureStreamRGBA8(256, 64, logo.px)) &&
            Add(demo::kTexBackground, "background", content::TextureStreamJpeg2000(BottomUp(background))) &&
            Add(demo::kTexFontPage, "font page", content::TextureStreamRGBA4444(256, 128, font.px));
  uint16_t id = demo::kTexFormatsFirst;
  // After a failure ok short-circuits, so neither Add nor id++ runs again; until then the ids are
  // consecutive in the order of the streams.
  for (const demo::DemoTexture& t : demo::DemoTextureStreams()) ok = ok && Add(id++, t.name.c_str(), t.stream);
  return ok;
}
