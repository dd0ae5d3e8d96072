/*
 * Writes animated skinned models to bytes in one forward pass, and builds small models to feed it.
 * The AnimChannel factories make curves, clips collect them, and WriteAnimClip puts their values,
 * joined by PackAnimPool, ahead of the channel types and headers. Sections are placed by counts
 * and order alone, so the writer, the pool packing and the builders must agree on one sequence.
 * The builders fill the shared geometry buffers and let DListWriter encode vertices as indices
 * into them, using the same desc list that the model writes.
 */
#include "content/AnimModelFile.h"

#include <cmath>

namespace content {

// The dimension is simply the number of values, and it must fit a signed byte. No knots are
// needed, so the pool gets the values alone.
AnimChannel AnimChannel::Const(std::vector<float> values) {
  AnimChannel c;
  c.type = 1;
  c.dim = static_cast<int8_t>(values.size());
  c.count = 1;
  c.values = std::move(values);
  return c;
}

// The control point count is derived as control.size() / d, with 0 for a dimension of 0, so
// control should hold whole points. A type 4 curve also needs its offset filled in afterwards, as
// it is not set here.
AnimChannel AnimChannel::Spline(uint8_t type, int p, int d, std::vector<float> knots, std::vector<float> control) {
  AnimChannel c;
  c.type = type;
  c.degree = static_cast<int8_t>(p);
  c.dim = static_cast<int8_t>(d);
  c.count = static_cast<int16_t>(d > 0 ? control.size() / d : 0);
  c.knots = std::move(knots);
  c.control = std::move(control);
  return c;
}

// d must be at least 1, since it divides the value count.
AnimChannel AnimChannel::Linear(uint8_t type, int d, const std::vector<float>& points) {
  const int n = static_cast<int>(points.size()) / d;
  std::vector<float> knots;
  // Degree 1, clamped: knots 0, 0, 1/(n-1), ..., 1, 1.
  knots.push_back(0.0f);
  // Three points give knots 0, 0, 0.5, 1, 1: n + 2 of them, as degree 1 needs. A single point has
  // no spacing to divide by and gets 0, 0, 1.
  for (int i = 0; i < n; ++i) knots.push_back(n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f);
  knots.push_back(1.0f);
  return Spline(type, 1, d, knots, points);
}

AnimChannel AnimChannel::LookAt(uint8_t flags, uint8_t aim, uint8_t up, uint8_t source) {
  AnimChannel c;
  c.type = 5;
  c.lookAt[0] = flags;
  c.lookAt[1] = aim;
  c.lookAt[2] = up;
  c.lookAt[3] = source;
  return c;
}

AnimChannel AnimChannel::CopyRot() {
  AnimChannel c;
  c.type = 6;
  return c;
}

// Nothing marks where a channel begins, so one value too many or too few shifts the curves of all
// later channels. A two-point linear curve of dimension 3 adds 4 knots and 6 control values, 10 in
// all.
std::vector<float> PackAnimPool(const AnimClip& clip) {
  std::vector<float> pool;
  for (const AnimChannel& c : clip.channels) {
    // Look-at and copied rotations have no curve values; look-at keeps its settings in the channel
    // header instead.
    if (c.type == 5 || c.type == 6) continue;
    if (c.type == 1) {
      pool.insert(pool.end(), c.values.begin(), c.values.end());
      continue;
    }
    pool.insert(pool.end(), c.knots.begin(), c.knots.end());
    pool.insert(pool.end(), c.control.begin(), c.control.end());
    if (c.type == 4) pool.insert(pool.end(), c.offset.begin(), c.offset.end());
  }
  return pool;
}

namespace {

// For a type above 100, "arm" becomes 3, a, r, m, 0, while an empty name is a single 0 with no
// terminator. Types up to 100 get no byte at all. A name must stay within 255 characters to fit
// the length byte.
void Name(ByteWriter& w, const AnimModel& m, const std::string& name) {
  if (m.type <= 100) return;
  if (name.empty()) {
    w.u8(0);
    return;
  }
  // The length byte counts the characters; the terminator follows them.
  w.u8(static_cast<uint8_t>(name.size()));
  w.str(name);
  w.u8(0);
}

}  // namespace

std::vector<uint8_t> WriteAnimModel(const AnimModel& m) {
  ByteWriter w;
  w.u16(m.type);
  for (const MeshFormatEntry& e : m.format) {
    w.u8(e.attr);
    w.u8(e.countKind);
    w.u8(e.compType);
    w.u8(e.fraction);
  }
  // The end entry is 4 bytes like the others, 255 in place of an attribute.
  w.u8(255);
  w.zeros(3);

  w.i16(static_cast<int16_t>(m.materials.size()));
  for (const AnimMaterial& mt : m.materials) {
    w.i16(mt.flags);
    w.i16(mt.shader);
    w.f32(mt.opacity);
    // The fields after opacity exist only for the bits set: flags 5 adds the opacity channel and
    // the V pair, 6 bytes. Flags of 0 or below add nothing.
    if (mt.flags > 0) {
      if (mt.flags & 1) w.i16(mt.opacityChannel);
      if (mt.flags & 2) {
        w.i16(mt.uChannel[0]);
        w.i16(mt.uChannel[1]);
      }
      if (mt.flags & 4) {
        w.i16(mt.vChannel[0]);
        w.i16(mt.vChannel[1]);
      }
    }
  }

  w.u8(static_cast<uint8_t>(m.meshes.size()));
  w.i8(static_cast<int8_t>(m.desc.size()));
  for (const MeshDescEntry& e : m.desc) {
    w.u8(e.attr);
    w.u8(e.type);
  }
  // Only the drawing half of each mesh goes here. Its local and mesh pivots come after the
  // placeholders, in a second pass over the same meshes.
  for (const AnimMesh& mesh : m.meshes) {
    Name(w, m, mesh.name);
    w.i16(static_cast<int16_t>(mesh.groups.size()));
    w.u8(mesh.reserved);
    w.i8(static_cast<int8_t>(mesh.overrides.size()));
    for (const MeshDescEntry& e : mesh.overrides) {
      w.u8(e.attr);
      w.u8(e.type);
    }
    for (const AnimGroup& g : mesh.groups) {
      w.i16(static_cast<int16_t>(g.dlists.size()));
      w.u8(g.material);
      w.u8(static_cast<uint8_t>(g.texIds.size()));
      for (int16_t id : g.texIds) w.i16(id);
      w.f32(g.reserved);
      for (const AnimDList& dl : g.dlists) {
        w.u8(static_cast<uint8_t>(dl.palette.size()));
        for (int16_t p : dl.palette) w.i16(p);
        w.i32(static_cast<int32_t>(dl.commands.size()));
        w.bytes(dl.commands);
      }
    }
  }

  // All twelve counts come before the first record, so the lists cannot be written in one loop.
  for (const auto& list : m.records) w.i16(static_cast<int16_t>(list.size()));
  for (const auto& list : m.records)
    for (const AnimRecord& r : list) {
      w.i16(r.element);
      w.i16(r.channel);
    }

  w.u8(static_cast<uint8_t>(m.pivots.size()));
  for (const AnimPivot& p : m.pivots) {
    Name(w, m, p.name);
    w.i8(p.rotParent);
    w.i8(p.posParent);
  }

  w.u8(static_cast<uint8_t>(m.placeholders.size()));
  for (const AnimPlaceholder& h : m.placeholders) {
    Name(w, m, h.name);
    w.i16(h.pivot);
    for (float v : h.pos) w.f32(v);
    for (float v : h.rot) w.f32(v);
  }

  // No mesh number is written, so this pass must keep the mesh order of the first one.
  for (const AnimMesh& mesh : m.meshes) {
    w.i16(static_cast<int16_t>(mesh.locals.size()));
    for (const AnimLocalPivot& l : mesh.locals) {
      w.i16(l.global);
      for (float v : l.pos) w.f32(v);
      for (float v : l.rot) w.f32(v);
    }
    w.i16(static_cast<int16_t>(mesh.meshPivots.size()));
    for (const auto& infl : mesh.meshPivots) {
      w.i8(static_cast<int8_t>(infl.size()));
      for (const AnimInfluence& i : infl) {
        w.i16(i.local);
        w.f32(i.weight);
      }
    }
  }

  // Counts are in vectors, not floats, and are stored in 16 bits.
  w.i16(static_cast<int16_t>(m.positions.size() / 3));
  for (float v : m.positions) w.f32(v);
  w.i16(static_cast<int16_t>(m.colors.size() / 3));
  w.bytes(m.colors);
  // Eight counts are written whatever the number of sets, with 0 for the missing ones, and the
  // values follow only after all eight.
  for (int s = 0; s < 8; ++s) w.i16(s < static_cast<int>(m.texSets.size()) ? m.texSets[s].size() / 2 : 0);
  for (const auto& set : m.texSets)
    for (float v : set) w.f32(v);
  // Both counts stand before either array, unlike positions and colours, where each count is
  // followed by its data.
  w.i16(static_cast<int16_t>(m.normals.size() / 3));
  w.i16(static_cast<int16_t>(m.tangents.size() / 3));
  for (float v : m.normals) w.f32(v);
  for (float v : m.tangents) w.f32(v);

  // An override changes only the stated count; every clip in the list is still written.
  w.i16(static_cast<int16_t>(m.animationCountOverride >= 0 ? m.animationCountOverride : m.clips.size()));
  for (const AnimClip& clip : m.clips) WriteAnimClip(w, clip);
  return w.data();
}

void WriteAnimClip(ByteWriter& w, const AnimClip& clip) {
  w.i16(clip.frames);
  const std::vector<float> pool = PackAnimPool(clip);
  // An overridden count writes that many values (the pool cut short or padded with 0).
  const size_t F = clip.poolCountOverride >= 0 ? static_cast<size_t>(clip.poolCountOverride) : pool.size();
  // With a pool of 10 values, an override of 4 writes the first four and an override of 12 adds
  // two zeros. The count written always matches the values that follow.
  w.i32(static_cast<int32_t>(F));
  for (size_t i = 0; i < F; ++i) w.f32(i < pool.size() ? pool[i] : 0.0f);
  w.i16(static_cast<int16_t>(clip.channels.size()));
  // The types form a block of their own ahead of the headers, because the type decides what the
  // header holds: four look-at bytes, nothing for a copied rotation, or degree, dimension and
  // count.
  for (const AnimChannel& c : clip.channels) w.u8(c.type);
  for (const AnimChannel& c : clip.channels) {
    if (c.type == 5) {
      for (uint8_t b : c.lookAt) w.u8(b);
    } else if (c.type != 6) {
      w.i8(c.degree);
      w.i8(c.dim);
      w.i16(c.count);
    }
  }
}

// Three pivots in a chain (0 base, 1 on 0, 2 on 1), one mesh of one triangle skinned over
// local pivots on pivots 1 and 2, one placeholder on pivot 2, and one 30-frame animation:
// pivot 1 moves from (0,0,0) to (10,0,0), the others stand still; the bounding sphere
// channels follow the pivot channels (base 6).
AnimModel SampleChainModel(uint16_t type) {
  AnimModel m;
  m.type = type;
  m.format = {{9, 1, 4, 0}};
  m.materials = {AnimMaterial{}};
  m.desc = {{9, 3}};
  AnimMesh mesh;
  mesh.name = "body";
  DListWriter dl(m.desc);
  DListVertex v[3];
  for (int i = 0; i < 3; ++i) v[i].pos = i;
  dl.Command(false, {v[0], v[1], v[2]});
  AnimGroup g;
  g.texIds = {5};
  // The mesh has no mesh pivots of its own, so palette entries 0 and 1 mean its local pivots
  // directly.
  g.dlists = {{{0, 1}, dl.data()}};
  mesh.groups = {g};
  AnimLocalPivot l1, l2;
  l1.global = 1;
  l2.global = 2;
  l2.pos[0] = 1;
  mesh.locals = {l1, l2};
  m.meshes = {mesh};
  m.pivots = {{"root", -1, -1}, {"arm", 0, 0}, {"hand", 1, 1}};
  AnimPlaceholder h;
  h.name = "tip";
  h.pivot = 2;
  h.pos[2] = 3;
  m.placeholders = {h};
  m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  AnimClip clip;
  clip.frames = 30;
  const std::vector<float> still = {0, 0, 0};
  const std::vector<float> ident = {0, 0, 0, 1};
  // Two channels a pivot, position then rotation, so pivot p starts at channel 2p. The last two
  // are the bounding sphere's centre, from (1,2,3) to (3,2,1), and its radius, from 5 to 7.
  clip.channels = {AnimChannel::Const(still), AnimChannel::Const(ident),
                   AnimChannel::Linear(2, 3, {0, 0, 0, 10, 0, 0}), AnimChannel::Const(ident),
                   AnimChannel::Const({0, 2, 0}), AnimChannel::Const(ident),
                   AnimChannel::Linear(2, 3, {1, 2, 3, 3, 2, 1}), AnimChannel::Linear(2, 1, {5, 7})};
  m.clips = {clip};
  return m;
}

AnimModel BoxAnimModel(const BoxModelSpec& spec) {
  AnimModel m;
  m.type = spec.type;
  m.format = {{9, 1, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}};
  m.materials = {AnimMaterial{}};
  if (spec.translucentShader >= 0) {
    AnimMaterial see;
    see.shader = spec.translucentShader;
    see.opacity = 0.5f;
    m.materials.push_back(see);
  }
  m.desc = {{0, 1}, {9, 3}, {11, 3}, {13, 3}};
  // Two colours of three bytes each; the faces alternate between them.
  m.colors = {255, 255, 255, 255, 160, 40};
  m.texSets = {{0, 0, 1, 0, 1, 1, 0, 1}};
  // Corner numbers are bit sets: bit 0 picks +x, bit 1 +y and bit 2 +z. Corner 5 is thus (h, -h,
  // h), and the first face, 0 1 3 2, is the one at -z.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (int i = 0; i < spec.meshes; ++i) {
    AnimMesh mesh;
    mesh.name = "box" + std::to_string(i);
    // All meshes share one position buffer and the indices into it are absolute, so this must be
    // read before the new corners are added. Mesh 1 starts at 8.
    const uint32_t base = static_cast<uint32_t>(m.positions.size() / 3);
    const float h = spec.size * 0.5f;
    for (int k = 0; k < 8; ++k) {
      m.positions.push_back(k & 1 ? h : -h);
      m.positions.push_back(k & 2 ? h : -h);
      m.positions.push_back(k & 4 ? h : -h);
    }
    DListWriter dl(m.desc);
    std::vector<DListVertex> tris;
    for (int f = 0; f < 6; ++f) {
      // Splits each quad along its 0-2 diagonal into two triangles, 36 vertices a box.
      const int order[6] = {0, 1, 2, 0, 2, 3};
      for (int k : order) {
        DListVertex v;
        v.pnmtx = 0;  // the one palette slot of the list
        v.pos = base + faces[f][k];
        v.clr = f & 1;
        v.tex[0] = k == 0 ? 0 : k;
        tris.push_back(v);
      }
    }
    dl.Command(false, tris);
    AnimGroup g;
    g.texIds = {100};
    g.dlists = {{{0}, dl.data()}};
    // Material 1 exists only when a translucent shader was given, hence the repeated test.
    if (spec.translucentShader >= 0 && i % 2 == 1) g.material = 1;
    mesh.groups = {g};
    AnimLocalPivot l;
    // With two pivots, mesh 0 goes on pivot 1 and mesh 1 falls back to the base.
    l.global = static_cast<int16_t>(i + 1 < spec.pivots ? i + 1 : 0);
    mesh.locals = {l};
    m.meshes.push_back(mesh);
  }
  for (int p = 0; p < spec.pivots; ++p)
    m.pivots.push_back({"pivot" + std::to_string(p), static_cast<int8_t>(p == 0 ? -1 : 0),
                        static_cast<int8_t>(p == 0 ? -1 : 0)});
  for (int h = 0; h < spec.placeholders; ++h) {
    AnimPlaceholder ph;
    ph.name = "pch" + std::to_string(h);
    // Placeholders go round the pivots: three on two pivots land on 0, 1, 0. There must be at
    // least one pivot to divide by.
    ph.pivot = static_cast<int16_t>(h % spec.pivots);
    ph.pos[2] = spec.size;
    m.placeholders.push_back(ph);
  }
  AnimClip clip;
  clip.frames = static_cast<int16_t>(spec.frames);
  for (int p = 0; p < spec.pivots; ++p) {
    // Pivot 1 stays at the base and the next ones step 1.5 sizes along x: 0, 15, 30 for size 10,
    // leaving half a size between boxes.
    const float x = p == 0 ? 0.0f : (p - 1) * spec.size * 1.5f;
    clip.channels.push_back(AnimChannel::Const({x, 0, 0}));
    if (p == 1 && spec.turning) {
      // Half turns as unit quaternions about z, blended along the geodesic.
      std::vector<float> q;
      // A quaternion holds half the angle, so a going from 0 to pi is a full turn in four steps of
      // 90 degrees. The last key is (0,0,0,-1), the same rotation as the first but reached by
      // turning on in one direction.
      for (int k = 0; k <= 4; ++k) {
        const float a = static_cast<float>(k) * 0.25f * 3.14159265f;
        q.insert(q.end(), {0, 0, std::sin(a), std::cos(a)});
      }
      clip.channels.push_back(AnimChannel::Linear(7, 4, q));
    } else {
      clip.channels.push_back(AnimChannel::Const({0, 0, 0, 1}));
    }
  }
  const float extent = spec.size * (1.0f + 1.5f * static_cast<float>(spec.meshes));
  // Centre and radius come last, after two channels for each pivot. One box of size 10 gives
  // extent 25: centre x 12.5, radius 25, reaching from -12.5 to 37.5.
  clip.channels.push_back(AnimChannel::Const({extent * 0.5f, 0, 0}));
  clip.channels.push_back(AnimChannel::Const({extent}));
  for (int a = 0; a < spec.animations; ++a) m.clips.push_back(clip);
  return m;
}

