/*
 * Builds car, driver, rider and siren models from boxes and polygons, and paints the small
 * pictures their faces sample. A builder runs StartModel for formats and materials, opens groups
 * and adds faces for each mesh, closes it with EndMesh, and then adds pivots, clips and, for cars,
 * placeholders. Mesh numbers, pivot numbers and placeholder order depend on each other, so
 * inserting one shifts those after it. The texture rectangles used by the geometry have to match
 * the regions the picture functions paint. In a car, x runs across, y from nose (negative) to
 * tail, and z up from the ground.
 */
#include "content/CarModel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {

namespace {

constexpr float kPi = 3.14159265f;

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A vector shorter than 1e-6 has no usable direction, so it becomes straight up instead of
// dividing by zero. Face relies on this when the first three points of a polygon lie on one line.
V3 Unit(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 1e-6f ? a * (1.0f / l) : V3{0, 0, 1};
}

struct UV {
  float u = 0, v = 0;
};
// A rectangle of texture space.
struct Rect {
  float u0, v0, u1, v1;
  // Maps 0..1 on both axes onto the rectangle. Values outside that range leave it and sample a
  // neighbouring region, which is why SideUV and TopUV clamp the axis across the body.
  UV At(float a, float b) const { return {u0 + (u1 - u0) * a, v0 + (v1 - v0) * b}; }
};

// Cells of the parts texture (4 x 4 of 32 texels).
enum Cell { kGlass, kLens, kTail, kGrille, kChrome, kRubber, kPlate, kScratch, kShadow, kHalo, kBrakeGlow, kSeat,
            kRim, kTread, kDisc, kFrame };
// The inset of 1.5 texels of the 128-texel picture keeps filtering from pulling in the
// neighbouring cell. For kLens (1) the column is 1 and the row 0, so u runs from 0.2617 to 0.4883.
// CarPartsPicture places its cells by the same modulo and division, so both must change together.
Rect CellRect(Cell c) {
  const int cx = c % 4, cy = c / 4;
  const float e = 1.5f / 128.0f;
  return {cx * 0.25f + e, cy * 0.25f + e, (cx + 1) * 0.25f - e, (cy + 1) * 0.25f - e};
}
// The paint texture's two regions.
const Rect kSides{0.01f, 0.02f, 0.99f, 0.48f};
// The sides take the half of the texture below v = 0.5 and the tops the half above it. PaintRegion
// and FixedPaintPicture split at the same 0.5 and measure their bands within these rectangles, so
// moving an edge moves the painted lines as well.
const Rect kTops{0.01f, 0.52f, 0.99f, 0.98f};
const Rect kWhole{0.0f, 0.0f, 1.0f, 1.0f};

// Materials of every car model.
enum Material : uint8_t { kMatPaint, kMatLit, kMatGlass, kMatGlow, kMatLamp, kMatShadow, kMatDecal, kMatCount };
// Indexed by Material. StartModel adds one material per entry in this order, so the enum value is
// also the position in the model's material list; a new material needs an entry in both places.
constexpr int16_t kMaterialShader[kMatCount] = {6, 53, 16, 9, 0, 18, 54};
// Second texture of the decal groups, next to the paint texture. The panels give it coordinates of
// its own through uv1.
constexpr int16_t kDecalPlaceholder = 24000;

// Appends vertices to the model's shared arrays and gathers triangles by group until EndMesh turns
// them into one mesh. Calls go Group, then shapes, then EndMesh. Vertex indices run on across
// meshes because the arrays belong to the model and aren't reset. StartModel must have run first,
// since it creates the two texture sets and the vertex descriptor used here.
class ModelBuilder {
 public:
  explicit ModelBuilder(AnimModel& m) : m_m(m) {}

