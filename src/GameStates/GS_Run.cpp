#include "GameStates/GS_Run.h"

#include "Game.h"
#include "Scene/Scene.h"

GS_Run::GS_Run(bool restart) : m_restart(restart) {}

namespace {
Scene* RaceScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }
}  // namespace

// Not built yet: touches and tilt to pad keys, the scene's step, the pause request.
void GS_Run::Update() {}
// Not built yet: the scene's slow-motion display and interpolation.
void GS_Run::UpdateSlowMotion() {}
void GS_Run::UpdateCarsConstFPS() {}

void GS_Run::ResetSlowMotion() {
  if (Scene* scene = RaceScene()) scene->ResetCarsInSlowMotion();
}

void GS_Run::SavePositionConstFPS() {
  if (Scene* scene = RaceScene()) scene->SaveCarPositionsConstFPS();
}

void GS_Run::updateReplay(bool after) {
  if (Scene* scene = RaceScene()) scene->updateReplay(after);
}
