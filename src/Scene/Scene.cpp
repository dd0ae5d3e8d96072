#include "Scene/Scene.h"

#include <GLES/gl.h>

#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Scene/StaticSceneObject.h"
#include "Physics/CTrafficCar.h"

Scene::Scene() {}
Scene::~Scene() {
  for (int i = 0; i < m_staticObjectCount && m_staticObjects; ++i) delete m_staticObjects[i];
  delete[] m_staticObjects;
  FreeRoadMap();
  // The race lent its emitters from the pool; the next race makes it anew.
  CParticleEmitterPool::Destroy();
}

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
void Scene::ResetGPUBuffers() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->EnableClientStateVertexArray(false);
  lib->EnableClientStateNormalArray(false);
  lib->EnableClientStateColorArray(false);
  for (int unit = 2; unit >= 0; --unit) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0 + unit);
    lib->EnableClientStateTextureCoordArray(false);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
int Scene::GetCurrentVisibilitySection() { return 0; }
