// Police road blocks. (Not built yet: no road-block car exists to destroy.)
#include "Scene/Scene.h"

void Scene::DestroyBlockingCars() {}
