// The scene's replay glue: the ghost tracks, slow motion and the recorder's frame. (Not
// built yet: the ghost tracks keep what the scene was made with, and the cars keep their
// lap quarters when the intro is skipped.)
#include "Scene/Scene.h"

void Scene::InitGhost() {}
void Scene::ResetCarsQuadrant() {}
