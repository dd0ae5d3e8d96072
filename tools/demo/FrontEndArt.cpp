/*
 * Paints the menu pictures procedurally on content::Canvas, with shapes and colours worked out in
 * code. The helpers in the unnamed namespace supply lines, triangles, skylines, stars, a road and
 * outlined text, and the picture functions layer them from back to front, so the order of calls is
 * part of the picture. Variation comes from hashing positions and seeds, which makes the same
 * arguments give the same image. CityBackdrop and CityMap also read pixels back from what they
 * have drawn so far. DrawTabPicture paints into its caller's canvas, while the other picture
 * functions return a new one.
 */
#include "FrontEndArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace demo {

namespace {

using content::Argb;
using content::Canvas;
using namespace menu_colours;

constexpr Argb kShadow = 0xB0000000;

// A small repeatable hash for windows, blocks and stars.
unsigned Hash(int a, int b, int c = 0) {
  // Unsigned arithmetic wraps on overflow and accepts negative input, which Skyline needs because
  // its first tower starts at x = -10.
  unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u ^ static_cast<unsigned>(c) * 83492791u;
  // The shifts fold high bits into the low ones: callers take several values from one hash, such
  // as h % 44 and h >> 8.
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Blends the four 8-bit channels separately, alpha included. t must lie in 0 to 1, or a channel
// could leave 0 to 255 and spill into its neighbours. With t = 0.35 toward black, a channel of 255
// becomes 165.75 and rounds to 166.
Argb Mix(Argb a, Argb b, float t) {
  Argb out = 0;
  for (int s = 0; s < 32; s += 8) {
    const float x = static_cast<float>(a >> s & 255), y = static_cast<float>(b >> s & 255);
    out |= static_cast<Argb>(std::lround(x + (y - x) * t)) << s;
  }
  return out;
}

// Stamps t x t squares along the line. The step count is taken from the longer axis, so
// neighbouring stamps are at most a pixel apart on either axis and leave no gaps; the + 1 also
// avoids a division by zero when both ends coincide.
void Line(Canvas& c, int x0, int y0, int x1, int y1, int t, Argb ink) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
    c.Fill(x - t / 2, y - t / 2, t, t, ink);
  }
}

void Triangle(Canvas& c, int x0, int y0, int x1, int y1, int x2, int y2, Argb ink) {
  const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  // The sign tells on which side of the line a-b the point p lies; zero means on the line.
  const auto edge = [](int ax, int ay, int bx, int by, int px, int py) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      const int a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y), d = edge(x2, y2, x0, y0, x, y);
      // Accepting all signs non-negative or all non-positive lets callers give the corners in
      // either winding. Points on an edge count as inside.
      if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) c.Set(x, y, ink);
    }
}

// A skyline across the canvas with its foot at `ground`: towers of lit windows.
void Skyline(Canvas& c, int ground, int seed, Argb body, Argb window, int tallest) {
  // Starting left of the canvas lets the edge cut through the first tower instead of lining up
  // with it.
  int x = -10;
  while (x < c.width()) {
    const unsigned h = Hash(x, seed);
    // Widths run from 26 to 69; the body is drawn 3 pixels narrower, which leaves a gap before the
    // next tower.
    const int w = 26 + static_cast<int>(h % 44);
    // Heights run from a third of tallest to just under the whole: 150 gives 50 to 149. tallest
    // must be at least 2, or the divisor becomes zero.
    const int height = tallest / 3 + static_cast<int>((h >> 8) % static_cast<unsigned>(tallest * 2 / 3));
    const int top = ground - height;
    c.Fill(x, top, w - 3, height, body);
    if ((h >> 20) % 3 == 0) c.Fill(x + w / 2 - 2, top - 14, 2, 14, body);  // an aerial
    // The loop limits keep the 3 x 4 windows inside the tower's body. Hashing the window's own
    // position with the seed lights about two in five.
    for (int wy = top + 6; wy < ground - 4; wy += 9)
      for (int wx = x + 4; wx < x + w - 8; wx += 7)
        if (Hash(wx, wy, seed) % 5 < 2) c.Fill(wx, wy, 3, 4, window);
    x += w;
  }
}

