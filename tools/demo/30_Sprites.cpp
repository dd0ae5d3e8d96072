// The general package's sprites other than the fonts, and their texture pages: the title
// picture (1), the logo, the loading and storage-error sheet, the panels, the menu sheet (21)
// and the item backgrounds (0) of tools/demo/MenuSheet, the music box's sheet (57), the city maps (26) and city
// pictures (27), the race interface's sheets (3 with the minimap's dots, 6, 50, 61, 71,
// 77-84 and the countdown of 64) of tools/demo/RaceHudSheets and tools/demo/RaceSprites,
// and a small numbered sheet for every other number up to 85 (the start-up screens mark
// sprites 0 to 85). Every picture is drawn here and sprite n's page is texture id n + 1.
// Sprite 2 is the in-race menus' sheet, 70 the award boxes, 8 the credits' emblems.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "DemoCareer.h"
#include "DemoFonts.h"
#include "DemoPalette.h"
#include "DemoStep.h"
#include "FrontEndArt.h"
#include "GeneralSprites.h"
#include "GeneralTextures.h"
#include "MenuSheet.h"
#include "MusicBoxArt.h"
#include "PicturesArt.h"
#include "RaceHudSheets.h"
#include "RaceSprites.h"
#include "StatSheet.h"
#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"
#include "content/SpriteSheet.h"
#include "content/TextureStream.h"

namespace {

using content::Argb;
using content::Canvas;
using content::SpriteAFrame;
using content::SpriteFile;
using content::SpriteFModule;
using content::SpriteSheetBuilder;
using demo::FinishSprite;
using demo::ModuleAt;

constexpr int kSpriteCount = 86;

using demo::kGrey;
using demo::kNavy;
using demo::kNavyLight;
using demo::kOrange;
using demo::kWhite;
constexpr Argb kShadow = 0xB0000000;
constexpr Argb kPanel = 0xF0283650;
constexpr Argb kBox = 0xE0182238;

// A sprite file and its page (no page: the sprite's id is another step's picture).
using Built = demo::BuiltSprite;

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
      parts.push_back(ModuleAt(n.first + ty * 3 + tx, x + c * n.tile, y + r * n.tile));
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
  file.AddFrame({ModuleAt(e, -48, -90), ModuleAt(w, -word.width() / 2, 14)});
  file.AddAnim({{0, 1, 0, 0, 0}});
  return FinishSprite(sheet, file, out, "logo");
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
    for (int x = 0; x < 14; ++x) screen.push_back(ModuleAt(bg, 64 * x, 64 * y));
  for (int x = 0; x < 14; ++x) screen.push_back(ModuleAt(top, 64 * x, 0));
  file.AddFrame(screen);
  std::vector<SpriteFModule> barBack, barFront, barFill;
  for (int k = 0; k < 14; ++k) {
    barBack.push_back(ModuleAt(back, 32 * k, 0));
    barFront.push_back(ModuleAt(line, 32 * k, 0));
    barFront.push_back(ModuleAt(line, 32 * k, 12));
    barFill.push_back(ModuleAt(fillM, 32 * k, 2));
  }
  barFront.push_back(ModuleAt(cap, 0, 0));
  barFront.push_back(ModuleAt(cap, 446, 0));
  file.AddFrame(barBack);
  file.AddFrame(barFront);
  file.AddFrame(barFill);
  file.AddFrame(BoxParts(box, 18, 6));
  return FinishSprite(sheet, file, out, "loading sheet");
}

// Frame 0: the confirmation panel, 400 x 200 from its top-left corner.
bool PanelSheet(Built& out) {
  SpriteSheetBuilder sheet;
  const NineSlice box = AddNineSlice(sheet, 40, kPanel, kOrange, 14);
  SpriteFile file;
  file.AddFrame(BoxParts(box, 10, 5));
  return FinishSprite(sheet, file, out, "panel");
}

Canvas Numbered(int n) {
  const std::string label = std::to_string(n);
  Canvas c(Canvas::TextWidth(label, 1) + 6, 11, kNavyLight);
  c.Outline(0, 0, c.width(), c.height(), 1, kGrey);
  c.Text(3, 2, label, 1, kWhite);
  return c;
}

