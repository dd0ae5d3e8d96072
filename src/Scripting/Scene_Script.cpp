// The level's scripts: the mission resource of a scene, its start-up script and the
// checkpoints. (Not built yet: the scripts fail to load, and there are no checkpoints.)
#include "Scene/Scene.h"

int Scene::LoadSceneScripts(int) { return -1; }
int Scene::RunStartupSceneScript() { return -2; }
void Scene::InitCheckPoints() {}
bool Scene::IsInsideWaypointArea(int, int, WAYPOINT*) { return false; }
