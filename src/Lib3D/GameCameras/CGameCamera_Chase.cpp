// The chase views, scripted moves and shake. (Not built yet: no scripted move runs.)
#include "Lib3D/GameCameras/CGameCamera.h"

void CGameCamera::ResetMovement() {}
