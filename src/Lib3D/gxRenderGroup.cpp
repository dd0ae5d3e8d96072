/*
 * Merges the meshes of static scene objects into one vertex and index buffer and draws them from
 * sorted linked lists. Init copies the geometry and makes one item per mesh group,
 * OrderRenderGroups threads the items into the lists, and RenderGroups walks one list and issues
 * the draw calls, so they run in that order. Items hold plain pointers to the objects and mesh
 * groups, which must outlive them. Vertices are stored in world space, except those of objects
 * with an animated matrix, which stay in model space and are drawn with the object's own
 * model-view matrix.
 */
#include "Lib3D/gxRenderGroup.h"

#include <GLES/gl.h>
#include <android/log.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Assert.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"

// Shared by all groups. Init counts into them, and both Init and OrderRenderGroups zero them
// first, so Init's figures last until the next ordering.
int gxRenderGroup::s_xx_total = 0;
int gxRenderGroup::s_xx_opaque = 0;
int gxRenderGroup::s_xx_alpha_blend = 0;
int gxRenderGroup::s_xx_alpha_test = 0;
int gxRenderGroup::s_xx_reflection_blend = 0;
int gxRenderGroup::s_xx_reflection_add = 0;
int gxRenderGroup::s_xx_anim_mtx = 0;

namespace {

const char* const kTag = "gxRenderGroup";
constexpr int kStride = CBigBuffer::kStride;
constexpr int kShaderAlphaTest = 31;

ShaderMgr* Shaders() { return g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr; }

// A shader id that names a shader of the table (the fallback for one that does not).
int Validated(int id) {
  ShaderMgr* sm = Shaders();
  return sm ? sm->ValidateShader(id) : id;
}

// Null for an id outside the table or without a shader manager. Init then files the group as
// opaque without vertex colours, and RenderGroups skips the item.
Shader* ShaderOf(int id) {
  ShaderMgr* sm = Shaders();
  return sm && id >= 0 && id < sm->GetShaderCount() ? sm->GetShader(id) : nullptr;
}

// Shaders whose second texture coordinates are generated from normals at draw time; Init also uses
// this to decide whether normals are needed at all.
bool UsesSphereMap(int shader) { return shader == 6 || shader == 7; }

// The display-list mesh an object draws, or null.
CAniObjDLists* MeshOf(StaticSceneObject* obj) {
  if (!obj || !obj->m_aniMgr) return nullptr;
  CAniObj* model = obj->m_aniMgr->GetAniObj();
  if (!model || model->GetType() != CAniObj::TYPE_DLIST) return nullptr;
  return dynamic_cast<CAniObjDLists*>(model);
}

// Whether every index and index range of the mesh stays inside its own arrays; why not
// otherwise.
const char* MeshFault(const CAniObjDLists& m) {
  if (m.m_numVertices < 0 || m.m_numIndices < 0 || m.m_numGroups < 0) return "negative counts";
  if ((m.m_numVertices > 0 && !m.m_vertices) || (m.m_numIndices > 0 && !m.m_indices)) return "no geometry";
  if (m.m_numGroups > 0 && !m.m_groups) return "no mesh groups";
  // A position is three floats, 12 bytes, and has to fit inside one vertex.
  if (m.m_numVertices > 0 && (m.m_posOffset < 0 || m.m_posOffset + 12 > m.m_stride)) return "no positions";
  for (int i = 0; i < m.m_numIndices; ++i)
    if (m.m_indices[i] >= m.m_numVertices) return "an index past its vertices";
  for (int g = 0; g < m.m_numGroups; ++g) {
    const gxGroup& group = m.m_groups[g];
    if (group.m_numCmds < 0 || (group.m_numCmds > 0 && !group.m_cmdStarts)) return "a group without its ranges";
    for (int k = 0; k < group.m_numCmds; ++k) {
      // m_cmdStarts has one entry more than there are commands: command k covers the indices from
      // entry k up to entry k + 1. Starts of 0, 6, 15 make two commands of 6 and 9 indices, or 2
      // and 3 triangles. An empty range is accepted.
      const int start = group.m_cmdStarts[k], end = group.m_cmdStarts[k + 1];
      if (start < 0 || end < start || end > m.m_numIndices) return "an index range past its indices";
    }
  }
  return nullptr;
}

// Only the low two bits count: flags of 4 repeat, flags of 5 clamp.
_GXTexWrapMode WrapOf(uint16_t stageFlags) { return (stageFlags & 3) == 0 ? GX_REPEAT : GX_CLAMP; }

}  // namespace

