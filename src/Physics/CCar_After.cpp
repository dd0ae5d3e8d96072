// The after-collision step, the display angles and the replay parameters. Not built yet:
// nothing moves and the display angles are the car's own.
#include "Physics/CCar.h"

void CCar::UpdateAfterCollisions(const RoadStruct*, CMultiArray<CCar*>&) {}
void CCar::UpdateRotationByCollisions() {}
int CCar::ComputeDisplayCarAngle(int& pitch, int& yaw, int& roll, Vector4s&, int& extra, bool) {
  pitch = m_pitch;
  yaw = m_yaw;
  roll = m_roll;
  extra = 0;
  return 0;
}
void CCar::UpdateReplayCarParameters(int, const RoadStruct*, CMultiArray<CCar*>&) {}
