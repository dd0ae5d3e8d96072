/*
 * Pins the random generator to exact values and seeds, so a change in its arithmetic or in how
 * many values a draw consumes is caught. The seeds are global: a test sets one, draws, then
 * compares both the result and the seed left behind. SeedBefore works backwards from a wanted
 * value, which lets the float test reach both ends of a range. The last test covers small number,
 * time and memory helpers.
 */
#include "Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Game.h"
#include "support/LogCapture.h"

namespace {

// The seed whose next value is `value`: inverts seed x 1664525 + 1013904223.
unsigned SeedBefore(unsigned next) {
  // The multiplier is odd, so it has an inverse modulo 2^32, and it is its own inverse in the low
  // 3 bits. Each round doubles the correct bits: 3, 6, 12, 24, 48, so five rounds cover all 32.
  unsigned inv = 1664525u;
  for (int i = 0; i < 5; ++i) inv *= 2u - 1664525u * inv;
  return (next - 1013904223u) * inv;
}

}  // namespace

TEST(Random, GeneralSequenceFromSeedZero) {
  setRand(0);
  // The value is the upper 16 bits of the new seed: 1013904223 / 65536 gives 15470.
  EXPECT_EQ(getRand(), 15470);
  EXPECT_EQ(g_nRandomSeed, 1013904223u);
  EXPECT_EQ(getRand(), 18256);
  EXPECT_EQ(g_nRandomSeed, 1196435762u);
  EXPECT_EQ(getRand(), 53708);
  EXPECT_EQ(g_nRandomSeed, 3519870697u);
}

TEST(Random, IntegerDrawConsumesTwoValues) {
  setRand(0);
  EXPECT_EQ(getRand(0, 9), 6);  // 18256 mod 10
  EXPECT_EQ(g_nRandomSeed, 1196435762u);
  // A span of one value still consumes two, so the seed matches four plain draws.
  EXPECT_EQ(getRand(5, 5), 5);
  const unsigned afterRanges = g_nRandomSeed;
  setRand(0);
  for (int i = 0; i < 4; ++i) getRand();
  EXPECT_EQ(afterRanges, g_nRandomSeed);
  // A negative low bound: lo + (v mod 7).
  setRand(0);
  EXPECT_EQ(getRand(-3, 3), -3 + 18256 % 7);
}

TEST(Random, FloatDrawConsumesOneValueAndReachesBothEnds) {
  setRand(0);
  // 15470 / 65535; dividing by 65536 would miss the tolerance.
  EXPECT_NEAR(getRand(0.0f, 1.0f), 0.236057f, 1e-6);
  EXPECT_EQ(g_nRandomSeed, 1013904223u);
  // Value 0 gives lo exactly, value 65535 gives hi exactly.
  struct Case {
    unsigned value;
    float lo, hi, want;
  } cases[] = {{0, 2.0f, 7.0f, 2.0f}, {65535, 2.0f, 7.0f, 7.0f}, {65535, 0.0f, 1.0f, 1.0f}, {65535, -5.0f, 5.0f, 5.0f}};
  for (const Case& c : cases) {
    // The shift puts the value in the upper 16 bits, which are the ones returned.
    setRand(SeedBefore(c.value << 16));
    EXPECT_EQ(getRand(c.lo, c.hi), c.want) << c.value << " in " << c.lo << ".." << c.hi;
  }
}

TEST(Random, StreamsAreIndependent) {
  setRand(1);
  setRandInGame(2);
  setRandTraffic(3);
  getRandTraffic();
  getRandTraffic(0, 100);
  EXPECT_EQ(g_nRandomSeed, 1u);
  EXPECT_EQ(g_nRandomSeedInGame, 2u);
  getRandInGame(1.0f, 2.0f);
  getRandInGame(0, 4);
  EXPECT_EQ(g_nRandomSeed, 1u);
  // Every stream runs the same generator.
  setRand(0);
  setRandInGame(0);
  setRandTraffic(0);
  for (int i = 0; i < 4; ++i) {
    int v = getRand();
    EXPECT_EQ(getRandInGame(), v);
    EXPECT_EQ(getRandTraffic(), v);
  }
}

TEST(Random, EmptySpanLogsAndReturnsLow) {
  kvtest::LogCapture log;
  setRand(0);
  // The span 4 - 5 + 1 is 0, which can't be used as a divisor, so the low bound comes back.
  EXPECT_EQ(getRand(5, 4), 5);
  EXPECT_EQ(g_nRandomSeed, 1196435762u);  // still two values drawn
  // The full int range wraps to the same empty span.
  EXPECT_EQ(getRandInGame(INT_MIN, INT_MAX), INT_MIN);
  EXPECT_EQ(getRandTraffic(0, -1), 0);
  EXPECT_EQ(log.Count("ASSERT", "src/Random: RangeDraw"), 3);
}

TEST(Random, Helpers) {
  EXPECT_EQ(Clamp(5, 0, 3), 3);
  EXPECT_EQ(Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Clamp(2, 0, 3), 2);
  // NaN fails both comparisons and passes through.
  EXPECT_TRUE(std::isnan(Clamp(NAN, 0, 3)));
  EXPECT_EQ(ReverseEndianF32(-1.25f), -1.25f);

  EXPECT_EQ(Game::CurveAccel(4096.0f), 4096.0f);
  EXPECT_EQ(Game::CurveAccel(0.0f), 0.0f);
  EXPECT_EQ(Game::CurveAccel(1000.0f), 1500.0f - 1000.0f * 1000.0f / 8192.0f);

  // In these cases the digits after the first are added: 1234 + 2 + 3 + 4 = 1243.
  struct { unsigned in, out; } times[] = {{7, 7}, {12, 14}, {1234, 1243}, {10, 10}, {99, 108}, {905, 910}};
  for (auto t : times) EXPECT_EQ(Game::FakeTime(t.in), t.out) << t.in;

  unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
  // Bytes 0 and 5 lie just outside the filled four and must keep their values.
  MYMEMSET(bytes + 1, 0xAB, 4);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0xAB);
  EXPECT_EQ(bytes[4], 0xAB);
  EXPECT_EQ(bytes[5], 6);
}
