/*
 * Blends vertices in software. PrepareSkinMatrix turns a matrix into a palette entry, and
 * SkinVertex mixes entries by weight for one vertex, so an entry must be prepared before a
 * vertex's slots name it.
 */
#include "Lib3D/Animation/CpuSkin.h"

#include "Lib3D/Matrix.h"

void PrepareSkinMatrix(const CMatrix& M, SkinMatrix& out) {
  for (int i = 0; i < 12; ++i) out.m[i] = M.m[i];
  const float a = M.m[0], b = M.m[1], c = M.m[2];
  const float d = M.m[4], e = M.m[5], f = M.m[6];
  const float g = M.m[8], h = M.m[9], k = M.m[10];
  // Cofactors over the determinant: the inverse transpose.
  const float c00 = e * k - f * h, c01 = f * g - d * k, c02 = d * h - e * g;
  const float c10 = c * h - b * k, c11 = a * k - c * g, c12 = b * g - a * h;
  const float c20 = b * f - c * e, c21 = c * d - a * f, c22 = a * e - b * d;
  const float det = a * c00 + b * c01 + c * c02;
  // A uniform scale of 2 has diagonal cofactors of 4 and det 8, so n gets 4 / 8 = 0.5 on its
  // diagonal.
  const float s = det != 0.0f ? 1.0f / det : 0.0f;
  const float n[9] = {c00, c01, c02, c10, c11, c12, c20, c21, c22};
  for (int i = 0; i < 9; ++i) out.n[i] = n[i] * s;
}

void SkinVertex(const SkinMatrix* palette, const unsigned char* slots, const float* weights, int comps,
                const float* p, const float* nrm, float* outPos, float* outNrm) {
  float x = 0, y = 0, z = 0, nx = 0, ny = 0, nz = 0;
  for (int i = 0; i < comps; ++i) {
    const float w = weights[i];
    if (w == 0.0f) continue;
    const SkinMatrix& s = palette[slots[i]];
    const float* m = s.m;
    // Weights are not divided by their sum: if they add up to 0.5, the position is halved,
    // translation included.
    x += w * (m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3]);
    y += w * (m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7]);
    z += w * (m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]);
    if (nrm) {
      const float* n = s.n;
      nx += w * (n[0] * nrm[0] + n[1] * nrm[1] + n[2] * nrm[2]);
      ny += w * (n[3] * nrm[0] + n[4] * nrm[1] + n[5] * nrm[2]);
      nz += w * (n[6] * nrm[0] + n[7] * nrm[1] + n[8] * nrm[2]);
    }
  }
  // Written after the loop has finished reading, so outPos may be p itself.
  outPos[0] = x;
  outPos[1] = y;
  outPos[2] = z;
  // The blended normal is not brought back to length 1.
  if (nrm && outNrm) {
    outNrm[0] = nx;
    outNrm[1] = ny;
    outNrm[2] = nz;
  }
}
