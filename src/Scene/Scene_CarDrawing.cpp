// Drawing the cars with the level's lights. (Not built yet: the scripts' light and colour
// changes are not kept.)
#include "Scene/Scene.h"

void Scene::EnableCarLights(bool) {}
void Scene::SetCarMaterial(int, float, float, float) {}
void Scene::SetCarLight(int, int, float, float, float) {}
void Scene::SetShadowColor(float, float, float, float) {}