// Frames 0 to 2 the race summary's place badges, 3 the tutorial box, 4 its button; modules 3
// to 6 the race's countdown.
bool TutorialPanel(int n, Built& out) {
  SpriteSheetBuilder sheet;
  sheet.AddPicture(Numbered(n));  // module 0 keeps the countdown's modules at 3-6
  const int button = sheet.AddPicture(Button(160, 44, kNavyLight, kOrange));
  sheet.AddPicture(Canvas(1, 1, 0));
  demo::AddCountdownPictures(sheet);
  const NineSlice box = AddNineSlice(sheet, 32, kPanel, kGrey, 12);
  int badges[3];
  for (int p = 0; p < 3; ++p) badges[p] = sheet.AddPicture(demo::Medal(p + 1, 40, 52));
  SpriteFile file;
  for (int f = 0; f < 3; ++f) file.AddFrame({ModuleAt(badges[f], -20, -26)});
  file.AddFrame(BoxParts(box, 14, 6));
  file.AddFrame({ModuleAt(button, 0, 0)});
  return FinishSprite(sheet, file, out, "tutorial panel");
}

// The module of a picture the sheet already holds pixel for pixel (frames that show the same
// picture share it), else of the picture added.
int AddOnce(SpriteSheetBuilder& sheet, const Canvas& c) {
  for (int m = 0; m < sheet.PictureCount(); ++m) {
    const Canvas& p = sheet.Picture(m);
    if (p.width() == c.width() && p.height() == c.height() && p.rgba() == c.rgba()) return m;
  }
  return sheet.AddPicture(c);
}

// A picture as modules of bands at most 96 pixels high placed from (dx, dy): the page's
// shelves are as high as their tallest picture, so a tall one would leave most of its shelf
// empty.
std::vector<SpriteFModule> AddBands(SpriteSheetBuilder& sheet, const Canvas& c, int dx, int dy) {
  constexpr int kBand = 96;
  std::vector<SpriteFModule> parts;
  for (int top = 0; top < c.height(); top += kBand) {
    const int h = std::min(kBand, c.height() - top);
    Canvas band(c.width(), h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < c.width(); ++x) band.Set(x, y, c.At(x, top + y));
    parts.push_back(ModuleAt(AddOnce(sheet, band), dx, dy + top));
  }
  return parts;
}

// A sheet of the menu table's frames; the numbers it leaves out up to `frames` show the
// sheet's number, and with panelButtons frames 219 and 220 are the panel's buttons.
bool MenuTableSheet(int n, const std::vector<demo::MenuFrame>& table, int frames, bool panelButtons, Built& out) {
  SpriteSheetBuilder sheet;
  const int label = sheet.AddPicture(Numbered(n));
  SpriteFile file;
  file.fmodules.push_back(ModuleAt(label, 0, 0));
  for (int f = 0; f < frames; ++f) {
    const demo::MenuFrame* entry = demo::FindMenuFrame(table, f);
    if (panelButtons && (f == 219 || f == 220)) {
      const int m = sheet.AddPicture(f == 219 ? Button(150, 40, kNavyLight, kOrange) : Button(150, 40, kOrange, kWhite));
      file.AddFrame({ModuleAt(m, 0, 0)});
    } else if (entry && entry->art == demo::MenuArt::RecordTable) {
      // The table, then points without a picture of their own up to its cells.
      std::vector<SpriteFModule> parts = AddBands(sheet, demo::DrawMenuFrame(*entry), entry->dx, entry->dy);
      const int dot = sheet.AddPicture(Canvas(1, 1, 0));
      while (static_cast<int>(parts.size()) < demo::kRecordTableFirstCell) parts.push_back(ModuleAt(dot, 0, 0));
      for (int cell = demo::kRecordTableFirstCell; cell < demo::kRecordTableFirstCell + 20; ++cell) {
        int x = 0, y = 0;
        demo::RecordTableCell(cell, x, y);
        parts.push_back(ModuleAt(dot, entry->dx + x, entry->dy + y));
      }
      file.AddFrame(parts);
    } else if (entry && entry->art == demo::MenuArt::KitCell) {
      // The button it shares with the event buttons, and the tick over its corner.
      std::vector<SpriteFModule> parts = AddBands(sheet, demo::DrawMenuFrame(*entry), entry->dx, entry->dy);
      const content::Canvas tick = demo::KitCellTick();
      parts.push_back(ModuleAt(AddOnce(sheet, tick), entry->dx + entry->w - tick.width() - 4,
                               entry->dy + entry->h - tick.height() - 4));
      file.AddFrame(parts);
    } else if (entry) {
      file.AddFrame(AddBands(sheet, demo::DrawMenuFrame(*entry), entry->dx, entry->dy));
    } else {
      file.AddFrameOver(0, 1);
    }
  }
  return FinishSprite(sheet, file, out, "menu sheet");
}

