// Turns display lists into one interleaved vertex array with one vertex per distinct
// combination of attribute indices, and per-command index runs that are then unrolled into
// plain triangles. Display-list meshes build their arrays with it; it knows nothing of
// files or of drawing.
#pragma once
#include <cstdint>

#include "Lib3D/Animation/DisplayList.h"
#include "Lib3D/Animation/IdxVert.h"

// The attribute arrays the lists index into.
struct DListSources {
  const float* positions = nullptr;  // 3 floats an entry
  int numPositions = 0;
  const float* normals = nullptr;  // the normal source: NBT entries, else normals; 3 floats
  int numNormals = 0;
  const unsigned char* colors = nullptr;
  int numColors = 0;
  int colorSize = 0;  // 3 or 4
  const float* texCoords[8] = {};
  int numTexCoords[8] = {};
  int numTexSets = 0;  // sets written into every vertex
};

// Called for each vertex read from a list, after its array indices were checked: may adjust
// the vertex before it is numbered, or refuse it (false; the hook logs why).
using DListVertexHook = bool (*)(IdxVert& v, void* context);

class DListVertexBuilder {
 public:
  enum {
    kMaxVertices = 65536,  // 16-bit indices
    ERR_BUCKETS = -33,
    ERR_RECORD = -2,
    ERR_DATA = -232,  // an index outside its array, or too many vertices
  };

  DListVertexBuilder();
  ~DListVertexBuilder();
  DListVertexBuilder(const DListVertexBuilder&) = delete;
  DListVertexBuilder& operator=(const DListVertexBuilder&) = delete;

  // Index widths and the interleaved layout from the descriptor (ended by attribute 255).
  // 0, or ERR_BUCKETS when the position buckets cannot be had. Refusals are logged under
  // logTag.
  int Init(GXVtxDescList* desc, const DListSources& sources, const char* logTag = "DList");
  // The index widths of the lists that follow, from their own descriptor (a model whose
  // meshes each have one); the interleaved layout stays the one Init made.
  void SetListDescriptor(GXVtxDescList* desc);
  // A position-matrix index that is not given directly (its width is 1 all the same).
  bool MatrixIndexNotDirect() const { return m_pnmtxNotDirect; }
  // Bone slots without bone weights (or the other way round), or with a matrix index.
  bool BonesAndWeightsMixed() const { return m_bones != m_weights || (m_bones && m_pnmtxWidth); }

  // Bytes one vertex takes in the lists.
  int ListVertexSize() const { return m_listVtxSize; }

  // Reads one group's list: at most maxCommands commands and maxIndices indices (the
  // counters' sizes) into starts (commands + 1 entries), kinds and indices. The build ends
  // at the list's end, at a filler or invalid byte and at a command that does not fit;
  // stop, when given, says which.
  // 0 and the command count, or a negative code.
  int AddGroup(unsigned char* list, int length, int maxCommands, int maxIndices, uint16_t* indices, int* starts,
               uint8_t* kinds, int& commands, dlist::Stop* stop = nullptr, DListVertexHook hook = nullptr,
               void* context = nullptr);

  int VertexCount() const { return m_nextNumber; }
  int Stride() const { return m_stride; }
  // Writes every distinct vertex at its number (VertexCount() x Stride() bytes) and frees the
  // records.
  void WriteVertices(unsigned char* out);
  // Each distinct vertex record (its number in m_number), for callers that lay the vertices
  // out themselves; FreeVertices then frees the records.
  template <class Visit>
  void ForEachVertex(Visit&& visit) const {
    for (int b = 0; m_buckets && b < m_src.numPositions; ++b)
      for (const IdxVert* r = m_buckets[b].m_head; r; r = r->m_next) visit(*r);
  }
  void FreeVertices() { FreeBuckets(); }

  // Interleaved layout; -1 for an attribute the vertices lack.
  int m_posOffset, m_normalOffset, m_binormalOffset, m_tangentOffset, m_colorOffset;
  int m_texOffset[8];

 private:
  bool ReadVertex(unsigned char* cursor, IdxVert& v) const;
  void FreeBuckets();

  DListSources m_src;
  const char* m_tag;
  int m_pnmtxWidth, m_posWidth, m_nrmWidth, m_nbtWidth, m_clrWidth, m_texWidth[8];
  bool m_bones, m_weights, m_pnmtxNotDirect;
  int m_listVtxSize;
  int m_stride;
  VtxDataList* m_buckets;  // one a position index
  int m_nextNumber;
};

namespace dlist {

// Triangles of the commands (kinds per command), never negative.
int CountTriangles(const int* starts, const uint8_t* kinds, int commands);
// Unrolls the commands' index runs into plain triangles: lists keep 3 x (n / 3) of their
// own indices, strips alternate their turn. out holds CountTriangles x 3 indices.
void Unroll(const uint16_t* indices, const int* starts, const uint8_t* kinds, int commands, uint16_t* out);

}  // namespace dlist
