// Small facilities of the game object that nothing calls: two string getters, a start-up
// loading routine and the debug position the debug display measures against.
#pragma once

#include "Physics/Vector4s.h"

// String id of package slot 0 and its length in units (0 for none).
const unsigned short* GetStringFromGame(int id, int& length);
// The same for string 1495 + n.
const unsigned short* GetTwitterMessage(int n, int& length);

// Strings, the logo and loading sprites, the game's tables and the two fonts, in that
// order; sets bStartupLoadFinished unless an initialisation fails. Always 0.
int StartupLoadRoutine();
extern bool bStartupLoadFinished;

extern Vector4s _vPos;
