#include "GameStates/GS_Run.h"

GS_Run::GS_Run(bool restart) : m_restart(restart) {}

// Not built yet: touches and tilt to pad keys, the scene's step, the pause request.
void GS_Run::Update() {}
// Not built yet: the scene's slow-motion display, interpolation, position saving, replay.
void GS_Run::UpdateSlowMotion() {}
void GS_Run::ResetSlowMotion() {}
void GS_Run::UpdateCarsConstFPS() {}
void GS_Run::SavePositionConstFPS() {}
void GS_Run::updateReplay(bool) {}
