// Particle-system models (type 95) as they stand in an objects lib item: the two type
// bytes, a signed 8-bit record count, then each record as 49 little-endian 32-bit words in
// stored order.
#pragma once
#include <cstdint>
#include <vector>

namespace content {

// One emitter record by meaning. Angles and the offset are whole numbers in the file.
struct ParticleRecord {
  int32_t spread = 0;
  int32_t speedMin = 0, speedMax = 0;
  int32_t lifeMin = 0, lifeMax = 0;
  int32_t heading = 0, elevation = 0;
  int32_t headingRange = 0, elevationRange = 0;
  int32_t alphaStart = 0, alphaMidMin = 0, alphaMidMax = 0, alphaEnd = 0, alphaMidTime = 0;
  int32_t colorStart[3] = {}, colorEnd[3] = {}, colorMidMin[3] = {}, colorMidMax[3] = {};
  int32_t colorMidTime = 0;
  int32_t textureId = 0;
  int32_t blend = 0;
  int32_t offset[3] = {};
  int32_t sizeStartMin = 0, sizeStartMax = 0, sizeEndMin = 0, sizeEndMax = 0;
  int32_t emissionRate = 0;
  int32_t spinRange = 0;
  int32_t maxParticles = 0;
  int32_t spreadZ = 0;
  int32_t alignToMotion = 0;
  int32_t turnTarget = -1, turnStartMax = 0, turnDurationMax = 0;
  int32_t startDelay = 0;
  int32_t driftStep = 0;
  int32_t direction[3] = {};
};

// The 49 stored words of a record.
std::vector<int32_t> ParticleRecordWords(const ParticleRecord& r);

// The whole item. countOverride (-1: the real count) writes another count byte for broken
// files; the records written stay those given.
std::vector<uint8_t> WriteParticleSystem(const std::vector<ParticleRecord>& records, int countOverride = -1);

}  // namespace content
