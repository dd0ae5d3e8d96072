/*
 * Turns display lists into an indexed vertex buffer in which equal vertices are stored once. Init
 * records the widths of the list's fields and lays out the output vertex, AddGroup reads lists and
 * gives each distinct vertex a number, and WriteVertices copies the attributes to the slots those
 * numbers name. Numbers run on from one AddGroup call to the next, so several groups can share one
 * buffer. AddGroup needs the bucket table made by Init, and WriteVertices frees it, so writing
 * comes last. CountTriangles and Unroll then work on the recorded commands alone.
 */
#include "Lib3D/Animation/DListBuilder.h"

#include <android/log.h>

#include <cstring>
#include <new>

#include "Assert.h"

namespace {
int IndexWidth(int type) { return type == GXINDEX_8 ? 1 : 2; }
}  // namespace

DListVertexBuilder::DListVertexBuilder()
    : m_posOffset(0), m_normalOffset(-1), m_binormalOffset(-1), m_tangentOffset(-1), m_colorOffset(-1),
      m_texOffset{-1, -1, -1, -1, -1, -1, -1, -1}, m_tag("DList"), m_pnmtxWidth(0), m_posWidth(0), m_nrmWidth(0), m_nbtWidth(0),
      m_clrWidth(0), m_texWidth{}, m_bones(false), m_weights(false), m_pnmtxNotDirect(false), m_listVtxSize(0), m_stride(0),
      m_buckets(nullptr), m_nextNumber(0) {}

DListVertexBuilder::~DListVertexBuilder() { FreeBuckets(); }

void DListVertexBuilder::FreeBuckets() {
  delete[] m_buckets;
  // Both WriteVertices and the destructor come through here; the null makes a repeated call
  // harmless.
  m_buckets = nullptr;
}

void DListVertexBuilder::SetListDescriptor(GXVtxDescList* desc) {
  // Starts from nothing, so a second Init keeps no width or flag of the earlier descriptor.
  m_pnmtxNotDirect = false;
  m_pnmtxWidth = m_posWidth = m_nrmWidth = m_nbtWidth = m_clrWidth = 0;
  for (int& w : m_texWidth) w = 0;
  m_bones = m_weights = false;
  for (GXVtxDescList* d = desc; d && d->attr != 255; ++d) {
    if (d->type == GXINDEX_NONE) continue;
    const int a = d->attr;
    if (a == GXATTR_PNMTXIDX) {
      if (d->type != GXINDEX_DIRECT) m_pnmtxNotDirect = true;
      m_pnmtxWidth = 1;
    } else if (a == 9) {
      m_posWidth = IndexWidth(d->type);
    } else if (a == 10) {
      m_nrmWidth = IndexWidth(d->type);
    } else if (a == 11) {
      m_clrWidth = IndexWidth(d->type);
    } else if (a >= 13 && a <= 20) {
      m_texWidth[a - 13] = IndexWidth(d->type);
    } else if (a == GXATTR_NBT) {
      m_nbtWidth = IndexWidth(d->type);
    } else if (a == GXATTR_BONE_IDX) {
      m_bones = true;
    } else if (a == GXATTR_BONE_WEIGHT) {
      m_weights = true;
    }
  }
  // The counters size the arrays with this same size, so the build reads what they counted.
  m_listVtxSize = GetDListVtxSize(desc);
}

int DListVertexBuilder::Init(GXVtxDescList* desc, const DListSources& sources, const char* logTag) {
  // The source arrays are read again in WriteVertices, so they must stay alive until then.
  m_src = sources;
  m_tag = logTag ? logTag : "DList";
  SetListDescriptor(desc);
  m_posOffset = 0;
  m_normalOffset = m_binormalOffset = m_tangentOffset = m_colorOffset = -1;
  for (int& o : m_texOffset) o = -1;
  // Offsets follow from what is present. Position, normal, colour and one texture set give 0, 12,
  // 24 and 28 with a stride of 36; binormal and tangent would add 24 bytes after the normal.
  int at = 12;
  if (m_nrmWidth || m_nbtWidth) {
    m_normalOffset = at;
    at += 12;
  }
  if (m_nbtWidth) {
    m_binormalOffset = at;
    m_tangentOffset = at + 12;
    at += 24;
  }
  if (m_clrWidth) {
    m_colorOffset = at;
    at += 4;
  }
  for (int s = 0; s < m_src.numTexSets && s < 8; ++s) {
    m_texOffset[s] = at;
    at += 8;
  }
  m_stride = at;

  FreeBuckets();
  if (m_src.numPositions > 0) {
    // One bucket for each position index, so a lookup meets only vertices that share their
    // position.
    m_buckets = new (std::nothrow) VtxDataList[m_src.numPositions];
    if (!m_buckets) return ERR_BUCKETS;
  }
  return 0;
}

