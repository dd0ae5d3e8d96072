// The race-level AI strategy over the opponents. (Not built yet: the grid's opponents keep
// the state it gives them.)
#include "Scene/Scene.h"

void Scene::InitRaceAI() {}
