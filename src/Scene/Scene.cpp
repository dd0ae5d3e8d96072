#include "Scene/Scene.h"

Scene::Scene() {}
Scene::~Scene() { FreeRoadMap(); }

// Not built yet: the slow-motion decision of crashes.
void Scene::UpdateLogicalFPS() {}
// Not built yet: the race camera.
void Scene::UpdateCamera(bool) {}
// Not built yet: the cars' engine sounds.
void Scene::MuteEngineSound(int) {}
// Not built yet: the race step and its drawing.
int Scene::Update() { return 0; }
int Scene::Render() { return 0; }

// Not built yet: level loading, which therefore fails.
int Scene::LoadSceneScripts(int) { return -1; }
int Scene::LoadScene(int) { return -1; }
int Scene::LoadVisibility(int) { return -1; }
int Scene::LoadCars(int) { return -7; }
void Scene::InitCarModels() {}
void Scene::InitCarColors() {}
int Scene::RunStartupSceneScript() { return -2; }
int Scene::InitSkyboxAndRoadReflection() { return -212; }
// Not built yet: restarting the race.
void Scene::ResetScene() {}

// Not built yet: nothing of the scene is reloaded after a lost context.
void Scene::PrepareInterrupt() {}
int Scene::ReloadSteps() { return 0; }
void Scene::ReloadNextStep() {}

// Not built yet: the finish rules; no race counts as finished.
void Scene::isGameFinished(bool& finished, bool& won, int&) {
  finished = false;
  won = false;
}
void Scene::RespawnPowerups() {}
void Scene::ResetGPUBuffers() {}
int Scene::GetCurrentVisibilitySection() { return 0; }