bool DListVertexBuilder::ReadVertex(unsigned char* cur, IdxVert& v) const {
  // Fields are read in this fixed order, whatever the order of the descriptor's entries. A stored
  // matrix index of 6 becomes 2.
  v.m_pnmtx = static_cast<uint8_t>(readIdx(cur, m_pnmtxWidth) / 3);
  v.m_pos = static_cast<uint16_t>(readIdx(cur, m_posWidth));
  if (m_nrmWidth) v.m_nrm = static_cast<uint16_t>(readIdx(cur, m_nrmWidth));
  if (m_nbtWidth) {
    v.m_nrm = static_cast<uint16_t>(readIdx(cur, m_nbtWidth));
    v.m_bin = static_cast<uint16_t>(readIdx(cur, m_nbtWidth));
    v.m_tan = static_cast<uint16_t>(readIdx(cur, m_nbtWidth));
  }
  if (m_clrWidth) v.m_clr = static_cast<uint16_t>(readIdx(cur, m_clrWidth));
  if (m_bones)
    for (int i = 0; i < IdxVert::kBones; ++i) v.m_bones[i] = static_cast<uint8_t>(readIdx(cur, 1));
  if (m_weights)
    for (int i = 0; i < IdxVert::kBones; ++i) v.m_weights[i] = IntAsFloat(readIdx(cur, 4));
  for (int s = 0; s < 8; ++s) v.m_tex[s] = static_cast<uint16_t>(readIdx(cur, m_texWidth[s]));

  // Every index must name an entry of its array; binormals and tangents are read one and
  // two entries after theirs.
  if (v.m_pos >= m_src.numPositions) return false;
  if ((m_nrmWidth || m_nbtWidth) && v.m_nrm >= m_src.numNormals) return false;
  if (m_nbtWidth && (v.m_bin + 1 >= m_src.numNormals || v.m_tan + 2 >= m_src.numNormals)) return false;
  if (m_clrWidth && v.m_clr >= m_src.numColors) return false;
  for (int s = 0; s < m_src.numTexSets && s < 8; ++s)
    if (v.m_tex[s] >= m_src.numTexCoords[s]) return false;
  return true;
}

int DListVertexBuilder::AddGroup(unsigned char* list, int length, int maxCommands, int maxIndices,
                                 uint16_t* indices, int* starts, uint8_t* kinds, int& commands, dlist::Stop* stop,
                                 DListVertexHook hook, void* context) {
  commands = 0;
  starts[0] = 0;
  int written = 0;
  int rc = 0;
  // The callback returns nothing and so cannot end the walk; after an error the later commands are
  // skipped by the rc test.
  const dlist::Stop why = dlist::Walk(list, length, m_listVtxSize, true, [&](const dlist::Command& c) {
    if (rc < 0) return;
    // Checked for the whole command before one of its indices is written. starts needs room for
    // maxCommands + 1 entries.
    if (commands >= maxCommands || written + c.count > maxIndices) {
      rc = ERR_DATA;
      return;
    }
    unsigned char* cur = list + c.offset + dlist::kHeaderBytes;
    for (int i = 0; i < c.count; ++i, cur += m_listVtxSize) {
      IdxVert v;
      if (!ReadVertex(cur, v)) {
        __android_log_print(ANDROID_LOG_ERROR, m_tag, "vertex %d of the command at %d indexes past its arrays", i,
                            c.offset);
        rc = ERR_DATA;
        return;
      }
      // Runs before the lookup, so a vertex the hook refuses gets no number.
      if (hook && !hook(v, context)) {
        rc = ERR_DATA;
        return;
      }
      VtxDataList& bucket = m_buckets[v.m_pos];
      IdxVert* found = bucket.Locate(v);
      if (!found) {
        // The limit applies to distinct vertices over all groups; repeats are still accepted once
        // it is reached.
        if (m_nextNumber >= kMaxVertices) {
          __android_log_print(ANDROID_LOG_ERROR, m_tag, "more than %d distinct vertices", kMaxVertices);
          rc = ERR_DATA;
          return;
        }
        found = new (std::nothrow) IdxVert(v);
        if (!found) {
          rc = ERR_RECORD;
          return;
        }
        found->m_number = m_nextNumber++;
        found->m_next = nullptr;
        bucket.Append(found);
      }
      indices[written++] = static_cast<uint16_t>(found->m_number);
    }
    kinds[commands] = static_cast<uint8_t>(c.kind);
    // Commands of 4 and 6 vertices give starts 0, 4, 10. This is reached only by a complete
    // command, so after an error commands and starts leave out the broken one.
    starts[commands + 1] = starts[commands] + c.count;
    ++commands;
  });
  if (stop) *stop = why;
  return rc;
}

