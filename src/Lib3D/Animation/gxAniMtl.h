// A material of an animated model: colour, shader, and the channels that animate its
// opacity and texture offsets. (Evaluation and application come with the drawing.)
#pragma once

#include "Lib3D/Lib3D.h"

class ItemReader;
class LZMAFile;

class gxAniMtl {
 public:
  gxAniMtl();
  ~gxAniMtl() {}

  // Reads one material; raises channelBase past every channel it names. Always 0.
  int load(LZMAFile* file, int& channelBase);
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
