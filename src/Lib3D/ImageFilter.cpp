/*
 * Blends values by straight-line interpolation, and gives the effects object bodies that do
 * nothing. UpdateV first mixes the three presets by m_param into one set of five values, then
 * interpolates between the two control points around x, both through the same overloaded function.
 */
#include "Lib3D/ImageFilter.h"

#include <cstring>

#include "Assert.h"

float orsas_awesome_interpolation_function_is_awesome(float a, float b, float t) { return (1.0f - t) * a + t * b; }

float orsas_awesome_interpolation_function_is_awesome(float a, float b, float c, float t) {
  if (t <= 0.5f) return orsas_awesome_interpolation_function_is_awesome(a, b, 2.0f * t);
  return orsas_awesome_interpolation_function_is_awesome(b, c, 2.0f * (t - 0.5f));
}

LibEffects::LibEffects() : m_settings{}, m_flags(0), m_renderTarget(nullptr) {
  m_settings.scale = 1.0f;
  std::strcpy(m_settings.name, "noname");
}

LibEffects::~LibEffects() {}

int LibEffects::Init() { return 0; }
void LibEffects::Begin() {}
void LibEffects::Render() {}
void LibEffects::Shutdown() {}
int LibEffects::CreateRenderTargets() { return 0; }
void LibEffects::DestroyRenderTargets() {}
void LibEffects::BindRenderTarget(int) {}
void LibEffects::UnbindRenderTarget() {}
void LibEffects::TakeScreenshot(const char*) {}
void LibEffects::SetupTextures() {}
void LibEffects::DrawFullScreenQuad(Texture*) {}

CImageFilter::CImageFilter() : m_param(0.0f) {
  // An identity curve in every preset until the caller sets its own.
  for (int i = 0; i < kPoints; ++i) {
    m_pointX[i] = static_cast<float>(i) / (kPoints - 1);
    for (int p = 0; p < kPresets; ++p) m_presets[p][i] = m_pointX[i];
  }
}

float CImageFilter::UpdateV(float x) {
  // Written as a negated range test so that a NaN x also fails here instead of slipping through
  // the comparisons below.
  if (!(x >= m_pointX[0] && x <= m_pointX[kPoints - 1])) {
    GAME_ASSERT(!"UpdateV: outside the curve");
    return -1.0f;
  }
  float v[kPoints];
  for (int i = 0; i < kPoints; ++i)
    v[i] = orsas_awesome_interpolation_function_is_awesome(m_presets[0][i], m_presets[1][i], m_presets[2][i], m_param);
  for (int i = 0; i < kPoints - 1; ++i) {
    const float x0 = m_pointX[i], x1 = m_pointX[i + 1];
    if (x > x1) continue;
    // Two control points at the same x would divide by zero below. With the default points, x =
    // 0.3 falls between 0.25 and 0.5 and gives t = 0.2.
    if (x1 <= x0) return v[i + 1];
    return orsas_awesome_interpolation_function_is_awesome(v[i], v[i + 1], (x - x0) / (x1 - x0));
  }
  return v[kPoints - 1];
}