// Sprite 56: the saturation strip on a page of its own, stored as PVRTC 4 bpp so that the
// paint screen can recolour its colour words in place (the RGBA path needs a colour mask).
bool SaturationStripSheet(Built& out) {
  const demo::MenuFrame& f = demo::SaturationStripFrames()[0];
  SpriteSheetBuilder sheet;
  const int m = sheet.AddPicture(demo::DrawMenuFrame(f));
  SpriteFile file;
  file.AddFrame({ModuleAt(m, f.dx, f.dy)});
  std::string error;
  if (!sheet.Pack(&error)) {
    fprintf(stderr, "sprite saturation strip: %s\n", error.c_str());
    return false;
  }
  file.modules = sheet.Modules();
  out.file = content::WriteSpriteFile(file);
  const Canvas& page = sheet.Page();
  out.texture = content::TextureStreamPvrtcFromRGBA(content::RowsBottomFirst(page), page.width(), page.height(), false, false);
  return !out.texture.empty();
}

// One numbered picture: frame 0, and animation 0 showing it.
bool NumberedSheet(int n, Built& out) {
  SpriteSheetBuilder sheet;
  const int m = sheet.AddPicture(Numbered(n));
  SpriteFile file;
  file.AddFrame({ModuleAt(m, 0, 0)});
  file.AddAnim({{0, 1, 0, 0, 0}});
  return FinishSprite(sheet, file, out, "numbered");
}

// Sprite 70: the award boxes. Frame f (0, then 2 (n + 1) for award n) unlocked, f + 1
// locked: the box and award n's badge on its left end; 35 the shade over the list's bottom,
// 36 over its top.
bool AwardsSheet(Built& out) {
  constexpr int kW = 720, kH = 72, kBadge = 60;
  SpriteSheetBuilder sheet;
  SpriteFile file;
  const auto box = [&](bool unlocked) {
    Canvas c(kW, kH, 0);
    c.Gradient(2, 2, kW - 4, kH - 4, unlocked ? 0xF0283E66 : 0xF0262A30, unlocked ? 0xF0182238 : 0xF0181A1E);
    c.Outline(2, 2, kW - 4, kH - 4, 2, unlocked ? kOrange : kGrey);
    return sheet.AddPicture(c);
  };
  const int won = box(true), open = box(false);
  Canvas lockedBadge(kBadge, kBadge, 0);
  lockedBadge.Ring(kBadge / 2, kBadge / 2, 28, 4, 0xFF5A606A);
  lockedBadge.Disc(kBadge / 2, kBadge / 2, 14, 0xFF3A3E46);
  const int locked = sheet.AddPicture(lockedBadge);
  std::vector<std::vector<SpriteFModule>> frames(37);
  for (int n = 0; n < 16; ++n) {
    Canvas badge(kBadge, kBadge, 0);
    badge.Ring(kBadge / 2, kBadge / 2, 28, 4, 0xFFFFB040);
    for (int k = 0; k < 2 + n % 4; ++k) badge.Disc(kBadge / 2, kBadge / 2, 20 - 4 * k, k % 2 ? kNavyLight : 0xFFFFB040);
    const int f = n == 0 ? 0 : 2 * (n + 1);
    frames[f] = {ModuleAt(won, 0, 0), ModuleAt(sheet.AddPicture(badge), 16, (kH - kBadge) / 2)};
    frames[f + 1] = {ModuleAt(open, 0, 0), ModuleAt(locked, 16, (kH - kBadge) / 2)};
  }
  Canvas bottom(738, 35, 0), top(738, 20, 0);
  bottom.Gradient(0, 0, 738, 35, 0x00000000, 0xE0000000);
  top.Gradient(0, 0, 738, 20, 0xE0000000, 0x00000000);
  frames[35] = {ModuleAt(sheet.AddPicture(bottom), 0, 0)};
  frames[36] = {ModuleAt(sheet.AddPicture(top), 0, 0)};
  const int none = sheet.AddPicture(Canvas(1, 1, 0));
  for (auto& parts : frames) file.AddFrame(parts.empty() ? std::vector<SpriteFModule>{ModuleAt(none, 0, 0)} : parts);
  return FinishSprite(sheet, file, out, "awards");
}

// Sprite 8: sixteen small emblems for the credits, from their top-left corner.
bool LogoSheet(Built& out) {
  SpriteSheetBuilder sheet;
  SpriteFile file;
  static const Argb kInks[4] = {kOrange, 0xFF40A0FF, 0xFF60D060, 0xFFFFD040};
  for (int k = 0; k < 16; ++k) {
    Canvas c(120, 56, 0);
    const Argb ink = kInks[k % 4];
    c.Fill(0, 0, 120, 56, 0xC0182238);
    c.Outline(0, 0, 120, 56, 2, ink);
    switch (k % 4) {
      case 0: c.Ring(60, 28, 20, 5, ink); break;
      case 1:
        for (int b = 0; b < 4; ++b) c.Fill(24 + 20 * b, 40 - 8 * b, 14, 8 + 8 * b, ink);
        break;
      case 2: c.Disc(60, 28, 18, ink); c.Disc(60, 28, 8, 0xFF182238); break;
      default:
        for (int y = 0; y < 28; ++y) c.Fill(60 - y, 14 + y, 2 * y + 1, 1, ink);
        break;
    }
    file.AddFrame({ModuleAt(sheet.AddPicture(c), 0, 0)});
  }
  return FinishSprite(sheet, file, out, "credits emblems");
}

