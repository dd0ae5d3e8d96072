// A material of an animated model: colour, shader, and the channels that animate its
// opacity and texture offsets, evaluated per frame and applied before a group draws.
#pragma once

#include "Lib3D/Lib3D.h"

class ItemReader;
class LZMAFile;
class gxAnimation;

class gxAniMtl {
 public:
  gxAniMtl();
  ~gxAniMtl() {}

  // Reads one material; raises channelBase past every channel it names. Always 0.
  int load(LZMAFile* file, int& channelBase);
  // The animated values at normalised time t.
  void eval(gxAnimation* anim, float t);
  // Shader (or the forced one), front diffuse colour and the stages' texture offsets.
  void Set();
  // The texture matrices Set moved, back to identity.
  void ResetTextureMatrix();
  // The same inside an item: reads past its end fail the cursor instead.
  int load(ItemReader& in, int& channelBase);

  GXColor m_color;
  short m_shader;
  short m_opacityChannel;
  short m_flags;
  short m_uChannel[2];
  short m_vChannel[2];
  float m_uOffset[2];
  float m_vOffset[2];
};
