// Drawing the race's cars. (Not built yet: a cut-scene's car keys place nothing.)
#include "Scene/Scene.h"

void Scene::UpdateCarMatrices_Forced(CarSceneObject*, Vector3d, Quat) {}

void Scene::ShouldCarLightsBeOn() { m_carLightFlags = IsRainActiveOnLevel() ? 0x8000 : 0; }