  // Starts a group of the current mesh.
  void Group(Material material, std::vector<int16_t> tex) {
    // Shapes go to the group opened last, so returning to an earlier material means opening
    // another group with it.
    m_groups.push_back({material, std::move(tex), {}});
  }
  // A convex polygon seen from `outward`: drawn clockwise from that side, lit by its normal.
  void Face(const std::vector<V3>& poly, const std::vector<UV>& uv, V3 outward, const std::vector<UV>* uv1 = nullptr) {
    // Without an open group there is nowhere to put the triangles, so the polygon is dropped
    // without a message.
    if (poly.size() < 3 || m_groups.empty()) return;
    // The normal comes from the first three points alone and is shared by the whole polygon.
    // Points beyond the third may leave that plane slightly, but the first three should not be
    // collinear.
    V3 n = Unit(Cross(poly[1] - poly[0], poly[2] - poly[0]));
    // outward needs neither unit length nor an exact direction; it just has to lie on the visible
    // side. For the square (0,0), (1,0), (1,1), (0,1) at z = 0 with outward +z, the cross product
    // is +z, so ccw is true and the triangles come out as 0,2,1 and 0,3,2.
    const bool ccw = Dot(n, outward) > 0;
    if (!ccw) n = n * -1.0f;
    std::vector<uint32_t> idx;
    // Each face gets vertices of its own, which keeps edges hard: neighbours don't share normals.
    // Without uv1, both texture sets receive the same coordinates.
    for (size_t i = 0; i < poly.size(); ++i) idx.push_back(Vertex(poly[i], n, uv[i], uv1 ? (*uv1)[i] : uv[i]));
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
      // Clockwise seen from outside: reverse the counter-clockwise order.
      const uint32_t a = idx[0], b = idx[i], c = idx[i + 1];
      Emit(a);
      Emit(ccw ? c : b);
      Emit(ccw ? b : c);
    }
  }
  // The corners must go round the quad, since they take the rectangle's corners in the order
  // (0,0), (1,0), (1,1), (0,1). Either direction works, because Face corrects the winding.
  void Quad(V3 a, V3 b, V3 c, V3 d, Rect r, V3 outward) {
    Face({a, b, c, d}, {r.At(0, 0), r.At(1, 0), r.At(1, 1), r.At(0, 1)}, outward);
  }
  // An axis-aligned box, each face over the whole rectangle.
  void Box(V3 lo, V3 hi, Rect r) {
    const V3 c = (lo + hi) * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
      for (int side = 0; side < 2; ++side) {
        std::vector<V3> q(4);
        for (int k = 0; k < 4; ++k) {
          // k walks the corners in ring order: (0,0), (1,0), (1,1), (0,1). Plain binary counting
          // would cross the quad over itself.
          const float s = (k == 1 || k == 2) ? 1.0f : 0.0f, t = k >= 2 ? 1.0f : 0.0f;
          float p[3];
          const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
          p[axis] = side ? h[axis] : l[axis];
          // The two axes other than the fixed one, in cyclic order. For axis 1 (y) they are z and
          // x.
          const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
          p[a1] = l[a1] + (h[a1] - l[a1]) * s;
          p[a2] = l[a2] + (h[a2] - l[a2]) * t;
          q[k] = {p[0], p[1], p[2]};
        }
        V3 out;
        (&out.x)[axis] = side ? 1.0f : -1.0f;
        Quad(q[0], q[1], q[2], q[3], r, out);
        (void)c;
      }
  }
  // A wheel about the x axis at the origin: tread, the outer face (the rim) toward
  // outerSign x, the inner face dark.
  void Wheel(float radius, float halfWidth, float outerSign, int segments) {
    const Rect tread = CellRect(kTread), rim = CellRect(kRim), rubber = CellRect(kRubber);
    for (int i = 0; i < segments; ++i) {
      // With the 14 segments used here a step is about 25.7 degrees. The tread gives 28 triangles
      // and the two 14-sided faces 12 each, 52 in total, on 84 vertices.
      const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
      const V3 p0{0, std::cos(a0) * radius, std::sin(a0) * radius}, p1{0, std::cos(a1) * radius, std::sin(a1) * radius};
      const V3 w{halfWidth, 0, 0};
      const float t0 = static_cast<float>(i) / segments, t1 = static_cast<float>(i + 1) / segments;
      // The middle of the two rim points points away from the axle, which makes it a ready outward
      // direction.
      Face({p0 - w, p0 + w, p1 + w, p1 - w}, {tread.At(0, t0), tread.At(1, t0), tread.At(1, t1), tread.At(0, t1)},
           (p0 + p1) * 0.5f);
    }
    for (int face = 0; face < 2; ++face) {
      const float sx = face == 0 ? outerSign : -outerSign;
      const Rect& r = face == 0 ? rim : rubber;
      std::vector<V3> poly;
      std::vector<UV> uv;
      for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments;
        poly.push_back({sx * halfWidth, std::cos(a) * radius, std::sin(a) * radius});
        // Puts the face's circle inside the cell so that it touches the cell's edges. The rim
        // picture measures its radius the same way, so its dark outer ring lands on the edge of
        // the wheel.
        uv.push_back(r.At(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
      }
      Face(poly, uv, {sx, 0, 0});
    }
  }
  // Ends the mesh on its pivot.
  void EndMesh(int pivot) {
    AnimMesh mesh;
    mesh.name = "m" + std::to_string(m_m.meshes.size());
    for (Group_& g : m_groups) {
      // A group opened for a shape that was then left out, as happens for bikes, produces no
      // display list.
      if (g.tris.empty()) continue;
      // The vertex layout comes from the model's descriptor, so it must be filled before the first
      // mesh ends.
      DListWriter dl(m_m.desc);
      dl.Command(false, g.tris);
      AnimGroup group;
      group.material = g.material;
      group.texIds = g.tex;
      group.dlists = {{{0}, dl.data()}};
      mesh.groups.push_back(group);
    }
    if (mesh.groups.empty()) {
      // An empty part: one degenerate triangle keeps the mesh well-formed.
      const uint32_t k = Vertex({0, 0, 0}, {0, 0, 1}, {0, 0}, {0, 0});
      DListWriter dl(m_m.desc);
      std::vector<DListVertex> tri(3);
      for (auto& v : tri) v.pos = v.nrm = v.tex[0] = v.tex[1] = k;
      dl.Command(false, tri);
      AnimGroup group;
      group.material = kMatLit;
      group.texIds = {m_fallbackTex};
      group.dlists = {{{0}, dl.data()}};
      mesh.groups.push_back(group);
    }
    AnimLocalPivot l;
    // The mesh hangs on a single pivot. Its vertices are relative to that pivot, which is why
    // wheels are built around the origin and placed later.
    l.global = static_cast<int16_t>(pivot);
    mesh.locals = {l};
    m_m.meshes.push_back(mesh);
    // Leaves no group open, so the next mesh can't add triangles to this one.
    m_groups.clear();
  }
  // Used by EndMesh for a mesh without triangles; set it before the first such mesh.
  int16_t m_fallbackTex = 0;

 private:
  struct Group_ {
    Material material;
    std::vector<int16_t> tex;
    std::vector<DListVertex> tris;
  };
  uint32_t Vertex(V3 p, V3 n, UV uv0, UV uv1) {
    // Taken before the append, so it is the new vertex's own index: with 12 floats stored it is 4.
    const uint32_t k = static_cast<uint32_t>(m_m.positions.size() / 3);
    m_m.positions.insert(m_m.positions.end(), {p.x, p.y, p.z});
    m_m.normals.insert(m_m.normals.end(), {n.x, n.y, n.z});
    m_m.texSets[0].insert(m_m.texSets[0].end(), {uv0.u, uv0.v});
    m_m.texSets[1].insert(m_m.texSets[1].end(), {uv1.u, uv1.v});
    return k;
  }
  void Emit(uint32_t k) {
    DListVertex v;
    // One index serves position, normal and both texture sets, because Vertex adds exactly one
    // entry to each array. Adding to just one of them elsewhere would break this match.
    v.pos = v.nrm = v.tex[0] = v.tex[1] = k;
    m_groups.back().tris.push_back(v);
  }
  AnimModel& m_m;
  std::vector<Group_> m_groups;
};

// Must run on an empty model before a ModelBuilder adds anything. It sets the vertex formats, the
// materials in Material order and the descriptor that the display lists follow.
void StartModel(AnimModel& m) {
  m.type = 101;
  m.format = {{9, 1, 4, 0}, {10, 0, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}, {13 + 1, 1, 4, 0}};
  for (int16_t s : kMaterialShader) {
    AnimMaterial mt;
    mt.shader = s;
    m.materials.push_back(mt);
  }
  m.desc = {{0, 1}, {9, 3}, {10, 3}, {11, 3}, {13, 3}, {14, 3}};
  // A single white entry, as the vertices carry no colours of their own.
  m.colors = {255, 255, 255};
  // Vertex writes to sets 0 and 1 without checking, so both must exist from the start.
  m.texSets = {{}, {}};
}

// One clip: every pivot stands where given; the bounding sphere around the car.
void FinishModel(AnimModel& m, const std::vector<V3>& pivotPos, float radius, float centreZ, int clips = 1) {
  for (size_t p = 0; p < pivotPos.size(); ++p)
    m.pivots.push_back({"p" + std::to_string(p), static_cast<int8_t>(p == 0 ? -1 : 0), static_cast<int8_t>(p == 0 ? -1 : 0)});
  AnimClip clip;
  clip.frames = 30;
  // Channel order matters: position and rotation for each pivot, in pivot order, then the sphere's
  // centre and its radius. A racer has 36 pivots and so 74 channels. (0, 0, 0, 1) is the rotation
  // that leaves a pivot unturned.
  for (const V3& p : pivotPos) {
    clip.channels.push_back(AnimChannel::Const({p.x, p.y, p.z}));
    clip.channels.push_back(AnimChannel::Const({0, 0, 0, 1}));
  }
  clip.channels.push_back(AnimChannel::Const({0, 0, centreZ}));
  clip.channels.push_back(AnimChannel::Const({radius}));
  // Each clip is a copy of the same pose.
  for (int c = 0; c < clips; ++c) m.clips.push_back(clip);
}

// ---- the car's outline

struct Station {
  float y, top, half, bottom;
};

// Measurements derived from a CarShape and shared by the shape functions below. Stations along y
// are absolute positions, with the car's middle at 0, while the shape gives them as fractions of
// the length.
struct Outline {
  float front, rear;  // y of the nose and the tail
  float half;         // half the width
  float bottom = 16;
  float frontWheel, rearWheel, track;  // wheel centres' y and x
  float ws, rf, rr, rw;                // cabin y stations
  float roofHalf, cabinHalf;
  float arch = kCarWheelRadius + 5;
};

// For a length of 400 and a wheelbase of 0.6, the nose is at -200 and the wheels are 240 apart.
// Both shift toward the nose by 2% of the length, 8 units, giving -128 and 112. A windshield of
// 0.3 puts ws at -200 + 120 = -80.
Outline OutlineOf(const CarShape& s) {
  Outline o;
  o.front = -s.length / 2;
  o.rear = s.length / 2;
  o.half = s.width / 2;
  const float wb = s.length * s.wheelbase;
  o.frontWheel = -wb / 2 - s.length * 0.02f;
  o.rearWheel = wb / 2 - s.length * 0.02f;
  o.track = o.half - 16;
  o.ws = o.front + s.length * s.windshield;
  o.rf = o.front + s.length * s.roofFront;
  o.rr = o.front + s.length * s.roofRear;
  o.rw = o.front + s.length * s.rearWindow;
  o.cabinHalf = o.half - 8;
  o.roofHalf = o.half - s.roofInset;
  return o;
}

// The body's top along the length, piecewise linear over the shape's keys.
float BodyTop(const CarShape& s, const Outline& o, float y) {
  // The positions must rise from nose to tail, because the search takes the first segment whose
  // end reaches y.
  const float keys[][2] = {{o.front, s.noseHeight - 10},
                           {o.front + 14, s.noseHeight},
                           {o.ws, s.beltHeight},
                           {o.rw, s.beltHeight},
                           {o.rear - 16, s.tailHeight},
                           {o.rear, s.tailHeight - 12}};
  for (int i = 0; i + 1 < 6; ++i)
    if (y <= keys[i + 1][0]) {
      // The floor of 1 avoids dividing by zero when two keys coincide, and the clamp holds the
      // nose height for a y ahead of the car. With the nose at -200 and noseHeight 60, y = -193 is
      // halfway between the first two keys: 50 + 10 * 0.5 = 55.
      const float t = (y - keys[i][0]) / std::max(1.0f, keys[i + 1][0] - keys[i][0]);
      return keys[i][1] + (keys[i + 1][1] - keys[i][1]) * std::clamp(t, 0.0f, 1.0f);
    }
  return keys[5][1];
}

// Tapers the plan view: 10 narrower per side at the nose, easing out over 30 units, and 6 at the
// tail over 24. With half 80 the nose is 70, a point 15 behind it 75, and the tail 74.
float BodyHalf(const Outline& o, float y) {
  const float inFront = std::clamp((y - o.front) / 30.0f, 0.0f, 1.0f), inRear = std::clamp((o.rear - y) / 24.0f, 0.0f, 1.0f);
  return o.half - 10 * (1 - inFront) - 6 * (1 - inRear);
}

// The sides rise over the wheels: arches.
float BodyBottom(const Outline& o, float y) {
  float b = o.bottom;
  for (float w : {o.frontWheel, o.rearWheel}) {
    const float d = std::fabs(y - w);
    // The arch is a circle 6 wider than o.arch around the wheel. Stations and WheelWells use the
    // same sum, so the cut, its samples and the dark panel behind it cover the same stretch.
    const float r = o.arch + 6;
    // Height of the circle above the axle, flattened slightly by 0.95. The inner max guards the
    // root against rounding below zero, and the outer one keeps the edge from dropping under the
    // sill.
    if (d < r) b = std::max(b, kCarWheelRadius + std::sqrt(std::max(0.0f, r * r - d * d)) * 0.95f - 2);
  }
  return b;
}

// Picks where the body is sliced. The six fixed stations are the bends of BodyTop, so straight
// pieces between them follow it exactly. The full version adds nine per wheel, from one end of the
// arch to the other; the low one has no arches and a straight lower edge.
std::vector<Station> Stations(const CarShape& s, const Outline& o, bool low) {
  std::vector<float> ys = {o.front, o.front + 14, o.ws, o.rw, o.rear - 16, o.rear};
  if (!low)
    for (float w : {o.frontWheel, o.rearWheel})
      for (int k = -4; k <= 4; ++k) ys.push_back(w + k * (o.arch + 6) / 4.0f);
  // The stations of the arches mix with the fixed ones, so they need sorting before near
  // duplicates can be dropped by comparing neighbours.
  std::sort(ys.begin(), ys.end());
  std::vector<Station> st;
  for (float y : ys) {
    // Closer than half a unit, two slices would make slivers with unreliable normals.
    if (!st.empty() && y - st.back().y < 0.5f) continue;
    const float top = BodyTop(s, o, y);
    // Ring starts the shoulder 8 below the top, so holding the lower edge at least 12 below it
    // leaves the side 4 units or more, even where an arch climbs under a low bonnet.
    st.push_back({y, top, BodyHalf(o, y), low ? o.bottom + 10 : std::min(BodyBottom(o, y), top - 12)});
  }
  return st;
}

// u follows the length and v the height, for both sides alike, so the two sides show the same
// picture. topMax is the height that reaches the upper edge of the region.
UV SideUV(const Outline& o, float y, float z, float topMax) {
  return kSides.At((y - o.front) / (o.rear - o.front), std::clamp((z - o.bottom) / (topMax - o.bottom), 0.0f, 1.0f));
}
// u follows the length and v the width, with the car's middle at the centre of the region. Lines
// of constant v in the picture therefore run from nose to tail.
UV TopUV(const Outline& o, float x, float y) {
  return kTops.At((y - o.front) / (o.rear - o.front), std::clamp(0.5f + x / (2 * o.half), 0.0f, 1.0f));
}

// The body shell: sides with arches, shoulders, top, nose and tail.
void Body(ModelBuilder& b, const CarShape& s, const Outline& o, bool low) {
  const std::vector<Station> st = Stations(s, o, low);
  // The highest slice sets the scale for the sides, so the paint's bands stay at a constant height
  // instead of following the roofline of the body.
  float topMax = 0;
  for (const Station& t : st) topMax = std::max(topMax, t.top);
  // Six points from one lower edge over the top to the other, with shoulders 10 wide and 8 high.
  // The ring is left open underneath, so five edges join it to the next.
  auto Ring = [&](const Station& t) {
    return std::vector<V3>{{-t.half, t.y, t.bottom}, {-t.half, t.y, t.top - 8}, {-t.half + 10, t.y, t.top},
                           {t.half - 10, t.y, t.top}, {t.half, t.y, t.top - 8}, {t.half, t.y, t.bottom}};
  };
  for (size_t i = 0; i + 1 < st.size(); ++i) {
    const std::vector<V3> a = Ring(st[i]), c = Ring(st[i + 1]);
    for (int e = 0; e < 5; ++e) {
      const V3 p0 = a[e], p1 = a[e + 1], p2 = c[e + 1], p3 = c[e];
      const V3 mid = (p0 + p1 + p2 + p3) * 0.25f;
      // Edges 0 and 4 are the sides, 1 and 3 the shoulders, 2 the top. For the middle three, up is
      // enough to tell outside from inside.
      const V3 out = e == 0 ? V3{-1, 0, 0} : e == 4 ? V3{1, 0, 0} : V3{mid.x * 0.02f, 0, 1};
      std::vector<UV> uv;
      for (const V3& p : {p0, p1, p2, p3})
        uv.push_back(e == 0 || e == 4 ? SideUV(o, p.y, p.z, topMax) : TopUV(o, p.x, p.y));
      b.Face({p0, p1, p2, p3}, uv, out);
    }
  }
  for (int end = 0; end < 2; ++end) {
    const Station& t = end == 0 ? st.front() : st.back();
    const std::vector<V3> r = Ring(t);
    std::vector<UV> uv;
    // The ends borrow the side region, with the width mapped onto u, so the dark band at the
    // bottom and the lines go on round the nose and tail.
    for (const V3& p : r) uv.push_back(kSides.At(0.5f + p.x / (2 * o.half), std::clamp((p.z - o.bottom) / (topMax - o.bottom), 0.0f, 1.0f)));
    b.Face(r, uv, {0, end == 0 ? -1.0f : 1.0f, 0});
  }
}

// The cabin: roof in paint, glass all round.
void Cabin(ModelBuilder& b, const CarShape& s, const Outline& o, bool paint) {
  const float zb = s.beltHeight, zr = s.roofHeight;
  const V3 bl{-o.cabinHalf, o.ws, zb}, br{o.cabinHalf, o.ws, zb}, rl{-o.cabinHalf, o.rw, zb}, rr{o.cabinHalf, o.rw, zb};
  const V3 tl{-o.roofHalf, o.rf, zr}, tr{o.roofHalf, o.rf, zr}, ul{-o.roofHalf, o.rr, zr}, ur{o.roofHalf, o.rr, zr};
  if (paint) {
    b.Face({tl, tr, ur, ul}, {TopUV(o, tl.x, tl.y), TopUV(o, tr.x, tr.y), TopUV(o, ur.x, ur.y), TopUV(o, ul.x, ul.y)}, {0, 0, 1});
    return;
  }
  const Rect g = CellRect(kGlass);
  // The panes lean inward, so the outward hints tilt up a little.
  b.Quad(bl, br, tr, tl, g, {0, -1, 0.6f});
  b.Quad(rr, rl, ul, ur, g, {0, 1, 0.6f});
  b.Quad(rl, bl, tl, ul, g, {-1, 0, 0.3f});
  b.Quad(br, rr, ur, tr, g, {1, 0, 0.3f});
}

void WheelWells(ModelBuilder& b, const CarShape& s, const Outline& o) {
  const Rect dark = CellRect(kRubber);
  for (float w : {o.frontWheel, o.rearWheel})
    for (float side = -1; side <= 1; side += 2) {
      // A dark wall 26 inside the body's side, visible through the arch behind the wheel.
      const float x = side * (o.half - 26), r = o.arch + 6;
      // The top is held 14 below the bodywork at each end separately, so that on a sloping bonnet
      // the wall doesn't poke through.
      const float za = std::min(o.arch + kCarWheelRadius, BodyTop(s, o, w - r) - 14);
      const float zb = std::min(o.arch + kCarWheelRadius, BodyTop(s, o, w + r) - 14);
      b.Quad({x, w - r, o.bottom}, {x, w + r, o.bottom}, {x, w + r, zb}, {x, w - r, za}, dark, {side, 0, 0});
    }
}

// A panel on the side of the body, a little outside it (a damage or decal part).
void SidePanel(ModelBuilder& b, const Outline& o, float sign, float y0, float y1, float z0, float z1, Rect r, bool decal,
               float topMax) {
  // Standing 0.8 off the widest part keeps the panel from flickering against the paint.
  const float x = sign * (o.half + 0.8f);
  const std::vector<V3> q = {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}};
  std::vector<UV> uv, uv1;
  // A decal's first set repeats the body's own coordinates, so the paint under it continues
  // unbroken. Other panels stretch the given rectangle over the area.
  for (const V3& p : q) uv.push_back(decal ? SideUV(o, p.y, p.z, topMax) : r.At((p.y - y0) / (y1 - y0), (p.z - z0) / (z1 - z0)));
  // The second set spans the whole decal. On the negative side u runs the other way, so that the
  // picture reads left to right from outside on both sides.
  for (const V3& p : q) uv1.push_back({sign > 0 ? (p.y - y0) / (y1 - y0) : (y1 - p.y) / (y1 - y0), (p.z - z0) / (z1 - z0)});
  b.Face(q, uv, {sign, 0, 0}, &uv1);
}

