// The menu sheet (general sprite 21) and the item-background sheet (sprite 0):
// one table a sheet, keyed by frame. Each frame is one picture w x h placed at (dx, dy)
// from the point it is painted at, so the frame's box is (dx, dy) to (dx + w, dy + h).
// Frames the tables leave out show the sheet's number (sheet 21 keeps frames 219 and 220,
// the confirmation panel's buttons). Later menus append their frames; the pictures of the
// front end's frames are tools/demo/FrontEndArt's.
#pragma once
#include <cstdint>
#include <vector>

#include "content/PixelCanvas.h"

namespace demo {

enum class MenuArt : uint8_t {
  Button,          // a rounded plate (variant 1: highlighted)
  TitlePlate,      // the title's backing, centred on the painting point
  BarBackground,   // the tab bar's column, anchored on the right edge
  TabHighlight,    // the selected tab's glow
  TabIcon,         // a pictogram (variant: which one; odd frames highlighted)
  Track,           // the slide bar's groove
  Knob,            // the slide bar's knob (variant 1: dragged)
  Arrow,           // a step arrow (variant: 0 left, 1 left pressed, 2 right, 3 right pressed)
  BigButton,       // the large race button (variant 1: highlighted)
  Plate,           // an item background of sprite 0 (variant 1: highlighted)
  RaceType,        // a race type's icon (variant: the frame, 86 + 2 x type; odd highlighted)
  Medal,           // a medal (variant: the place, 0-3)
  Lock,            // a padlock
  CityArrow,       // the city step arrows (variant: 0-2 left normal, pressed, off; 3-5 right)
  NamePlate,       // the plate under the city's name
  ColourButton,    // a colour button's frame
  ColourSwatch,    // the white swatch the colours screen tints
  KitCell,         // an owned kit's cell: the event button (variant 1: highlighted) and a tick
  LanguagePlate,   // a language row (variant: 2 x language + 1 when highlighted)
  VArrow,          // a page arrow (variant: 0 up, 1 down)
  PagePlate,       // the help page's heading plate
  RecordTable,     // the statistics table: ten rows of a label cell and a value cell
  SliderTrack,     // a paint slider's groove (variant 0 brightness, up; 1 hue; 2 saturation)
  SliderKnob,      // a paint slider's knob (variant 0 on the upright track, 1 on the others)
  SaturationStrip, // full magenta (the tint's reference hue) on the left fading to grey
};

struct MenuFrame {
  int frame;
  int w, h;
  int dx, dy;
  MenuArt art;
  int variant;
};

// The number of frames sheet 21 holds.
constexpr int kMenuSheetFrames = 269;
// Sheet 21's frames, ascending by frame.
const std::vector<MenuFrame>& MenuSheetFrames();
// Sprite 2's, the in-race menus' sheet: the same pictures for the frames they use.
const std::vector<MenuFrame>& InRaceSheetFrames();
// The statistics table's cells: frame module 81 + 2 i is row i's label point (left), 82 + 2 i
// its value point (right), from the table's top-left corner.
constexpr int kRecordTableW = 560, kRecordTableH = 350;
constexpr int kRecordTableFirstCell = 81;
void RecordTableCell(int cell, int& x, int& y);
// Sprite 56's one frame: the saturation slider's strip, which the paint screen tints.
const std::vector<MenuFrame>& SaturationStripFrames();
// Sprite 0's item backgrounds.
const std::vector<MenuFrame>& ItemBackgroundFrames();
// The frame's entry of a table, or null.
const MenuFrame* FindMenuFrame(const std::vector<MenuFrame>& table, int frame);
content::Canvas DrawMenuFrame(const MenuFrame& f);
// The owned mark that an owned kit's cell shows in its bottom-right corner.
content::Canvas KitCellTick();

}  // namespace demo
