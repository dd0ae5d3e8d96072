/*
 * Samples an animation channel into a caller's array and reads the timing record field by field in
 * stored order.
 */
#include "Lib3D/Particles/ParticleAniParms.h"

#include "IO/ItemReader.h"
#include "Lib3D/Animation/gxAnimation.h"

void EvalParticleChannel(gxAnimation& anim, int channel, float t, float* out) {
  const int d = anim.Dim(channel);
  if (d <= 0) return;
  if (!(t >= 0.0f)) t = 0.0f;  // NaN too
  if (t > 1.0f) t = 1.0f;
  // A local buffer keeps out untouched past the channel's own dimension.
  float v[4] = {0, 0, 0, 0};
  anim.eval(channel, t, v);
  for (int i = 0; i < d && i < 4; ++i) out[i] = v[i];
}

bool ReadParticleAniParms(ItemReader& in, ParticleAniParms& out) {
  out.enabled = in.U8();
  out.mode = in.U8();
  out.loopLimit = in.S16();
  return in.ok();
}
