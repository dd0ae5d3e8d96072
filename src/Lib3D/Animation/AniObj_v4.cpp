#include "Lib3D/Animation/AniObj_v4.h"

AniObj_v4::~AniObj_v4() {}

int AniObj_v4::Load(LZMAFile*, unsigned short*, unsigned short, short*, short, short*, short, bool, int,
                    unsigned short packIndex) {
  m_packageIndex = packIndex;
  return -1;
}
