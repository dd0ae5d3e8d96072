#include "Lib3D/Camera.h"

// Not built yet: the position parameters and the view matrix.
void CCamera::update() {}