gxRenderGroup::gxRenderGroup()
    : m_items(nullptr),
      m_lists{},
      m_itemCount(0),
      m_firstOrdering(1),
      m_totalVertices(0),
      m_totalIndices(0),
      m_visited(nullptr),
      m_normals(nullptr) {}

gxRenderGroup::~gxRenderGroup() { Clean(); }

void gxRenderGroup::ResetStatistics() {
  s_xx_total = s_xx_opaque = s_xx_alpha_blend = s_xx_alpha_test = 0;
  s_xx_reflection_blend = s_xx_reflection_add = s_xx_anim_mtx = 0;
}

// Each list head is a whole item used only for its m_next. The items cut off keep their old links,
// which InsertItem overwrites when it adds them again.
void gxRenderGroup::EmptyList(int list) { m_lists[list].m_next = nullptr; }

void gxRenderGroup::Clean() {
  delete[] m_items;
  m_items = nullptr;
  delete[] m_visited;
  m_visited = nullptr;
  delete[] m_normals;
  m_normals = nullptr;
  // The heads point into m_items, just deleted. Setting m_firstOrdering again makes the next
  // ordering fill every list, not only the alpha one.
  for (int l = 0; l < kNumLists; ++l) EmptyList(l);
  m_firstOrdering = 1;
  m_itemCount = 0;
  m_totalVertices = 0;
  m_totalIndices = 0;
  m_buffer.Clean();
}

