// The three random streams (general, in-race, traffic) and small numeric helpers.
// Each stream is a linear congruential generator over its own global seed; a raw draw
// is a value 0..65535, an integer range draw consumes two values, a float draw one.
#pragma once

extern unsigned int g_nRandomSeed;
extern unsigned int g_nRandomSeedInGame;
extern unsigned int g_nRandomSeedTraffic;

void setRand(unsigned int seed);
int getRand();
int getRand(int lo, int hi);
float getRand(float lo, float hi);

void setRandInGame(unsigned int seed);
int getRandInGame();
int getRandInGame(int lo, int hi);
float getRandInGame(float lo, float hi);

void setRandTraffic(unsigned int seed);
int getRandTraffic();
int getRandTraffic(int lo, int hi);

// lo below lo, hi above hi, otherwise v (a NaN passes through).
float Clamp(float v, float lo, float hi);
// Every file the game reads is little-endian, as is the platform.
float ReverseEndianF32(float x);
void MYMEMSET(void* p, int value, int n);