// Its decal reads upright from the front (fromFront) or from behind.
void TopPanel(ModelBuilder& b, const CarShape& s, const Outline& o, float y0, float y1, float half, Rect r, bool decal,
              bool fromFront, float lift) {
  std::vector<V3> q = {{-half, y0, 0}, {half, y0, 0}, {half, y1, 0}, {-half, y1, 0}};
  // Just the corners follow the body, so y0 and y1 must lie between the same two bends of BodyTop.
  // The bonnet panels start 16 or 18 behind the nose, past the bend at 14, and stop short of the
  // windshield for this reason.
  for (V3& p : q) p.z = BodyTop(s, o, p.y) + lift;
  std::vector<UV> uv, uv1;
  for (const V3& p : q) uv.push_back(decal ? TopUV(o, p.x, p.y) : r.At(0.5f + p.x / (2 * half), (p.y - y0) / (y1 - y0)));
  for (const V3& p : q) {
    const float a = 0.5f + p.x / (2 * half), t = (p.y - y0) / (y1 - y0);
    // Reading from behind is a half turn, so both axes are reversed; reversing one would mirror
    // the picture.
    uv1.push_back(fromFront ? UV{a, t} : UV{1 - a, 1 - t});
  }
  b.Face(q, uv, {0, 0, 1}, &uv1);
}

