// Car and traffic collision response. Not built yet: contacts have no effect, every car is
// collidable and none is ever taken down or crashes into a wall.
#include <climits>

#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"

int CCar::GetCarMass(bool) const { return m_mass; }
bool CCar::IsCarCollidable() const { return true; }
int CCar::ImpactNeededToTakeDown(const CCarBase&, int) const { return INT_MAX; }
int CCar::GetBorderCrashThreshold(bool) { return INT_MAX; }
int CCar::GetCarClass(bool) const { return m_class; }

void CCar::CollideWithCar(CCar*, bool) {}
void CCar::CollideWithTrafic(CTrafficCar*, const RoadStruct*, bool) {}
void CCar::DoCollisionEffects() {}
void CCar::PenalizeError(int) {}
void CCar::UpdateFrontalCollisionVelocity(const RoadStruct*, CMultiArray<CCar*>&) {}
bool CCar::IsCarNitroGod() const { return false; }
int CCar::ImpactNeededToTakeDownTraffic(const CTrafficCar&, int) const { return INT_MAX; }

void CCarBase::DoCrashEffects(CCarBase*) {}
void CCarBase::InitPushRotation(CCarBase*) {}
