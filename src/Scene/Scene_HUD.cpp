// The in-race interface's state kept by the scene. (Not built yet: there is no point
// message to clear.)
#include "Scene/Scene.h"

void Scene::ClearPointMessages() {}
