// One interleaved vertex array of 32-byte vertices and one 16-bit index array, shared by
// every item of a render group. Vertex: position x, y, z (floats, bytes 0-11), colour
// RGBA (12-15), texture set 0 s, t (16-23), texture set 1 s, t (24-31).
#pragma once
#include <cstdint>

class CBigBuffer {
 public:
  static constexpr int kStride = 32;
  static constexpr int kColorOffset = 12;
  static constexpr int kTex0Offset = 16;
  static constexpr int kTex1Offset = 24;
  static constexpr int kFirstChunkBytes = 2048000;
  static constexpr int kFirstChunkIndices = 100000;

  CBigBuffer();
  ~CBigBuffer();
  CBigBuffer(const CBigBuffer&) = delete;
  CBigBuffer& operator=(const CBigBuffer&) = delete;

  // Forgets both arrays without freeing them.
  void Init();
  // Allocates each array that does not exist yet, in use and capacity set to the request:
  // 0, or -1 when an allocation fails (or a request is negative). The flags are not used.
  int InitAlloc(int vertexBytes, int indexCount, bool, bool);
  // Points the vertex, colour and both texture-coordinate arrays at the vertices; client
  // texture unit 1 stays selected.
  void SendToGPU();
  void Clean();
  void BindBuffer() {}
  // The next run of vertex bytes (or indices), the array made on first use and grown to
  // hold what is in use plus the request; offset receives where the run starts. Null and
  // offset -1 (after an assertion) for a negative request or one the array cannot hold.
  unsigned char* AllocChunk(int bytes, int& offset);
  unsigned short* AllocIdxChunk(int count, int& offset);

  unsigned char* GetVertices() const { return m_vertices; }
  unsigned short* GetIndices() const { return m_indices; }

  unsigned int m_texCoordType;
  int m_stride;
  unsigned char* m_vertices;
  unsigned short* m_indices;
  int m_vertexBytes;
  int m_indexCount;
  int m_vertexCapacity;
  int m_indexCapacity;
};
