#include "Packages/GamePackageMgr.h"

int mErrorOnSDCard = 0;

// Not built yet: registering the general package; nothing is registered.
int GamePackageMgr::Init() { return -1; }
void GamePackageMgr::FreeAllData() {}