int gxRenderGroup::Init(StaticSceneObject** objects, int count) {
  ResetStatistics();
  if (!objects || count < 0) count = 0;

  // First pass: what the accepted models add up to.
  std::vector<CAniObjDLists*> meshes(static_cast<size_t>(count), nullptr);
  // Summed in 64 bits so that the limits below are tested on the true totals before anything is
  // narrowed to int.
  int64_t items = 0, vertices = 0, indices = 0;
  for (int i = 0; i < count; ++i) {
    // A mesh left out here stays null in meshes, so the second pass skips the same ones and fills
    // just the space counted.
    CAniObjDLists* mesh = MeshOf(objects[i]);
    if (!mesh) continue;
    if (const char* fault = MeshFault(*mesh)) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "static object %d left out: %s", i, fault);
      continue;
    }
    meshes[i] = mesh;
    items += mesh->m_numGroups;
    vertices += mesh->m_numVertices;
    indices += mesh->m_numIndices;
  }
  // Beyond this, 16-bit indices would wrap onto other models' vertices.
  if (vertices > kMaxVertices) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%lld static vertices: more than %d cannot be drawn",
                        static_cast<long long>(vertices), kMaxVertices);
    return ERR_TOO_MANY_VERTICES;
  }
  // Keeps the index count, and its size at two bytes each (about 512 MB), within a 32-bit int.
  if (indices > 0x0FFFFFFF) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%lld static indices", static_cast<long long>(indices));
    return ERR_NO_MEMORY;
  }

  delete[] m_items;
  m_items = new (std::nothrow) gxRenderItem[items > 0 ? items : 1]();
  if (!m_items) return ERR_NO_MEMORY;
  // A second Init sizes them anew: the earlier ones fit the earlier vertex count.
  delete[] m_visited;
  m_visited = nullptr;
  delete[] m_normals;
  m_normals = nullptr;
  if (!m_visited) m_visited = new (std::nothrow) uint8_t[vertices > 0 ? vertices : 1]();
  // The sizes the buffer reports are checked as well as the return code, since the second pass
  // writes by the totals. On failure Clean leaves an empty group that draws nothing.
  if (!m_visited || m_buffer.InitAlloc(static_cast<int>(vertices) * kStride, static_cast<int>(indices), false,
                                       false) < 0 ||
      m_buffer.m_vertexBytes < vertices * kStride || m_buffer.m_indexCount < indices) {
    Clean();
    return ERR_NO_MEMORY;
  }
  m_itemCount = static_cast<int>(items);
  m_totalVertices = static_cast<int>(vertices);
  m_totalIndices = static_cast<int>(indices);

  // Second pass: the geometry into the buffer, one item per mesh group.
  int vertexBytes = 0, indexOffset = 0, next = 0;
  bool sphereMapped = false;
  // Objects sharing a model each get their own copy of its vertices, which is why the source
  // buffers are cleared only after this loop has finished.
  for (int i = 0; i < count; ++i) {
    CAniObjDLists* mesh = meshes[i];
    if (!mesh) continue;
    StaticSceneObject* obj = objects[i];
    const bool animated = obj->m_renderKind == StaticSceneObject::KIND_ANIM_MTX;
    unsigned short* idx = m_buffer.m_indices + indexOffset;
    // Passing the transform puts the copy in world space, so a later change of m_transform does
    // not move what is drawn. Without it the vertices stay in model space and follow m_modelView.
    mesh->CopyVBufferAndIdxBuffer(m_buffer.m_vertices + vertexBytes, idx, animated ? nullptr : &obj->m_transform);
    if (animated) {
      ++s_xx_anim_mtx;
    } else {
      // The scene's visibility test then works on the world-space sphere.
      obj->m_boundingRadius = mesh->GetBoundingRadius();
      obj->m_transform.TransformVector(&obj->GetPosition()->x, mesh->GetBoundingCenter());
    }
    // Indices count from the mesh's own first vertex and are shifted to its place in the shared
    // buffer: after a mesh of 100 vertices, index 5 becomes 105. kMaxVertices keeps the sum within
    // 16 bits.
    const int base = vertexBytes / kStride;
    for (int k = 0; k < mesh->m_numIndices; ++k) idx[k] = static_cast<unsigned short>(idx[k] + base);

    const unsigned int meshFlags = static_cast<unsigned int>(mesh->GetRenderFlagsEx());
    for (int g = 0; g < mesh->m_numGroups; ++g) {
      gxGroup* group = &mesh->m_groups[g];
      gxRenderItem& item = m_items[next++];
      item.m_object = obj;
      item.m_groupIndex = g;
      item.m_group = group;
      item.m_next = nullptr;
      // The offset of the whole mesh, not of this group; the group's command starts are added when
      // drawing. A mesh at 300 with a start of 6 draws from index 306.
      item.m_firstIndex = indexOffset;
      item.m_runNumber = 0;
      ++s_xx_total;

      // An absent texture counts as opaque.
      CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(group->m_texIds[0], 0) : nullptr;
      const Texture* tex = info ? info->m_texture : nullptr;
      if (tex && tex->HasAlpha()) {
        if (group->m_shader == 4) {
          // In the shared record: every later user of the model draws it alpha-tested.
          group->m_shader = kShaderAlphaTest;
          ++s_xx_alpha_test;
        } else {
          ++s_xx_alpha_blend;
        }
      } else {
        ++s_xx_opaque;
      }

      // Read after the switch to alpha testing above, so that the list and the flags follow the
      // shader that will really be drawn. The counters went by the texture's alpha, while the list
      // goes by the shader's blend mode.
      const int shaderId = Validated(group->m_shader);
      const Shader* shader = ShaderOf(shaderId);
      // Road and reflection objects go to their own lists whatever their shader does; only the
      // other kinds are split by blending.
      switch (obj->m_renderKind) {
        case StaticSceneObject::KIND_REFLECTION_ADD:
          item.m_list = LIST_REFL_ADD;
          ++s_xx_reflection_add;
          break;
        case StaticSceneObject::KIND_REFLECTION_BLEND:
          item.m_list = LIST_REFL_BLEND;
          ++s_xx_reflection_blend;
          break;
        case StaticSceneObject::KIND_ROAD:
          item.m_list = LIST_ROAD;
          break;
        default:
          item.m_list = shader && shader->m_blendMode != 0 ? LIST_ALPHA : LIST_OPAQUE;
          break;
      }
      item.m_renderFlags = meshFlags;
      // A shader that takes no vertex colours drops the flag, which makes SendBuffersToGPU switch
      // the colour array off for this item.
      if (!shader || !shader->m_colorSource) item.m_renderFlags &= ~static_cast<unsigned int>(gxRenderItem::RF_COLORS);
      if (UsesSphereMap(shaderId) && group->m_numStages >= 2) sphereMapped = true;
    }
    vertexBytes += mesh->m_numVertices * kStride;
    indexOffset += mesh->m_numIndices;
  }

  // The buffer carries no normals: those of the sphere-mapped items come from their faces.
  if (sphereMapped && vertices > 0) {
    // Zeroed because ComputeNormals adds to it. Running out of memory here is not an error:
    // UpdateSphericalTexCoord returns at once without normals and the stored coordinates stay.
    m_normals = new (std::nothrow) float[static_cast<size_t>(vertices) * 3]();
    if (m_normals) {
      for (int i = 0; i < m_itemCount; ++i) {
        const gxRenderItem& item = m_items[i];
        if (UsesSphereMap(Validated(item.m_group->m_shader)) && item.m_group->m_numStages >= 2) ComputeNormals(item);
      }
      // Scaled to unit length only after all items have added their faces, as a vertex may be
      // shared by several. Vertices in no sphere-mapped face are still zero and are passed over.
      for (int64_t v = 0; v < vertices; ++v) {
        float* n = m_normals + 3 * v;
        const float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        if (len2 > 0) {
          const float inv = 1.0f / std::sqrt(len2);
          n[0] *= inv;
          n[1] *= inv;
          n[2] *= inv;
        }
      }
    }
  }

  // Third pass: the geometry now lives in the group only.
  for (CAniObjDLists* mesh : meshes)
    if (mesh) mesh->ClearGLBuffers();
  return 0;
}

