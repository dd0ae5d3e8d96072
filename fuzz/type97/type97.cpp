// Display-list mesh bodies (what follows the type code 97): a mesh that loads keeps every
// index inside its arrays, and its player draws it on the headless context in every pass
// mode, by groups and whole.
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "content/MeshFile.h"
#include "content/ShaderSettings.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// A table of 33 plain shaders (6, 7 and 9 with two units), loaded once.
bool EnsureShaders() {
  // 0 means not tried, -1 failed and 1 loaded. It is static because the shader table is loaded
  // once and then serves all later inputs in the process.
  static int state = 0;
  if (state == 0) {
    // Set before the attempt, so that any early exit counts as a lasting failure and isn't retried
    // for each input.
    state = -1;
    if (!kvfuzz::EnsureDrawing()) return false;
    std::vector<content::ShaderRecord> t(33);
    for (content::ShaderRecord& s : t) s.units.push_back(content::ShaderUnit{});
    // These ids get a second unit on top of the one each shader has. The nbt_strip seed uses
    // shader 9 with two stages.
    for (int id : {6, 7, 9}) t[id].units.push_back(content::MakeUnit(content::glc::MODULATE, 1, 1));
    t[8].blendMode = 1;
    const std::vector<uint8_t> file = content::WriteShaderSettings(t);
    kvfuzz::FuzzAssets assets;
    assets.SetAsset(ShaderMgr::kSettingsFile, file.data(), file.size());
    if (g_pLib3D->Init3DShaders() == 0) state = 1;
  }
  return state == 1;
}

void CheckMesh(const CAniObjDLists& m) {
  // A 16-bit index reaches at most 65535, so vertices beyond 65536 could never be addressed.
  if (m.m_numVertices > 65536) Fail("%d vertices for 16-bit indices", m.m_numVertices);
  for (int i = 0; i < m.m_numIndices; ++i)
    if (m.m_indices[i] >= m.m_numVertices) Fail("index %d is %d of %d vertices", i, m.m_indices[i], m.m_numVertices);
  for (int g = 0; g < m.m_numGroups; ++g) {
    const gxGroup& group = m.m_groups[g];
    // Reads entry k + 1, so m_cmdStarts needs one entry more than there are commands. Starts of
    // {0, 5, 8} describe two commands, 0 to 5 and 5 to 8. Equal neighbours pass as an empty
    // command; descending ones, or an end past m_numIndices, fail.
    for (int k = 0; k < group.m_numCmds; ++k)
      if (group.m_cmdStarts[k] > group.m_cmdStarts[k + 1] || group.m_cmdStarts[k + 1] > m.m_numIndices)
        Fail("group %d command %d runs %d..%d of %d", g, k, group.m_cmdStarts[k], group.m_cmdStarts[k + 1], m.m_numIndices);
    if (group.m_numStages > 8) Fail("%d stages", group.m_numStages);
  }
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  // Without a context or shaders the mesh is still loaded and checked; only the drawing is
  // skipped.
  const bool drawing = EnsureShaders();
  // The type code 97 as two little-endian bytes, put in front of the input so that LoadObj takes
  // the display-list branch whatever the input holds.
  std::vector<uint8_t> item = {97, 0};
  item.insert(item.end(), in.File(), in.File() + in.FileSize());
  kvfuzz::FuzzAssets assets;
  assets.SetAsset("mesh.bin", item.data(), item.size());
  LZMAFile* f = LZMAFile::Open("mesh.bin");
  if (!f) return 0;
  CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()), 0);
  LZMAFile::Close(f);
  auto* mesh = dynamic_cast<CAniObjDLists*>(obj);
  // A null obj is a normal refusal of a bad body. Only a model of another class is an error.
  if (obj && !mesh) Fail("code 97 built another kind of model");
  if (mesh) {
    CheckMesh(*mesh);
    CAniMgr* player = CAniMgr::LoadAni(mesh);
    if (!player) Fail("a loaded mesh got no player");
    if (drawing && player) {
      // Comes before the passes below, which draw from what it sends.
      player->SendBuffersToGPU(false, 0, 0);
      for (int mode = 0; mode < 3; ++mode) {
        g_pLib3D->m_drawFilter = mode;
        player->RenderMesh(0, 0);
      }
      // g_pLib3D is shared between inputs, so the last mode must not carry over.
      g_pLib3D->m_drawFilter = 0;
      // The extra element keeps on[0] valid when the mesh has no groups.
      std::vector<unsigned char> on(static_cast<size_t>(mesh->m_numGroups) + 1, 1);
      if (in.Bool()) on[0] = 0;
      player->RenderMeshGroups(0, on.data());
      player->SendBuffersToGPU(true, in.Range(-1, 8), in.Range(-1, 8));
      // Client array state belongs to the context, not to the player. It is switched off before
      // the mesh is deleted so that no later draw uses these arrays.
      g_pLib3D->EnableClientStateVertexArray(false);
      g_pLib3D->EnableClientStateColorArray(false);
      g_pLib3D->EnableClientStateNormalArray(false);
    }
    // The player was built from the mesh, so it goes first.
    delete player;
    delete obj;
  }
  kvfuzz::ClearGLErrors();
  return 0;
}

