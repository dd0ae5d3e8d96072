#include "Sprite.h"

// Not built yet: the French accent character maps.
void Sprite::InitFrCharMaps() {}
