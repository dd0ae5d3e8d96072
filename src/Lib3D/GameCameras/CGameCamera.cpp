#include "Lib3D/GameCameras/CGameCamera.h"

// Not built yet: the camera views themselves; the choice is kept.
void CGameCamera::SetView(int view) { m_view = view; }
// Not built yet: the player's chosen view is not kept apart from the current one.
void CGameCamera::RestoreBaseView() {}
