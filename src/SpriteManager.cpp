#include "SpriteManager.h"

// Not built yet: the packs, of which there are none.
void SpriteManager::FreeAllData() {}
