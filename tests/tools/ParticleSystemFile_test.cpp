#include "content/ParticleSystemFile.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

int32_t I32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

}  // namespace

// A record of distinct values laid out by hand in stored word order: the alpha end and
// middle time swap places (13, 12), the texture id sits at word 14 ahead of the colours.
TEST(ParticleSystemFile, RecordsInStoredWordOrder) {
  content::ParticleRecord r;
  r.spread = 100;
  r.speedMin = 101;
  r.speedMax = 102;
  r.lifeMin = 103;
  r.lifeMax = 104;
  r.heading = 105;
  r.elevation = 106;
  r.headingRange = 107;
  r.elevationRange = 108;
  r.alphaStart = 109;
  r.alphaMidMin = 110;
  r.alphaMidMax = 111;
  r.alphaEnd = 112;
  r.alphaMidTime = 113;
  for (int k = 0; k < 3; ++k) {
    r.colorStart[k] = 114 + k;
    r.colorEnd[k] = 117 + k;
    r.colorMidMin[k] = 120 + k;
    r.colorMidMax[k] = 123 + k;
    r.offset[k] = -(129 + k);
    r.direction[k] = 146 + k;
  }
  r.colorMidTime = 126;
  r.textureId = 127;
  r.blend = 128;
  r.sizeStartMin = 132;
  r.sizeStartMax = 133;
  r.sizeEndMin = 134;
  r.sizeEndMax = 135;
  r.emissionRate = 136;
  r.spinRange = 137;
  r.maxParticles = 138;
  r.spreadZ = 139;
  r.alignToMotion = 140;
  r.turnTarget = 141;
  r.turnStartMax = 142;
  r.turnDurationMax = 143;
  r.startDelay = 144;
  r.driftStep = 145;
  // Word w holds the member listed at w in the file's table.
  const int32_t expect[49] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 113, 112, 127, 114, 115,
                              116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 128, -129, -130, -131, 132, 133,
                              134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148};
  content::ParticleRecord second;
  second.spread = 7;
  const std::vector<uint8_t> item = content::WriteParticleSystem({r, second});
  // The count byte follows the model's two type bytes (95).
  ASSERT_EQ(item.size(), 2u + 1u + 2u * 196u);
  EXPECT_EQ(item[0] | (item[1] << 8), 95);
  EXPECT_EQ(static_cast<int8_t>(item[2]), 2);
  for (int w = 0; w < 49; ++w) EXPECT_EQ(I32(item, 3 + 4 * w), expect[w]) << "word " << w;
  EXPECT_EQ(I32(item, 3 + 196), 7);
  EXPECT_EQ(I32(item, 3 + 196 + 4 * 41), -1);  // a default record turns nowhere

  // A broken count byte is written as asked; the records stay those given.
  const std::vector<uint8_t> broken = content::WriteParticleSystem({r}, 200);
  EXPECT_EQ(static_cast<int8_t>(broken[2]), static_cast<int8_t>(200));
  EXPECT_EQ(broken.size(), 3u + 196u);
}
