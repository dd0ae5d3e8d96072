// The player of an animated skinned model. (First form: starting an animation.)
#pragma once
#include "Lib3D/Animation/CAniObj.h"

class AniObj_v4;

class AniMgr_v4 : public CAniMgr {
 public:
  explicit AniMgr_v4(AniObj_v4* model) : m_model(model), m_crtAnim(0), m_loop(false) {}
  ~AniMgr_v4() override;

  int Init() override { return m_model ? 0 : -1; }
  // Drawing, textures and ray tests come with the animated model's rendering; until then
  // the model is never visible, hit or drawn.
  int IsVisible(CMatrix*) override { return 0; }
  int RayIntersect(int, Vector3d*, Vector3d*, Vector3d*, float*, Texture**, float*, float*) override { return 0; }
  int RenderMesh(int, unsigned) override { return 0; }
  int RenderMeshRange(int, int, bool) override { return 0; }
  int RenderMeshGroups(int, unsigned char*) override { return 0; }
  int GetMeshGroupTextureId(int, int) override { return 0; }
  void ReplaceColorTexture(int, int, bool) override {}
  void SetTextures() override {}
  void SetTexMap(int, Texture**) override {}
  int HasAlpha() override { return 0; }
  CAniObj* GetAniObj() override;
  // Starts the animation (ignored at or above the model's count); speed in percent.
  void SetAnim(int anim, bool loop, int speed) override;
  // The placeholder's matrix within the model into *m. (First form: the model's pivots
  // come with the skinned models, so no placeholder is known yet and *m is left as it is.)
  void ComputeRelativePCH(int placeholder, CMatrix* m, bool);

  AniObj_v4* m_model;
  int m_crtAnim;
  bool m_loop;
};
