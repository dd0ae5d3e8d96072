// The AI driver. Not built yet: an AI car does not drive and keeps its state.
#include "Physics/CCar.h"

void CCar::UpdateAIBeforeCollisions(const RoadStruct*, CMultiArray<CCar*>&) {}
void CCar::SwitchAIState(int) {}
void CCar::EnterAIState() {}
void CCar::ExitAIState() {}
int CCar::ComputeAITargetSpeed() { return 0; }
int CCar::ComputePlayerPosition() { return m_playerPlace; }
void CCar::GetAiOptimalLane(int&) {}
void CCar::GetAiOpponentsLane(int& obstacles, int& opponents, int& traffic, int& playerSide) {
  obstacles = opponents = traffic = playerSide = 0;
}
void CCar::UpdateAIPerks() {}
void CCar::UpdateAIDesiredVelocity(const RoadStruct*, CMultiArray<CCar*>&) {}
void CCar::UpdateAIPositionConstraints(const RoadStruct*, CMultiArray<CCar*>&) {}
