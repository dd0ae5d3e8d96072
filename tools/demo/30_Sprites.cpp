// The general package's sprites (lib 7) and their texture pages: the logo, the loading
// and storage-error sheet, the panels and buttons, the bitmap fonts, and a small numbered
// sheet for every other sprite the start-up screens mark. Every picture is drawn here.
// Sprite n's page is texture id n + 1.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoStep.h"
#include "GeneralContent.h"
#include "GeneralTextures.h"
#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"
#include "content/SpriteSheet.h"

namespace {

using content::Argb;
using content::Canvas;
using content::SpriteAFrame;
using content::SpriteFile;
using content::SpriteFModule;
using content::SpriteSheetBuilder;

constexpr int kSpriteCount = 86;

constexpr Argb kNavy = 0xFF101828;
constexpr Argb kNavyLight = 0xFF24344F;
constexpr Argb kOrange = 0xFFFF8A00;
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kGrey = 0xFF8894A8;
constexpr Argb kShadow = 0xB0000000;
constexpr Argb kPanel = 0xF0283650;
constexpr Argb kBox = 0xE0182238;

struct Built {
  std::vector<uint8_t> file;
  std::vector<uint8_t> texture;
};

bool Finish(SpriteSheetBuilder& sheet, SpriteFile& file, Built& out, const char* what) {
  std::string error;
  if (!sheet.Pack(&error)) {
    fprintf(stderr, "sprite %s: %s\n", what, error.c_str());
    return false;
  }
  file.modules = sheet.Modules();
  out.file = content::WriteSpriteFile(file);
  out.texture = sheet.TextureStream();
  return true;
}

SpriteFModule At(int module, int dx, int dy, uint8_t flags = 0) {
  return {static_cast<uint16_t>(module), static_cast<int16_t>(dx), static_cast<int16_t>(dy), flags};
}

// ---- panels: nine tiles of t x t pixels laid out over a w x h box

struct NineSlice {
  int first;  // module of the top-left tile; then top, top-right, left, centre, right, ...
  int tile;
};

NineSlice AddNineSlice(SpriteSheetBuilder& sheet, int t, Argb fill, Argb border, int radius) {
  Canvas box(3 * t, 3 * t, 0);
  const int w = 3 * t, r = radius;
  // A rounded box with a 2-pixel border, then cut into its nine tiles.
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x) {
      const int cx = x < r ? r - x : (x >= w - r ? x - (w - r - 1) : 0);
      const int cy = y < r ? r - y : (y >= w - r ? y - (w - r - 1) : 0);
      const int d2 = cx * cx + cy * cy;
      if (d2 > r * r) continue;
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= w - 2 || d2 > (r - 2) * (r - 2);
      box.Set(x, y, edge ? border : fill);
    }
  NineSlice n{sheet.PictureCount(), t};
  for (int ty = 0; ty < 3; ++ty)
    for (int tx = 0; tx < 3; ++tx) {
      Canvas piece(t, t, 0);
      for (int y = 0; y < t; ++y)
        for (int x = 0; x < t; ++x) piece.Set(x, y, box.At(tx * t + x, ty * t + y));
      sheet.AddPicture(piece);
    }
  return n;
}

// The frame modules of a box of cols x rows tiles at (x, y).
std::vector<SpriteFModule> BoxParts(const NineSlice& n, int cols, int rows, int x = 0, int y = 0) {
  std::vector<SpriteFModule> parts;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int tx = c == 0 ? 0 : (c == cols - 1 ? 2 : 1);
      const int ty = r == 0 ? 0 : (r == rows - 1 ? 2 : 1);
      parts.push_back(At(n.first + ty * 3 + tx, x + c * n.tile, y + r * n.tile));
    }
  return parts;
}

Canvas Button(int w, int h, Argb fill, Argb border) {
  Canvas b(w, h, 0);
  b.Fill(2, 2, w - 4, h - 4, fill);
  b.Outline(0, 0, w, h, 2, border);
  b.Gradient(4, 4, w - 8, h / 3, 0x40FFFFFF, 0x00FFFFFF);
  return b;
}

// ---- fonts

// Glyphs of the ordinary fonts beyond the capitals: accented letters use their base
// letter's picture.
struct GlyphBase {
  int first, last;
  char base;
};
constexpr GlyphBase kAccented[] = {
    {96, 101, 'A'}, {102, 102, 'C'}, {103, 106, 'E'}, {107, 110, 'I'}, {111, 111, 'N'}, {112, 116, 'O'},
    {117, 120, 'U'}, {121, 121, 'S'}, {122, 127, 'A'}, {128, 128, 'C'}, {129, 132, 'E'}, {133, 136, 'I'},
    {137, 137, 'N'}, {138, 142, 'O'}, {143, 146, 'U'}, {147, 147, '!'}, {148, 148, 'C'}, {149, 149, '?'},
    {150, 150, '{'}, {151, 151, '|'}, {152, 152, '}'}, {153, 153, '"'}, {154, 154, 'O'}, {184, 184, ','},
    {185, 185, 'L'},
};
constexpr int kOrdinaryGlyphs = 186;
constexpr int kWideGlyphs = 656;

