/*
 * Builds simple quad meshes and packs meshes into their binary form. QuadMeshBuilder gathers
 * vertex arrays and draw commands by group; Build turns them into a Type97Mesh, encoding each
 * group's commands with a DListWriter that follows the mesh's descriptor. WriteType97 then lays
 * the mesh out as bytes. It takes the format list, descriptor and arrays as given, so whoever
 * fills the mesh must keep them in agreement.
 */
#include "content/MeshFile.h"

#include <cmath>

namespace content {

std::vector<uint8_t> WriteType97(const Type97Mesh& m) {
  ByteWriter w;
  w.u16(m.typeCode);
  // An override changes only the number written; the whole array still follows.
  const int positions = m.positionCountOverride >= 0 ? m.positionCountOverride : static_cast<int>(m.positions.size() / 3);
  const int groups = m.groupCountOverride >= 0 ? m.groupCountOverride : static_cast<int>(m.groups.size());
  w.i16(static_cast<int16_t>(positions));
  w.i16(m.secondCount);
  w.i16(static_cast<int16_t>(groups));
  for (float c : m.center) w.f32(c);
  w.f32(m.radius);
  if (m.hasExtra) {
    w.u8(255);
    for (float e : m.extra) w.f32(e);
  }
  bool normals = false, nbt = false, colors = false;
  for (const MeshFormatEntry& e : m.format) {
    w.u8(e.attr);
    w.u8(e.countKind);
    w.u8(e.compType);
    w.u8(e.fraction);
    // The format list, not the arrays' contents, decides whether normals and colours are written:
    // a filled array without its entry is left out.
    normals |= e.attr == meshattr::NRM;
    nbt |= e.attr == meshattr::NBT;
    colors |= e.attr == meshattr::CLR0;
  }
  w.u8(meshattr::END);
  for (uint8_t b : m.formatEnd) w.u8(b);

  for (float f : m.positions) w.f32(f);
  // Both attributes share one array, so it is written once even if the list names both.
  if (normals || nbt) {
    w.u16(static_cast<uint16_t>(m.normals.size() / 3));
    for (float f : m.normals) w.f32(f);
  }
  // These are written without looking at the format list, so the number of sets must match its
  // texture entries.
  for (const auto& set : m.texSets) {
    w.u16(static_cast<uint16_t>(set.size() / 2));
    for (float f : set) w.f32(f);
  }
  if (colors) {
    // The count is in entries, not bytes: 12 bytes at colour size 4 make 3.
    w.u16(static_cast<uint16_t>(m.colors.size() / m.colorSize));
    w.bytes(m.colors);
  }
  if (m.typeCode == 97) {
    w.i8(static_cast<int8_t>(m.desc.size()));
    for (const MeshDescEntry& d : m.desc) {
      w.u8(d.attr);
      w.u8(d.type);
    }
  }
  for (const MeshGroupRecord& g : m.groups) {
    w.u8(g.shader);
    w.u8(static_cast<uint8_t>(g.stages.size()));
    for (const MeshStage& s : g.stages) {
      w.u16(s.texId);
      w.u16(s.flags);
    }
    w.i32(static_cast<int32_t>(g.dlist.size()));
    w.bytes(g.dlist);
  }
  return w.data();
}

// Any type other than I8 takes two bytes, high values being cut to the width written.
void DListWriter::Index(uint32_t v, uint8_t type) {
  if (type == meshidx::I8)
    m_w.u8(static_cast<uint8_t>(v));
  else
    m_w.u16(static_cast<uint16_t>(v));
}

void DListWriter::Vertex(const DListVertex& v) {
  // Gives the attribute's index type, or -1 when it is absent or marked NONE. Looking attributes
  // up this way keeps the output order fixed however the descriptor is sorted.
  auto typeOf = [&](uint8_t attr) -> int {
    for (const MeshDescEntry& d : m_desc)
      if (d.attr == attr && d.type != meshidx::NONE) return d.type;
    return -1;
  };
  int t;
  // The matrix index is one raw byte whatever index type the descriptor gives.
  if (typeOf(meshattr::PNMTX) >= 0) m_w.u8(static_cast<uint8_t>(v.pnmtx));
  if ((t = typeOf(meshattr::POS)) >= 0) Index(v.pos, static_cast<uint8_t>(t));
  if ((t = typeOf(meshattr::NRM)) >= 0) Index(v.nrm, static_cast<uint8_t>(t));
  // One descriptor entry yields three indices here, the first taken from the same field as a plain
  // normal.
  if ((t = typeOf(meshattr::NBT)) >= 0) {
    Index(v.nrm, static_cast<uint8_t>(t));
    Index(v.bin, static_cast<uint8_t>(t));
    Index(v.tan, static_cast<uint8_t>(t));
  }
  if ((t = typeOf(meshattr::CLR0)) >= 0) Index(v.clr, static_cast<uint8_t>(t));
  // Bones and weights are stored directly, not as indices: all 30 of each, so 30 and 120 bytes.
  if (typeOf(meshattr::BONES) >= 0)
    for (uint8_t b : v.bones) m_w.u8(b);
  if (typeOf(meshattr::WEIGHTS) >= 0)
    for (float f : v.weights) m_w.f32(f);
  for (int s = 0; s < 8; ++s)
    if ((t = typeOf(static_cast<uint8_t>(meshattr::TEX0 + s))) >= 0) Index(v.tex[s], static_cast<uint8_t>(t));
}

// Measures by writing a default vertex to a scratch writer, so it cannot drift from Vertex. Three
// I16 attributes give 6 bytes.
int DListWriter::VertexSize() const {
  DListWriter probe(m_desc);
  probe.Vertex(DListVertex());
  return static_cast<int>(probe.data().size());
}

void DListWriter::Command(bool strip, const std::vector<DListVertex>& vertices) {
  RawHeader(strip ? 0x98 : 0x90, static_cast<uint16_t>(vertices.size()));
  for (const DListVertex& v : vertices) Vertex(v);
}

void DListWriter::RawHeader(uint8_t first, uint16_t count) {
  m_w.u8(first);
  m_w.u16(count);
}

void DListWriter::Filler(int n, uint8_t value) {
  for (int i = 0; i < n; ++i) m_w.u8(value);
}

void QuadMeshBuilder::Group(uint8_t shader, std::vector<MeshStage> stages, bool strips) {
  GroupData g;
  g.record.shader = shader;
  g.record.stages = std::move(stages);
  g.strips = strips;
  m_groups.push_back(std::move(g));
}

void QuadMeshBuilder::Quad(const Corner (&c)[4], const uint8_t rgba[4]) {
  // A quad added before any group opens a default list group with shader 0 and no stages.
  if (m_groups.empty()) Group(0, {}, false);
  // Each quad appends four vertices of its own to all three arrays, which therefore grow in step.
  // One index can then serve position, colour and texture: the second quad uses 4 to 7.
  const uint32_t first = static_cast<uint32_t>(m_pos.size() / 3);
  for (const Corner& k : c) {
    m_pos.insert(m_pos.end(), {k.x, k.y, k.z});
    m_uv.insert(m_uv.end(), {k.s, k.t});
    m_rgba.insert(m_rgba.end(), rgba, rgba + 4);
  }
  auto vtx = [&](uint32_t k) {
    DListVertex v;
    v.pos = v.clr = v.tex[0] = first + k;
    return v;
  };
  GroupData& g = m_groups.back();
  if (g.strips) {
    // Strip order 0, 1, 3, 2 draws (0, 1, 3) and (1, 2, 3): both keep the quad's turn.
    g.commands.push_back({vtx(0), vtx(1), vtx(3), vtx(2)});
  } else {
    // Quads of a list group share a single command, six vertices each. Strips cannot be joined
    // like that, so each strip quad above has its own command.
    if (g.commands.empty()) g.commands.emplace_back();
    auto& list = g.commands.back();
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) list.push_back(vtx(k));
  }
}

