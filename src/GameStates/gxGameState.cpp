#include "GameStates/gxGameState.h"

#include "Game.h"

gxGameState::gxGameState() : m_game(g_pMainGameClass) {}
gxGameState::~gxGameState() {}

int gxGameState::isKindOf(int) { return 0; }
int gxGameState::Create() { return 0; }
void gxGameState::Release() {}
void gxGameState::Render() {}
void gxGameState::Resume() {}
void gxGameState::ForceTerminate() {}
void gxGameState::UpdateSlowMotion() {}
void gxGameState::ResetSlowMotion() {}
void gxGameState::UpdateCarsConstFPS() {}
void gxGameState::SavePositionConstFPS() {}
void gxGameState::updateReplay(bool) {}
void gxGameState::SwitchOrientation() {}
void gxGameState::DoAction(int, int) {}
// Not built yet: rectangle press, release and drag dispatch.
void gxGameState::ProcessOnMouseButtonDown() {}
void gxGameState::ProcessOnMouseButtonUp() {}
void gxGameState::ProcessOnMouseDrag() {}
void gxGameState::ProcessOnMousePinch() {}
void gxGameState::OnMouseEnter(int, bool) {}
void gxGameState::OnMouseLeave(int) {}
void gxGameState::OnMouseAction(int) {}
void gxGameState::OnMouseDrag(int, int, int, int) {}