// Sprite 1: the title picture, frame 0 from its top-left corner.
bool TitleSheet(Built& out) {
  SpriteSheetBuilder sheet;
  const int m = sheet.AddPicture(demo::TitlePicture());
  SpriteFile file;
  file.AddFrame({ModuleAt(m, 0, 0)});
  return FinishSprite(sheet, file, out, "title picture");
}

// Sprite 26: the cities' street maps, frame c the map of city c, centred on its point.
bool CityMapSheet(Built& out) {
  SpriteSheetBuilder sheet;
  SpriteFile file;
  for (int c = 0; c < demo::kDemoCities; ++c)
    file.AddFrame({ModuleAt(sheet.AddPicture(demo::CityMap(c)), -demo::kCityMapW / 2, 0)});
  return FinishSprite(sheet, file, out, "city maps");
}

// Sprite 27: the general package's city pictures. Frame c is city c's map placed so that the
// location screen's locked-city point puts it where sprite 26 shows it; frame 14 the backdrop.
bool CityPictureSheet(Built& out) {
  SpriteSheetBuilder sheet;
  SpriteFile file;
  for (int c = 0; c < demo::kDemoCities; ++c)
    file.AddFrame({ModuleAt(sheet.AddPicture(demo::CityMap(c)), 427 - 392 - demo::kCityMapW / 2, 150 - 112)});
  while (static_cast<int>(file.frames.size()) < 14) file.AddFrame({});
  file.AddFrame({ModuleAt(sheet.AddPicture(demo::CityBackdrop()), 0, 0)});
  return FinishSprite(sheet, file, out, "city pictures");
}

bool IsFont(int n) {
  for (const demo::DemoFont& f : demo::DemoFontTable())
    if (f.sprite == n) return true;
  return false;
}

bool BuildSprite(int n, Built& out) {
  if (n >= demo::kFirstMinimapSprite && n < demo::kFirstMinimapSprite + demo::kDemoCities)
    return demo::BuildMinimapSprite(n - demo::kFirstMinimapSprite, out);
  if (n >= demo::kFirstPictureSetSprite && n < demo::kFirstPictureSetSprite + demo::kPictureSets)
    return demo::BuildPictureSet(n - demo::kFirstPictureSetSprite, out);
  switch (n) {
    case demo::kPortraitSprite:
      return demo::BuildPortraitSheet(out);
    case demo::kStripeSprite:
      return demo::BuildStripeSprite(out);
    case demo::kRainDropSprite:
    case demo::kFlakeSprite:
      return demo::BuildScreenDropSprite(n, out);
    case 0:
      return MenuTableSheet(n, demo::ItemBackgroundFrames(), 4, false, out);
    case demo::kMusicBoxSprite:
      return demo::BuildMusicBoxSheet(out);
    case 56:
      return SaturationStripSheet(out);
    case 1:
      return TitleSheet(out);
    case 26:
      return CityMapSheet(out);
    case 27:
      return CityPictureSheet(out);
    case 2:
      return MenuTableSheet(n, demo::InRaceSheetFrames(), 234, true, out);
    case 28:
      return Logo(out);
    case 59:
      return LoadingSheet(out);
    case 15:
      return PanelSheet(out);
    case 21:
      return MenuTableSheet(n, demo::MenuSheetFrames(), demo::kMenuSheetFrames, true, out);
    case 70:
      return AwardsSheet(out);
    case 8:
      return LogoSheet(out);
    case 64:
      return TutorialPanel(n, out);
    case demo::kStatSprite:
      return demo::BuildStatSheet(out);
    default: {
      SpriteSheetBuilder sheet;
      SpriteFile file;
      if (demo::BuildRaceHudSheet(n, sheet, file)) return FinishSprite(sheet, file, out, "race interface");
      return NumberedSheet(n, out);
    }
  }
}

}  // namespace

KV_DEMO_STEP(30, "sprites") {
  (void)ctx;
  auto& sprites = demo::GeneralSprites();
  auto& textures = demo::GeneralTextures();
  for (int n = 0; n < kSpriteCount; ++n) {
    if (IsFont(n)) continue;  // the fonts step brings them
    Built built;
    if (!BuildSprite(n, built)) return false;
    sprites[n] = built.file;
    if (!built.texture.empty()) textures.push_back({static_cast<uint16_t>(n + 1), built.texture});
  }
  return true;
}
