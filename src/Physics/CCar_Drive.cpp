// The driving step. Not built yet: the car keeps its position, heading and driving values.
#include "Physics/CCar.h"

void CCar::UpdateBeforeCollisions(int, const RoadStruct*, CMultiArray<CCar*>&) {}
void CCar::UpdateAcceleration(int) {}
void CCar::UpdateDriveSpeed() {}
void CCar::UpdateBraking(int) {}
int CCar::GetMaxBrakeIntensity() { return 0; }
void CCar::UpdateEngineBraking(int) {}
void CCar::UpdateRoadSlowdown(const RoadStruct*) {}
void CCar::UpdateTurning(int) {}
void CCar::UpdateTurningInFlight(int) {}
int CCar::GetMaxTurning() { return 0; }
int CCar::GetMaxSliding() { return 0; }
void CCar::SetTimeCursorByDriveSpeed(int) {}
