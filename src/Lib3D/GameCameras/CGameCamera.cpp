#include "Lib3D/GameCameras/CGameCamera.h"

// Not built yet: the camera views.
void CGameCamera::SetView(int) {}
