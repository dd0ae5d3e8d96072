#include "Lib3D/StringManager.h"

// Not built yet: package slots and packs.
StringManager::StringManager() {}
StringManager::~StringManager() {}
