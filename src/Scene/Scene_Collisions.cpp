// The scene's collisions, spawned objects and power-up upkeep. (Not built yet: no object
// is spawned, and none stands on a spawn waypoint.)
#include "Scene/Scene.h"

StaticSceneObject* Scene::SpawnAnimatedObject(int) { return nullptr; }
StaticSceneObject* Scene::GetObjectBySpawnWaypoint(WAYPOINT*) { return nullptr; }
CarSceneObject* Scene::GetCarSceneObjectBySpawnWaypoint(WAYPOINT*) { return nullptr; }
