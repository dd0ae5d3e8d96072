#include "Lib3D/Animation/AniMgr_v4.h"

#include "Lib3D/Animation/AniObj_v4.h"

AniMgr_v4::~AniMgr_v4() {}

CAniObj* AniMgr_v4::GetAniObj() { return m_model; }

void AniMgr_v4::SetAnim(int anim, bool loop, int speed) {
  if (!m_model || anim < 0 || anim >= m_model->m_animCount) return;
  m_crtAnim = anim;
  m_loop = loop;
  m_speed = speed;
}

void AniMgr_v4::ComputeRelativePCH(int, CMatrix*, bool) {}
