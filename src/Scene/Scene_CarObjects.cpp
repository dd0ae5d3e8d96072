// The racers' and police cars' drawable objects. (Not built yet: a car slot fails to load.)
#include "Scene/Scene.h"

int Scene::LoadCars(int) { return -7; }
void Scene::UpdateCarsInSlowMotion() {}
void Scene::UpdateCarsConstFPS() {}
