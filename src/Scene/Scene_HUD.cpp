// The in-race interface's state kept by the scene. (Not built yet: there is no point
// message to clear, no script message to show and no per-race display to reset.)
#include "Scene/Scene.h"

void Scene::ClearPointMessages() {}
void Scene::Message_Set(int, int, int) {}
void Scene::Message_Disable() {}
void Scene::ResetRaceDisplayState() {}
