// Where the older module's emitters spawn particles. The base shape spawns at the origin;
// the disc is the one shape with behaviour, the others only assert.
#pragma once
#include "Lib3D/Animation/gxAnimation.h"
#include "Lib3D/Particles/ParticleAniParms.h"
#include "Lib3D/Vector.h"

class ItemReader;

class EmitterShape {
 public:
  enum { TYPE_BASE = 0, TYPE_SPHERE = 1, TYPE_CUBE = 2, TYPE_DISC = 3 };

  EmitterShape() {}
  virtual ~EmitterShape() {}
  EmitterShape(const EmitterShape&) = delete;
  EmitterShape& operator=(const EmitterShape&) = delete;

  // 0, or negative when the shape's data cannot be read from the item.
  virtual int Load(ItemReader&) { return 0; }
  virtual float GetEmissionVolume() { return 0.0f; }
  virtual void SetParticleCount(int) {}
  virtual void SpawnParticle(Vector3d& out) { out = Vector3d(0, 0, 0); }
  // Poses an animated shape for the emitter's frame and loop (before its spawns).
  virtual void SetFrame(int, int) {}

  // 0 base, 1 sphere, 2 cube, 3 disc; anything else null.
  static EmitterShape* New(int type);
};

// Declared shapes without behaviour: making, loading and destroying one asserts.
#define KV_DECLARED_SHAPE(Name)          \
  class Name : public EmitterShape {     \
   public:                               \
    Name();                              \
    ~Name() override;                    \
    int Load(ItemReader&) override;      \
  };
KV_DECLARED_SHAPE(EmitterShape_Sphere)
KV_DECLARED_SHAPE(EmitterShape_Cube)
KV_DECLARED_SHAPE(EmitterShape_Torus)
KV_DECLARED_SHAPE(EmitterShape_Line)
KV_DECLARED_SHAPE(EmitterShape_Cylinder)
#undef KV_DECLARED_SHAPE

// A disc or arc in the xz plane: radii in x and z, an inner radius in percent, start and
// end angles, particles evenly spaced or random. The members hold the animation's values
// (channels 0-4) at the last SetFrame; a channel the file leaves out keeps its member.
class EmitterShape_Disc : public EmitterShape {
 public:
  EmitterShape_Disc();
  // Animation, byte even, byte arc, short count, parms: 0, or -1 (animation) and -2 (the
  // rest cut short).
  int Load(ItemReader& in) override;
  float GetEmissionVolume() override;
  void SetParticleCount(int n) override;
  void SpawnParticle(Vector3d& out) override;
  void SetFrame(int frame, int loop) override;

  gxAnimation m_anim;

  float m_radiusX, m_radiusZ, m_innerPercent, m_startDeg, m_endDeg;
  unsigned char m_even;
  unsigned char m_arc;
  short m_count;
  ParticleAniParms m_parms;
  int m_particleCount;
  int m_spawned;
};
