// Crash, push and respawn. Not built yet: the keyframe table holds no frames, the selectors
// answer id 0 and the car's crash and push steps leave it as it is.
#include "Physics/CCarAnim.h"

#include "Physics/CCar.h"

const CarAnimRecord CCarAnim::k_Animations[kCarAnimCount] = {};

const CarAnimRecord& CCarAnim::GetAnim(ECarAnim id) {
  return k_Animations[static_cast<unsigned>(id) < kCarAnimCount ? id : 0];
}
ECarAnim CCarAnim::GetRandomPushAnim(int, int, int, bool) { return kCarAnim0; }
ECarAnim CCarAnim::GetRandomCrashAnim(int, int, int) { return kCarAnim0; }
Vector4s CCarAnim::GetAccelerationLocal(int) { return Vector4s(); }

void CCarBase::CrashBegin(CCarBase*) {}
void CCarBase::UpdateCrash() {}
void CCarBase::CarCrashAdjustPosition(int, int, Vector4s& out) { out = m_pos; }
bool CCarBase::PushBegin(CCarBase*) { return false; }
Vector4s CCarBase::UpdatePush() { return Vector4s(); }
void CCarBase::CarPushAdjustPosition(int, int, Vector4s& out) { out = m_pos; }
bool CCarBase::SearchSafeSectionToRespawn(const RoadStruct*, int fromSection, bool, int out[3]) {
  if (out) out[0] = out[1] = out[2] = fromSection;
  return false;
}

void CCar::GetCrashQuat(Quat4s& q) { q = Quat4s(0, 0, 0, 65536); }
void CCar::GetPushQuat(Quat4s& q) { q = Quat4s(0, 0, 0, 65536); }
void CCar::ActivateCrash(const RoadStruct*) {}
void CCar::FinishCrashAnimation() {}
void CCar::SafeRespawn(int, const RoadStruct*, CMultiArray<CCar*>&) {}
void CCar::RespawnBehindCar(CCar*, int, int, const RoadStruct*, CMultiArray<CCar*>&) {}
