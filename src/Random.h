// The random streams. (First form: seeding.)
#pragma once

extern unsigned g_nRandomSeed;
extern unsigned g_nRandomSeedInGame;

void setRand(unsigned seed);
void setRandInGame(unsigned seed);