// Jagged dents over an area of the side (sign) or the nose / tail (sign 0, at y).
void Dents(ModelBuilder& b, const Outline& o, float sign, float y0, float y1, float z0, float z1, int n) {
  const Rect r = CellRect(kScratch);
  for (int k = 0; k < n; ++k) {
    const float t0 = static_cast<float>(k) / n, t1 = static_cast<float>(k + 1) / n;
    const float ya = y0 + (y1 - y0) * t0, yb = y0 + (y1 - y0) * t1;
    // The remainders give uneven edges that are the same in every build. For k = 0 to 4 the lower
    // edge rises by 0, 0.3, 0.6, 0.15 and 0.45 of the height. The lower edge goes up by 0.6 at
    // most and the upper one down by 0.3, so they don't cross before the small fixed offsets.
    const float za = z0 + (z1 - z0) * (0.15f * ((k * 7) % 5)), zb = z1 - (z1 - z0) * (0.1f * ((k * 3) % 4));
    const float x = sign * (o.half + 1.2f - 2.0f * (k % 2));
    b.Face({{x, ya, za}, {x, yb, za + 3}, {x, yb, zb}, {x, ya, zb - 4}}, {r.At(0, 0), r.At(1, 0), r.At(1, 1), r.At(0, 1)},
           {sign, 0, 0});
  }
}

void EndDents(ModelBuilder& b, const CarShape& s, const Outline& o, bool front, int n) {
  const Rect r = CellRect(kScratch);
  const float y = front ? o.front - 1.2f : o.rear + 1.2f;
  const float top = front ? s.noseHeight - 12 : s.tailHeight - 14;
  for (int k = 0; k < n; ++k) {
    // Splits the width, less 14 at each side, into n strips that touch. With half 80 and n = 4
    // they are 33 wide and run from -66 to 66.
    const float x0 = -o.half + 14 + (2 * o.half - 28) * k / n, x1 = -o.half + 14 + (2 * o.half - 28) * (k + 1) / n;
    const float z0 = o.bottom + 4 + 3 * (k % 3), z1 = top - 5 * ((k + 1) % 2);
    b.Face({{x0, y, z0}, {x1, y, z0 + 2}, {x1, y, z1}, {x0, y, z1}}, {r.At(0, 0), r.At(1, 0), r.At(1, 1), r.At(0, 1)},
           {0, front ? -1.0f : 1.0f, 0});
  }
}

// x is the middle and halfW half the width, while z0 and z1 are absolute heights.
void Lamp(ModelBuilder& b, float x, float y, float z0, float z1, float halfW, float dirY, Rect r) {
  b.Quad({x - halfW, y, z0}, {x + halfW, y, z0}, {x + halfW, y, z1}, {x - halfW, y, z1}, r, {0, dirY, 0});
}

// A quad facing along the length, for the glows.
void Glow(ModelBuilder& b, float x, float y, float z, float w, float h, float dirY, Rect r) {
  b.Quad({x - w, y, z - h}, {x + w, y, z - h}, {x + w, y, z + h}, {x - w, y, z + h}, r, {0, dirY, 0});
}

// Lies 1.5 above the ground to stay clear of the road surface and reaches 22 past the car, leaving
// room for the picture's soft edge.
void Shadow(ModelBuilder& b, const Outline& o) {
  const float h = 1.5f, ex = 22;
  b.Quad({-o.half - ex, o.front - ex, h}, {o.half + ex, o.front - ex, h}, {o.half + ex, o.rear + ex, h},
         {-o.half - ex, o.rear + ex, h}, CellRect(kShadow), {0, 0, 1});
}

// ---- motorbike parts

void BikeBody(ModelBuilder& b, const Outline& o) {
  const float h = kCarWheelRadius;
  // Tank, seat and fairing in paint.
  b.Box({-18, o.frontWheel + 40, h + 30}, {18, o.frontWheel + 110, h + 56}, kTops);
  b.Box({-14, o.frontWheel + 110, h + 34}, {14, o.rearWheel - 10, h + 46}, kTops);
  b.Box({-10, o.front + 6, h + 40}, {10, o.frontWheel + 30, h + 70}, kTops);
}

}  // namespace

