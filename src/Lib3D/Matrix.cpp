#include "Lib3D/Matrix.h"

#include <cmath>

CMatrix::CMatrix() { LoadIdentity(); }

void CMatrix::LoadIdentity() {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void CMatrix::PostMult(const float* r) {
  float out[16];
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += m[4 * row + k] * r[4 * k + col];
      out[4 * row + col] = s;
    }
  for (int i = 0; i < 16; ++i) m[i] = out[i];
}

void CMatrix::Translate(float x, float y, float z) {
  const float t[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
  PostMult(t);
}

void CMatrix::RotateZ(float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float r[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  PostMult(r);
}
