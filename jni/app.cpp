// Host bridge and application lifecycle (entry points grow here).
#include "Game.h"

Game* g_pMainGameClass = nullptr;