// Fills one of three mesh layouts from the same shape. Local helpers append parts to the open
// mesh, the loop decides which parts go into which mesh number, and pivots and placeholders are
// set afterwards. texBase and the two ids after it are the textures: t0 and t1 for paint, t2 for
// the parts picture.
AnimModel BuildCarModel(const CarShape& s, CarLayout layout) {
  AnimModel m;
  StartModel(m);
  ModelBuilder b(m);
  const int16_t t0 = static_cast<int16_t>(s.texBase), t1 = static_cast<int16_t>(s.texBase + 1),
                t2 = static_cast<int16_t>(s.texBase + 2);
  b.m_fallbackTex = t2;
  Outline o = OutlineOf(s);
  // A bike replaces the width and puts its wheels in line. This has to precede the values below,
  // which are computed from half and track.
  if (s.bike) {
    o.half = 22;
    o.track = 0;
  }
  // The same peak that Body finds from its stations, so side decals sample the paint at the height
  // where they sit.
  float topMax = std::max({s.noseHeight, s.beltHeight, s.tailHeight});
  const Rect lens = CellRect(kLens), tail = CellRect(kTail), grille = CellRect(kGrille), chrome = CellRect(kChrome),
             rubber = CellRect(kRubber), plate = CellRect(kPlate);
  // Wheel order for the whole function: front at negative x, front at positive x, then the rear
  // pair. Wheel meshes, hubs, pivots and placeholders share this index.
  const float wheelX[4] = {-o.track, o.track, -o.track, o.track};
  const float wheelY[4] = {o.frontWheel, o.frontWheel, o.rearWheel, o.rearWheel};
  const float headZ = s.noseHeight - 14, tailZ = s.tailHeight - 16;
  const float lampX = o.half - 26;
  const int meshCount = layout == CarLayout::Racer ? 35 : (layout == CarLayout::Police ? 10 : 11);

  auto WheelMesh = [&](int j) {
    // A bike uses wheels 0 and 2 as front and rear. The other two slots stay empty and become
    // degenerate meshes, so the numbers after them hold.
    if (s.bike && (j == 1 || j == 3)) return;
    b.Group(kMatLit, {t2});
    b.Wheel(kCarWheelRadius, s.bike ? 9.0f : 12.0f, s.bike ? 1.0f : (wheelX[j] < 0 ? -1.0f : 1.0f), 14);
  };
  auto HubMesh = [&](int j) {
    if (s.bike && (j == 1 || j == 3)) return;
    b.Group(kMatLit, {t2});
    const float sx = s.bike ? 1.0f : (wheelX[j] < 0 ? -1.0f : 1.0f);
    // The brake caliper behind the rim.
    b.Box({sx * 2 - 4, 8, 6}, {sx * 2 + 4, 20, 22}, CellRect(kDisc));
  };
  auto BodyMesh = [&](bool low) {
    if (s.bike) {
      b.Group(kMatPaint, {t0, t1});
      BikeBody(b, o);
      (void)low;
      return;
    }
    b.Group(layout == CarLayout::Racer ? kMatPaint : kMatLit, layout == CarLayout::Racer ? std::vector<int16_t>{t0, t1} : std::vector<int16_t>{t0});
    Body(b, s, o, low);
    Cabin(b, s, o, true);
    b.Group(kMatGlass, {t2});
    Cabin(b, s, o, false);
    // The low body has no arches, so there is no opening for a well to fill.
    if (!low) {
      b.Group(kMatLit, {t2});
      WheelWells(b, s, o);
    }
  };
  // May leave the paint or the parts group open, depending on the shape, so whatever follows
  // should open a group of its own.
  auto Trim = [&]() {
    if (s.bike) {
      b.Group(kMatLit, {t2});
      b.Box({-3, o.frontWheel - 4, kCarWheelRadius}, {3, o.frontWheel + 8, kCarWheelRadius + 74}, chrome);  // fork
      b.Box({-12, o.frontWheel + 40, kCarWheelRadius - 6}, {12, o.rearWheel - 30, kCarWheelRadius + 30}, CellRect(kFrame));
      b.Box({-3, o.frontWheel + 30, kCarWheelRadius + 10}, {3, o.rearWheel, kCarWheelRadius + 16}, chrome);  // swing arm
      b.Box({-30, o.frontWheel + 20, kCarWheelRadius + 74}, {30, o.frontWheel + 26, kCarWheelRadius + 78}, rubber);  // bars
      return;
    }
    b.Group(kMatLamp, {t2});
    // The grille fills the gap between the bumper, which ends 14 above the sill line, and the edge
    // of the bonnet.
    const float gz0 = o.bottom + 16, gz1 = s.noseHeight - 22;
    Lamp(b, 0, o.front - 0.6f, gz0, gz1, o.half - 44, -1, grille);
    b.Group(kMatLit, {t2});
    b.Box({-o.half - 1, o.front - 3, o.bottom}, {o.half + 1, o.front + 10, o.bottom + 14}, rubber);
    b.Box({-o.half - 1, o.rear - 10, o.bottom}, {o.half + 1, o.rear + 3, o.bottom + 14}, rubber);
    for (float side = -1; side <= 1; side += 2)
      b.Box({side * o.half - 2, o.frontWheel + o.arch + 6, o.bottom}, {side * o.half + 2, o.rearWheel - o.arch - 6, o.bottom + 8},
            rubber);
    for (int e = 0; e < 2; ++e)
      b.Box({o.half - 48 - e * 18, o.rear - 6, o.bottom + 2}, {o.half - 38 - e * 18, o.rear + 6, o.bottom + 10}, chrome);
    if (s.spoiler) {
      const float z = s.tailHeight + 22, y0 = o.rear - 34, y1 = o.rear - 8;
      // The wing takes the car's paint; its two posts need the parts texture again, hence the
      // second switch.
      b.Group(kMatPaint, {t0, t1});
      b.Box({-o.half + 6, y0, z}, {o.half - 6, y1, z + 5}, kTops);
      b.Group(kMatLit, {t2});
      for (float side = -1; side <= 1; side += 2) b.Box({side * (o.half - 30) - 3, y0 + 8, s.tailHeight - 2}, {side * (o.half - 30) + 3, y1 - 8, z}, rubber);
    }
  };
  auto CarOnlyTrim = [&]() {
    if (s.bike) return;
    b.Group(kMatLamp, {t2});
    // The front bumper sticks out by 3, so the plate at 3.5 sits just ahead of it. The rear plate
    // hangs above the bumper instead, from 16 up.
    Lamp(b, 0, o.front - 3.5f, o.bottom + 2, o.bottom + 12, 26, -1, plate);
    Lamp(b, 0, o.rear + 3.5f, o.bottom + 16, o.bottom + 28, 26, 1, plate);
    b.Group(kMatLit, {t2});
    for (float side = -1; side <= 1; side += 2)
      b.Box({side * (o.cabinHalf + 2) - 9, o.ws + 4, s.beltHeight + 4}, {side * (o.cabinHalf + 2) + 9, o.ws + 14, s.beltHeight + 14}, chrome);
  };
  auto HeadLenses = [&]() {
    b.Group(kMatLamp, {t2});
    if (s.bike) {
      Lamp(b, 0, o.front + 4.5f, kCarWheelRadius + 52, kCarWheelRadius + 64, 8, -1, lens);
      return;
    }
    // Lies 0.2 ahead of the chrome surround, which is 20 by 9 in half sizes against 16 by 6 here,
    // so a rim of 4 and 3 stays visible.
    for (float side = -1; side <= 1; side += 2) Lamp(b, side * lampX, o.front - 1.0f, headZ - 6, headZ + 6, 16, -1, lens);
  };
  auto Lamps = [&]() {
    b.Group(kMatLamp, {t2});
    if (s.bike) {
      Lamp(b, 0, o.rearWheel + 14, kCarWheelRadius + 40, kCarWheelRadius + 48, 6, 1, tail);
      return;
    }
    for (float side = -1; side <= 1; side += 2) {
      Lamp(b, side * lampX, o.front - 0.8f, headZ - 9, headZ + 9, 20, -1, chrome);
      Lamp(b, side * (o.half - 24), o.rear + 0.8f, tailZ - 6, tailZ + 7, 20, 1, tail);
    }
  };
  auto BrakeHalo = [&]() {
    b.Group(kMatGlow, {t2});
    if (s.bike) {
      Glow(b, 0, o.rearWheel + 16, kCarWheelRadius + 44, 16, 12, 1, CellRect(kBrakeGlow));
      return;
    }
    for (float side = -1; side <= 1; side += 2) Glow(b, side * (o.half - 24), o.rear + 3, tailZ, 34, 22, 1, CellRect(kBrakeGlow));
  };
  auto HeadHalo = [&](int side) {
    b.Group(kMatGlow, {t2});
    // A bike has one light in the middle; for cars each side is a mesh of its own, so the halos
    // can be shown separately.
    const float x = s.bike ? 0.0f : side * lampX;
    Glow(b, x, o.front - 3, s.bike ? kCarWheelRadius + 58 : headZ, 46, 30, -1, CellRect(kHalo));
  };

  // One pass per slot, each ending in EndMesh. Numbers without a case still yield a mesh, so the
  // case labels are the final mesh numbers.
  for (int mesh = 0; mesh < meshCount; ++mesh) {
    if (layout == CarLayout::Racer) {
      switch (mesh) {
        case 0: BodyMesh(false); break;
        case 1: BodyMesh(true); break;
        case 2: case 3: case 4: case 5: HubMesh(mesh - 2); break;
        case 6: case 7: case 8: case 9: WheelMesh(mesh - 6); break;
        case 10:
          b.Group(kMatGlass, {t2});
          if (!s.bike) Cabin(b, s, o, false);
          break;
        case 11: HeadLenses(); break;
        case 12: HeadHalo(-1); break;
        case 13: if (!s.bike) HeadHalo(1); break;
        // Repeats the panes and tail lamps in the lamp material, in a mesh separate from the ones
        // that draw them normally.
        case 15:
          b.Group(kMatLamp, {t2});
          if (!s.bike) {
            Cabin(b, s, o, false);
            for (float side = -1; side <= 1; side += 2) Lamp(b, side * (o.half - 24), o.rear + 0.8f, tailZ - 6, tailZ + 7, 20, 1, tail);
          }
          break;
        case 17: Lamps(); break;
        case 18: BrakeHalo(); break;
        case 20: Trim(); break;
        case 21: CarOnlyTrim(); break;
        case 24: case 25: {
          if (s.bike) break;
          const float sign = mesh == 24 ? -1.0f : 1.0f;
          b.Group(kMatDecal, {t0, kDecalPlaceholder});
          // Runs between the arches with 10 to spare at each end, so the panel doesn't hang over
          // the cut-outs.
          SidePanel(b, o, sign, o.frontWheel + o.arch + 10, o.rearWheel - o.arch - 10, o.bottom + 22, s.beltHeight - 10,
                    kSides, true, topMax);
          break;
        }
        case 28: case 29:
          if (s.bike) break;
          b.Group(kMatLit, {t2});
          Dents(b, o, mesh == 28 ? -1.0f : 1.0f, o.frontWheel - 20, o.rearWheel + 20, o.bottom + 30, s.beltHeight - 4, 7);
          break;
        case 26: case 27:
          if (s.bike) break;
          b.Group(kMatLit, {t2});
          EndDents(b, s, o, mesh == 26, 4);
          break;
        case 30:
          if (s.bike) break;
          b.Group(kMatLit, {t2});
          TopPanel(b, s, o, o.front + 16, o.ws - 10, o.half - 24, CellRect(kScratch), false, true, 1.6f);
          break;
        case 31:
          if (s.bike) break;
          b.Group(kMatLit, {t2});
          TopPanel(b, s, o, o.rw + 6, o.rear - 20, o.half - 26, CellRect(kScratch), false, false, 1.6f);
          // The rear part of the roof belongs to this mesh too. TopPanel can't make it, as it
          // follows the body's height and not the cabin's.
          b.Quad({-o.roofHalf + 6, o.rr + 2, s.roofHeight + 0.8f}, {o.roofHalf - 6, o.rr + 2, s.roofHeight + 0.8f},
                 {o.roofHalf - 6, o.rr - 30, s.roofHeight + 0.8f}, {-o.roofHalf + 6, o.rr - 30, s.roofHeight + 0.8f},
                 CellRect(kScratch), {0, 0, 1});
          break;
        case 32:
          if (s.bike) break;
          b.Group(kMatDecal, {t0, kDecalPlaceholder});
          TopPanel(b, s, o, o.rw + 4, o.rear - 18, o.half - 30, kTops, true, false, 0.8f);
          break;
        case 33:
          b.Group(kMatDecal, {t0, kDecalPlaceholder});
          if (s.bike) {
            // The tank's box, 0.8 wider on each side and 0.8 higher. Box passes no second
            // coordinates, so the decal uses kWhole as well and fills each face.
            b.Box({-18.8f, o.frontWheel + 40, kCarWheelRadius + 30}, {18.8f, o.frontWheel + 110, kCarWheelRadius + 56.8f}, kWhole);
            break;
          }
          TopPanel(b, s, o, o.front + 18, o.ws - 12, o.half - 30, kTops, true, true, 0.8f);
          break;
        case 34: b.Group(kMatShadow, {t2}); Shadow(b, o); break;
        default: break;
      }
    } else {
      // Police and traffic: 0 body, 1 load or roof, 2 shadow, 3 trim, 4 brake lights, 5 head
      // lights, 6-9 wheels, 10 windows.
      switch (mesh) {
        case 0:
          b.Group(kMatLit, {t0});
          Body(b, s, o, false);
          Cabin(b, s, o, true);
          // Police cars have no mesh 10, so their windows are part of the body; traffic cars get
          // theirs from that mesh.
          if (layout == CarLayout::Police) {
            b.Group(kMatGlass, {t2});
            Cabin(b, s, o, false);
          }
          b.Group(kMatLit, {t2});
          WheelWells(b, s, o);
          break;
        case 1:
          // For traffic the spoiler flag also calls for this box, which reaches 30 above the roof.
          if (layout == CarLayout::Traffic && s.spoiler) {
            // A box on the back.
            b.Group(kMatLit, {t0});
            b.Box({-o.half + 2, o.rw - 10, s.beltHeight - 4}, {o.half - 2, o.rear - 4, s.roofHeight + 30}, kTops);
          }
          break;
        case 2: b.Group(kMatShadow, {t2}); Shadow(b, o); break;
        case 3:
          Trim();
          CarOnlyTrim();
          b.Group(kMatLamp, {t2});
          for (float side = -1; side <= 1; side += 2) {
            Lamp(b, side * lampX, o.front - 0.8f, headZ - 9, headZ + 9, 20, -1, chrome);
            // Dark lamp housings. The red lamps of mesh 4 stand 0.4 further out and cover them
            // when that mesh is drawn.
            Lamp(b, side * (o.half - 24), o.rear + 0.8f, tailZ - 6, tailZ + 7, 20, 1, CellRect(kRubber));
          }
          if (layout == CarLayout::Police) {
            const float z = s.roofHeight, y = (o.rf + o.rr) / 2;
            b.Group(kMatLamp, {t2});
            b.Box({-o.roofHalf + 8, y - 8, z}, {-2, y + 8, z + 10}, CellRect(kTail));
            b.Box({2, y - 8, z}, {o.roofHalf - 8, y + 8, z + 10}, CellRect(kGlass));
          }
          break;
        case 4:
          b.Group(kMatLamp, {t2});
          for (float side = -1; side <= 1; side += 2) Lamp(b, side * (o.half - 24), o.rear + 1.2f, tailZ - 6, tailZ + 7, 20, 1, tail);
          break;
        case 5: HeadLenses(); break;
        case 6: case 7: case 8: case 9: WheelMesh(mesh - 6); break;
        case 10:
          b.Group(kMatLit, {t2});
          Cabin(b, s, o, false);
          break;
        default: break;
      }
    }
    // Pivot 0 is the root, so mesh n hangs on pivot n + 1.
    b.EndMesh(mesh + 1);
  }

  std::vector<V3> pivots(static_cast<size_t>(meshCount + 1));
  const bool racer = layout == CarLayout::Racer;
  for (int j = 0; j < 4; ++j) {
    const V3 c{s.bike ? 0.0f : wheelX[j], wheelY[j], kCarWheelRadius};
    // Hubs are meshes 2 to 5 and so pivots 3 to 6, in the racer layout alone. In the others those
    // numbers belong to the shadow, trim and lights, which must stay at the origin. Wheels are
    // meshes 6 to 9 in all three, hence pivots 7 to 10.
    if (racer) pivots[static_cast<size_t>(3 + j)] = c;
    pivots[static_cast<size_t>(7 + j)] = c;
  }
  // Placeholders on the body pivot.
  auto Place = [&](V3 p) {
    AnimPlaceholder ph;
    ph.name = "h" + std::to_string(m.placeholders.size());
    // The body's pivot, which stands at the origin, so car coordinates can be used as they are.
    ph.pivot = 1;
    ph.pos[0] = p.x;
    ph.pos[1] = p.y;
    ph.pos[2] = p.z;
    m.placeholders.push_back(ph);
  };
  const float roofY = (o.rf + o.rr) / 2;
  if (layout == CarLayout::Traffic) {
    for (int j = 0; j < 4; ++j) Place({s.bike ? 0.0f : wheelX[j], wheelY[j], 0});
  } else {
    Place({-o.roofHalf + 14, roofY, s.roofHeight + 12});
    Place({o.roofHalf - 14, roofY, s.roofHeight + 12});
  }
  if (racer) {
    for (int j = 0; j < 4; ++j) Place({s.bike ? 0.0f : wheelX[j], wheelY[j], 0});
    for (int k = 0; k < 4; ++k) Place({0, o.rear, o.bottom + 8});
    Place({-o.track, o.rearWheel + 20, 6});
    Place({o.track, o.rearWheel + 20, 6});
    Place({-o.half, (o.frontWheel + o.rearWheel) / 2, o.bottom + 4});
    Place({o.half, (o.frontWheel + o.rearWheel) / 2, o.bottom + 4});
    Place({o.half - 48, o.rear + 6, o.bottom + 6});
    Place({o.half - 66, o.rear + 6, o.bottom + 6});
    Place(s.bike ? V3{0, o.rearWheel - 60, kCarWheelRadius + 40} : V3{-o.cabinHalf * 0.45f, (o.ws + o.rw) / 2 - 6, s.beltHeight - 34});
    Place({0, roofY, s.roofHeight});
  }
  // Distance to the furthest upper corner, plus 10 to spare. It takes the full roof height
  // although the centre is at half of it, so it errs on the large side. With rear 200, half 80 and
  // roof 120 it is about 257.
  const float radius = std::sqrt(o.rear * o.rear + o.half * o.half + s.roofHeight * s.roofHeight) + 10;
  FinishModel(m, pivots, radius, s.roofHeight / 2);
  return m;
}

