// A model player that the culling always finds in view and that draws nothing: a scene
// object culled and placed without a package or GL (tests and benchmarks of the race's
// per-frame work).
#pragma once

#include "Lib3D/Animation/CAniObj.h"

namespace kvtest {

// A model player that is always in view and draws nothing.
class InViewAniMgr : public CAniMgr {
 public:
  int Init() override { return 0; }
  int IsVisible(CMatrix*) override { return 1; }
  int RayIntersect(int, Vector3d*, Vector3d*, Vector3d*, float*, Texture**, float*, float*) override { return 0; }
  int RenderMesh(int, unsigned) override { return 0; }
  int RenderMeshRange(int, int, bool) override { return 0; }
  int RenderMeshGroups(int, unsigned char*) override { return 0; }
  int GetMeshGroupTextureId(int, int) override { return -1; }
  void ReplaceColorTexture(int, int, bool) override {}
  void SetTextures() override {}
  void SetTexMap(int, Texture**) override {}
  int HasAlpha() override { return 0; }
  CAniObj* GetAniObj() override { return nullptr; }
};

}  // namespace kvtest
