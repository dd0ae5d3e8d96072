/*
 * Builds the stat panel sprite: two panels with grooves for their bars, the bars themselves, a
 * lock, thirty kit icons and a text panel. The pictures are added first and their module numbers
 * kept; the loop then adds 42 frames in order, so a frame's number is its pass. The places of
 * modules inside frames 0 and 1 are fixed too, which is why those are padded with empty modules.
 */
#include "StatSheet.h"

#include <vector>

#include "FrontEndArt.h"
#include "content/PixelCanvas.h"

namespace demo {

namespace {

using content::Argb;
using content::Canvas;
using content::SpriteFModule;
using namespace menu_colours;

constexpr int kFrames = 42;
// The pictures screen's text panel, behind the girl's description.
constexpr int kFrameTextPanel = 41;
// The panels' rows: a label, then its bar below it.
constexpr int kRowStep = 38;

Canvas Panel(int w, int h) {
  Canvas c(w, h, 0);
  c.Gradient(0, 0, w, h, 0xD0182238, 0xD0101828);
  c.Outline(0, 0, w, h, 2, 0xFF3A4C6C);
  c.Fill(0, 0, w, 3, kOrange);
  return c;
}

Canvas Bar(int w, int h, Argb top, Argb bottom) {
  Canvas c(w, h, 0);
  c.Gradient(0, 0, w, h, top, bottom);
  c.Fill(0, 0, w, 1, 0x80FFFFFF);
  return c;
}

Canvas Groove(int w, int h) {
  Canvas c(w, h, 0xFF0A0F1A);
  c.Outline(0, 0, w, h, 1, 0xFF3A4C6C);
  return c;
}

// A kit's icon: its type's pictogram over one to three level pips.
Canvas KitIcon(int type, int level) {
  static const TabPicture kTypePicture[10] = {TabPicture::Piston, TabPicture::Wheel,  TabPicture::Flame,
                                              TabPicture::Plus,   TabPicture::Wheel,  TabPicture::Star,
                                              TabPicture::Sliders, TabPicture::Grid,  TabPicture::Bars,
                                              TabPicture::Flame};
  Canvas picture(52, 42, 0);
  // The colour follows the type in groups: 0 to 3, 4 to 7, and 8 upwards.
  DrawTabPicture(picture, kTypePicture[type % 10], type < 4 ? kAmber : (type < 8 ? kPale : kOrange));
  Canvas c(52, 50, 0);
  c.Draw(picture, 0, 0);
  // Level counts from 0, so level 1 lights two of the three pips.
  for (int k = 0; k < 3; ++k) c.Disc(14 + 12 * k, 45, 4, k <= level ? kOrange : 0xFF3A4C6C);
  return c;
}

}  // namespace

bool BuildStatSheet(BuiltSprite& out) {
  content::SpriteSheetBuilder sheet;
  const int none = sheet.AddPicture(Canvas(1, 1, 0));
  const int panel = sheet.AddPicture(Panel(244, 240));
  const int garagePanel = sheet.AddPicture(Panel(226, 160));
  const int groove = sheet.AddPicture(Groove(212, 12));
  const int garageGroove = sheet.AddPicture(Groove(200, 10));
  const int lock = sheet.AddPicture(Padlock(40, 46, kOrange, kPale));
  std::vector<int> icons;
  // Three levels for each of ten types: icon 17 is type 5 at level 2, and is shown by frame 22.
  for (int f = 0; f < 30; ++f) icons.push_back(sheet.AddPicture(KitIcon(f / 3, f % 3)));
  // Each bar has the size of the groove it fills, 200 x 10 or 212 x 12; change them in pairs.
  const int garageBar = sheet.AddPicture(Bar(200, 10, 0xFFFFB040, 0xFFE07000));
  const int plainBar = sheet.AddPicture(Bar(212, 12, 0xFF9CC8FF, 0xFF3A78D0));
  const int raisedBar = sheet.AddPicture(Bar(212, 12, 0xFF9CFFB0, 0xFF22A050));
  const int textPanel = sheet.AddPicture(Panel(250, 190));

  content::SpriteFile file;
  for (int f = 0; f < kFrames; ++f) {
    std::vector<SpriteFModule> parts;
    if (f == 0) {
      // Frame modules 1-41 are empty; 42-47 the bars' grooves, 48-53 the labels' places.
      parts.push_back(ModuleAt(panel, 0, 0));
      while (parts.size() < 42) parts.push_back(ModuleAt(none, 0, 0));
      // The last groove starts at 28 + 38 * 5 = 218 and ends at 230, inside the panel's 240 rows.
      // Another row would not fit.
      for (int k = 0; k < 6; ++k) parts.push_back(ModuleAt(groove, 16, 28 + kRowStep * k));
      for (int k = 0; k < 6; ++k) parts.push_back(ModuleAt(none, 16, 10 + kRowStep * k));
    } else if (f == 1) {
      parts.push_back(ModuleAt(garagePanel, 0, 0));
      while (parts.size() < 25) parts.push_back(ModuleAt(none, 0, 0));
      // Here the grooves are modules 25 to 28 and the label places 29 to 32.
      for (int k = 0; k < 4; ++k) parts.push_back(ModuleAt(garageGroove, 12, 24 + kRowStep * k));
      for (int k = 0; k < 4; ++k) parts.push_back(ModuleAt(none, 12, 8 + kRowStep * k));
    } else if (f == 4) {
      parts.push_back(ModuleAt(lock, 0, 0));
    } else if (f >= 5 && f < 35) {
      parts.push_back(ModuleAt(icons[f - 5], 0, 0));
    } else if (f == 37) {
      parts.push_back(ModuleAt(garageBar, 0, 0));
    } else if (f == 39) {
      parts.push_back(ModuleAt(plainBar, 0, 0));
    } else if (f == 40) {
      parts.push_back(ModuleAt(raisedBar, 0, 0));
    } else if (f == kFrameTextPanel) {
      parts.push_back(ModuleAt(textPanel, 0, 0));
    } else {
      // Unused numbers still get a frame, or the later ones would move up.
      parts.push_back(ModuleAt(none, 0, 0));
    }
    file.AddFrame(parts);
  }
  return FinishSprite(sheet, file, out, "stat panel");
}

}  // namespace demo
