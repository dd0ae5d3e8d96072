/*
 * Hands out consecutive runs of two growing arrays, vertex bytes and 16-bit indices, and points
 * OpenGL's client arrays at the vertices. AllocChunk and AllocIdxChunk both rely on GrowFor, which
 * may move an array, so a returned pointer lasts only until the next growth while its offset stays
 * valid until Clean. SendToGPU should therefore come after the last allocation.
 */
#include "Lib3D/BigBuffer.h"

#include <GLES/gl.h>

#include <cstring>
#include <new>

#include "Assert.h"
#include "Lib3D/Lib3D.h"

namespace {

// Grows a run-handing array: the run's start, or -1 when it cannot grow.
template <class T>
int GrowFor(T*& data, int& used, int& capacity, int request, int first) {
  // Written as a subtraction so the check itself cannot overflow; only then is used + request
  // computed.
  if (request < 0 || used > 0x7FFFFFFF - request) return -1;
  const int need = used + request;
  if (!data || need > capacity) {
    // The first allocation takes at least `first` elements, later ones exactly what is needed: a
    // first request of 3200 vertex bytes reserves 2048000, and 64 more on a full array give
    // 2048064.
    const int size = data ? need : (need > first ? need : first);
    if (static_cast<uint64_t>(size) * sizeof(T) > 0x7FFFFFFFu) return -1;
    T* grown = new (std::nothrow) T[size > 0 ? size : 1];
    // Returning before the old array is touched keeps earlier runs usable after a failed growth.
    if (!grown) return -1;
    if (data && used > 0) memcpy(grown, data, static_cast<size_t>(used) * sizeof(T));
    delete[] data;
    data = grown;
    capacity = size;
  }
  const int start = used;
  used = need;
  return start;
}

}  // namespace

CBigBuffer::CBigBuffer() : m_texCoordType(GL_FLOAT), m_stride(kStride) { Init(); }

CBigBuffer::~CBigBuffer() { Clean(); }

void CBigBuffer::Init() {
  m_vertices = nullptr;
  m_indices = nullptr;
  m_vertexBytes = 0;
  m_indexCount = 0;
  m_vertexCapacity = 0;
  m_indexCapacity = 0;
}

int CBigBuffer::InitAlloc(int vertexBytes, int indexCount, bool, bool) {
  if (vertexBytes < 0 || indexCount < 0) return -1;
  if (!m_vertices) {
    m_vertices = new (std::nothrow) unsigned char[vertexBytes > 0 ? vertexBytes : 1];
    if (!m_vertices) return -1;
    // The whole request counts as in use, so a later AllocChunk places its run after these bytes
    // and has to grow the array.
    m_vertexBytes = m_vertexCapacity = vertexBytes;
  }
  if (!m_indices) {
    m_indices = new (std::nothrow) unsigned short[indexCount > 0 ? indexCount : 1];
    if (!m_indices) return -1;
    m_indexCount = m_indexCapacity = indexCount;
  }
  return 0;
}

void CBigBuffer::SendToGPU() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->EnableClientStateVertexArray(true);
  glVertexPointer(3, GL_FLOAT, m_stride, m_vertices);
  lib->EnableClientStateColorArray(true);
  // The offset is added only to a real array, which avoids arithmetic on a null pointer.
  glColorPointer(4, GL_UNSIGNED_BYTE, m_stride, m_vertices ? m_vertices + kColorOffset : nullptr);
  for (int unit = 0; unit < 2; ++unit) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0 + unit);
    lib->EnableClientStateTextureCoordArray(true);
    const int offset = unit == 0 ? kTex0Offset : kTex1Offset;
    glTexCoordPointer(2, m_texCoordType, m_stride, m_vertices ? m_vertices + offset : nullptr);
  }
}

void CBigBuffer::Clean() {
  delete[] m_vertices;
  delete[] m_indices;
  Init();
}

unsigned char* CBigBuffer::AllocChunk(int bytes, int& offset) {
  offset = GrowFor(m_vertices, m_vertexBytes, m_vertexCapacity, bytes, kFirstChunkBytes);
  if (offset < 0) {
    AssertFailed(__FILE__, "AllocChunk", __LINE__);
    return nullptr;
  }
  return m_vertices + offset;
}

unsigned short* CBigBuffer::AllocIdxChunk(int count, int& offset) {
  offset = GrowFor(m_indices, m_indexCount, m_indexCapacity, count, kFirstChunkIndices);
  if (offset < 0) {
    AssertFailed(__FILE__, "AllocIdxChunk", __LINE__);
    return nullptr;
  }
  return m_indices + offset;
}