// Places stars on rows 0 to bottom - 1, so bottom must be above zero: it is a divisor. Column and
// row come from different bits of one hash.
void Stars(Canvas& c, int bottom, int seed) {
  for (int i = 0; i < 160; ++i) {
    const unsigned h = Hash(i, seed, 7);
    c.Blend(static_cast<int>(h % static_cast<unsigned>(c.width())), static_cast<int>((h >> 12) % static_cast<unsigned>(bottom)),
            0x90FFFFFF);
  }
}

// A road from the bottom edge to a vanishing point at (cx, horizon).
void Road(Canvas& c, int cx, int horizon, int halfBottom) {
  const int H = c.height();
  for (int y = horizon; y < H; ++y) {
    // d is the depth down the road: 0 at the horizon, just under 1 on the last row. Width,
    // markings and haze all follow from it.
    const float d = static_cast<float>(y - horizon) / static_cast<float>(H - horizon);
    // In the title picture, with 188 rows and halfBottom 420, the half width grows from 6 to 423.
    const int half = static_cast<int>(6 + halfBottom * d);
    for (int x = cx - half; x <= cx + half; ++x) {
      const int off = std::abs(x - cx);
      const bool kerb = off > half * 0.93f;
      // The square root stretches the dashes toward the viewer: band n spans d from (n/30)² to
      // ((n+1)/30)², and even bands are painted. Band 28 covers 0.871 to 0.934, while band 0 ends
      // at 0.001.
      const bool dash = off < 1 + 4 * d && static_cast<int>(std::sqrt(d) * 30) % 2 == 0;
      Argb col = 0xFF3A3F48;
      // The kerb is the outer 7 % of the half width, in 44 bands of equal height that alternate
      // between two colours.
      if (kerb) col = static_cast<int>(d * 44) % 2 ? 0xFFE03A3A : 0xFFF0F0F0;
      else if (dash) col = 0xFFF5F5F5;
      // Haze: 40 % of the dark tone at the horizon, fading to almost none at the bottom.
      c.Set(x, y, Mix(col, 0xFF202632, 0.4f * (1.0f - d)));
    }
  }
}

// Centres the text across the canvas; cy goes to Text unchanged as its y. The 25 offset copies
// build an outline two pixels wide. The shadow follows and the face comes last, so that neither
// covers the letters.
void BigText(Canvas& c, const std::string& text, int cy, int scale, Argb ink, Argb edge) {
  const int x = (c.width() - Canvas::TextWidth(text, scale)) / 2;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) c.Text(x + dx, cy + dy, text, scale, edge);
  c.Text(x + 4, cy + 5, text, scale, kShadow);
  c.Text(x, cy, text, scale, ink);
}

}  // namespace

Canvas TitlePicture() {
  Canvas c(kTitleW, kTitleH, 0xFF000000);
  const int horizon = 292;
  c.Gradient(0, 0, kTitleW, horizon, 0xFF101634, 0xFFE0683A);
  Stars(c, 120, 1);
  // The disc reaches down to row 308, below the horizon at 292; the skylines and the ground fill
  // drawn later hide its lower part.
  c.Disc(620, horizon - 30, 46, 0xFFFFC070);  // the setting sun
  // Both ends share one RGB value and differ in alpha alone, so the glow strengthens toward the
  // horizon without changing hue.
  c.Gradient(0, horizon - 30, kTitleW, 30, 0x00E0683A, 0xA0E0683A);
  // The taller, lighter skyline goes first so that the lower, darker one stands in front of it.
  Skyline(c, horizon, 11, 0xFF2A1E36, 0xFFFFD27A, 150);
  Skyline(c, horizon, 5, 0xFF170F22, 0xFFFFB040, 90);
  c.Fill(0, horizon, kTitleW, kTitleH - horizon, 0xFF141820);
  Road(c, kTitleW / 2, horizon, 420);
  // Light trails along the road's edges.
  for (int k = 0; k < 3; ++k) {
    // The left trails end at x = 40, 20 and 0 and the right ones mirror them; the middle trail of
    // each side has its own colour.
    Line(c, kTitleW / 2 - 8 - k * 3, horizon + 4, 40 - k * 20, kTitleH - 1, 2, k == 1 ? 0xC0FF3020 : 0x90FFB040);
    Line(c, kTitleW / 2 + 8 + k * 3, horizon + 4, kTitleW - 40 + k * 20, kTitleH - 1, 2, k == 1 ? 0xC0FFFFFF : 0x90A0D0FF);
  }
  BigText(c, "KALVERO 5", 70, 11, kWhite, 0xFFFF8A00);
  BigText(c, "STREET  RACING", 166, 4, kAmber, 0xFF201020);
  return c;
}