namespace {

struct V3 {
  float x, y, z;
};
// Adds b scaled by s to a.
V3 Add(V3 a, V3 b, float s) { return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

void QuadMeshBuilder::Box(const float lo[3], const float hi[3], bool inward, const uint8_t rgba[4], float tile) {
  const V3 centre = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  const float half[3] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      V3 n = {0, 0, 0};
      (&n.x)[axis] = static_cast<float>(sign);
      // Up must not be parallel to the normal, or the cross product below would vanish; z faces
      // therefore use y and the others z.
      const int upAxis = axis == 2 ? 1 : 2;
      V3 up = {0, 0, 0};
      (&up.x)[upAxis] = 1;
      // The viewer looks against the normal of the side it sees.
      const V3 seen = inward ? V3{-n.x, -n.y, -n.z} : n;
      // For the +x face seen from outside this is +y. Seen from inside it turns to -y, which
      // reverses the corners so that they still run clockwise for the viewer.
      const V3 right = Cross(up, seen);
      // Right lies along one axis; finding it selects the matching half extent, while the vector
      // itself keeps the sign.
      int rightAxis = 0;
      while (rightAxis < 3 && (&right.x)[rightAxis] == 0) ++rightAxis;
      const V3 face = Add(centre, n, half[axis]);
      const float hu = half[upAxis], hr = half[rightAxis];
      auto corner = [&](float u, float r, float s, float t) {
        const V3 p = Add(Add(face, up, u * hu), right, r * hr);
        return Corner{p.x, p.y, p.z, s, t};
      };
      // Top left, top right, bottom right, bottom left, with t growing downwards.
      const Corner c[4] = {corner(1, -1, 0, 0), corner(1, 1, tile, 0), corner(-1, 1, tile, tile),
                           corner(-1, -1, 0, tile)};
      Quad(c, rgba);
    }
  }
}

