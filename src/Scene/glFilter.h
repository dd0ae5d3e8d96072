// One second-order low-pass section of a Butterworth filter (bilinear transform with
// pre-warping). Two sections, 0 then 1, make the fourth-order filter that smooths each tilt
// axis before it steers. A plain value: it starts as its owner's zero-filled memory and
// must be given init before use.
#pragma once

class glFilter {
 public:
  glFilter() = default;

  // Coefficients of section `section` for the cut-off at `sampleRate` samples per second
  // (both in one unit); the next two samples pass through. The history is kept.
  void init(float cutoff, float sampleRate, int section);
  float filter(float x);

  float m_x1;  // x[n-1]
  float m_x2;  // x[n-2]
  float m_y1;  // y[n-1]
  float m_y2;  // y[n-2]
  float m_b0, m_b1, m_b2;
  float m_a1, m_a2;
  int m_count;  // samples since init
};
