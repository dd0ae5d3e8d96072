// What the physics' sources reach outside the physics, for the repeat builds that hold
// only those sources: no game (so no scene and no shortcut policy), and the few helpers
// of the float types that the physics never calls.
#include "Game.h"
#include "IO/File_CNT.h"
#include "Lib3D/Lib3DGame.h"
#include "Random.h"

Game* g_pMainGameClass = nullptr;

float Lib3DGame::PerspectiveExtraSpeed(float current) { return current; }
float LZMAFile::readFloat() { return 0.0f; }
float getRand(float low, float) { return low; }