// ---- figures and the siren

namespace {

// A figure of boxes on pivot 1 (hips), its torso and head on pivot 2 (leaning with the
// animations), in the figure texture: shirt, skin, helmet or hair.
AnimModel Figure(int16_t tex, bool rider, int clips) {
  AnimModel m;
  StartModel(m);
  ModelBuilder b(m);
  b.m_fallbackTex = tex;
  const Rect shirt{0.02f, 0.02f, 0.48f, 0.48f}, skin{0.52f, 0.02f, 0.98f, 0.48f}, helmet{0.02f, 0.52f, 0.48f, 0.98f},
             dark{0.52f, 0.52f, 0.98f, 0.98f};
  // Mesh 0: legs and hips.
  b.Group(kMatLit, {tex});
  if (rider) {
    b.Box({-14, -12, -6}, {14, 18, 8}, dark);
    // A rider's legs hang down beside the seat; a driver's, below, stretch forward.
    for (float side = -1; side <= 1; side += 2) b.Box({side * 16 - 5, -30, -34}, {side * 16 + 5, 8, -2}, dark);
  } else {
    b.Box({-14, -20, -6}, {14, 10, 8}, dark);
    for (float side = -1; side <= 1; side += 2) b.Box({side * 8 - 5, -52, -8}, {side * 8 + 5, -16, 4}, dark);
  }
  b.EndMesh(1);
  // Mesh 1: torso, arms and head.
  b.Group(kMatLit, {tex});
  // Measured from pivot 2, so the upper body turns about the waist.
  b.Box({-15, -8, 0}, {15, 10, 40}, shirt);
  for (float side = -1; side <= 1; side += 2) b.Box({side * 19 - 4, -26, 22}, {side * 19 + 4, 0, 34}, shirt);
  b.Box({-9, -7, 42}, {9, 9, 60}, rider ? helmet : skin);
  if (!rider) b.Box({-10, -4, 56}, {10, 10, 63}, helmet);
  b.EndMesh(2);
  // Pivot 2 is a child of pivot 1, so its position is relative to the hips. FinishModel hangs
  // pivots on the root and holds them still, so the figure writes its own.
  std::vector<V3> pivots = {{0, 0, 0}, {0, 0, 0}, {0, 4, 6}};
  for (size_t p = 0; p < pivots.size(); ++p)
    m.pivots.push_back({"p" + std::to_string(p), static_cast<int8_t>(p == 0 ? -1 : (p == 2 ? 1 : 0)),
                        static_cast<int8_t>(p == 0 ? -1 : (p == 2 ? 1 : 0))});
  for (int c = 0; c < clips; ++c) {
    // Leaning right (4, 14), left (5, 16, 15), forward (3, 12, 13), back (2, 10, 9); the rest
    // upright with a small nod.
    float ax = 0, ay = 0;
    if (c == 4 || c == 14) ay = 0.35f;
    if (c == 5 || c == 15 || c == 16) ay = -0.35f;
    if (c == 3 || c == 12 || c == 13) ax = -0.3f;
    if (c == 2 || c == 10 || c == 9) ax = 0.25f;
    if (c == 6) ax = -0.5f;
    // Added on top of the clip's lean, so even the upright rider clips bend forward.
    if (rider) ax -= 0.35f;  // bent over the tank
    AnimClip clip;
    clip.frames = c == 0 || c == 7 ? 30 : 12;
    for (size_t p = 0; p < pivots.size(); ++p) {
      clip.channels.push_back(AnimChannel::Const({pivots[p].x, pivots[p].y, pivots[p].z}));
      if (p == 2) {
        const float hx = ax * 0.5f, hy = ay * 0.5f;
        // q0 is 60% of the way into the lean and q1 the full lean, both built from half angles.
        // With w left at 1 instead of the cosine they need normalising: for ay = 0.35 and ax = 0,
        // q1 becomes about (0, 0.171, 0, 0.985), a turn of roughly 0.345 radians.
        const float q0[4] = {std::sin(hx * 0.6f), std::sin(hy * 0.6f), 0, 1}, q1[4] = {std::sin(hx), std::sin(hy), 0, 1};
        auto Norm = [](const float* q) {
          const float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
          return std::vector<float>{q[0] / l, q[1] / l, q[2] / l, q[3] / l};
        };
        // Three rotations of four floats: the start, then the full lean twice, so the figure moves
        // into it and stays there.
        std::vector<float> pts = Norm(q0), b1 = Norm(q1);
        pts.insert(pts.end(), b1.begin(), b1.end());
        pts.insert(pts.end(), b1.begin(), b1.end());
        clip.channels.push_back(AnimChannel::Linear(7, 4, pts));
      } else {
        clip.channels.push_back(AnimChannel::Const({0, 0, 0, 1}));
      }
    }
    // Closes the clip in the same order as FinishModel: sphere centre, then radius.
    clip.channels.push_back(AnimChannel::Const({0, 0, 20}));
    clip.channels.push_back(AnimChannel::Const({90}));
    m.clips.push_back(clip);
  }
  return m;
}

}  // namespace

