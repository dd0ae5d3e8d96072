// Display-list mesh models (type code 97 or 93) as they stand in an objects lib item: the
// two type bytes, the counts and bounding sphere, an optional block of ten extra floats, the
// vertex format list, the attribute arrays, the display-list descriptor and the mesh groups
// with their stages and display lists.
#pragma once
#include <cstdint>
#include <vector>

#include "content/ByteWriter.h"

namespace content {

// Attribute codes of format lists and descriptors.
namespace meshattr {
constexpr uint8_t PNMTX = 0, POS = 9, NRM = 10, CLR0 = 11, CLR1 = 12, TEX0 = 13, NBT = 25, BONES = 26, WEIGHTS = 27,
                  END = 255;
}
// Descriptor index types.
namespace meshidx {
constexpr uint8_t NONE = 0, DIRECT = 1, I8 = 2, I16 = 3;
}

struct MeshFormatEntry {
  uint8_t attr, countKind, compType, fraction;
};

struct MeshDescEntry {
  uint8_t attr, type;
};

struct MeshStage {
  uint16_t texId;  // top bit set: no texture
  uint16_t flags;  // bits 0-1 zero: repeat, else clamp
};

struct MeshGroupRecord {
  uint8_t shader = 0;
  std::vector<MeshStage> stages;
  std::vector<uint8_t> dlist;  // written as it stands, after its 32-bit length
};

struct Type97Mesh {
  uint16_t typeCode = 97;
  int16_t secondCount = 0;
  float center[3] = {0, 0, 0};
  float radius = 0;
  bool hasExtra = false;  // marker 255 and ten floats
  float extra[10] = {};
  std::vector<MeshFormatEntry> format;  // without the end entry
  uint8_t formatEnd[3] = {0, 0, 0};     // the end entry's other three bytes
  std::vector<float> positions;         // 3 a position
  std::vector<float> normals;           // 3 an entry: normals, or the NBT entries
  std::vector<std::vector<float>> texSets;  // 2 an entry, one array per TEXn format entry in order
  std::vector<uint8_t> colors;              // colour size bytes an entry
  int colorSize = 4;                        // 3 when the CLR0 entry's count kind is 0
  std::vector<MeshDescEntry> desc;          // without its terminator; not written for type 93
  std::vector<MeshGroupRecord> groups;
  // Overrides for broken files: counts written in place of the arrays' own (-1: the real one).
  int positionCountOverride = -1;
  int groupCountOverride = -1;
};

std::vector<uint8_t> WriteType97(const Type97Mesh& mesh);

// The indices of one display-list vertex, written in the byte code's fixed order for the
// descriptor's present attributes: matrix index, position, normal, binormal, tangent,
// colour, bone indices, bone weights, texture sets 0-7.
struct DListVertex {
  uint32_t pnmtx = 0, pos = 0, nrm = 0, bin = 0, tan = 0, clr = 0;
  uint8_t bones[30] = {};
  float weights[30] = {};
  uint32_t tex[8] = {};
};

class DListWriter {
 public:
  explicit DListWriter(std::vector<MeshDescEntry> desc) : m_desc(std::move(desc)) {}

  // A command of the given vertices: 0x90 lists, 0x98 strips (format bits left 0).
  void Command(bool strip, const std::vector<DListVertex>& vertices);
  // A command header with any count and no vertices after it (broken lists).
  void RawHeader(uint8_t first, uint16_t count);
  void Filler(int n = 1, uint8_t value = 0);
  void Byte(uint8_t b) { m_w.u8(b); }
  void Vertex(const DListVertex& v);
  // Bytes one vertex takes.
  int VertexSize() const;

  const std::vector<uint8_t>& data() const { return m_w.data(); }

 private:
  void Index(uint32_t v, uint8_t type);
  std::vector<MeshDescEntry> m_desc;
  ByteWriter m_w;
};

// Builds a mesh of quads in one vertex format (positions, RGBA colours, texture set 0),
// indexed 16-bit, with one group a shader and stage set.
class QuadMeshBuilder {
 public:
  struct Corner {
    float x, y, z, s, t;
  };

  // Starts a group; its quads follow.
  void Group(uint8_t shader, std::vector<MeshStage> stages, bool strips);
  // Corners in the order that faces the viewer (clockwise as seen from the visible side).
  void Quad(const Corner (&c)[4], const uint8_t rgba[4]);
  // The six faces of an axis-aligned box, seen from outside (or inside), each face's
  // texture stretched over [0, tile] x [0, tile].
  void Box(const float lo[3], const float hi[3], bool inward, const uint8_t rgba[4], float tile = 1.0f);
  // A rectangle at height z facing up (+z).
  void PlaneZ(float x0, float y0, float x1, float y1, float z, const uint8_t rgba[4], float tile = 1.0f);

  Type97Mesh Build() const;

 private:
  struct GroupData {
    MeshGroupRecord record;
    bool strips = false;
    std::vector<std::vector<DListVertex>> commands;
  };
  std::vector<float> m_pos, m_uv;
  std::vector<uint8_t> m_rgba;
  std::vector<GroupData> m_groups;
};

}  // namespace content