Canvas CityBackdrop() {
  Canvas c(kTitleW, kTitleH, 0xFF000000);
  const int waterline = 330;
  c.Gradient(0, 0, kTitleW, waterline, 0xFF060A1C, 0xFF283C6C);
  Stars(c, 200, 3);
  c.Disc(140, 90, 26, 0xFFE8ECF8);  // the moon
  c.Disc(132, 84, 5, 0xFFC8CEDC);
  c.Disc(150, 98, 4, 0xFFC8CEDC);
  Skyline(c, waterline, 21, 0xFF1A2440, 0xFF9FD8FF, 200);
  Skyline(c, waterline, 8, 0xFF0E1428, 0xFFFFD27A, 120);
  c.Gradient(0, waterline, kTitleW, kTitleH - waterline, 0xFF14203E, 0xFF04060E);
  // The lights mirrored in the water, broken into ripples.
  for (int y = waterline + 2; y < kTitleH; y += 3)
    for (int x = 0; x < kTitleW; x += 2) {
      // Two rows of water stand for one row above it, so the reflection is squeezed to half
      // height: row 332 reads row 328 and row 479 reads row 255. The source stays above the
      // waterline, so reflections are not reflected again.
      const int src = waterline - (y - waterline) / 2 - 1;
      // The sideways shift of -2 to 2 is shared by 8-pixel runs of a row, which breaks the lights
      // into short streaks rather than single dots.
      const Argb above = c.At(x + static_cast<int>(Hash(x / 8, y) % 5) - 2, std::max(0, src));
      // A red value above 120 picks out the lit windows (159 and 255); the tower bodies and the
      // night sky stay at 40 or below.
      if ((above >> 16 & 255) > 120) c.Blend(x, y, 0x60000000 | (above & 0xFFFFFF));
    }
  return c;
}

Canvas CityMap(int city) {
  Canvas c(kCityMapW, kCityMapH, 0);
  const int W = kCityMapW, H = kCityMapH;
  // Land with a rounded border.
  c.Fill(2, 2, W - 4, H - 4, 0xF0283246);
  c.Outline(0, 0, W, H, 2, 0xFFFF8A00);
  // A river across the city, its course by the city.
  for (int x = 2; x < W - 2; ++x) {
    // The river swings about the middle row by 18 + 4 * city pixels, so city 0 gets 18 and city 3
    // gets 30; the city also shifts the wave's phase.
    const int y = H / 2 + static_cast<int>(std::sin(x * 0.03 + city * 1.3) * (18 + 4 * city));
    c.Fill(x, y - 9, 1, 18, 0xFF1E4E7C);
  }
  // Blocks between the streets; some are parks.
  const int step = 22 + 2 * (city % 3);
  // The block pitch is 22, 24 or 26 pixels depending on the city, and 5 of them stay free as
  // street.
  for (int by = 6; by < H - 6; by += step)
    for (int bx = 6; bx < W - 6; bx += step) {
      const unsigned h = Hash(bx, by, city);
      const Argb fill = h % 7 == 0 ? 0xFF2E6A3A : (h % 3 == 0 ? 0xFF465470 : 0xFF3A465E);
      // Pixels that already have the river's RGB are left alone, so the value tested here must
      // match the one the river was filled with. The limits at H - 4 and W - 4 keep blocks off the
      // border.
      for (int y = by; y < by + step - 5 && y < H - 4; ++y)
        for (int x = bx; x < bx + step - 5 && x < W - 4; ++x)
          if ((c.At(x, y) & 0xFFFFFF) != 0x1E4E7C) c.Set(x, y, fill);
    }
  // The race route: a closed loop through the streets.
  const int cx = W / 2, cy = H / 2;
  int px = 0, py = 0;
  // Step 48 comes back to the angle of step 0 and closes the loop. Step 0 just records the first
  // point, as there is no earlier one to join.
  for (int k = 0; k <= 48; ++k) {
    const double a = k * 2 * M_PI / 48;
    // The whole multiples 3 and 5 make the radius repeat after a full turn, so the ends meet. r
    // stays within 0.66 to 1.34, which puts the route at most 134 pixels sideways and 80 up or
    // down from the centre, inside the 280 x 180 map.
    const double r = 1.0 + 0.22 * std::sin(3 * a + city) + 0.12 * std::cos(5 * a - city);
    const int x = cx + static_cast<int>(std::cos(a) * r * (W / 2 - 40)), y = cy + static_cast<int>(std::sin(a) * r * (H / 2 - 30));
    if (k > 0) Line(c, px, py, x, y, 4, kOrange);
    px = x;
    py = y;
  }
  c.Disc(cx + (W / 2 - 40) * 5 / 4 - 18, cy, 6, kWhite);  // the start
  return c;
}

