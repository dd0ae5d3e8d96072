// The pictures screen's art: the five girls' portraits (general sprite 17, frame = girl,
// standing on the point they are painted at) and their picture sets (sprites 72-76: girl 0
// three pictures, girl 1 one, the others two, each from the gallery's painting point).
#pragma once
#include "SpriteBuild.h"

namespace demo {

constexpr int kPortraitSprite = 17;
constexpr int kFirstPictureSetSprite = 72;
constexpr int kPictureSets = 5;
// Pictures in girl g's set.
int PictureSetSize(int girl);

bool BuildPortraitSheet(BuiltSprite& out);
bool BuildPictureSet(int girl, BuiltSprite& out);

}  // namespace demo