void DListVertexBuilder::WriteVertices(unsigned char* out) {
  for (int b = 0; m_buckets && b < m_src.numPositions; ++b) {
    VtxDataList& bucket = m_buckets[b];
    while (IdxVert* r = bucket.m_head) {
      // The number picks the slot, so the order of the buckets does not matter. out needs m_stride
      // bytes for each number given out.
      unsigned char* dst = out + static_cast<size_t>(r->m_number) * m_stride;
      memcpy(dst + m_posOffset, m_src.positions + 3 * r->m_pos, 12);
      if (m_normalOffset >= 0) memcpy(dst + m_normalOffset, m_src.normals + 3 * r->m_nrm, 12);
      if (m_binormalOffset >= 0) memcpy(dst + m_binormalOffset, m_src.normals + 3 * (r->m_bin + 1), 12);
      if (m_tangentOffset >= 0) memcpy(dst + m_tangentOffset, m_src.normals + 3 * (r->m_tan + 2), 12);
      if (m_colorOffset >= 0) {
        // A 3-byte colour keeps the white's alpha.
        memset(dst + m_colorOffset, 0xFF, 4);
        memcpy(dst + m_colorOffset, m_src.colors + static_cast<size_t>(r->m_clr) * m_src.colorSize,
               m_src.colorSize < 4 ? m_src.colorSize : 4);
      }
      for (int s = 0; s < m_src.numTexSets && s < 8; ++s)
        memcpy(dst + m_texOffset[s], m_src.texCoords[s] + 2 * r->m_tex[s], 8);
      // Removes the record only after its last use and moves the loop on to the next one.
      bucket.RmHead();
    }
  }
  FreeBuckets();
}

namespace dlist {

int CountTriangles(const int* starts, const uint8_t* kinds, int commands) {
  int n = 0;
  // A command's length is the gap between neighbouring starts, so starts must hold commands + 1
  // entries.
  for (int c = 0; c < commands; ++c) n += Triangles(kinds[c], starts[c + 1] - starts[c]);
  return n;
}

// Writes 3 * (n / 3) indices for a triangle command and 3 * (n - 2) for a strip of at least 3;
// other kinds add nothing. out must have room for the total and must not overlap indices. A strip
// 0 1 2 3 becomes 0 1 2 and 1 3 2, and the turning starts afresh with each command.
void Unroll(const uint16_t* indices, const int* starts, const uint8_t* kinds, int commands, uint16_t* out) {
  for (int c = 0; c < commands; ++c) {
    const uint16_t* in = indices + starts[c];
    const int n = starts[c + 1] - starts[c];
    if (kinds[c] == GXPRIM_TRIANGLES) {
      // Leftover indices that make no full triangle are dropped: 7 indices copy 6.
      const int k = 3 * (n / 3);
      memcpy(out, in, static_cast<size_t>(k) * 2);
      out += k;
    } else if (kinds[c] == GXPRIM_STRIP) {
      // Every other triangle of a strip turns the other way: swap its last two corners.
      for (int t = 0; t + 2 < n; ++t) {
        *out++ = in[t];
        *out++ = in[t % 2 ? t + 2 : t + 1];
        *out++ = in[t % 2 ? t + 1 : t + 2];
      }
    }
  }
}

}  // namespace dlist
