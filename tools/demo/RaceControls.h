// The in-race touch controls on the HUD sheet (sprite 3): brake 0-1, accelerator 4-5,
// steering 13-16 (21-24 the alternative icons; 14 is also the invisible pause, camera and
// music-box areas), the pause area's size 18, the replay mark 20, nitro 25-27 (26 grey), the
// music-box strip 35-45, the wheel's areas 67-68 and the wheel itself as modules 38-39 (41-42
// in portrait), which the in-race state draws rotated.
#pragma once
#include "content/PixelCanvas.h"
#include "content/SpriteSheet.h"

namespace demo {

constexpr int kWheelModule = 38;

// The picture of control frame `frame` (placed at the frame's origin); false for a frame that
// is no control's.
bool ControlFramePicture(int frame, content::Canvas& picture);

// Pads the sheet with blank pictures up to module kWheelModule and adds the wheel's four
// modules; false when the sheet already holds more modules than that.
bool AddWheelModules(content::SpriteSheetBuilder& sheet);

}  // namespace demo
