// Fixed-point transform of the physics: a 3x3 rotation in 4096ths stored as three rows
// (e[0..2] the image of x, e[3..5] of y, e[6..8] of z) and the translation e[9..11] in
// world units. Points multiply from the left: p' = (p R) >> 12 + T.
#pragma once

#include "Physics/Vector4s.h"

class CMatrix44 {
 public:
  int e[12];

  CMatrix44() { LoadIdentity(); }

  CMatrix44& LoadIdentity();
  CMatrix44& Load(const CMatrix44& m);
  bool operator==(const CMatrix44& m) const;
  bool operator!=(const CMatrix44& m) const { return !(*this == m); }

  CMatrix44& DefTranslate(int x, int y, int z);
  CMatrix44& DefScale(int s);  // s in 4096ths
  // Angles in 2048ths of a turn.
  CMatrix44& DefRotateY(int a);
  CMatrix44& DefRotateX(int a);
  CMatrix44& DefRotateZ(int a);

  // this = m then this: m's rows are applied first.
  CMatrix44& Mult(const CMatrix44& m);
  // Rotations in the matrix's local frame, before its current rotation.
  CMatrix44& RotateY(int a);
  CMatrix44& RotateX(int a);
  CMatrix44& RotateZ(int a);
  CMatrix44& Scale(int s);  // s in 256ths
  // this = a multiplied by b as a.Mult(b) would give; a and b may be this.
  CMatrix44& GetProduct(const CMatrix44& a, const CMatrix44& b);
  // Mult by m mirrored in x.
  CMatrix44& MultFlipX(const CMatrix44& m);
  // Moves the translation by (x, y, z) given in the matrix's local frame.
  CMatrix44& Translate(int x, int y, int z);
  CMatrix44& Translate(const Vector4s& v);
  CMatrix44& Translate(const Vector4s* v);
  // World direction into local axes (the rotation's transpose); out may be v.
  void InvRotateVector(const Vector4s& v, Vector4s& out) const;
  // Carries a point: rotation then translation; out may be p.
  void TransformPoint(const Vector4s& p, Vector4s& out) const;
  CMatrix44& Transpose();  // of the rotation only
  CMatrix44& ProjectToXZ();  // drops the vertical part of each row
};

// ((a x b) >> 12) weighted by one minus d, plus (c x e) >> 12, all in 4096ths.
int Component(int a, int b, int c, int d, int e);