// Body of a written mesh (without its type code).
std::vector<uint8_t> Body(const content::Type97Mesh& m) {
  std::vector<uint8_t> bytes = content::WriteType97(m);
  // Drops the two bytes of the type code, because FuzzOne puts them back.
  return std::vector<uint8_t>(bytes.begin() + 2, bytes.end());
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::QuadMeshBuilder room;
  const uint8_t tint[4] = {200, 180, 160, 255};
  room.Group(1, {{20, 0}}, false);
  room.PlaneZ(-10, -10, 10, 10, 0, tint);
  room.Group(26, {{21, 1}, {0x8000, 0}}, true);
  const float lo[3] = {-10, -10, 0}, hi[3] = {10, 10, 8};
  room.Box(lo, hi, true, tint, 2.0f);
  out.push_back({"room", kvfuzz::MakeInput(Body(room.Build()), {0})});

  // Normal-binormal-tangent entries, 8-bit indices, a filler and a strip.
  content::Type97Mesh m;
  m.hasExtra = true;
  m.format = {{9, 1, 4, 0}, {25, 0, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
  m.desc = {{9, 2}, {25, 2}, {11, 2}, {13, 2}, {14, 2}};
  // Matches the three colour bytes pushed for each vertex below.
  m.colorSize = 3;
  m.texSets.resize(2);
  for (int i = 0; i < 6; ++i) {
    m.positions.insert(m.positions.end(), {float(i), float(i % 2), 0});
    m.normals.insert(m.normals.end(), {0, 0, 1});
    m.colors.insert(m.colors.end(), {uint8_t(40 * i), 100, 200});
    for (auto& set : m.texSets) set.insert(set.end(), {float(i) / 5, 0.5f});
  }
  content::DListWriter w(m.desc);
  std::vector<content::DListVertex> strip(5);
  // Strip vertex i uses entry i of the positions, colours and both texture sets, so entries 0 to 4
  // of the six are used.
  for (int i = 0; i < 5; ++i) strip[i].pos = strip[i].clr = strip[i].tex[0] = strip[i].tex[1] = static_cast<uint32_t>(i);
  w.Command(true, strip);
  w.Filler(2);
  w.Command(false, {strip[0], strip[1], strip[2]});
  content::MeshGroupRecord g;
  g.shader = 9;
  g.stages = {{20, 0}, {21, 2}};
  // Taken after the last command, so that the group receives the whole list.
  g.dlist = w.data();
  m.groups = {g};
  out.push_back({"nbt_strip", kvfuzz::MakeInput(Body(m), {1, 3, 0})});
  // Large counts: 20,000 vertices of every kind under one strip.
  content::Type97Mesh big = m;
  big.positions.clear();
  big.normals.clear();
  big.colors.clear();
  for (auto& set : big.texSets) set.clear();
  for (int i = 0; i < 20000; ++i) {
    // Integer division lays the points out in rows of 200: i = 19999 becomes (199, 99).
    big.positions.insert(big.positions.end(), {float(i % 200), float(i / 200), 0});
    big.normals.insert(big.normals.end(), {0, 0, 1});
    big.colors.insert(big.colors.end(), {uint8_t(i), 100, 200});
    for (auto& set : big.texSets) set.insert(set.end(), {float(i % 7) / 7, 0.5f});
  }
  out.push_back({"twenty_thousand_vertices", kvfuzz::MakeInput(Body(big), {1, 3, 0})});
}

KV_FUZZ_TARGET("type97", FuzzOne, Seeds);

}  // namespace
