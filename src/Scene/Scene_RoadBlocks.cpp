// Police road blocks. (Not built yet: the grid sets up no road-block car, and none exists
// to destroy.)
#include "Scene/Scene.h"

void Scene::InitBlockingCars() {}
void Scene::DestroyBlockingCars() {}
