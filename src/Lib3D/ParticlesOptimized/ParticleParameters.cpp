/*
 * Fills a particle record in two ways: a byte copy from another record, or word by word from the
 * integers a model stores. The second form exists because stored order and member order differ and
 * some words become floats.
 */
#include "Lib3D/ParticlesOptimized/ParticleParameters.h"

#include <cstring>

// The byte copy relies on this size, so a member added without raising kWords stops the build.
static_assert(sizeof(ParticleParameters) == ParticleParameters::kBytes, "49 words, no padding");

ParticleParameters& ParticleParameters::operator=(ParticleParameters& o) {
  // memcpy must not be given overlapping ranges, so self-assignment is skipped.
  if (this != &o) std::memcpy(static_cast<void*>(this), &o, kBytes);
  return *this;
}

// The caller must supply all 49 words; the last one read is s[48].
ParticleParameters& ParticleParameters::operator=(int* s) {
  m_spread = s[0];
  m_speedMin = s[1];
  m_speedMax = s[2];
  m_lifeMin = s[3];
  m_lifeMax = s[4];
  m_heading = static_cast<float>(s[5]);
  m_elevation = static_cast<float>(s[6]);
  m_headingRange = s[7];
  m_elevationRange = s[8];
  m_alphaStart = s[9];
  m_alphaMidMin = s[10];
  m_alphaMidMax = s[11];
  m_alphaEnd = s[13];
  m_alphaMidTime = s[12];
  m_textureId = s[14];
  // Stored words 15 to 27 fill the colour members 14 to 26.
  for (int i = 0; i < 3; ++i) {
    // The four triples lie one after another: i = 1 reads words 16, 19, 22 and 25.
    m_colorStart[i] = s[15 + i];
    m_colorEnd[i] = s[18 + i];
    m_colorMidMin[i] = s[21 + i];
    m_colorMidMax[i] = s[24 + i];
  }
  m_colorMidTime = s[27];
  m_blend = s[28];
  for (int i = 0; i < 3; ++i) m_offset[i] = static_cast<float>(s[29 + i]);
  m_sizeStartMin = s[32];
  m_sizeStartMax = s[33];
  m_sizeEndMin = s[34];
  m_sizeEndMax = s[35];
  m_emissionRate = s[36];
  m_spinRange = s[37];
  m_maxParticles = s[38];
  m_spreadZ = s[39];
  m_alignToMotion = s[40];
  m_turnTarget = s[41];
  m_turnStartMax = s[42];
  m_turnDurationMax = s[43];
  m_startDelay = s[44];
  m_driftStep = s[45];
  for (int i = 0; i < 3; ++i) m_direction[i] = s[46 + i];
  return *this;
}
