// The screen fade of the race. (Not built yet: the screen is never faded.)
#include "Scene/Scene.h"

void Scene::SetFade(float, float, int) {}
