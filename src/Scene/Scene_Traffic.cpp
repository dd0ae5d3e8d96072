// Civilian traffic: set-up, generation and display. (Not built yet: the race has none.)
#include "Scene/Scene.h"

void Scene::TraficInit(bool) {}
void Scene::TraficDeinit() {}
void Scene::TraficGenerate(int, const RoadStruct&) {}
