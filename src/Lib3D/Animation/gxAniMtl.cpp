/*
 * Turns material records into a colour, a shader and two texture offsets, keeps them animated and
 * hands them to the renderer. load decides which channels drive which value, eval samples those
 * channels, and Set passes the results to the global Lib3D. ResetTextureMatrix picks the stages to
 * restore by testing the same offsets as Set, so eval must not run between the two.
 */
#include "Lib3D/Animation/gxAniMtl.h"

#include "IO/File_CNT.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "IO/ItemReader.h"
#include "Lib3D/Shader/Shader.h"

gxAniMtl::gxAniMtl() : m_shader(0), m_opacityChannel(-1), m_flags(0), m_uChannel{-1, -1}, m_vChannel{-1, -1},
                       m_uOffset{0, 0}, m_vOffset{0, 0} {
  m_color.r = m_color.g = m_color.b = m_color.a = 255;
}

namespace {
// Keeps the base one past the highest channel seen: channels 4 and 7 raise 0 to 8, while an unused
// -1 changes nothing.
void Raise(int& base, int channel) {
  if (channel + 1 > base) base = channel + 1;
}
}  // namespace

int gxAniMtl::load(LZMAFile* file, int& channelBase) {
  ItemReader in(file, file ? static_cast<int64_t>(file->fileSize()) - file->ftell() : 0);
  return load(in, channelBase);
}

int gxAniMtl::load(ItemReader& in, int& channelBase) {
  m_flags = in.S16();
  int shader = in.S16();
  if (g_pLib3D && g_pLib3D->m_shaderMgr) shader = g_pLib3D->m_shaderMgr->ValidateShader(shader);
  m_shader = static_cast<short>(shader);
  float opacity = in.F32();
  if (!(opacity >= 0.0f)) opacity = 0.0f;  // NaN too
  if (opacity > 1.0f) opacity = 1.0f;
  m_color.a = static_cast<unsigned char>(opacity * 255.0f);
  // A negative value stops here too, even with low bits set, so no channel numbers are read.
  if (m_flags <= 0) return 0;
  if (m_flags & 1) {
    m_opacityChannel = in.S16();
    Raise(channelBase, m_opacityChannel);
  }
  if (m_flags & 2) {
    for (int s = 0; s < 2; ++s) {
      m_uChannel[s] = in.S16();
      Raise(channelBase, m_uChannel[s]);
    }
  }
  if (m_flags & 4) {
    for (int s = 0; s < 2; ++s) {
      m_vChannel[s] = in.S16();
      Raise(channelBase, m_vChannel[s]);
    }
  }
  return 0;
}

void gxAniMtl::eval(gxAnimation* anim, float t) {
  if (!anim) return;
  auto value = [&](int channel) {
    float v[4] = {0, 0, 0, 0};
    // Calls through the replaceable evaluator, so a cross-fade blends material values too. A
    // channel past the count yields 0.
    if (channel < anim->m_channelCount) (anim->*(anim->m_posEval))(channel, t, v);
    return v[0];
  };
  if (m_opacityChannel >= 0) {
    float v = value(m_opacityChannel);
    if (!(v >= 0.0f)) v = 0.0f;  // NaN too
    if (v > 1.0f) v = 1.0f;
    m_color.a = static_cast<unsigned char>(v * 255.0f);
  }
  for (int s = 0; s < 2; ++s) {
    m_uOffset[s] = m_uChannel[s] >= 0 ? value(m_uChannel[s]) : 0.0f;
    m_vOffset[s] = m_vChannel[s] >= 0 ? value(m_vChannel[s]) : 0.0f;
  }
}

void gxAniMtl::Set() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  if (lib->m_shaderMgr) lib->m_shaderMgr->SetShader(lib->m_forcedShader >= 0 ? lib->m_forcedShader : m_shader);
  lib->SetMtlClr(0, m_color);
  for (int s = 0; s < 2; ++s)
    if (m_uOffset[s] != 0.0f || m_vOffset[s] != 0.0f) lib->TranslateTexMatrix(m_uOffset[s], m_vOffset[s], 0.0f, s);
}

void gxAniMtl::ResetTextureMatrix() {
  if (!g_pLib3D) return;
  for (int s = 0; s < 2; ++s)
    if (m_uOffset[s] != 0.0f || m_vOffset[s] != 0.0f) g_pLib3D->RestoreTexMatrix(s);
}