// Adds each triangle's normal to its three vertices. The cross product is left unscaled, so its
// length is twice the triangle's area and large faces weigh more. The corners (0,0,0), (0,1,0),
// (1,0,0), clockwise seen from +z, give (0,0,1). The indices must already be shifted to the shared
// buffer.
void gxRenderGroup::ComputeNormals(const gxRenderItem& item) {
  const gxGroup& g = *item.m_group;
  for (int k = 0; k < g.m_numCmds; ++k) {
    const unsigned short* idx = m_buffer.m_indices + item.m_firstIndex + g.m_cmdStarts[k];
    const int triangles = (g.m_cmdStarts[k + 1] - g.m_cmdStarts[k]) / 3;
    for (int t = 0; t < triangles; ++t) {
      Vector3d p[3];
      for (int c = 0; c < 3; ++c) memcpy(&p[c].x, m_buffer.m_vertices + idx[3 * t + c] * kStride, 12);
      // Front faces are clockwise: this cross product points out of the front.
      const Vector3d n = Vector3d::Cross(p[2] - p[0], p[1] - p[0]);
      for (int c = 0; c < 3; ++c) {
        float* dst = m_normals + 3 * idx[3 * t + c];
        dst[0] += n.x;
        dst[1] += n.y;
        dst[2] += n.z;
      }
    }
  }
}