class FontSheet {
 public:
  explicit FontSheet(int scale) : m_scale(scale) {
    // Module 0: the space's width and the line height.
    m_sheet.AddPicture(Canvas(3 * scale, 8 * scale, 0));
  }
  int Module(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!content::PixelGlyph(u)) return Module('?');
    for (const auto& [ch, m] : m_modules)
      if (ch == u) return m;
    Canvas g(6 * m_scale, 8 * m_scale, 0);
    const std::string s(1, u);
    g.Text(m_scale / 2 + 1, m_scale / 2 + 1, s, m_scale, kShadow);
    g.Text(0, 0, s, m_scale, kWhite);
    const int m = m_sheet.AddPicture(g);
    m_modules.push_back({u, m});
    return m;
  }
  bool Finish(const std::vector<int>& glyphModules, Built& out, const char* what) {
    std::vector<SpriteFModule> parts;
    for (int m : glyphModules) parts.push_back(At(m, 0, 0));
    // Frame 0 may hold more glyphs than a frame's 8-bit count: its run is written whole
    // and the frame covers the first 255; text drawing indexes the table directly.
    SpriteFile file;
    file.fmodules = parts;
    file.AddFrameOver(0, static_cast<uint8_t>(parts.size() > 255 ? 255 : parts.size()));
    return ::Finish(m_sheet, file, out, what);
  }

 private:
  int m_scale;
  SpriteSheetBuilder m_sheet;
  std::vector<std::pair<char, int>> m_modules;
};

bool OrdinaryFont(int scale, Built& out) {
  FontSheet font(scale);
  const int question = font.Module('?');
  std::vector<int> glyphs(kOrdinaryGlyphs, question);
  glyphs[0] = 0;
  for (int code = 33; code <= 122; ++code) glyphs[code - 32] = font.Module(static_cast<char>(code));
  for (const GlyphBase& g : kAccented)
    for (int i = g.first; i <= g.last; ++i) glyphs[i] = font.Module(g.base);
  return font.Finish(glyphs, out, "ordinary font");
}

// The wide fonts start with the printable ASCII characters but '#', '=', '[', ']' and '`';
// the kana and kanji positions after them show '?'.
bool WideFont(int scale, Built& out) {
  FontSheet font(scale);
  const int question = font.Module('?');
  std::vector<int> glyphs(kWideGlyphs, question);
  int g = 0;
  for (int code = 32; code <= 126; ++code) {
    if (code == '#' || code == '=' || code == '[' || code == ']' || code == '`') continue;
    glyphs[g++] = code == 32 ? 0 : font.Module(static_cast<char>(code));
  }
  return font.Finish(glyphs, out, "wide font");
}

// ---- the named sheets

// Frame 0, drawn at the screen's centre: an emblem split orange | white above the
// wordmark.
bool Logo(Built& out) {
  SpriteSheetBuilder sheet;
  Canvas emblem(96, 96, 0);
  emblem.Disc(47, 47, 46, kWhite);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 48; ++x)
      if (emblem.At(x, y) >> 24) emblem.Set(x, y, kOrange);
  emblem.Ring(47, 47, 46, 3, kNavyLight);
  const std::string name = "KALVERO";
  Canvas word(Canvas::TextWidth(name, 4) + 2, 30, 0);
  word.Text(2, 2, name, 4, kShadow);
  word.Text(0, 0, name, 4, kWhite);
  const int e = sheet.AddPicture(emblem);
  const int w = sheet.AddPicture(word);
  SpriteFile file;
  file.AddFrame({At(e, -48, -90), At(w, -word.width() / 2, 14)});
  file.AddAnim({{0, 1, 0, 0, 0}});
  return Finish(sheet, file, out, "logo");
}

// Frame 0 the full-screen background, 1 to 3 the progress bar's back, front and fill,
// 4 the hint box.
bool LoadingSheet(Built& out) {
  SpriteSheetBuilder sheet;
  Canvas tile(64, 64, kNavy);
  for (int i = 0; i < 64; ++i) tile.Blend(i, 63 - i, 0x18FFFFFF);
  const int bg = sheet.AddPicture(tile);
  Canvas stripe(64, 6, kOrange);
  const int top = sheet.AddPicture(stripe);
  const int back = sheet.AddPicture(Canvas(32, 14, 0xFF05080F));
  Canvas fill(32, 10, 0);
  fill.Gradient(0, 0, 32, 10, 0xFFFFB040, kOrange);
  const int fillM = sheet.AddPicture(fill);
  const int line = sheet.AddPicture(Canvas(32, 2, kWhite));
  const int cap = sheet.AddPicture(Canvas(2, 14, kWhite));
  const NineSlice box = AddNineSlice(sheet, 32, kBox, kGrey, 12);

  SpriteFile file;
  std::vector<SpriteFModule> screen;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 14; ++x) screen.push_back(At(bg, 64 * x, 64 * y));
  for (int x = 0; x < 14; ++x) screen.push_back(At(top, 64 * x, 0));
  file.AddFrame(screen);
  std::vector<SpriteFModule> barBack, barFront, barFill;
  for (int k = 0; k < 14; ++k) {
    barBack.push_back(At(back, 32 * k, 0));
    barFront.push_back(At(line, 32 * k, 0));
    barFront.push_back(At(line, 32 * k, 12));
    barFill.push_back(At(fillM, 32 * k, 2));
  }
  barFront.push_back(At(cap, 0, 0));
  barFront.push_back(At(cap, 446, 0));
  file.AddFrame(barBack);
  file.AddFrame(barFront);
  file.AddFrame(barFill);
  file.AddFrame(BoxParts(box, 18, 6));
  return Finish(sheet, file, out, "loading sheet");
}

