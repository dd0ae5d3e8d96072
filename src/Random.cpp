/*
 * Produces repeatable random numbers from three separate seeds through shared draw helpers, so
 * drawing from one stream never shifts another. The same seed followed by the same calls gives the
 * same values, which means that adding or dropping a draw changes every later one in that stream.
 * A few unrelated numeric helpers, two of them Game methods, sit below the streams.
 */
#include "Random.h"

#include <cstdint>
#include <cstring>

#include "Assert.h"
#include "Game.h"

unsigned int g_nRandomSeed = 0;
unsigned int g_nRandomSeedInGame = 0;
unsigned int g_nRandomSeedTraffic = 0;

namespace {

int NextValue(unsigned int& seed) {
  // Unsigned arithmetic wraps, and only the upper half is returned: seed 0 becomes 1013904223,
  // which yields 15470.
  seed = seed * 1664525u + 1013904223u;
  return static_cast<int>(seed >> 16);
}

int RangeDraw(unsigned int& seed, int lo, int hi) {
  int sign = NextValue(seed);
  int v = NextValue(seed);
  if (sign < 0) v = -v;  // values are never negative; kept for the draw count
  // hi = lo - 1 (or a span that wraps to zero) would divide by zero.
  int span = static_cast<int>(static_cast<unsigned>(hi) - static_cast<unsigned>(lo) + 1u);
  if (span == 0) {
    GAME_ASSERT(span != 0);
    return lo;
  }
  // Both bounds can come out: for 1 to 6 the span is 6, and a draw of 15470 leaves 2 and returns
  // 3.
  return static_cast<int>(static_cast<unsigned>(lo) + static_cast<unsigned>(v % span));
}

float FloatDraw(unsigned int& seed, float lo, float hi) {
  // The float nearest 1/65535, so that the top value lands exactly on hi.
  const uint32_t kBits = 0x37800080u;
  float k;
  memcpy(&k, &kBits, 4);
  float v = static_cast<float>(NextValue(seed));
  return lo + (hi - lo) * (v * k);
}

}  // namespace

void setRand(unsigned int seed) { g_nRandomSeed = seed; }
int getRand() { return NextValue(g_nRandomSeed); }
int getRand(int lo, int hi) { return RangeDraw(g_nRandomSeed, lo, hi); }
float getRand(float lo, float hi) { return FloatDraw(g_nRandomSeed, lo, hi); }

void setRandInGame(unsigned int seed) { g_nRandomSeedInGame = seed; }
int getRandInGame() { return NextValue(g_nRandomSeedInGame); }
int getRandInGame(int lo, int hi) { return RangeDraw(g_nRandomSeedInGame, lo, hi); }
float getRandInGame(float lo, float hi) { return FloatDraw(g_nRandomSeedInGame, lo, hi); }

void setRandTraffic(unsigned int seed) { g_nRandomSeedTraffic = seed; }
int getRandTraffic() { return NextValue(g_nRandomSeedTraffic); }
int getRandTraffic(int lo, int hi) { return RangeDraw(g_nRandomSeedTraffic, lo, hi); }

float Clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

float ReverseEndianF32(float x) { return x; }

void MYMEMSET(void* p, int value, int n) {
  if (p && n > 0) memset(p, value, static_cast<size_t>(n));
}

// Equals 1.5x - x*x/8192, so 4096 maps to itself.
float Game::CurveAccel(float x) {
  float sq = x * x;
  float inner = x + sq / 4096.0f;
  float half = 0.5f * inner;
  float r = x - half;
  return r + x;
}

// Adds the last digit of the sum of all digits but the leading one: 1234 sums 4+3+2 and gives
// 1243.
unsigned int Game::FakeTime(unsigned int t) {
  if (t < 10) return t;
  unsigned int sum = 0;
  for (unsigned int rest = t; rest >= 10; rest /= 10) sum += rest % 10;
  return t + sum % 10;
}
