/*
 * Computes the coefficients of one low-pass section and runs samples through it, keeping two past
 * inputs and outputs.
 */
#include "Scene/glFilter.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
}

void glFilter::init(float cutoff, float sampleRate, int section) {
  const float k = std::tan(kPi / (sampleRate / cutoff));
  // The pole angle of this section of a fourth-order filter.
  const float c = std::cos(static_cast<float>(2 * section + 1) * kPi * 0.125f);
  // With sampleRate four times cutoff, k is 1 and m_a1 becomes 0.
  const float e = 2.0f * c * k;
  const float k2 = k * k;
  const float d = e + 1.0f + k2;
  m_b0 = k2 / d;
  m_b1 = 2.0f * m_b0;
  m_b2 = m_b0;
  m_a1 = 2.0f * (k2 - 1.0f) / d;
  m_a2 = (1.0f - e + k2) / d;
  m_count = 0;
}

float glFilter::filter(float x) {
  float y = x;
  // Needs two samples of history, so the first two pass unchanged.
  if (m_count >= 2) y = m_b1 * m_x1 + m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
  ++m_count;
  m_x2 = m_x1;
  m_x1 = x;
  m_y2 = m_y1;
  m_y1 = y;
  return y;
}