// Frame 0: the confirmation panel.
bool PanelSheet(Built& out) {
  SpriteSheetBuilder sheet;
  const NineSlice box = AddNineSlice(sheet, 32, kPanel, kOrange, 14);
  SpriteFile file;
  file.AddFrame(BoxParts(box, 15, 7));
  return Finish(sheet, file, out, "panel");
}

Canvas Numbered(int n) {
  const std::string label = std::to_string(n);
  Canvas c(Canvas::TextWidth(label, 1) + 6, 11, kNavyLight);
  c.Outline(0, 0, c.width(), c.height(), 1, kGrey);
  c.Text(3, 2, label, 1, kWhite);
  return c;
}

// Frames 0 to 220, of which 219 and 220 are the button and the pressed button; the others
// show the sprite's number.
bool ButtonSheet(int n, Built& out) {
  SpriteSheetBuilder sheet;
  const int label = sheet.AddPicture(Numbered(n));
  const int up = sheet.AddPicture(Button(160, 44, kNavyLight, kOrange));
  const int down = sheet.AddPicture(Button(160, 44, kOrange, kWhite));
  SpriteFile file;
  file.fmodules = {At(label, 0, 0), At(up, -80, -22), At(down, -80, -22)};
  for (int f = 0; f < 219; ++f) file.AddFrameOver(0, 1);
  file.AddFrameOver(1, 1);
  file.AddFrameOver(2, 1);
  return Finish(sheet, file, out, "buttons");
}

// Frames 0 to 2 numbered, 3 the tutorial box, 4 its button.
bool TutorialPanel(int n, Built& out) {
  SpriteSheetBuilder sheet;
  const int label = sheet.AddPicture(Numbered(n));
  const NineSlice box = AddNineSlice(sheet, 32, kPanel, kGrey, 12);
  const int button = sheet.AddPicture(Button(160, 44, kNavyLight, kOrange));
  SpriteFile file;
  for (int f = 0; f < 3; ++f) file.AddFrame({At(label, 0, 0)});
  file.AddFrame(BoxParts(box, 14, 6));
  file.AddFrame({At(button, 0, 0)});
  return Finish(sheet, file, out, "tutorial panel");
}

// One numbered picture: frame 0, and animation 0 showing it.
bool NumberedSheet(int n, Built& out) {
  SpriteSheetBuilder sheet;
  const int m = sheet.AddPicture(Numbered(n));
  SpriteFile file;
  file.AddFrame({At(m, 0, 0)});
  file.AddAnim({{0, 1, 0, 0, 0}});
  return Finish(sheet, file, out, "numbered");
}

bool BuildSprite(int n, Built& out) {
  switch (n) {
    case 28:
      return Logo(out);
    case 59:
      return LoadingSheet(out);
    case 15:
      return PanelSheet(out);
    case 2:
    case 21:
      return ButtonSheet(n, out);
    case 64:
      return TutorialPanel(n, out);
    case 39:
    case 40:
      return WideFont(n == 39 ? 3 : 2, out);
    case 41:
      return WideFont(2, out);
    case 47:
    case 63:
    case 66:
      return OrdinaryFont(3, out);
    case 10:
    case 13:
    case 49:
    case 60:
    case 62:
    case 65:
    case 67:
    case 69:
      return OrdinaryFont(2, out);
    default:
      return NumberedSheet(n, out);
  }
}

}  // namespace

KV_DEMO_STEP(30, "sprites") {
  (void)ctx;
  std::vector<std::vector<uint8_t>> files;
  auto& textures = demo::GeneralTextures();
  for (int n = 0; n < kSpriteCount; ++n) {
    Built built;
    if (!BuildSprite(n, built)) return false;
    files.push_back(built.file);
    textures.push_back({static_cast<uint16_t>(n + 1), built.texture});
  }
  demo::GeneralContent().libs[7] = content::WriteSpriteLib(files);
  demo::GeneralSpriteCount() = kSpriteCount;
  return true;
}
