// Police pursuit and crime level. Not built yet: no chase runs and the lights stay off.
#include "Physics/CCar.h"

void CStrobe::Start(int, int, int, int) {}
void CStrobe::UpdateStrobe() {}
Vector2s VectorPartNotInSameDirection(const Vector2s& a, const Vector2s&) { return a; }

void CCar::UpdateCrimeLevel() {}
void CCar::OnCrimeLevelReached(int) {}
void CCar::ResetCrimeLevel() {
  m_crimeLevel = 0;
  m_crimePoints = 0;
}
int CCar::UpdateAICop(Vector2s&, const RoadStruct*) { return 0; }
void CCar::CopBust() {}
void CCar::DEBUG_OUT_COP_STATE_NAME(wchar_t*) {}
void CCar::UpdateCopPositionConstraints(const RoadStruct*, CMultiArray<CCar*>&) {}
