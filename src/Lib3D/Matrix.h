// 4x4 float matrix, row-major, acting on column vectors (translation in elements 3, 7, 11).
// (First form: the operations the screen orientation needs.)
#pragma once

class CMatrix {
 public:
  CMatrix();
  void LoadIdentity();
  // Post-multiplying: the transform is added in the matrix's local frame.
  void Translate(float x, float y, float z);
  void RotateZ(float radians);

  float m[16];

 private:
  void PostMult(const float* r);
};