AnimModel BuildDriverModel(int16_t texId) { return Figure(texId, false, 1); }
AnimModel BuildRiderModel(int16_t texId) { return Figure(texId, true, 17); }

AnimModel BuildSirenModel(int16_t texId) {
  AnimModel m;
  StartModel(m);
  ModelBuilder b(m);
  b.m_fallbackTex = texId;
  b.Group(kMatLamp, {texId});
  // Each half samples its own half of SirenPicture, the red one on the negative side, with a gap
  // of 2 between them.
  b.Box({-20, -8, 0}, {-1, 8, 12}, Rect{0.02f, 0.02f, 0.48f, 0.98f});
  b.Box({1, -8, 0}, {20, 8, 12}, Rect{0.52f, 0.02f, 0.98f, 0.98f});
  b.EndMesh(1);
  FinishModel(m, {{0, 0, 0}, {0, 0, 0}}, 30, 6);
  return m;
}

// ---- textures

namespace {

struct Rgb {
  float r, g, b;
};

// h should not be negative, since fmod keeps the sign. Example: (200, 0.7, 1) has c = 0.7, x =
// 0.467 and mm = 0.3, falls in the branch below 240 and gives about (0.3, 0.767, 1).
Rgb Hsv(float h, float s, float v) {
  h = std::fmod(h, 360.0f);
  const float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), mm = v - c;
  float r = 0, g = 0, bl = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, bl = x;
  else if (h < 240) g = x, bl = c;
  else if (h < 300) r = x, bl = c;
  else r = c, bl = x;
  return {r + mm, g + mm, bl + mm};
}

// Rounds to the nearest step, so 0.5 becomes 128. The clamp lets callers add brightness or alpha
// past 1.
uint8_t Byte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

class Picture {
 public:
  Picture(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h * 4, 0) {}
  // (x, y) with y from the bottom, as OpenGL reads the rows.
  void Set(int x, int y, Rgb c, float a = 1.0f) {
    // Points outside are ignored, so they can't wrap into the next row.
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
    uint8_t* p = &m_px[(static_cast<size_t>(y) * m_w + x) * 4];
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(a);
  }
  CarPicture Done() const { return {m_w, m_h, m_px}; }
  int w() const { return m_w; }
  int h() const { return m_h; }

 private:
  int m_w, m_h;
  std::vector<uint8_t> m_px;
};

// The top byte, alpha, is dropped.
Rgb FromArgb(uint32_t c) {
  return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f};
}

// The region of a paint texel: 1 paint, 2 stripe or line, 0 black trim.
int PaintRegion(const CarShape& s, bool garage, int x, int y) {
  const float u = (x + 0.5f) / 128.0f, v = (y + 0.5f) / 128.0f;
  if (v < 0.5f) {
    const float t = (v - kSides.v0) / (kSides.v1 - kSides.v0);
    if (t < 0.1f) return 0;
    if (s.sideLine && t > 0.56f && t < 0.64f) return 2;
    if (garage && t > 0.76f && t < 0.79f) return 2;
    return 1;
  }
  const float t = (v - kTops.v0) / (kTops.v1 - kTops.v0);
  if (s.stripes && ((t > 0.38f && t < 0.45f) || (t > 0.55f && t < 0.62f))) return 2;
  (void)u;
  return 1;
}

}  // namespace

CarPicture CarPaintPicture(const CarShape& s, bool garage) {
  Picture p(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float v = (y + 0.5f) / 128.0f;
      const int region = PaintRegion(s, garage, x, y);
      // Lighter toward the top of the sides and along the middle of the tops.
      float shade = v < 0.5f ? 0.62f + 0.5f * v : 0.86f - 0.25f * std::fabs((v - 0.75f) * 4.0f);
      if (garage) shade = std::min(1.0f, shade + 0.06f);
      if (region == 0) p.Set(x, y, {0.08f, 0.08f, 0.09f});
      else if (region == 2) p.Set(x, y, Hsv(200.0f, 0.7f, shade));
      else p.Set(x, y, Hsv(300.0f, 0.78f, shade));
    }
  return p.Done();
}

// Call it with the same shape and garage flag as the picture, or the regions won't line up.
ColourMask CarPaintMask(const CarShape& s, bool garage) {
  std::vector<uint8_t> level0(64 * 64, 0);
  for (int i = 0; i < 128 * 128; ++i) {
    const int region = PaintRegion(s, garage, i % 128, i / 128);
    // Four texels share a byte, two bits each, the first in the lowest bits; 128 * 128 texels thus
    // fill 64 * 64 bytes. Regions 1, 2, 1, 0 give 1 + 8 + 16 = 25.
    level0[static_cast<size_t>(i / 4)] |= static_cast<uint8_t>(region << (2 * (i % 4)));
  }
  return MaskWithMips(64, level0);
}

CarPicture CarReflectionPicture() {
  Picture p(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Dividing by 63 makes the last row exactly 1. Below 0.45 is brown ground, then a white band
      // for the horizon, and sky above 0.55.
      const float v = y / 63.0f;
      Rgb c = v > 0.55f ? Rgb{0.55f + 0.4f * v, 0.7f + 0.25f * v, 0.95f} : (v > 0.45f ? Rgb{1, 1, 1} : Rgb{0.25f, 0.22f, 0.2f});
      p.Set(x, y, c);
    }
  return p.Done();
}

