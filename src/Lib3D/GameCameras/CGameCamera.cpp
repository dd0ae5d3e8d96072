#include "Lib3D/GameCameras/CGameCamera.h"

// Not built yet: the camera views themselves; the choice is kept.
void CGameCamera::SetView(int view) { m_view = view; }
