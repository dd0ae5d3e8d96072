// One emitter record of a particle-system model: 49 words that say how an emitter spawns,
// moves, colours and sizes its particles. Time is in particle updates (one a rendered frame).
#pragma once

class ParticleParameters {
 public:
  enum { kWords = 49, kBytes = kWords * 4 };

  // Leaves the record as allocated.
  ParticleParameters() {}
  ParticleParameters(ParticleParameters& o) { *this = o; }
  ParticleParameters& operator=(ParticleParameters& o);
  // From the 49 stored words: members 12 and 13 are swapped, the texture sits at stored
  // word 14 (so stored words 15 to 27 move down by one), heading, elevation and the offset
  // become floats.
  ParticleParameters& operator=(int* stored);

  int m_spread;
  int m_speedMin;
  int m_speedMax;
  int m_lifeMin;
  int m_lifeMax;
  float m_heading;
  float m_elevation;
  int m_headingRange;
  int m_elevationRange;
  int m_alphaStart;
  int m_alphaMidMin;
  int m_alphaMidMax;
  int m_alphaEnd;
  int m_alphaMidTime;
  int m_colorStart[3];
  int m_colorEnd[3];
  int m_colorMidMin[3];
  int m_colorMidMax[3];
  int m_colorMidTime;
  int m_textureId;
  int m_blend;
  float m_offset[3];
  int m_sizeStartMin;
  int m_sizeStartMax;
  int m_sizeEndMin;
  int m_sizeEndMax;
  int m_emissionRate;
  int m_spinRange;
  int m_maxParticles;
  int m_spreadZ;
  int m_alignToMotion;
  int m_turnTarget;
  int m_turnStartMax;
  int m_turnDurationMax;
  int m_startDelay;
  int m_driftStep;
  int m_direction[3];
};