// The symbols sit at fixed pixel offsets from the centre, up to about 18, while w and h size just
// the disc and ring. A much smaller icon would therefore not hold its symbol. Types without a case
// keep the bare ring.
Canvas RaceTypeIcon(int type, bool on, int w, int h) {
  Canvas c(w, h, 0);
  const Argb ink = on ? kOrange : kPale;
  const int cx = w / 2, cy = h / 2;
  c.Disc(cx, cy, std::min(w, h) / 2 - 1, 0xC0101828);
  c.Ring(cx, cy, std::min(w, h) / 2 - 1, 2, ink);
  switch (type) {
    case 1:  // a chequered flag
      c.Fill(cx - 13, cy - 14, 2, 28, ink);
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
          if ((x / 5 + y / 5) % 2 == 0) c.Set(cx - 11 + x, cy - 14 + y, ink);
      break;
    case 2:  // a police light
      c.Fill(cx - 12, cy + 2, 24, 8, ink);
      c.Disc(cx, cy - 2, 8, 0xFF4A90FF);
      Line(c, cx - 18, cy - 12, cx - 11, cy - 6, 2, ink);
      Line(c, cx + 18, cy - 12, cx + 11, cy - 6, 2, ink);
      break;
    case 3:  // a circuit
      c.Ring(cx, cy, 14, 4, ink);
      c.Fill(cx + 9, cy - 2, 7, 4, kWhite);
      break;
    case 4:  // a sprint arrow
      // The shaft runs two pixels into the arrowhead, so no seam shows between them.
      c.Fill(cx - 14, cy - 4, 18, 8, ink);
      Triangle(c, cx + 2, cy - 12, cx + 2, cy + 12, cx + 16, cy, ink);
      break;
    case 5:  // a chase: two cars nose to tail
      c.Fill(cx - 16, cy - 2, 12, 7, ink);
      c.Fill(cx + 2, cy - 2, 14, 7, kWhite);
      Triangle(c, cx - 4, cy - 8, cx - 4, cy + 10, cx + 1, cy + 1, ink);
      break;
    case 6:  // a drift: a bent arrow
      // y grows downward, so this arc bulges below the centre. The 20 dots are about 1.5 pixels
      // apart, less than their radius, and merge into one stroke.
      for (int k = 0; k < 20; ++k) {
        const double a = M_PI * (0.2 + 0.8 * k / 20.0);
        c.Disc(cx + static_cast<int>(std::cos(a) * 12), cy + static_cast<int>(std::sin(a) * 12) - 2, 2, ink);
      }
      Triangle(c, cx + 6, cy - 12, cx + 16, cy - 4, cx + 6, cy + 2, ink);
      break;
    case 7:  // a stopwatch
      c.Ring(cx, cy + 2, 13, 3, ink);
      c.Fill(cx - 3, cy - 16, 6, 5, ink);
      Line(c, cx, cy + 2, cx + 6, cy - 6, 2, ink);
      break;
    case 8:  // a duel
      c.Text(cx - 16, cy - 7, "1V1", 2, ink);
      break;
    case 9:  // a speed camera
      c.Fill(cx - 12, cy - 8, 18, 12, ink);
      c.Disc(cx + 8, cy - 2, 5, ink);
      c.Fill(cx - 4, cy + 4, 4, 12, ink);
      break;
    case 10:  // elimination
      Line(c, cx - 11, cy - 11, cx + 11, cy + 11, 5, ink);
      Line(c, cx + 11, cy - 11, cx - 11, cy + 11, 5, ink);
      break;
    case 11:  // free ride: a winding road
      // One 6-pixel strip per row; 29 rows cover a little less than one full sine wave.
      for (int y = -14; y <= 14; ++y) c.Fill(cx + static_cast<int>(std::sin(y * 0.2) * 8) - 3, cy + y, 6, 1, ink);
      break;
    default:
      break;
  }
  return c;
}

