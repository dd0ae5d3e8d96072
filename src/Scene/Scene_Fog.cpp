// The scripted fog ramp. (Not built yet: no fog.)
#include "Scene/Scene.h"

void Scene::StartFOG(int) {}
void Scene::StopFOG(int) {}
void Scene::UpdateFOG() {}
