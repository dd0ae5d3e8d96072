// The older module's particle effect: a shape, an emitter animation (placement, spawn
// speeds, particles per emission), seven particle animations, their timing parameters and
// force fields, read from its stored form. It reports type 95 but the model factory never
// builds one: it leaves the model interface's Load and bounds pure and loads through its
// own Load.
#pragma once
#include <cstdint>

#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Particles/ParticleAniParms.h"

class EmitterShape;
class ForceField;
class Particle;
class ParticleQueue;

class Emitter : public CAniObj {
 public:
  enum { FLAG_FOLLOW = 4 };
  enum Kind { KIND_BILLBOARD = 3, KIND_DIRECTIONAL = 4 };
  // Channels of the emitter animation.
  enum {
    CH_ROTATION = 0,
    CH_TRANSLATION = 1,
    CH_SPAWN_SPEED = 2,
    CH_HORIZONTAL_SPEED = 3,
    CH_DIRECTION_SPEED = 4,
    CH_DIRECTION_SPREAD = 5,
    CH_DIRECTION_ANGLES = 6,
    CH_PARTICLES = 7,
  };
  // The particle animations and their parms, in stored order.
  enum { ANIM_COLOR, ANIM_ALPHA, ANIM_TEXTURE, ANIM_TEXCOORDS, ANIM_INITIAL_SIZE, ANIM_SIZE, ANIM_ROTATION,
         kParticleAnims };
  // The other parms.
  enum { PARMS_EMITTER = kParticleAnims, PARMS_EMISSION, PARMS_SPAWN_SPEED, kParms };
  // Load results.
  enum {
    ERR_SHAPE_TYPE = -1,
    ERR_SHAPE = -2,
    ERR_HEADER = -3,  // flags, follow factor or loop flag cut short
    ERR_EMITTER_ANIM = -4,
    ERR_SETTINGS = -5,  // the fields between the emitter animation and the particle ones cut short
    ERR_PARTICLE_ANIM = -6,  // -6 to -12, the seven animations in order
    ERR_PARTICLE_SETTINGS = -13,  // parms, base rotation or rotation parms cut short
    ERR_FIELD_LIST = -121,
    ERR_FIELD_NEW = -122,
    ERR_FIELD_DATA = -123,
  };

  Emitter();
  ~Emitter() override;

  using CAniObj::Load;
  // Reads the stored form from the file's position; size: the bytes it may take (below 0:
  // the rest of the file). 0 or a code above.
  int Load(LZMAFile* file, int size);

  int GetFrmCount(int) override { return m_emitterAnim.m_frameCount; }
  int GetType() override { return TYPE_PARTICLES; }
  int GetMeshGroupCount(int) override { return 1; }
  int GetMeshGroupShader(int, int) override { return 0; }
  int GetMeshGroupVerts(int, int) override { return 0; }
  int GetMeshGroupFaces(int, int) override { return 0; }
  // Registers {position xyz float, colour RGBA8, texture coordinates 0 float}.
  void AquireVtxFmt();

  // Spawns up to count particles (fewer when the buffer runs out) into the queue, placed
  // by the world matrix; frame and loop are the instance's.
  void Spawn(int count, ParticleQueue* queue, const CMatrix& world, int frame, int loop);
  // Gives a new particle the length of each animated property.
  void PrepareParticle(Particle* p);
  // Normalised time of a parms entry over a length.
  float Tick(int parms, int frame, int loop, int length) const {
    return m_parms[parms].getTick(frame, loop, length);
  }
  // Texture id and wrap modes (s, t) of the texture animation at t.
  void TextureAt(float t, int& id, int& wrapS, int& wrapT);

  EmitterShape* m_shape;
  uint8_t m_flags;
  float m_followFactor;
  uint8_t m_loop;
  gxAnimation m_emitterAnim;
  float m_randomSpeed;
  uint8_t m_emissionRandom;
  uint16_t m_emitInterval;
  int16_t m_emitIntervalRandom;
  int16_t m_startDelay;
  uint16_t m_lifetime;
  int16_t m_lifetimeRandom;
  uint8_t m_particleKind;
  float m_rotationCentre[2];
  gxAnimation m_particleAnims[kParticleAnims];
  ParticleAniParms m_parms[kParms];
  float m_baseRotation[3];
  float m_baseRotationRandom[3];
  ForceField** m_forceFields;
  int m_forceFieldCount;
};
