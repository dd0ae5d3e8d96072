// The scene's animated numbers, fades and timers. (Not built yet: a number shows its target
// at once.)
#include "Scene/Scene.h"

int Scene::increaseNr(int, int to, int) { return to; }
