#include "CGameSettings.h"

void CCarAspect::Reset() {
  const float defaults[4][3] = {{190.0f, 0.0f, 1.0f}, {211.0f, 0.0f, 0.0f}, {60.0f, -1.0f, 1.0f}, {100.0f, 0.0f, 0.0f}};
  for (int g = 0; g < 4; ++g)
    for (int c = 0; c < 3; ++c) m_groups[g][c] = defaults[g][c];
  m_decal = -1;
  m_pending = 0x2F;
}

// Not built yet: the profile's aspect tables.
void CCarAspect::SaveTo(int, bool) {}
