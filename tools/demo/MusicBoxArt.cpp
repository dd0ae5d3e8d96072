#include "MusicBoxArt.h"

#include <string>
#include <vector>

#include "DemoPalette.h"
#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"
#include "content/SpriteSheet.h"

namespace demo {

namespace {

using content::Argb;
using content::Canvas;

constexpr int kScreenW = 854, kScreenH = 480;
constexpr Argb kDeep = 0xFF0A1020, kPanel = 0xF0182238, kSteel = 0xFF3A4C6C;

// The song window's frame around the list's clip box (160, 60, 305 x 183).
Canvas Background() {
  Canvas c(kScreenW, kScreenH, kDeep);
  c.Gradient(0, 0, kScreenW, kScreenH, 0xFF101A30, 0xFF05080F);
  c.Fill(0, 0, kScreenW, 44, kPanel);
  c.Fill(0, 44, kScreenW, 3, kOrange);
  c.Text(24, 12, "MUSIC BOX", 3, kWhite);
  c.Fill(150, 50, 325, 203, 0xFF05080F);
  c.Outline(150, 50, 325, 203, 3, kSteel);
  c.Outline(146, 46, 333, 211, 1, kOrange);
  for (int k = 0; k < 10; ++k) c.Fill(520 + 28 * k, 250 - 9 * (k % 5) - 6 * (k % 3), 16, 30 + 9 * (k % 5) + 6 * (k % 3), 0x60FF8A00);
  return c;
}

Canvas Plate(int w, int h, bool lit, const std::string& label) {
  Canvas c(w, h, 0);
  c.Gradient(0, 0, w, h, lit ? kAmber : 0xFF2A3A5A, lit ? kOrange : 0xFF182238);
  c.Outline(0, 0, w, h, 2, lit ? kWhite : kOrange);
  c.Text((w - Canvas::TextWidth(label, 3)) / 2, (h - 21) / 2, label, 3, lit ? 0xFF182238 : kWhite);
  return c;
}

// A round button with a pictogram drawn by `mark` in the given ink.
template <class Mark>
Canvas Round(int d, bool lit, Mark mark) {
  Canvas c(d, d, 0);
  c.Disc(d / 2, d / 2, d / 2 - 1, lit ? kOrange : 0xFF2A3A5A);
  c.Ring(d / 2, d / 2, d / 2 - 1, 3, lit ? kWhite : kOrange);
  mark(c, lit ? 0xFF182238 : kWhite);
  return c;
}

void Triangle(Canvas& c, int x, int y, int h, Argb ink) {
  for (int k = 0; k < h; ++k) c.Fill(x, y + k, (k < h / 2 ? k : h - k) + 1, 1, ink);
}

}  // namespace

bool BuildMusicBoxSheet(BuiltSprite& out) {
  content::SpriteSheetBuilder sheet;
  content::SpriteFile file;
  const int none = sheet.AddPicture(Canvas(1, 1, 0));
  const int background = sheet.AddPicture(Background());
  std::vector<std::vector<content::SpriteFModule>> frames(25, {ModuleAt(none, 0, 0)});
  frames[0] = {ModuleAt(background, 0, 0)};
  // Done: frames 1 and 2, under the window on the right.
  frames[1] = {ModuleAt(sheet.AddPicture(Plate(200, 52, false, "DONE")), 620, 404)};
  frames[2] = {ModuleAt(sheet.AddPicture(Plate(200, 52, true, "DONE")), 620, 404)};
  // The play modes under the window: mode 1 (frames 7/8) in order, mode 2 (5/6) shuffled,
  // mode 3 (3/4) one song again, mode 4 (9/10) all again.
  const auto mode = [&](int restFrame, int x, int kind) {
    for (int lit = 0; lit < 2; ++lit) {
      const auto mark = [kind](Canvas& c, Argb ink) {
        switch (kind) {
          case 0: Triangle(c, 20, 16, 32, ink); c.Fill(40, 16, 5, 32, ink); break;
          case 1: for (int k = 0; k < 28; ++k) { c.Fill(18 + k, 18 + k, 4, 4, ink); c.Fill(18 + k, 46 - k, 4, 4, ink); } break;
          case 2: c.Ring(32, 32, 16, 4, ink); c.Text(29, 26, "1", 2, ink); break;
          default: c.Ring(32, 32, 16, 4, ink); Triangle(c, 44, 18, 12, ink); break;
        }
      };
      frames[restFrame + lit] = {ModuleAt(sheet.AddPicture(Round(64, lit != 0, mark)), x, 272)};
    }
  };
  mode(7, 170, 0);
  mode(5, 250, 1);
  mode(3, 330, 2);
  mode(9, 410, 3);
  // Play (11/12) while no music plays, pause (13/14) while it plays.
  for (int lit = 0; lit < 2; ++lit) {
    frames[11 + lit] = {ModuleAt(sheet.AddPicture(Round(96, lit != 0, [](Canvas& c, Argb ink) { Triangle(c, 38, 26, 44, ink); })), 560, 110)};
    frames[13 + lit] = {ModuleAt(sheet.AddPicture(Round(96, lit != 0, [](Canvas& c, Argb ink) {
                                   c.Fill(32, 28, 10, 40, ink);
                                   c.Fill(54, 28, 10, 40, ink);
                                 })),
                                 560, 110)};
  }
  // The list: the highlight (painted mirrored upwards from its point), a song's note on the
  // left and its title bar on the right.
  Canvas highlight(300, 44, 0);
  highlight.Gradient(0, 0, 300, 44, 0x90FF8A00, 0x60FF8A00);
  frames[22] = {ModuleAt(sheet.AddPicture(highlight), 0, -6)};
  Canvas line(300, 2, 0x60FFFFFF);
  Canvas titleBar(190, 12, 0);
  titleBar.Gradient(0, 0, 190, 12, 0xFFE0E8F0, 0xFF9CA8C0);
  frames[23] = {ModuleAt(sheet.AddPicture(titleBar), -210, -6), ModuleAt(sheet.AddPicture(line), -290, 24)};
  Canvas note(28, 30, 0);
  note.Disc(9, 23, 7, kAmber);
  note.Fill(14, 2, 3, 22, kAmber);
  note.Fill(14, 2, 12, 4, kAmber);
  frames[24] = {ModuleAt(sheet.AddPicture(note), -50, -50)};
  for (auto& parts : frames) file.AddFrame(parts);
  return FinishSprite(sheet, file, out, "music box");
}

}  // namespace demo
