#include "Random.h"

unsigned g_nRandomSeed = 0;
unsigned g_nRandomSeedInGame = 0;

void setRand(unsigned seed) { g_nRandomSeed = seed; }
void setRandInGame(unsigned seed) { g_nRandomSeedInGame = seed; }
