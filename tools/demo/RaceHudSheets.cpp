/*
 * Draws the race interface's pictures in code and lays them out as numbered frames and animations.
 * BuildRaceHudSheet picks the drawing by sprite number; each picture added to the sheet gives back
 * a module number, which the frames appended to the file then refer to. Frame, module and
 * animation numbers follow from the order of these calls, so inserting or moving one can renumber
 * those after it. Nothing is packed here: the sheet and the file are left filled for the caller to
 * finish. The countdown's pictures have a separate entry point and get no frames.
 */
#include "RaceHudSheets.h"

#include <cmath>
#include <string>
#include <vector>

#include "DemoPalette.h"
#include "RaceControls.h"
#include "RaceSprites.h"
#include "content/PixelCanvas.h"

namespace demo {

namespace {

using content::Argb;
using content::Canvas;
using content::SpriteAFrame;
using content::SpriteFile;
using content::SpriteFModule;
using content::SpriteSheetBuilder;

// The top byte is the alpha: 0xC0 in kPanel is about 75 percent, so a quarter of what lies behind
// still shows through.
constexpr Argb kPanel = 0xC0101828;
constexpr Argb kPanelEdge = 0xFF3A4A68;
constexpr Argb kDark = 0xFF05080F;
constexpr Argb kShadow = 0xA0000000;
constexpr Argb kRed = 0xFFE0202A;
constexpr Argb kBlue = 0xFF2A7AE0;
constexpr Argb kGold = 0xFFF2C230;
constexpr Argb kSilver = 0xFFC8CED8;
constexpr Argb kBronze = 0xFFC07838;
constexpr double kPi = 3.14159265358979;

// A rounded panel with an edge.
Canvas Panel(int w, int h, Argb fill = kPanel, Argb edge = kPanelEdge) { return RoundedBox(w, h, 8, fill, edge); }

// A label in the pixel font with a one-pixel shadow.
Canvas Label(const std::string& text, int scale, Argb colour, Argb back = 0) {
  // The box leaves a margin of `scale` pixels round the text plus room for the shadow: at scale 2
  // it is 20 high, with the letters on rows 2 to 15 and the shadow one row lower.
  Canvas c(Canvas::TextWidth(text, scale) + 2 * scale + 2, 7 * scale + 2 * scale + 2, back);
  c.Text(scale + 1, scale + 1, text, scale, kShadow);
  c.Text(scale, scale, text, scale, colour);
  return c;
}

// The triangle is six numbers, x and y of each corner in turn. The point is inside when it lies on
// the same side of all three edges; both signs are accepted, so the corners may run either way
// round. A point on an edge counts as inside, which keeps triangles that share an edge from
// leaving a gap.
bool InTriangle(double px, double py, const double* t) {
  auto side = [&](int a, int b) {
    return (t[2 * b] - t[2 * a]) * (py - t[2 * a + 1]) - (t[2 * b + 1] - t[2 * a + 1]) * (px - t[2 * a]);
  };
  const double s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
  return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// Tests the centre of every pixel of the canvas, hence the added 0.5, so the cost grows with the
// canvas and not with the triangle.
void FillTriangle(Canvas& c, const double* t, Argb colour) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (InTriangle(x + 0.5, y + 0.5, t)) c.Blend(x, y, colour);
}

// A five-pointed star filling a size x size box.
Canvas Star(int size, Argb fill, Argb edge) {
  Canvas c(size, size, 0);
  const double cx = size / 2.0, cy = size / 2.0 + 1, ro = size / 2.0 - 1, ri = ro * 0.42;
  double pts[20];
  // Even points lie on the outer radius and odd ones on the inner, starting straight up and 36
  // degrees apart.
  for (int k = 0; k < 10; ++k) {
    const double a = -kPi / 2 + k * kPi / 5, r = (k % 2) ? ri : ro;
    pts[2 * k] = cx + r * std::cos(a);
    pts[2 * k + 1] = cy + r * std::sin(a);
  }
  for (int k = 0; k < 10; ++k) {
    // A slice from the centre to two neighbouring points. The remainder by 20 closes the star: for
    // k = 9 the second point is numbers 0 and 1, the first tip again.
    const double t[6] = {cx, cy, pts[2 * k], pts[2 * k + 1], pts[(2 * k + 2) % 20], pts[(2 * k + 3) % 20]};
    FillTriangle(c, t, edge);
  }
  if (fill != edge) {
    // The fill is a second star, smaller by 3 pixels on each side, laid over the edge-coloured
    // one. It is asked for with equal fill and edge, which is what ends the recursion. For size 30
    // the inner star is 24 wide and its centre, 12 + 3, falls on the outer one's 15.
    Canvas inner = Star(size - 6 > 4 ? size - 6 : 4, fill, fill);
    c.Draw(inner, 3, 3);
  }
  return c;
}

// An arrow of 28 x 28 pointing `turns` eighths of a turn clockwise from up.
Canvas Arrow(int turns) {
  Canvas c(28, 28, 0);
  const double a = turns * kPi / 4;
  // Turns a point given relative to the middle (14, 14). With y growing downwards a positive angle
  // is clockwise: for two eighths the tip (0, -13) lands at (27, 14), pointing right. The farthest
  // corner is about 13.5 from the middle, so no direction is clipped.
  auto pt = [&](double x, double y, double* out) {
    out[0] = 14 + x * std::cos(a) - y * std::sin(a);
    out[1] = 14 + x * std::sin(a) + y * std::cos(a);
  };
  double t[6];
  pt(0, -13, t);
  pt(-10, 9, t + 2);
  pt(10, 9, t + 4);
  FillTriangle(c, t, kWhite);
  pt(0, -9, t);
  pt(-7, 6, t + 2);
  pt(7, 6, t + 4);
  FillTriangle(c, t, kRed);
  return c;
}

// ---- sprite 3: the HUD sheet

constexpr int kHudFrames = kHudMessageFrame + 1;
// The zone banners take frames 80 to 83. Moving the start to 83 would run into frame 86, whose own
// case in HudSheet is chosen before the banner test.
enum { kZoneFirstFrame = 80 };

// The speedometer: a dial (centre 48, 50, radius 42) with ticks, a box for the digits and
// the nitro bar's slot below (x 58-138, y 105-119).
Canvas SpeedoPicture() {
  Canvas c(140, 124, 0);
  c.Draw(Panel(140, 100), 0, 0);
  c.Disc(48, 50, 44, kDark);
  c.Ring(48, 50, 44, 2, kGrey);
  for (int k = 0; k <= 10; ++k) {
    // 270 degrees from the bottom-left, as the needle turns.
    const double a = kPi - 0.36 + k * (3 * kPi / 2) / 10 - kPi / 2;
    for (int r = 34; r <= 41; ++r) {
      const int x = static_cast<int>(48 + r * std::cos(a)), y = static_cast<int>(50 + r * std::sin(a));
      c.Fill(x, y, 2, 2, k >= 8 ? kRed : kWhite);
    }
  }
  c.Draw(Panel(60, 58, 0xE0182238, kPanelEdge), 78, 28);
  // The slot is the 80 x 14 nitro bar with a rim of 2 pixels on each side, so its size has to
  // change together with the bar and its flash in HudSheet.
  c.Draw(Panel(84, 18, 0xE0182238, kPanelEdge), 56, 103);
  return c;
}

// Needle: 6 x 76, only its upper half drawn, so turning about the centre points it out.
Canvas Needle() {
  Canvas c(6, 76, 0);
  // The ten rows at the tip are two pixels wide and the rest four, which narrows the needle
  // towards its point.
  for (int y = 2; y < 38; ++y) c.Fill(1 + (y < 12 ? 1 : 0), y, y < 12 ? 2 : 4, 1, kOrange);
  c.Disc(3, 38, 3, kWhite);
  return c;
}

// The level's script message: a warning sign of the rain its trigger brings.
Canvas RainAheadSign() {
  const Canvas text = Label("RAIN AHEAD", 3, kWhite);
  Canvas c(text.width() + 48, 60, 0);
  c.Draw(Panel(c.width(), c.height(), 0xE0182238, kOrange), 0, 0);
  c.Draw(text, 24, (c.height() - text.height()) / 2);
  return c;
}

Canvas ZoneBanner(int w) {
  Canvas c(w, 44, 0);
  c.Draw(Panel(w, 44, 0xD0281808, kOrange), 0, 0);
  return c;
}

// Adds all fixed pictures first, then the wheel, then one frame per number. The three blank
// pictures after the "HUD" label bring the needle to module 5, so nothing may be added or removed
// before it. The fixed pictures must also stay few enough for the wheel to start at module
// kWheelModule.
void HudSheet(SpriteSheetBuilder& sheet, SpriteFile& file) {
  const int anchor = sheet.AddPicture(Canvas(1, 1, 0));  // 0: a reference point
  const int number = sheet.AddPicture(Label("HUD", 1, kWhite, 0xFF24344F));
  (void)sheet.AddPicture(Canvas(1, 1, 0));
  (void)sheet.AddPicture(Canvas(1, 1, 0));
  (void)sheet.AddPicture(Canvas(1, 1, 0));
  const int needle = sheet.AddPicture(Needle());
  (void)needle;  // module 5: the speedometer turns it
  const int speedo = sheet.AddPicture(SpeedoPicture());
  const int panel = sheet.AddPicture(Panel(160, 72));
  const int lap = sheet.AddPicture(Label("LAP", 2, kGrey));
  const int pos = sheet.AddPicture(Label("POS", 2, kGrey));
  const int kmh = sheet.AddPicture(Label("KM/H", 1, kGrey));
  const int mph = sheet.AddPicture(Label("MPH", 1, kGrey));
  const int star = sheet.AddPicture(Star(30, kGold, 0xFF7A5A10));
  Canvas starsBack(172, 34, 0);
  starsBack.Draw(Panel(172, 34), 0, 0);
  // Five faint stars show the empty places. Frame 47 puts its reference points at the same
  // offsets, 2 + 34 * j, so both formulas must stay alike for a gold star to cover its place.
  for (int j = 0; j < 5; ++j) starsBack.Draw(Star(30, 0x60FFFFFF, kGrey), 2 + 34 * j, 2);
  const int stars = sheet.AddPicture(starsBack);
  Canvas strip = Panel(211, 40);
  strip.Text(8, 14, "~", 2, kOrange);
  const int music = sheet.AddPicture(strip);
  const int valueBox = sheet.AddPicture(Panel(96, 26, 0xE0282010, kOrange));
  Canvas flashBar(84, 18, 0);
  flashBar.Outline(0, 0, 84, 18, 2, 0xFFFFF0A0);
  flashBar.Fill(2, 2, 80, 14, 0x80FFFFFF);
  const int nitroFlash = sheet.AddPicture(flashBar);
  Canvas bar(80, 14, 0);
  bar.Gradient(0, 0, 80, 14, 0xFF60E0FF, 0xFF1060E0);
  const int nitroBar = sheet.AddPicture(bar);
  const int white = sheet.AddPicture(Canvas(128, 128, kWhite));
  const int replay = sheet.AddPicture(Label("REPLAY", 2, kRed));
  const int busted = sheet.AddPicture(Label("BUSTED", 3, kRed));
  int zone[4];
  for (int k = 0; k < 4; ++k) zone[k] = sheet.AddPicture(ZoneBanner(90 + 90 * k));
  const MinimapDot carDot = MinimapDotPicture(kCarDotFrame), playerDot = MinimapDotPicture(kPlayerDotFrame);
  const int carDotModule = sheet.AddPicture(carDot.picture), playerDotModule = sheet.AddPicture(playerDot.picture);
  const Canvas sign = RainAheadSign();
  const int rainAhead = sheet.AddPicture(sign);

  // The steering wheel's modules at their fixed numbers; the touch controls' pictures follow
  // as the frames take them.
  if (!AddWheelModules(sheet)) return;
  // A frame's number is its place in the file, so every pass must add exactly one frame. Numbers
  // without a picture of their own get the small "HUD" label to hold their place.
  for (int f = 0; f < kHudFrames; ++f) {
    switch (f) {
      // The one-pixel transparent module draws nothing visible; here and in frames 9 and 47 it
      // only carries a position that can be read from the frame.
      case 8:  // the panel's text places: rank, icon, total
        file.AddFrame({ModuleAt(anchor, 0, 0), ModuleAt(anchor, 8, 10), ModuleAt(anchor, -46, 4), ModuleAt(anchor, 10, 22)});
        break;
      case 9:  // dial; needle centre, digits, unit, gear
        file.AddFrame({ModuleAt(speedo, 0, 0), ModuleAt(anchor, 26, 28), ModuleAt(anchor, 114, 0), ModuleAt(anchor, 98, 60), ModuleAt(anchor, 5, 46)});
        break;
      case kCarDotFrame: file.AddFrame({ModuleAt(carDotModule, carDot.dx, carDot.dy)}); break;
      case kPlayerDotFrame: file.AddFrame({ModuleAt(playerDotModule, playerDot.dx, playerDot.dy)}); break;
      case 12:
      case 17: {
        std::vector<SpriteFModule> tiles;
        // The white square is 128 wide, so 7 x 4 tiles cover 896 x 512 and 4 x 7 cover 512 x 896,
        // the same area for an upright screen.
        const int cols = f == 12 ? 7 : 4, rows = f == 12 ? 4 : 7;
        for (int y = 0; y < rows; ++y)
          for (int x = 0; x < cols; ++x) tiles.push_back(ModuleAt(white, 128 * x, 128 * y));
        file.AddFrame(tiles);
        break;
      }
      case 18: file.AddFrame({ModuleAt(panel, 0, 0)}); break;
      case 28: file.AddFrame({ModuleAt(lap, 0, 0)}); break;
      case 29: file.AddFrame({ModuleAt(pos, 0, 0)}); break;
      case 30: file.AddFrame({ModuleAt(kmh, 0, 0)}); break;
      case 31: file.AddFrame({ModuleAt(mph, 0, 0)}); break;
      case 32: file.AddFrame({ModuleAt(star, 0, 0)}); break;
      case 43: file.AddFrame({ModuleAt(music, 0, 0)}); break;
      case 47: {
        std::vector<SpriteFModule> parts = {ModuleAt(stars, 0, 0)};
        for (int j = 0; j < 5; ++j) parts.push_back(ModuleAt(anchor, 2 + 34 * j, 2));
        file.AddFrame(parts);
        break;
      }
      // The box is 96 wide and is shifted left by as much, so its right edge stays at the frame's
      // origin.
      case 60: file.AddFrame({ModuleAt(valueBox, -96, -4)}); break;
      // The flash is 2 pixels larger on each side than the bar of frame 63; the shift lets both be
      // drawn at one place.
      case 62: file.AddFrame({ModuleAt(nitroFlash, -2, -2)}); break;
      case 63: file.AddFrame({ModuleAt(nitroBar, 0, 0)}); break;
      case 65: file.AddFrame({ModuleAt(replay, 0, 0)}); break;
      case 71: file.AddFrame({ModuleAt(busted, -60, 0)}); break;
      // Centred on the place the script message is given.
      case kHudMessageFrame: file.AddFrame({ModuleAt(rainAhead, -sign.width() / 2, 0)}); break;
      default:
        // The width formula repeats the one that drew the banners and must match it to keep them
        // centred: frame 82 is 270 wide and starts at -135. Control pictures are asked for only
        // here, so a number with its own case above, such as 18 or 43, never reaches
        // ControlFramePicture.
        if (f >= kZoneFirstFrame && f < kZoneFirstFrame + 4) {
          const int w = 90 + 90 * (f - kZoneFirstFrame);
          file.AddFrame({ModuleAt(zone[f - kZoneFirstFrame], -w / 2, -22)});
        } else if (Canvas control; ControlFramePicture(f, control)) {
          file.AddFrame({ModuleAt(sheet.AddPicture(control), 0, 0)});
        } else {
          file.AddFrame({ModuleAt(number, 0, 0)});
        }
    }
  }
  // The zone message: 0 opens the banner, 1 holds it, 2 closes it.
  auto frames = [](std::initializer_list<int> fs) {
    std::vector<SpriteAFrame> out;
    for (int f : fs) out.push_back({static_cast<uint16_t>(kZoneFirstFrame + f), 1, 0, 0, 0});
    return out;
  };
  // The numbers are counted from kZoneFirstFrame, so the banner opens from 90 to 360 pixels wide
  // through frames 80 to 83.
  file.AddAnim(frames({0, 1, 2, 3}));
  file.AddAnim(frames({3, 3, 3, 3}));
  file.AddAnim(frames({3, 2, 1, 0}));
}

// ---- sprite 61: message boxes of five widths, three animations each

void MessageBoxes(SpriteSheetBuilder& sheet, SpriteFile& file) {
  const int widths[5] = {150, 210, 280, 360, 460};
  for (int k = 0; k < 5; ++k) {
    const int m = sheet.AddPicture(Panel(widths[k], 40, 0xE0182238, kOrange));
    // Placed by its full width to the left, so a box of any width ends at the frame's origin.
    file.AddFrame({ModuleAt(m, -widths[k], 0)});
  }
  // Width k owns animations 3k to 3k + 2: slide in, hold, slide out. For the 150 box the offsets
  // run 150, 120, 90, 60, 30, then stay at 0, then go 30 to 150, so it enters from the right and
  // leaves the same way.
  for (int k = 0; k < 5; ++k) {
    const int w = widths[k];
    std::vector<SpriteAFrame> in, hold, out;
    for (int j = 0; j < 5; ++j) in.push_back({static_cast<uint16_t>(k), 1, static_cast<int16_t>(w * (5 - j) / 5), 0, 0});
    for (int j = 0; j < 8; ++j) hold.push_back({static_cast<uint16_t>(k), 1, 0, 0, 0});
    for (int j = 0; j < 5; ++j) out.push_back({static_cast<uint16_t>(k), 1, static_cast<int16_t>(w * (j + 1) / 5), 0, 0});
    file.AddAnim(in);
    file.AddAnim(hold);
    file.AddAnim(out);
  }
}

// ---- sprite 71: trophies growing over three frames, 0-2 by place, 3 a lost race, 4 the clock

Canvas Trophy(int size, Argb metal) {
  // All parts are fractions of the size, multiplied before dividing to lose less to rounding: 60 *
  // 3 / 8 is 22, while 60 / 8 * 3 would be 21. The added 1 keeps the handles and the highlight
  // visible at small sizes. The highlight comes last because it lies on the metal.
  Canvas c(size, size, 0);
  const int s = size;
  c.Disc(s / 2, s * 3 / 8, s * 3 / 8, metal);
  c.Fill(s / 8, s / 8, s * 3 / 4, s / 4, metal);
  c.Ring(s / 8, s * 3 / 10, s / 8, s / 24 + 1, metal);
  c.Ring(s * 7 / 8, s * 3 / 10, s / 8, s / 24 + 1, metal);
  c.Fill(s * 7 / 16, s * 5 / 8, s / 8, s / 6, metal);
  c.Fill(s / 4, s * 6 / 8 + s / 24, s / 2, s / 8, 0xFF3A2A18);
  c.Disc(s * 2 / 5, s / 4, s / 14 + 1, 0x80FFFFFF);
  return c;
}

Canvas LostFlag(int size) {
  Canvas c(size, size, 0);
  c.Fill(size / 6, size / 10, size / 20 + 2, size * 8 / 10, kGrey);
  // A chequered cloth of 8-pixel squares. The term (x * y) % 7 / 3 is 0, 1 or 2 and moves a pixel
  // down by that many rows, which roughens the pattern.
  for (int y = 0; y < size / 2; ++y)
    for (int x = 0; x < size * 2 / 3; ++x)
      c.Set(size / 6 + 4 + x, size / 10 + y + (x * y) % 7 / 3, ((x / 8 + y / 8) % 2) ? kWhite : kDark);
  return c;
}

Canvas Stopwatch(int size) {
  Canvas c(size, size, 0);
  c.Fill(size / 2 - size / 12, 0, size / 6, size / 8, kGrey);
  // The centre at 9/16 and radius of 7/16 make the case reach from the button's lower end at 1/8
  // to the bottom of the picture.
  c.Disc(size / 2, size * 9 / 16, size * 7 / 16, kSilver);
  c.Disc(size / 2, size * 9 / 16, size * 6 / 16, kWhite);
  c.Fill(size / 2 - 2, size * 9 / 16 - size / 3, 4, size / 3, kRed);
  c.Fill(size / 2, size * 9 / 16 - 2, size / 4, 4, kDark);
  return c;
}

void Trophies(SpriteSheetBuilder& sheet, SpriteFile& file) {
  const int sizes[3] = {60, 110, 160};
  int frame = 0;
  for (int a = 0; a < 5; ++a) {
    std::vector<SpriteAFrame> anim;
    for (int k = 0; k < 3; ++k) {
      const int s = sizes[k];
      Canvas picture = a < 3 ? Trophy(s, a == 0 ? kGold : a == 1 ? kSilver : kBronze) : a == 3 ? LostFlag(s) : Stopwatch(s);
      const int m = sheet.AddPicture(picture);
      // Drawn at (0, 0) on an 854-wide screen, or at (374, 0) for a lost race.
      const int cx = a == 3 ? 53 : 427, cy = a == 3 ? 230 : (a == 4 ? 130 : 160);
      // All three sizes share one centre, so the picture grows in place: the 60 trophy starts at
      // (397, 130), the 160 one at (347, 80). For a lost race 374 + 53 gives the same 427, the
      // middle of the screen.
      file.AddFrame({ModuleAt(m, cx - s / 2, cy - s / 2)});
      // Each size is entered four times, making twelve entries per animation.
      for (int d = 0; d < 4; ++d) anim.push_back({static_cast<uint16_t>(frame), 1, 0, 0, 0});
      ++frame;
    }
    file.AddAnim(anim);
  }
}

// ---- sprites 77 to 84: the end-of-race words by language (5 to 7 show the first's)

const char* const kEndWords[kHudLanguages][5] = {
    {"1ST PLACE", "2ND PLACE", "3RD PLACE", "RACE LOST", "FINAL TIME"},
    {"1ER", "2EME", "3EME", "PERDU", "TEMPS FINAL"},
    {"1. PLATZ", "2. PLATZ", "3. PLATZ", "VERLOREN", "ENDZEIT"},
    {"1 POSTO", "2 POSTO", "3 POSTO", "PERSA", "TEMPO FINALE"},
    {"1ER PUESTO", "2O PUESTO", "3ER PUESTO", "PERDIDA", "TIEMPO FINAL"},
    {"1ST PLACE", "2ND PLACE", "3RD PLACE", "RACE LOST", "FINAL TIME"},
    {"1ST PLACE", "2ND PLACE", "3RD PLACE", "RACE LOST", "FINAL TIME"},
    {"1ST PLACE", "2ND PLACE", "3RD PLACE", "RACE LOST", "FINAL TIME"},
};

void EndWords(int language, SpriteSheetBuilder& sheet, SpriteFile& file) {
  for (int f = 0; f < 5; ++f) {
    const Canvas word = Label(kEndWords[language][f], 4, f == 3 ? kRed : kGold);
    const int m = sheet.AddPicture(word);
    // Uses the same centres as Trophies, and the two must move together. The largest cup ends at
    // 160 + 80 = 240, above the word at 270; the flag ends at 310, above 320.
    const int cx = f == 3 ? 53 : 427, y = f == 3 ? 320 : (f == 4 ? 205 : 270);
    file.AddFrame({ModuleAt(m, cx - word.width() / 2, y)});
  }
}

}  // namespace

void AddCountdownPictures(SpriteSheetBuilder& sheet) {
  const char* const texts[4] = {"3", "2", "1", "GO"};
  for (const char* t : texts) {
    // The second character is the terminating zero for the digits, so only "GO" takes the smaller
    // scale and the green colour.
    const int scale = t[1] ? 14 : 16;
    Canvas c(Canvas::TextWidth(t, scale) + 12, 7 * scale + 12, 0);
    c.Text(9, 9, t, scale, 0xC0000000);
    c.Text(3, 3, t, scale, t[1] ? 0xFF40E040 : kOrange);
    sheet.AddPicture(c);
  }
}

// Returns false without touching the sheet or the file when the number is not handled here, so a
// caller can try other builders with them.
bool BuildRaceHudSheet(int n, SpriteSheetBuilder& sheet, SpriteFile& file) {
  switch (n) {
    case 3:
      HudSheet(sheet, file);
      return true;
    case 50: {
      for (int i = 0; i < 8; ++i) file.AddFrame({ModuleAt(sheet.AddPicture(Arrow(i)), -14, -14)});
      Canvas dot(12, 12, 0);
      dot.Disc(6, 6, 5, kBlue);
      dot.Ring(6, 6, 5, 1, kWhite);
      file.AddFrame({ModuleAt(sheet.AddPicture(dot), -6, -6)});
      return true;
    }
    case 61:
      MessageBoxes(sheet, file);
      return true;
    case 71:
      Trophies(sheet, file);
      return true;
    default:
      // This range check also guards the index into kEndWords: sprite 79 gives language 2, and 85
      // is refused.
      if (n >= kHudTextSprites && n < kHudTextSprites + kHudLanguages) {
        EndWords(n - kHudTextSprites, sheet, file);
        return true;
      }
      return false;
  }
}

}  // namespace demo