AnimModel ArmAnimModel(const ArmModelSpec& spec) {
  AnimModel m;
  m.type = spec.type;
  m.format = {{9, 1, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}};
  AnimMaterial mt;
  mt.shader = spec.shader;
  m.materials = {mt};
  // The two skinning schemes exclude each other: a vertex carries either a palette slot or its own
  // bone and weight lists, and the vertices built below must fill the matching fields.
  if (spec.thirtyWeights)
    m.desc = {{9, 3}, {11, 3}, {13, 3}, {26, 1}, {27, 1}};
  else
    m.desc = {{0, 1}, {9, 3}, {11, 3}, {13, 3}};
  if (spec.normals) {
    m.format.push_back({10, 0, 4, 0});
    m.desc.push_back({10, 3});
  }
  m.colors = {255, 255, 255};
  const float L = spec.length, h = spec.width * 0.5f;
  std::vector<float> uv;
  // Pairs stand at x = 0, 0.5 L, L, 1.5 L and 2 L. Pair i takes indices 2i and 2i + 1, which the
  // strip below relies on for positions, coordinates and normals alike.
  for (int i = 0; i < 5; ++i)
    for (int side = 0; side < 2; ++side) {
      m.positions.insert(m.positions.end(), {0.5f * L * static_cast<float>(i), side ? h : -h, 0.0f});
      uv.insert(uv.end(), {0.25f * static_cast<float>(i), static_cast<float>(side)});
      if (spec.normals) {
        const float n[3] = {0.1f * static_cast<float>(i), side ? 0.3f : -0.2f, 1.0f};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        m.normals.insert(m.normals.end(), {n[0] / len, n[1] / len, n[2] / len});
      }
    }
  m.texSets = {uv};
  DListWriter dl(m.desc);
  std::vector<DListVertex> strip;
  // Entries for each bone, held between 1 and 15 so that both shares fit the thirty: 2 gives 1, 7
  // gives 3, 40 gives 15.
  const int half = spec.weightEntries < 2 ? 1 : (spec.weightEntries > 30 ? 15 : spec.weightEntries / 2);
  for (int i = 0; i < 5; ++i)
    for (int side = 0; side < 2; ++side) {
      DListVertex v;
      v.pos = v.tex[0] = v.nrm = static_cast<uint32_t>(2 * i + side);
      v.clr = 0;
      const float upper = i < 2 ? 1.0f : (i == 2 ? 0.5f : 0.0f);
      if (spec.thirtyWeights) {
        // Each bone's weight is split evenly, so the entries still add up to 1. With 8 entries the
        // joint's pair stores 0.5 / 4 = 0.125 eight times.
        for (int k = 0; k < half; ++k) {
          v.bones[k] = 0;
          v.weights[k] = upper / static_cast<float>(half);
          v.bones[half + k] = 3;  // bone slot 1, stored times three
          v.weights[half + k] = (1.0f - upper) / static_cast<float>(half);
        }
      } else {
        // Slots are stored times three here too. The joint's pair uses slot 2, the blended mesh
        // pivot, and the pairs beyond it slot 1, the forearm.
        v.pnmtx = 3u * (i < 2 ? 0u : (i == 2 ? 2u : 1u));
      }
      strip.push_back(v);
    }
  // The sides alternate, so the ten vertices form one strip of eight triangles.
  dl.Command(true, strip);
  AnimMesh mesh;
  mesh.name = "arm";
  AnimGroup g;
  g.texIds = {spec.texId};
  g.dlists = {{spec.thirtyWeights ? std::vector<int16_t>{0, 1} : std::vector<int16_t>{0, 1, 2}, dl.data()}};
  mesh.groups = {g};
  AnimLocalPivot upperArm, forearm;
  upperArm.global = 1;
  forearm.global = 2;
  forearm.pos[0] = -L;  // model space into the forearm's own
  mesh.locals = {upperArm, forearm};
  // The order must match the palette slots: upper arm, forearm, then half of each. With thirty
  // weights the list stays empty and the palette names the two local pivots.
  if (!spec.thirtyWeights) mesh.meshPivots = {{{0, 1.0f}}, {{1, 1.0f}}, {{0, 0.5f}, {1, 0.5f}}};
  m.meshes = {mesh};
  m.pivots = {{"root", -1, -1}, {"upper", 0, 0}, {"fore", 1, 1}};
  AnimClip clip;
  clip.frames = 30;
  std::vector<float> bend;
  for (int k = 0; k <= 4; ++k) {
    // Five keys in equal steps of the bend; the quaternion takes half of each angle. For 90
    // degrees they are 22.5 apart and the last has z = sin 45.
    const float a = 0.25f * static_cast<float>(k) * spec.bendDegrees * 3.14159265f / 180.0f;
    bend.insert(bend.end(), {0, 0, std::sin(0.5f * a), std::cos(0.5f * a)});
  }
  // Pivot positions are relative to the parent, so the forearm's L puts the joint at x = L. The
  // sphere is centred there too, with a radius of 2.5 L that leaves room for the bend.
  clip.channels = {AnimChannel::Const({0, 0, 0}), AnimChannel::Const({0, 0, 0, 1}),
                   AnimChannel::Const({0, 0, 0}), AnimChannel::Const({0, 0, 0, 1}),
                   AnimChannel::Const({L, 0, 0}), AnimChannel::Linear(7, 4, bend),
                   AnimChannel::Const({L, 0, 0}), AnimChannel::Const({2.5f * L})};
  m.clips = {clip};
  return m;
}

}  // namespace content
