// Static scenery in batches: the geometry of every static display-list model of a level
// copied once into one big buffer (world space, except objects animated by a matrix),
// one draw item per mesh group, sorted into five lists and drawn with the camera's view
// loaded once. List 0 road, 1 reflections drawn with blending, 2 reflections drawn
// additively, 3 other opaque items, 4 other blended items (rebuilt far to near each frame).
#pragma once
#include <cstdint>

#include "Lib3D/BigBuffer.h"
#include "Lib3D/Matrix.h"

class StaticSceneObject;
class gxGroup;

struct gxRenderItem {
  enum {
    RF_POSITIONS = 0x1,
    RF_NORMALS = 0x2,
    RF_COLORS = 0x4,
    RF_TEXCOORDS0 = 0x8,
    RF_TEXCOORDS1 = 0x10,
    RF_OWN_RENDER = 0x20000000,
    RF_NO_MERGE = 0x40000000,
  };

  int m_list;
  StaticSceneObject* m_object;
  int m_groupIndex;
  gxGroup* m_group;
  gxRenderItem* m_next;
  unsigned int m_renderFlags;
  int m_firstIndex;
  int m_runNumber;
};

class gxRenderGroup {
 public:
  enum { kNumLists = 5, LIST_ROAD = 0, LIST_REFL_BLEND = 1, LIST_REFL_ADD = 2, LIST_OPAQUE = 3, LIST_ALPHA = 4 };
  // Init's failures.
  enum { ERR_NO_MEMORY = -1, ERR_TOO_MANY_VERTICES = -2 };
  // 16-bit indices reach this many vertices.
  static constexpr int kMaxVertices = 65536;

  gxRenderGroup();
  ~gxRenderGroup();
  gxRenderGroup(const gxRenderGroup&) = delete;
  gxRenderGroup& operator=(const gxRenderGroup&) = delete;

  // Copies the static display-list models of the objects and makes their items. A model
  // whose indices or index ranges leave its own arrays is left out (logged). 0; -1 when
  // memory runs out, -2 when the models hold more vertices than 16-bit indices reach;
  // the group then stays empty.
  int Init(StaticSceneObject** objects, int count);
  void ConvertTexCoordToshort() {}
  // Lists 0 to 3 are sorted on the first call after Init or Clean; list 4 every call.
  void OrderRenderGroups(StaticSceneObject**, int);
  void InsertItem(gxRenderItem* item);
  void InsertItem(int i);
  // Draws one list; always 0.
  int RenderGroups(int list, bool);
  void SendToGPU() { m_buffer.SendToGPU(); }
  // Switches the client arrays whose bits differ between the two flag words.
  void SendBuffersToGPU(int previous, int current);
  // Whether added goes before existing in a sorted list.
  static bool Compare(gxRenderItem* existing, gxRenderItem* added);
  void Clean();

  // First item of a list, or null.
  gxRenderItem* ListHead(int list) const { return list >= 0 && list < kNumLists ? m_lists[list].m_next : nullptr; }
  int GetItemCount() const { return m_itemCount; }
  gxRenderItem* GetItem(int i) const { return m_items && i >= 0 && i < m_itemCount ? &m_items[i] : nullptr; }
  const CBigBuffer& GetBuffer() const { return m_buffer; }

  static int s_xx_total;
  static int s_xx_opaque;
  static int s_xx_alpha_blend;
  static int s_xx_alpha_test;
  static int s_xx_reflection_blend;
  static int s_xx_reflection_add;
  static int s_xx_anim_mtx;

  gxRenderItem* m_items;
  gxRenderItem m_lists[kNumLists];
  int m_itemCount;
  uint8_t m_firstOrdering;
  int m_totalVertices;
  int m_totalIndices;
  CBigBuffer m_buffer;
  uint8_t* m_visited;
  CMatrix m_sphereMtx[2];
  // Vertex normals of the items drawn with spherical texture coordinates, 3 floats per
  // vertex of the buffer (null when no item needs them).
  float* m_normals;

 private:
  static void ResetStatistics();
  void EmptyList(int list);
  void ComputeNormals(const gxRenderItem& item);
  void UpdateSphericalTexCoord(const gxRenderItem& item, const CMatrix& modelView);
};
