// A model player over a model of axis-aligned boxes, one a mesh, that answers the culling as
// told and counts its animation steps; its ray test is a slab test per box in model space.
#pragma once
#include <memory>
#include <vector>

#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Vector.h"

namespace kvtest {

// The geometry behind the player: box i is mesh i, in model space. The bounding centre and radius
// stay at the origin and 1 whatever the boxes are, so a test shapes the model through its boxes
// and type alone.
class BoxesModel : public CAniObj {
 public:
  struct Box {
    Vector3d min, max;
  };
  explicit BoxesModel(std::vector<Box> boxes, int type = TYPE_ANIM_V2) : m_boxes(std::move(boxes)), m_type(type) {
    // Counted from the member, because the parameter has already been moved from.
    m_meshCount = static_cast<int>(m_boxes.size());
    m_animCount = 2;
  }
  int Load(LZMAFile*, unsigned short*, unsigned short, short*, short, short*, short, bool, int,
           unsigned short) override {
    return 0;
  }
  int GetFrmCount(int) override { return 30; }
  float* GetBoundingCenter() override { return m_centre; }
  float GetBoundingRadius() override { return 1; }
  int GetType() override { return m_type; }
  int GetMeshGroupCount(int) override { return 1; }
  int GetMeshGroupShader(int, int) override { return 0; }
  int GetMeshGroupVerts(int, int) override { return 0; }
  int GetMeshGroupFaces(int, int) override { return 0; }

  std::vector<Box> m_boxes;
  int m_type;
  float m_centre[3] = {};
};

// Holds the model without deleting it here, so the model must stay alive while the player is used.
class FakePlayer : public CAniMgr {
 public:
  explicit FakePlayer(BoxesModel* model) : m_model(model) {}
  int Init() override { return 0; }
  int IsVisible(CMatrix*) override {
    ++frustumTests;
    return inView;
  }
  // Returns 1 on a hit, with the box's index in a and the fraction along dir in b; a miss returns
  // 0 and leaves the outputs untouched.
  int RayIntersect(int mesh, Vector3d* start, Vector3d* dir, Vector3d* hit, float* distance, Texture** texture,
                   float* a, float* b) override {
    // Recorded before the test, so order lists the missed meshes too.
    order.push_back(mesh);
    const BoxesModel::Box& box = m_model->m_boxes[static_cast<size_t>(mesh)];
    // Each axis narrows t0..t1 to the part inside its slab. With start 0, dir 8 and a box from 2
    // to 4, t0 becomes 0.25 and t1 0.5, so the hit lies at 2. A start inside the box keeps t0 at 0
    // and hits at distance 0.
    float t0 = 0, t1 = 1;  // along the segment start .. start + dir
    for (int i = 0; i < 3; ++i) {
      const float s = (*start)[i], d = (*dir)[i];
      // A segment parallel to the slab cannot be divided by d; it misses if it starts outside and
      // otherwise leaves the range as it is.
      if (d == 0) {
        if (s < box.min[i] || s > box.max[i]) return 0;
        continue;
      }
      float ta = (box.min[i] - s) / d, tb = (box.max[i] - s) / d;
      if (ta > tb) std::swap(ta, tb);
      if (ta > t0) t0 = ta;
      if (tb < t1) t1 = tb;
      if (t0 > t1) return 0;
    }
    *hit = *start + *dir * t0;
    *distance = (*dir * t0).Length();
    *texture = nullptr;
    *a = static_cast<float>(mesh);
    *b = t0;
    return 1;
  }
  int RenderMesh(int, unsigned) override { return 0; }
  int RenderMeshRange(int first, int end, bool) override {
    drawn.push_back({first, end});
    return 0;
  }
  int RenderMeshGroups(int, unsigned char*) override { return 0; }
  int GetMeshGroupTextureId(int, int) override { return 0; }
  void ReplaceColorTexture(int, int, bool) override {}
  void SetTextures() override { ++textured; }
  void SetTexMap(int, Texture**) override {}
  int HasAlpha() override { return alpha; }
  CAniObj* GetAniObj() override { return m_model; }
  void SetAnim(int anim, bool, int) override {
    // With the model's two animations, 0 and 1 are taken, and 2 or more keeps the current one.
    if (anim < m_model->m_animCount) crtAnim = anim;
  }
  int GetCrtAnim() override { return crtAnim; }
  void UpdateAnim() override { ++animSteps; }

  BoxesModel* m_model;
  int inView = 1;
  int alpha = 0;
  int frustumTests = 0;
  int animSteps = 0;
  int textured = 0;
  int crtAnim = -1;
  std::vector<int> order;
  std::vector<std::pair<int, int>> drawn;
};

}  // namespace kvtest