Canvas Medal(int place, int w, int h) {
  Canvas c(w, h, 0);
  static const Argb kMetal[4] = {0xFF8894A8, 0xFFFFC83A, 0xFFD8DCE4, 0xFFD08A4A};
  // Clamping keeps the index inside the table: a place below 0 takes entry 0 and one above 3 takes
  // entry 3, and neither gets a number.
  const Argb metal = kMetal[std::clamp(place, 0, 3)];
  // The ribbon, then the disc with its number.
  Triangle(c, w / 2 - 12, 0, w / 2 - 2, 0, w / 2 - 2, h / 2, 0xFFC02838);
  Triangle(c, w / 2 + 12, 0, w / 2 + 2, 0, w / 2 + 2, h / 2, 0xFF2848C0);
  // The disc rests on the bottom edge. For 40 x 60, r is 19 and the centre lies on row 40, so the
  // lowest row is 59.
  const int r = std::min(w / 2, h / 2) - 1;
  c.Disc(w / 2, h - r - 1, r, metal);
  c.Ring(w / 2, h - r - 1, r, 2, Mix(metal, 0xFF000000, 0.35f));
  if (place >= 1 && place <= 3) c.Text(w / 2 - 5, h - r - 8, std::to_string(place), 2, 0xFF302010);
  return c;
}

Canvas Padlock(int w, int h, Argb body, Argb shackle) {
  Canvas c(w, h, 0);
  // The shackle is a full ring whose lower part the body covers, so the body has to be drawn after
  // it. The two fills below are straight legs that carry the ring's sides down into the body: at
  // 40 x 50 they span rows 20 to 27 and the body starts at row 25.
  c.Ring(w / 2, h * 2 / 5, w / 3, std::max(3, w / 10), shackle);
  c.Fill(w / 2 - w / 3, h * 2 / 5, std::max(3, w / 10), h / 6, shackle);
  c.Fill(w / 2 + w / 3 - std::max(3, w / 10) + 1, h * 2 / 5, std::max(3, w / 10), h / 6, shackle);
  c.Fill(w / 8, h / 2, w - w / 4, h / 2 - 1, body);
  c.Outline(w / 8, h / 2, w - w / 4, h / 2 - 1, 2, shackle);
  c.Disc(w / 2, h * 2 / 3 + 2, std::max(2, w / 12), 0xFF101828);
  return c;
}

TabPicture TabPictureOf(int frame) {
  // Clearing the lowest bit gives both frames of a listed pair the same picture: 30 and 31 both
  // show the car.
  switch (frame & ~1) {
    case 24: return TabPicture::Info;
    case 30: case 70: return TabPicture::Car;
    case 32: return TabPicture::Sliders;
    case 36: return TabPicture::Flag;
    case 38: return TabPicture::Pin;
    case 40: return TabPicture::Bars;
    case 44: return TabPicture::Globe;
    case 46: return TabPicture::Speaker;
    case 50: return TabPicture::Wheel;
    case 68: return TabPicture::Star;
    case 54: return TabPicture::Portrait;
    case 56: return TabPicture::Back;
    case 246: case 248: return TabPicture::Door;
    case 254: case 238: return TabPicture::Grid;  // 238: the pictures' gallery
    // The garage's tabs: free view, colours, tuning, decals; the tuning's categories.
    case 48: return TabPicture::Eye;
    case 52: return TabPicture::Drop;
    case 58: return TabPicture::Wrench;
    case 66: return TabPicture::Star;
    case 116: case 118: return TabPicture::Flame;
    case 234: return TabPicture::Piston;
    case 236: return TabPicture::Wheel;
    default: break;
  }
  static const TabPicture kOthers[7] = {TabPicture::Wheel, TabPicture::Flag, TabPicture::Sliders, TabPicture::Star,
                                        TabPicture::Door,  TabPicture::Back, TabPicture::Plus};
  // Unlisted frames cycle through the seven pictures. In C++ the remainder of a negative number is
  // negative, hence the + 7 and second % for frames below 30: frame 20 gives -5, then 2, which is
  // Sliders.
  return kOthers[((frame - 30) / 2 % 7 + 7) % 7];
}

