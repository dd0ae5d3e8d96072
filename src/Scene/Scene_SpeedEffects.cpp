// The speed stripes of the nitro effect. (Not built yet: no stripe is laid out.)
#include "Scene/Scene.h"

void Scene::InitSpeedEffectStrips() {}
