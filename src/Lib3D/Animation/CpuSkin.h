// Skinning on the CPU where OpenGL has no matrix palette: what the palette would draw, a
// vertex's position the weighted sum of its palette matrices applied to it and its normal
// the weighted sum of their normal matrices (inverse transpose of the 3 x 3) applied to it.
#pragma once

class CMatrix;

struct SkinMatrix {
  float m[12];  // rows of the 3 x 4 (translation last)
  float n[9];   // rows of the normal matrix
};

// The palette entry of M; a singular 3 x 3 gives a zero normal matrix.
void PrepareSkinMatrix(const CMatrix& M, SkinMatrix& out);

// comps slots and weights of one vertex (slots index the palette, weights of 0 add
// nothing); nrm and outNrm may be null.
void SkinVertex(const SkinMatrix* palette, const unsigned char* slots, const float* weights, int comps,
                const float* pos, const float* nrm, float* outPos, float* outNrm);
