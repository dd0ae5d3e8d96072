// What the cars call of the race camera. Not built yet: the camera neither shakes nor moves.
#include "Lib3D/GameCameras/CGameCamera.h"

void CGameCamera::SetShake(float, int) {}
int CGameCamera::IsCameraMovingTowardsSection(int) { return 0; }
