/*
 * Flattens particle records into words and writes them behind a type number and a count byte. The
 * word list alone decides the stored order, which differs from the order of the struct's fields.
 */
#include "content/ParticleSystemFile.h"

#include "content/ByteWriter.h"

namespace content {

// The groups add up to 15 + 12 + 2 + 3 + 14 + 3 = 49 words, so colours start at word 15, the
// offset at 29 and the direction at 46.
std::vector<int32_t> ParticleRecordWords(const ParticleRecord& r) {
  std::vector<int32_t> w = {r.spread, r.speedMin, r.speedMax, r.lifeMin, r.lifeMax, r.heading, r.elevation,
                            r.headingRange, r.elevationRange, r.alphaStart, r.alphaMidMin, r.alphaMidMax,
                            // word 12 is the middle time, 13 the end alpha, 14 the texture
                            r.alphaMidTime, r.alphaEnd, r.textureId};
  for (int32_t v : r.colorStart) w.push_back(v);
  for (int32_t v : r.colorEnd) w.push_back(v);
  for (int32_t v : r.colorMidMin) w.push_back(v);
  for (int32_t v : r.colorMidMax) w.push_back(v);
  w.push_back(r.colorMidTime);
  w.push_back(r.blend);
  for (int32_t v : r.offset) w.push_back(v);
  for (int32_t v : {r.sizeStartMin, r.sizeStartMax, r.sizeEndMin, r.sizeEndMax, r.emissionRate, r.spinRange,
                    r.maxParticles, r.spreadZ, r.alignToMotion, r.turnTarget, r.turnStartMax, r.turnDurationMax,
                    r.startDelay, r.driftStep})
    w.push_back(v);
  for (int32_t v : r.direction) w.push_back(v);
  return w;
}

std::vector<uint8_t> WriteParticleSystem(const std::vector<ParticleRecord>& records, int countOverride) {
  ByteWriter b;
  b.u16(95);
  // An override of 0 counts as given; only a negative one selects the real count.
  b.i8(static_cast<int8_t>(countOverride >= 0 ? countOverride : static_cast<int>(records.size())));
  for (const ParticleRecord& r : records)
    for (int32_t v : ParticleRecordWords(r)) b.i32(v);
  return b.data();
}

}  // namespace content