// Paints the sixteen cells that CellRect addresses, in the order of the Cell enum. The trim colour
// affects the rubber cell alone.
CarPicture CarPartsPicture(uint32_t trimArgb) {
  Picture p(128, 128);
  const Rgb trim = FromArgb(trimArgb);
  for (int cell = 0; cell < 16; ++cell) {
    const int cx = (cell % 4) * 32, cy = (cell / 4) * 32;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const float u = (x + 0.5f) / 32.0f, v = (y + 0.5f) / 32.0f;
        // r is 0 in the middle of the cell, 1 at the middle of its edges and about 1.41 in the
        // corners, so fades based on it need clamping.
        const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy) * 2;
        Rgb c{0, 0, 0};
        float a = 1;
        switch (cell) {
          case kGlass: c = {0.12f + 0.25f * v, 0.16f + 0.28f * v, 0.22f + 0.3f * v}; a = 0.78f;
            if (std::fabs(u - v - 0.1f) < 0.06f) c = {0.7f, 0.75f, 0.8f};
            break;
          case kLens: c = r < 0.8f ? Rgb{1, 0.98f, 0.85f} : Rgb{0.7f, 0.7f, 0.72f}; break;
          case kTail: c = {0.8f - 0.3f * r, 0.05f, 0.05f}; break;
          case kGrille: c = (x / 3 + y / 3) % 2 ? Rgb{0.05f, 0.05f, 0.06f} : Rgb{0.2f, 0.2f, 0.22f}; break;
          case kChrome: c = {0.6f + 0.35f * v, 0.62f + 0.35f * v, 0.66f + 0.33f * v}; break;
          case kRubber: c = {trim.r * 0.3f + 0.04f, trim.g * 0.3f + 0.04f, trim.b * 0.3f + 0.05f}; break;
          case kPlate: c = (y > 10 && y < 22 && x > 4 && x < 28 && (x / 4) % 2) ? Rgb{0.1f, 0.1f, 0.2f} : Rgb{0.95f, 0.95f, 0.9f}; break;
          case kScratch: {
            // Fixed remainders scatter the cracks, so the picture is the same each time.
            const bool crack = ((x * 7 + y * 3) % 11 == 0) || ((x * 5 + y * 9) % 17 == 0);
            c = crack ? Rgb{0.1f, 0.1f, 0.1f} : Rgb{0.45f + 0.1f * ((x + y) % 3), 0.45f, 0.46f};
            break;
          }
          // Solid up to r of about 0.18, then fading to nothing just past the cell's edge.
          case kShadow: c = {0, 0, 0}; a = std::clamp(1.2f - r * 1.1f, 0.0f, 1.0f); break;
          // Squaring makes the halo fall off faster than the brake glow: halfway out it is 0.25
          // against 0.5.
          case kHalo: c = {1, 1, 0.9f}; a = std::clamp(1.0f - r, 0.0f, 1.0f); a *= a; break;
          case kBrakeGlow: c = {1, 0.15f, 0.1f}; a = std::clamp(1.0f - r, 0.0f, 1.0f); break;
          case kSeat: c = {0.1f, 0.1f, 0.12f}; break;
          case kRim: {
            const float ang = std::atan2(dy, dx);
            // The sine crosses zero every 72 degrees, which makes five spokes, each about 16
            // degrees wide.
            const bool spoke = std::fabs(std::sin(ang * 2.5f)) < 0.35f;
            c = r > 0.92f ? Rgb{0.05f, 0.05f, 0.05f}
                : r < 0.22f ? Rgb{0.75f, 0.75f, 0.78f}
                : (spoke || r > 0.8f) ? Rgb{0.78f, 0.8f, 0.84f} : Rgb{0.08f, 0.08f, 0.09f};
            break;
          }
          case kTread: c = (y / 4) % 2 ? Rgb{0.07f, 0.07f, 0.07f} : Rgb{0.13f, 0.13f, 0.13f}; break;
          case kDisc: c = {0.5f, 0.1f, 0.1f}; break;
          case kFrame: c = {0.25f, 0.25f, 0.27f}; break;
          default: break;
        }
        p.Set(cx + x, cy + y, c, a);
      }
  }
  return p.Done();
}

// Colours are painted in directly here, without a mask. The lower colour reaches to half height on
// police cars, with a blue line above it, and to 0.3 on others; the tops keep the body colour
// unshaded.
CarPicture FixedPaintPicture(uint32_t bodyArgb, uint32_t lowerArgb, bool police) {
  Picture p(128, 128);
  const Rgb body = FromArgb(bodyArgb), lower = FromArgb(lowerArgb);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float v = (y + 0.5f) / 128.0f;
      Rgb c = body;
      if (v < 0.5f) {
        const float t = (v - kSides.v0) / (kSides.v1 - kSides.v0);
        if (t < 0.1f) c = {0.08f, 0.08f, 0.08f};
        else if (police ? t < 0.5f : t < 0.3f) c = lower;
        if (police && t > 0.5f && t < 0.58f) c = {0.1f, 0.2f, 0.7f};
      }
      const float shade = v < 0.5f ? 0.8f + 0.3f * v : 1.0f;
      p.Set(x, y, {c.r * shade, c.g * shade, c.b * shade});
    }
  return p.Done();
}

// Kinds 1 to 3 are fixed designs and 4 upward are generated stripes. Anything below 1 stays fully
// transparent.
CarPicture DecalPicture(int kind) {
  Picture p(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float u = (x + 0.5f) / 64.0f, v = (y + 0.5f) / 64.0f;
      Rgb c{1, 1, 1};
      float a = 0;
      if (kind == 1) {
        // Flames licking back from the front (u = 0).
        const float edge = 0.25f + 0.2f * std::sin(v * 18.0f + u * 3.0f) * (1 - u);
        if (std::fabs(v - 0.5f) < edge * (1.2f - u)) {
          a = 1;
          c = u < 0.4f ? Rgb{1, 0.85f, 0.1f} : Rgb{1, 0.35f + 0.3f * (1 - u), 0.05f};
        }
      } else if (kind == 2) {
        const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
        if (r < 0.42f) {
          a = 1;
          c = r > 0.36f ? Rgb{0.1f, 0.1f, 0.1f} : Rgb{1, 1, 1};
          // A "7".
          const bool bar = v > 0.62f && v < 0.7f && u > 0.36f && u < 0.64f;
          // The stem slants: its middle is at u = 0.58 under the bar and near 0.42 at the foot.
          const bool stem = std::fabs((u - 0.58f) + (0.66f - v) * 0.45f) < 0.05f && v < 0.66f && v > 0.3f;
          if (bar || stem) c = {0.1f, 0.1f, 0.1f};
        }
      } else if (kind == 3) {
        if (v > 0.3f && v < 0.7f) {
          a = 1;
          c = ((x / 8) + (y / 8)) % 2 ? Rgb{0.05f, 0.05f, 0.05f} : Rgb{1, 1, 1};
        }
      } else if (kind >= 4) {
        // Racing stripes: 1-3 bands along the car, in a colour and a slant of their own.
        const int bands = 1 + kind % 3;
        const float slant = 0.15f * static_cast<float>((kind / 3) % 3 - 1);
        const float w = 0.5f / static_cast<float>(2 * bands + 1);
        const float at = v + slant * (u - 0.5f) - 0.25f;
        const int band = static_cast<int>(std::floor(at / w));
        // Even steps are painted and odd ones left clear. The test for at >= 0 is needed because
        // negative even steps would pass the remainder test too.
        if (at >= 0 && band < 2 * bands && band % 2 == 0) {
          a = 1;
          const float hue = static_cast<float>(kind * 47 % 360) / 60.0f;
          // A ramp for one channel around the colour wheel. Adding 9 keeps the value given to fmod
          // positive for the offsets used.
          const auto ramp = [hue](float off) { return std::clamp(2.0f - std::fabs(std::fmod(hue - off + 9.0f, 6.0f) - 3.0f), 0.0f, 1.0f); };
          c = {ramp(0), ramp(2), ramp(4)};
        }
      }
      p.Set(x, y, c, a);
    }
  return p.Done();
}

CarPicture FlarePicture(uint32_t argb) {
  Picture p(32, 32);
  const Rgb c = FromArgb(argb);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float dx = (x + 0.5f) / 16.0f - 1, dy = (y + 0.5f) / 16.0f - 1, r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
      // A white centre that blends into the given colour by a third of the radius. Its strength
      // also adds to the alpha, and the sum can pass 1 until Byte clamps it.
      const float core = std::clamp(1.0f - 3 * r, 0.0f, 1.0f);
      p.Set(x, y, {c.r + (1 - c.r) * core, c.g + (1 - c.g) * core, c.b + (1 - c.b) * core}, a * a + core);
    }
  return p.Done();
}

CarPicture SirenPicture() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) p.Set(x, y, x < 16 ? Rgb{1, 0.1f, 0.1f} : Rgb{0.1f, 0.3f, 1}, 1);
  return p.Done();
}

CarPicture FigurePicture() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      Rgb c;
      // Four quarters that match the rectangles in Figure: shirt and skin below, helmet and dark
      // cloth above. Those rectangles stop short of the borders, so colours don't bleed between
      // parts.
      if (y < 16) c = x < 16 ? Rgb{0.85f, 0.2f, 0.15f} : Rgb{0.9f, 0.7f, 0.55f};
      else c = x < 16 ? Rgb{0.95f, 0.95f, 0.95f} : Rgb{0.12f, 0.12f, 0.16f};
      if (y >= 16 && x < 16 && y > 24) c = {0.2f, 0.2f, 0.25f};  // visor
      p.Set(x, y, c);
    }
  return p.Done();
}

}  // namespace content