// Writes the second texture coordinates of the item's vertices into the shared buffer, so it has
// to run before the item's draw call. mv must match the space the vertices are stored in: the view
// matrix for world space, the object's model-view matrix for model space.
void gxRenderGroup::UpdateSphericalTexCoord(const gxRenderItem& item, const CMatrix& mv) {
  if (!m_normals || !m_visited) return;
  const gxGroup& g = *item.m_group;
  for (int k = 0; k < g.m_numCmds; ++k) {
    for (int i = g.m_cmdStarts[k]; i < g.m_cmdStarts[k + 1]; ++i) {
      const int v = m_buffer.m_indices[item.m_firstIndex + i];
      // Triangles share vertices, so the index list names many of them repeatedly; the mark saves
      // computing them again.
      if (m_visited[v]) continue;
      m_visited[v] = 1;
      unsigned char* vtx = m_buffer.m_vertices + v * kStride;
      float pos[3], p[3], n[3];
      memcpy(pos, vtx, sizeof pos);
      mv.TransformVector(p, pos);
      mv.RotateVector(n, m_normals + 3 * v);
      // The direction to the vertex with its height held at -2000, reflected about the
      // normal, then the usual sphere-map projection.
      const float inv = InvSqrt(p[0] * p[0] + 4000000.0f + p[2] * p[2]);
      const Vector3d d(p[0] * inv, -2000.0f * inv, p[2] * inv);
      const Vector3d nn(n[0], n[1], n[2]);
      const Vector3d r = d - nn * (2.0f * d.Dot(nn));
      // Maps the reflected direction into the 0 to 1 range. For r = (0,0,1), m is 4 and the result
      // is the centre (0.5, 0.5); for (1,0,0), m is about 2.83 and s about 0.85.
      const float m = 2.0f * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0f) * (r.z + 1.0f));
      // m is zero for r = (0,0,-1), where no direction on the map is defined; the vertex keeps the
      // coordinates it had. Written this way the test also catches a NaN.
      if (!(m > 0.0f)) continue;
      const float st[2] = {0.5f + r.x / m, 0.5f + r.y / m};
      memcpy(vtx + CBigBuffer::kTex1Offset, st, sizeof st);
    }
  }
}

// The first call fills every list. Later calls refill only the alpha list, whose order depends on
// the camera, so m_camDist2 and m_visible have to be up to date beforehand. Both arguments are
// ignored.
void gxRenderGroup::OrderRenderGroups(StaticSceneObject**, int) {
  ResetStatistics();
  if (m_firstOrdering)
    for (int l = 0; l < kNumLists; ++l) EmptyList(l);
  EmptyList(LIST_ALPHA);
  for (int i = 0; i < m_itemCount; ++i) InsertItem(&m_items[i]);
  // Cleared only after the loop, because InsertItem reads it to choose the sort key and the lists
  // it may fill.
  m_firstOrdering = 0;
}

void gxRenderGroup::InsertItem(int i) {
  if (gxRenderItem* item = GetItem(i)) InsertItem(item);
}

// True when added belongs before existing: higher texture ids first, then higher shaders within
// one texture, which puts items of the same texture side by side. Id 40000 reads as -25536 and so
// comes after id 5. Equal keys give false and keep the order of insertion.
bool gxRenderGroup::Compare(gxRenderItem* existing, gxRenderItem* added) {
  // Texture ids compare as signed 16-bit, so ids from 32768 sort below the others.
  const int16_t texE = existing->m_group ? static_cast<int16_t>(existing->m_group->m_texIds[0]) : 0;
  const int16_t texA = added->m_group ? static_cast<int16_t>(added->m_group->m_texIds[0]) : 0;
  const uint8_t shE = existing->m_group ? existing->m_group->m_shader : 0;
  const uint8_t shA = added->m_group ? added->m_group->m_shader : 0;
  return texA > texE || (texA == texE && shA > shE);
}

