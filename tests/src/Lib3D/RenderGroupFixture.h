// Display-list meshes built in memory (the mesh file loader is not needed to test what
// draws them), scene objects over them, and a shader table for the render groups.
#pragma once
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/gxRenderGroup.h"
#include "Scene/StaticSceneObject.h"
#include "TexLibFixture.h"
#include "content/ShaderSettings.h"

namespace kvtest {

struct MeshGroupSpec {
  uint16_t tex = 0;
  uint8_t shader = 1;
  uint8_t stages = 1;
  std::vector<int> ranges;  // range boundaries, from the model's first index
  uint16_t stageFlags = 0;
};

struct MeshSpec {
  std::vector<float> xyz;        // 3 per vertex
  std::vector<uint32_t> colors;  // 0xRRGGBBAA per vertex; empty: no colours
  std::vector<float> uv;         // 2 per vertex per set, set after set
  int texSets = 1;
  std::vector<uint16_t> indices;
  std::vector<MeshGroupSpec> groups;
};

// A mesh laid out as the mesh loader lays it out: position, colour, texture sets.
inline std::unique_ptr<CAniObjDLists> MakeMesh(const MeshSpec& s) {
  auto m = std::make_unique<CAniObjDLists>(CAniObj::TYPE_DLIST);
  const int n = static_cast<int>(s.xyz.size() / 3);
  const bool colors = !s.colors.empty();
  int stride = 12;
  if (colors) {
    m->m_colorOffset = stride;
    m->m_flags |= CAniObjDLists::FLAG_COLORS;
    m->m_colorSize = 4;
    stride += 4;
  }
  m->m_numTexSets = static_cast<uint8_t>(s.texSets);
  for (int t = 0; t < s.texSets; ++t) {
    m->m_texOffset[t] = stride;
    stride += 8;
  }
  m->m_stride = stride;
  m->m_numVertices = n;
  m->m_vertices = new uint8_t[static_cast<size_t>(n) * stride + 3]();
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (int v = 0; v < n; ++v) {
    uint8_t* dst = m->m_vertices + v * stride;
    memcpy(dst, &s.xyz[3 * v], 12);
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::fmin(lo[c], s.xyz[3 * v + c]);
      hi[c] = std::fmax(hi[c], s.xyz[3 * v + c]);
    }
    if (colors) {
      const uint32_t c = s.colors[v];
      const uint8_t rgba[4] = {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
      memcpy(dst + m->m_colorOffset, rgba, 4);
    }
    for (int t = 0; t < s.texSets; ++t) {
      const size_t at = (static_cast<size_t>(t) * n + v) * 2;
      if (at + 1 < s.uv.size()) memcpy(dst + m->m_texOffset[t], &s.uv[at], 8);
    }
  }
  float r2 = 0;
  for (int c = 0; c < 3; ++c) m->m_bboxCenter[c] = n ? (lo[c] + hi[c]) / 2 : 0;
  for (int v = 0; v < n; ++v) {
    float d2 = 0;
    for (int c = 0; c < 3; ++c) d2 += (s.xyz[3 * v + c] - m->m_bboxCenter[c]) * (s.xyz[3 * v + c] - m->m_bboxCenter[c]);
    r2 = std::fmax(r2, d2);
  }
  m->m_bboxRadius = std::sqrt(r2);
  m->m_numIndices = static_cast<int>(s.indices.size());
  m->m_indices = new uint16_t[s.indices.size() + 1]();
  if (!s.indices.empty()) memcpy(m->m_indices, s.indices.data(), s.indices.size() * 2);
  m->m_numGroups = static_cast<int16_t>(s.groups.size());
  m->m_groups = new gxGroup[s.groups.size() + 1];
  for (size_t g = 0; g < s.groups.size(); ++g) {
    const MeshGroupSpec& gs = s.groups[g];
    gxGroup& group = m->m_groups[g];
    group.m_owner = m.get();
    for (int st = 0; st < gs.stages; ++st) {
      group.m_texIds[st] = gs.tex;
      group.m_stageFlags[st] = gs.stageFlags;
    }
    group.m_numStages = gs.stages;
    group.m_shader = gs.shader;
    group.m_primKind = 4;
    std::vector<int> ranges = gs.ranges.empty() ? std::vector<int>{0, m->m_numIndices} : gs.ranges;
    group.m_numCmds = static_cast<int>(ranges.size()) - 1;
    group.m_cmdStarts = new int[ranges.size()];
    for (size_t k = 0; k < ranges.size(); ++k) group.m_cmdStarts[k] = ranges[k];
    group.m_numTris = (ranges.back() - ranges.front()) / 3;
    group.m_numVerts = ranges.back() - ranges.front();
  }
  return m;
}

// An axis-aligned quad in the plane z = height (two clockwise triangles seen from above).
inline MeshSpec Quad(float x0, float y0, float x1, float y1, float z, uint32_t color = 0) {
  MeshSpec s;
  s.xyz = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
  if (color) s.colors = {color, color, color, color};
  s.uv = {0, 0, 1, 0, 1, 1, 0, 1};
  s.indices = {0, 2, 1, 0, 3, 2};
  s.groups = {MeshGroupSpec{}};
  return s;
}

// A scene object drawing the mesh through a display-list player.
inline std::unique_ptr<StaticSceneObject> MakeObject(CAniObjDLists* mesh, int kind, int sceneIndex) {
  auto obj = std::make_unique<StaticSceneObject>(0, sceneIndex);
  auto* mgr = new CAniMgrDLists(mesh);
  EXPECT_EQ(mgr->Init(), 0);
  obj->m_aniMgr = mgr;
  obj->m_renderKind = static_cast<uint8_t>(kind);
  obj->m_sceneIndex = sceneIndex;
  obj->m_visible = 1;
  return obj;
}

// Shaders of the render group tests: 0-31 opaque, one texture unit, depth tested and
// no culling; 8 and 12 blend by source alpha; 6, 7 and 9 use two units; 10 and 12 none;
// 2, 8, 9, 10 and 12 take vertex colours; 31 tests alpha.
inline std::vector<content::ShaderRecord> GroupShaders() {
  std::vector<content::ShaderRecord> t(32);
  for (content::ShaderRecord& s : t) {
    s.cull = 0;
    s.units.push_back(content::ShaderUnit{});
  }
  for (int id : {8, 12}) {
    t[id].blendMode = 1;
    t[id].blendSrc = content::glc::SRC_ALPHA;
    t[id].blendDst = content::glc::ONE_MINUS_SRC_ALPHA;
    t[id].depthMask = 0;
  }
  for (int id : {6, 7, 9}) t[id].units.push_back(content::MakeUnit(content::glc::MODULATE, 1, 1));
  t[10].units.clear();
  t[12].units.clear();
  t[12].colorSource = 1;
  t[8].colorSource = 1;
  t[2].colorSource = 1;
  t[9].colorSource = 1;
  t[10].colorSource = 1;
  t[31].alphaFunc = content::glc::GREATER;
  t[31].alphaRef = 128;
  return t;
}

class RenderGroupTest : public TexLibTest {
 protected:
  void SetUp() override {
    TexLibTest::SetUp();
    m_assets->Add("shaderSettings.bar", content::WriteShaderSettings(GroupShaders()));
    ASSERT_EQ(lib().Init3DShaders(), 0);
  }
  void TearDown() override {
    m_objects.clear();
    m_meshes.clear();
    TexLibTest::TearDown();
  }

  CAniObjDLists* AddMesh(const MeshSpec& s) {
    m_meshes.push_back(MakeMesh(s));
    return m_meshes.back().get();
  }
  StaticSceneObject* AddObject(CAniObjDLists* mesh, int kind) {
    m_objects.push_back(MakeObject(mesh, kind, static_cast<int>(m_objects.size())));
    m_ptrs.clear();
    for (auto& o : m_objects) m_ptrs.push_back(o.get());
    return m_objects.back().get();
  }
  StaticSceneObject** Objects() { return m_ptrs.data(); }
  int ObjectCount() const { return static_cast<int>(m_ptrs.size()); }

  std::vector<std::unique_ptr<CAniObjDLists>> m_meshes;
  std::vector<std::unique_ptr<StaticSceneObject>> m_objects;
  std::vector<StaticSceneObject*> m_ptrs;
};

// The items of a list in order.
inline std::vector<gxRenderItem*> ListItems(const gxRenderGroup& g, int list) {
  std::vector<gxRenderItem*> out;
  for (gxRenderItem* it = g.ListHead(list); it && out.size() < 10000; it = it->m_next) out.push_back(it);
  return out;
}

}  // namespace kvtest
