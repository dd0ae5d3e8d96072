// One sprite particle of an emitter: born from the emitter's record, moved, coloured and
// sized once a particle update, drawn as a camera-facing quad in its emitter's arrays.
#pragma once
#include "Lib3D/Matrix.h"
#include "Lib3D/Vector.h"

class ParticleEmitter;
class ParticleParameters;

// 24 bytes, interleaved, handed to OpenGL as client-side arrays.
struct VertexData {
  float u, v;
  unsigned char r, g, b, a;
  float x, y, z;
};
static_assert(sizeof(VertexData) == 24, "vertex layout");

class ParticleOptimized {
 public:
  explicit ParticleOptimized(ParticleEmitter* owner);
  ~ParticleOptimized();
  ParticleOptimized(const ParticleOptimized&) = delete;
  ParticleOptimized& operator=(const ParticleOptimized&) = delete;

  void reset(ParticleEmitter* owner);
  // Ignored while the particle is alive.
  void initParticle(ParticleParameters* params, Vector3d* emitterPosition);
  void createParticle(Vector3d* emitterPosition);
  // direction null: the particle follows the emitter through its anchor offset.
  void updatePosition(Vector3d* emitterPosition, Vector3d* direction);
  void updateParticle();
  void updateRenderData();
  bool isAlive() const { return m_alive != 0; }

  // what: 0-2 x, y, z (value); 3-6 red, green, blue, alpha (byte); 7, 8 u, v (value).
  static void SetVertexData(VertexData* vertices, int index, int what, unsigned char byte, float value);
  static void SetVertexData_Pos(VertexData* vertices, int index, Vector3d& p);
  static void SetVertexData_Color(VertexData* vertices, int index, float r, float g, float b, float a);
  static void SetVertexData_Tex(VertexData* vertices, int index, float u, float v);

  float m_position[3];
  float m_birth[3];
  float m_anchorOffset[3];
  ParticleEmitter* m_emitter;
  ParticleParameters* m_params;
  int m_speed;
  int m_age;
  int m_heading;
  int m_elevation;
  int m_alpha;
  int m_alphaMid;
  int m_color[3];
  int m_colorMid[3];
  int m_textureId;
  int m_lifetime;
  unsigned char m_alive;
  int m_offset[3];
  int m_halfSize;
  int m_halfSizeStart, m_halfSizeEnd;
  int m_spin;
  int m_turnStep, m_turnDuration, m_turnStart;
  float m_driftStep;
  float m_driftDistance;
  CMatrix m_orientation;
};

// lo + (hi - lo) x r / 2^31 over lrand48, in double precision, truncated toward zero.
int ParticleRange(int lo, int hi);