void gxRenderGroup::InsertItem(gxRenderItem* item) {
  if (!item) return;
  if (item->m_list < 0 || item->m_list >= kNumLists) {
    GAME_ASSERT(!"InsertItem: list out of range");
    return;
  }
  // During the first ordering even the alpha list is sorted by texture and shader, and hidden
  // objects are included; distance takes over from the second call.
  const bool byDistance = item->m_list == LIST_ALPHA && !m_firstOrdering;
  if (!item->m_object) {
    AssertFailed(__FILE__, "InsertItem", 441);
    if (byDistance) return;  // nothing to order it by
  }
  // The other lists were filled by the first ordering and are kept as they are. RenderGroups tests
  // visibility item by item for them.
  if (item->m_list != LIST_ALPHA && !m_firstOrdering) return;
  if (byDistance && !item->m_object->m_visible) return;

  gxRenderItem* head = &m_lists[item->m_list];
  // Inserted twice, the list would loop.
  for (gxRenderItem* it = head->m_next; it; it = it->m_next)
    if (it == item) return;
  gxRenderItem* prev = head;
  // Stops at the first item that must come after the new one. By distance the farthest comes
  // first, so blended surfaces are drawn back to front: with 900 and 400 in the list, 500 goes
  // between them. Equal distances go behind those already there.
  for (gxRenderItem* cur = head->m_next; cur; prev = cur, cur = cur->m_next) {
    const bool before = byDistance ? (cur->m_object && cur->m_object->m_camDist2 < item->m_object->m_camDist2)
                                   : Compare(cur, item);
    if (before) break;
  }
  item->m_next = prev->m_next;
  prev->m_next = item;
}

// Touches only the arrays whose bit differs between the two flag sets. Passing the complement of
// current as previous makes every bit differ and so sets the state in full. Positions and the
// first texture coordinates are only ever switched on here.
void gxRenderGroup::SendBuffersToGPU(int previous, int current) {
  Lib3D* lib = g_pLib3D;
  const int diff = previous ^ current;
  if (diff & gxRenderItem::RF_POSITIONS) lib->EnableClientStateVertexArray(true);
  if (diff & gxRenderItem::RF_NORMALS) lib->EnableClientStateNormalArray((current & gxRenderItem::RF_NORMALS) != 0);
  if (diff & gxRenderItem::RF_COLORS) lib->EnableClientStateColorArray((current & gxRenderItem::RF_COLORS) != 0);
  if ((diff & gxRenderItem::RF_TEXCOORDS0) && (current & gxRenderItem::RF_TEXCOORDS0)) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0);
    lib->EnableClientStateTextureCoordArray(true);
  }
  if (diff & gxRenderItem::RF_TEXCOORDS1) {
    lib->SetClientActiveTextureARB(GL_TEXTURE1);
    lib->EnableClientStateTextureCoordArray((current & gxRenderItem::RF_TEXCOORDS1) != 0);
  }
}