// Draws over whatever the canvas holds, without clearing it. Flag, Sliders, Door and Back use
// absolute positions that reach x = 43 and y = 39, so they need a canvas of at least 44 x 40; the
// others are placed mainly from the centre.
void DrawTabPicture(Canvas& c, TabPicture p, Argb ink) {
  const int w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
  switch (p) {
    case TabPicture::Wheel:
      c.Ring(cx, cy, 17, 5, ink);
      c.Disc(cx, cy, 5, ink);
      break;
    case TabPicture::Flag:
      c.Fill(10, 6, 3, 32, ink);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 26; ++x)
          if (((x / 5) + (y / 5)) % 2 == 0) c.Set(13 + x, 6 + y, ink);
      break;
    case TabPicture::Sliders:
      for (int k = 0; k < 3; ++k) {
        c.Fill(8, 10 + 11 * k, 36, 3, ink);
        c.Fill(12 + 9 * k, 6 + 11 * k, 6, 11, ink);
      }
      break;
    case TabPicture::Star:
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
          const float a = std::atan2(dy, dx), d = std::sqrt(dx * dx + dy * dy);
          // |cos(2.5a)| repeats every 72 degrees, which makes five points: the tips reach 18
          // pixels, the first at angle 0, and the notches between them fall back to 9.
          if (d <= 9.0f + 9.0f * std::fabs(std::cos(2.5f * a))) c.Set(x, y, ink);
        }
      break;
    case TabPicture::Door:
      c.Outline(8, 4, 22, 36, 3, ink);
      c.Fill(24, 20, 20, 4, ink);
      // The columns shrink from 14 pixels to 2 while moving left, so the arrowhead points left,
      // toward the door.
      for (int k = 0; k < 7; ++k) c.Fill(38 - k, 15 + k, 2, 14 - 2 * k, ink);
      break;
    case TabPicture::Back:
      c.Fill(16, 19, 28, 6, ink);
      // Columns grow from 1 to 23 pixels to the right, forming a head with its tip at x = 6.
      for (int k = 0; k < 12; ++k) c.Fill(6 + k, 22 - k, 2, 2 * k + 1, ink);
      break;
    case TabPicture::Plus:
      c.Fill(cx - 3, 8, 6, 28, ink);
      c.Fill(cx - 14, cy - 3, 28, 6, ink);
      break;
    case TabPicture::Car:  // a side view: body, cabin, two wheels
      c.Fill(cx - 22, cy, 44, 10, ink);
      Triangle(c, cx - 12, cy, cx - 4, cy - 9, cx - 4, cy, ink);
      c.Fill(cx - 4, cy - 9, 14, 9, ink);
      Triangle(c, cx + 10, cy - 9, cx + 18, cy, cx + 10, cy, ink);
      // The dark disc first blanks the body behind the wheel, then the ring draws the tyre over
      // it.
      c.Disc(cx - 12, cy + 11, 6, 0xFF101828);
      c.Ring(cx - 12, cy + 11, 6, 3, ink);
      c.Disc(cx + 13, cy + 11, 6, 0xFF101828);
      c.Ring(cx + 13, cy + 11, 6, 3, ink);
      break;
    case TabPicture::Pin:
      c.Disc(cx, cy - 6, 11, ink);
      c.Disc(cx, cy - 6, 4, 0xFF101828);
      Triangle(c, cx - 10, cy - 1, cx + 10, cy - 1, cx, cy + 18, ink);
      break;
    case TabPicture::Bars:
      // Heights are 8, 15, 22 and 29; subtracting the height from a common foot keeps the bars
      // level at the bottom.
      for (int k = 0; k < 4; ++k) c.Fill(cx - 18 + 10 * k, cy + 14 - (8 + 7 * k), 7, 8 + 7 * k, ink);
      c.Fill(cx - 20, cy + 15, 40, 2, ink);
      break;
    case TabPicture::Portrait:
      c.Outline(cx - 15, cy - 18, 30, 36, 3, ink);
      c.Disc(cx, cy - 5, 7, ink);
      c.Fill(cx - 10, cy + 6, 20, 9, ink);
      break;
    case TabPicture::Grid:
      // k % 2 picks the column and k / 2 the row of a 2 x 2 grid with 4-pixel gaps.
      for (int k = 0; k < 4; ++k) c.Fill(cx - 15 + (k % 2) * 17, cy - 15 + (k / 2) * 17, 13, 13, ink);
      break;
    case TabPicture::Info:
      c.Ring(cx, cy, std::min(w, h) / 2 - 2, 3, ink);
      c.Fill(cx - 2, cy - 3, 5, 12, ink);
      c.Fill(cx - 2, cy - 10, 5, 4, ink);
      break;
    case TabPicture::Eye:  // an eye: the lids' outline and the pupil
      for (int x = -20; x <= 20; ++x) {
        // Half an ellipse, 11 high at the centre and 0 at x = ±20. The loop must not go past 20,
        // where the root's argument would turn negative.
        const int lid = static_cast<int>(11.0f * std::sqrt(1.0f - static_cast<float>(x * x) / 400.0f));
        c.Fill(cx + x, cy - lid, 1, 3, ink);
        c.Fill(cx + x, cy + lid - 2, 1, 3, ink);
      }
      c.Disc(cx, cy, 7, ink);
      c.Disc(cx, cy, 3, 0xFF101828);
      break;
    case TabPicture::Drop:  // a drop of paint
      c.Disc(cx, cy + 6, 11, ink);
      Triangle(c, cx - 10, cy + 3, cx + 10, cy + 3, cx, cy - 17, ink);
      c.Disc(cx - 4, cy + 4, 3, 0x80FFFFFF);
      break;
    case TabPicture::Wrench:  // a spanner laid corner to corner
      for (int k = 0; k < 26; ++k) c.Fill(cx - 13 + k, cy + 10 - k, 5, 5, ink);
      c.Ring(cx + 12, cy - 12, 8, 4, ink);
      c.Fill(cx + 12, cy - 21, 9, 9, 0);
      c.Disc(cx - 14, cy + 13, 5, ink);
      break;
    case TabPicture::Piston:  // a piston on its rod
      c.Fill(cx - 11, cy - 18, 22, 16, ink);
      for (int k = 0; k < 3; ++k) c.Fill(cx - 11, cy - 15 + 4 * k, 22, 1, 0xFF101828);
      c.Fill(cx - 3, cy - 2, 6, 16, ink);
      c.Ring(cx, cy + 15, 5, 3, ink);
      break;
    case TabPicture::Flame:  // a flame over a nozzle
      c.Disc(cx, cy + 4, 10, ink);
      Triangle(c, cx - 10, cy + 2, cx + 10, cy + 2, cx + 2, cy - 20, ink);
      c.Disc(cx, cy + 7, 5, 0xFF101828);
      c.Fill(cx - 8, cy + 15, 16, 4, ink);
      break;
    case TabPicture::Speaker:  // a cone and two sound waves
      c.Fill(cx - 16, cy - 6, 8, 12, ink);
      // Two triangles sharing a diagonal fill the four-cornered cone.
      Triangle(c, cx - 9, cy - 6, cx + 2, cy - 15, cx + 2, cy + 15, ink);
      Triangle(c, cx - 9, cy - 6, cx + 2, cy + 15, cx - 9, cy + 6, ink);
      for (int y = -14; y <= 14; ++y)
        for (int x = 4; x <= 20; ++x) {
          // Comparing squared distances avoids a root: the waves cover radii 8 to 10 and 14 to 16,
          // and starting at x = 4 keeps just their right-hand arcs.
          const int d2 = x * x + y * y;
          if ((d2 >= 64 && d2 <= 100) || (d2 >= 196 && d2 <= 256)) c.Set(cx + x, cy + y, ink);
        }
      break;
    case TabPicture::Globe:  // a ring with its equator and a meridian
      c.Ring(cx, cy, 17, 3, ink);
      c.Fill(cx - 16, cy - 1, 32, 3, ink);
      for (int y = -16; y <= 16; ++y)
        for (int x = -9; x <= 9; ++x) {
          // The ellipse equation multiplied by 81 * 289 stays in whole numbers. Points on the
          // curve give 23409, as x = 9, y = 0 does, and the margin of 2600 gives the line its
          // thickness.
          const int e = x * x * 289 + y * y * 81;  // the ellipse of half-axes 9 and 17
          if (e >= 81 * 289 - 2600 && e <= 81 * 289 + 2600) c.Set(cx + x, cy + y, ink);
        }
      break;
  }
}

}  // namespace demo