// Faces up only with x0 < x1 and y0 < y1; swapping one pair reverses the winding.
void QuadMeshBuilder::PlaneZ(float x0, float y0, float x1, float y1, float z, const uint8_t rgba[4], float tile) {
  const Corner c[4] = {{x0, y1, z, 0, 0}, {x1, y1, z, tile, 0}, {x1, y0, z, tile, tile}, {x0, y0, z, 0, tile}};
  Quad(c, rgba);
}

Type97Mesh QuadMeshBuilder::Build() const {
  Type97Mesh m;
  // Format and descriptor name the same three attributes that Quad fills, with indices wide enough
  // for 65536 vertices.
  m.format = {{meshattr::POS, 1, 4, 0}, {meshattr::CLR0, 1, 5, 0}, {meshattr::TEX0, 1, 4, 0}};
  m.desc = {{meshattr::POS, meshidx::I16}, {meshattr::CLR0, meshidx::I16}, {meshattr::TEX0, meshidx::I16}};
  m.positions = m_pos;
  m.colors = m_rgba;
  m.colorSize = 4;
  m.texSets = {m_uv};
  // Bounding sphere around the box of the positions.
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (size_t i = 0; i < m_pos.size(); ++i) {
    const int a = static_cast<int>(i % 3);
    // The first position seeds both bounds, so the zeros they start with do not stretch the box.
    // An empty mesh keeps them and gets radius 0.
    if (i < 3 || m_pos[i] < lo[a]) lo[a] = m_pos[i];
    if (i < 3 || m_pos[i] > hi[a]) hi[a] = m_pos[i];
  }
  float r2 = 0;
  for (int a = 0; a < 3; ++a) {
    m.center[a] = (lo[a] + hi[a]) / 2;
    // Sums the squared half extents: a 2 x 4 x 4 box gives 1 + 4 + 4 = 9, so radius 3.
    r2 += (hi[a] - lo[a]) * (hi[a] - lo[a]) / 4;
  }
  m.radius = std::sqrt(r2);
  for (const GroupData& g : m_groups) {
    MeshGroupRecord rec = g.record;
    // A fresh writer for each group, because its bytes only accumulate.
    DListWriter dl(m.desc);
    for (const auto& cmd : g.commands) dl.Command(g.strips, cmd);
    rec.dlist = dl.data();
    m.groups.push_back(std::move(rec));
  }
  return m;
}

}  // namespace content