int gxRenderGroup::RenderGroups(int list, bool) {
  Lib3D* lib = g_pLib3D;
  if (!lib || !lib->m_crtStack || list < 0 || list >= kNumLists) return 0;
  // With road items present, the road and opaque calls each draw their own list. Without them the
  // road call draws the opaque items and the opaque call returns, so nothing is drawn twice.
  gxRenderItem* first = m_lists[list].m_next;
  // Without road, the opaque list takes the road's place, before the reflections.
  if (list == LIST_ROAD && !first) first = m_lists[LIST_OPAQUE].m_next;
  else if (list == LIST_OPAQUE && !m_lists[LIST_ROAD].m_next) return 0;
  if (!first) return 0;

  const bool reflection = list == LIST_REFL_BLEND || list == LIST_REFL_ADD;
  // All early returns come before this push, so it is always matched by the pop at the end.
  if (reflection) lib->PushFarClip(g_far_clip_reflection());
  GenericMtxStack* stack = lib->m_crtStack;
  stack->PushMatrix();
  // The stored vertices are in world space, so the view matrix alone serves for every item without
  // an animated matrix.
  if (lib->m_camera) stack->Load(lib->m_camera->GetViewMatrix());
  stack->LoadCrtMtxInGPU();
  m_buffer.SendToGPU();
  lib->DisableTexMap(1);
  ShaderMgr* sm = lib->m_shaderMgr;

  // The complement differs from the first item's flags in every bit, which forces all array states
  // to be set whatever was drawn before.
  int previous = static_cast<int>(~first->m_renderFlags);
  bool repoint = false;
  for (gxRenderItem* item = first; item; item = item->m_next) {
    StaticSceneObject* obj = item->m_object;
    if (!obj) {
      AssertFailed(__FILE__, "RenderGroups", 687);
      continue;
    }
    // The item stays in its list after the object's scene index becomes -1; clearing the flag is
    // what keeps it from being drawn.
    if (obj->m_sceneIndex == -1) obj->m_visible = 0;
    // Such an object draws itself and may leave other buffers, arrays and shader state behind.
    // previous = 0 and repoint note that this group's state must be set up again.
    if (item->m_renderFlags & gxRenderItem::RF_OWN_RENDER) {
      glPushMatrix();
      obj->Render(0);
      Scene::ResetGPUBuffers();
      if (sm) sm->ClearShader();
      glPopMatrix();
      previous = 0;
      repoint = true;
      continue;
    }
    // Done only when an item of this group follows, so a run of self-drawing objects costs a
    // single restore.
    if (repoint) {
      lib->DisableTexMap(1);
      lib->DisableTexMap(0);
      m_buffer.SendToGPU();
      repoint = false;
    }
    if (!obj->m_visible || !item->m_group) continue;
    const gxGroup& group = *item->m_group;

    const int shaderId = Validated(lib->m_forcedShader >= 0 ? lib->m_forcedShader : group.m_shader);
    Shader* shader = ShaderOf(shaderId);
    if (!shader) continue;
    const bool animated = obj->m_renderKind == StaticSceneObject::KIND_ANIM_MTX;
    if (UsesSphereMap(shaderId) && group.m_numStages >= 2) {
      if (!m_visited) m_visited = new (std::nothrow) uint8_t[m_totalVertices > 0 ? m_totalVertices : 1]();
      UpdateSphericalTexCoord(*item, animated ? obj->m_modelView : *stack->Top());
    }

    // Limited by both sides: a shader with two maps on a group with one stage binds one texture.
    int stages = shader->GetTexMapNum();
    if (group.m_numStages < stages) stages = group.m_numStages;
    const CAniMgrDLists* mgr = dynamic_cast<CAniMgrDLists*>(obj->m_aniMgr);
    Texture* last = nullptr;
    for (int i = 0; i < stages; ++i) {
      Texture* tex = mgr ? mgr->GetGroupStageTex(item->m_groupIndex, shader->GetTexMap(i, stages)) : nullptr;
      // A stage with the same texture as the stage before is passed over, so no further unit is
      // enabled for it.
      if (tex == last) continue;
      last = tex;
      if (!tex) continue;  // nothing to bind on this unit
      lib->EnableTexMap(i, tex, 0);
      // Stops at the last entry so that a shader with more maps does not read past m_stageFlags.
      const int stage = i < gxGroup::kMaxStages ? i : gxGroup::kMaxStages - 1;
      const _GXTexWrapMode wrap = WrapOf(group.m_stageFlags[stage]);
      tex->SetWrapping(wrap, wrap);
    }

    if (animated) {
      // Its vertices stayed in model space.
      glPushMatrix();
      // OpenGL reads matrices column by column, hence the transpose. This replaces the view
      // matrix, which the matching pop below brings back for the next item.
      glLoadMatrixf(obj->m_modelView.Transpose()->m);
    }
    sm->SetShader(shaderId);
    // Zero marks the state as unknown after a self-drawing object; the complement then sets every
    // array again.
    if (previous == 0) previous = static_cast<int>(~item->m_renderFlags);
    SendBuffersToGPU(previous, static_cast<int>(item->m_renderFlags));
    previous = static_cast<int>(item->m_renderFlags);

    for (int k = 0; k < group.m_numCmds; ++k) {
      const int start = group.m_cmdStarts[k];
      glDrawElements(GL_TRIANGLES, group.m_cmdStarts[k + 1] - start, GL_UNSIGNED_SHORT,
                     m_buffer.m_indices + item->m_firstIndex + start);
      Lib3DGame::CountDrawElementsCall();
    }
    lib->m_perfFaces += group.m_numTris;
    lib->m_perfVerts += group.m_numVerts;

    if (animated) glPopMatrix();
    // Switches the second unit off so that its texture does not show on a following item with a
    // single stage.
    if (stages >= 2) lib->DisableTexMap(1);
  }

  stack->PopMatrix();
  if (reflection) lib->PopFarClip();
  return 0;
}
