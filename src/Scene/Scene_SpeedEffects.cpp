// The speed stripes of the nitro effect. (Not built yet: no stripe is laid out, and a stripe
// has no corners, so nothing is drawn.)
#include "Scene/Scene.h"

void Scene::InitSpeedEffectStrips() {}
short* Scene::GetBoostStripeCoords(int, int, int, bool) { return nullptr; }
