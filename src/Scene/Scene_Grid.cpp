// The race grid: opponents, their paint and the police on the start grid. (Not built yet:
// no car is made; the loading steps that ask for them do nothing.)
#include "Scene/Scene.h"

void Scene::InitCarModels() {}
void Scene::InitCarColors() {}
int Scene::InitCarPhysiscs() { return 0; }
