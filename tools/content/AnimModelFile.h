// Animated skinned models (type codes 98 and 101) as they stand in an objects lib item:
// the two type bytes, the vertex format list, materials, meshes with their groups and
// display lists, animatable records, global pivots, placeholders, local and mesh pivots,
// geometry buffers and animations whose curves are packed into one value pool each.
// Type 101 writes the names; type 98 leaves them out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/ByteWriter.h"
#include "content/MeshFile.h"

namespace content {

struct AnimMaterial {
  int16_t flags = 0;  // 1 opacity channel, 2 U channels, 4 V channels
  int16_t shader = 0;
  float opacity = 1.0f;
  int16_t opacityChannel = -1;
  int16_t uChannel[2] = {-1, -1};
  int16_t vChannel[2] = {-1, -1};
};

struct AnimDList {
  std::vector<int16_t> palette;  // mesh pivots
  std::vector<uint8_t> commands;
};

struct AnimGroup {
  uint8_t material = 0;
  std::vector<int16_t> texIds;
  float reserved = 1.0f;
  std::vector<AnimDList> dlists;
};

struct AnimLocalPivot {
  int16_t global = 0;
  float pos[3] = {0, 0, 0};
  float rot[4] = {0, 0, 0, 1};
};

struct AnimInfluence {
  int16_t local;
  float weight;
};

struct AnimMesh {
  std::string name;
  uint8_t reserved = 0;
  std::vector<MeshDescEntry> overrides;
  std::vector<AnimGroup> groups;
  std::vector<AnimLocalPivot> locals;
  // Empty: one mesh pivot per local pivot (written as a count of 0).
  std::vector<std::vector<AnimInfluence>> meshPivots;
};

struct AnimPivot {
  std::string name;
  int8_t rotParent = 0;
  int8_t posParent = 0;
};

struct AnimPlaceholder {
  std::string name;
  int16_t pivot = 0;
  float pos[3] = {0, 0, 0};
  float rot[4] = {0, 0, 0, 1};
};

struct AnimRecord {
  int16_t element, channel;
};

// One channel's curve. Kinds 1 (constant), 2 (B-spline), 3 (quaternion B-spline),
// 4 (offset quaternion B-spline), 5 (look-at), 6 (copy rotation), 7 (exponential
// quaternion B-spline).
struct AnimChannel {
  uint8_t type = 1;
  int8_t degree = 0;
  int8_t dim = 0;
  int16_t count = 0;  // control points (B-splines)
  std::vector<float> knots, control, offset, values;
  uint8_t lookAt[4] = {0, 0, 1, 2};  // flags, aim axis, up axis, up source

  static AnimChannel Const(std::vector<float> values);
  // Degree p, dimension d, the control points (n x d values) and n + p + 1 knots.
  static AnimChannel Spline(uint8_t type, int p, int d, std::vector<float> knots, std::vector<float> control);
  // Degree 1 through the points (d values each) at evenly spaced times, clamped.
  static AnimChannel Linear(uint8_t type, int d, const std::vector<float>& points);
  static AnimChannel LookAt(uint8_t flags, uint8_t aim, uint8_t up, uint8_t source);
  static AnimChannel CopyRot();
};

struct AnimClip {
  int16_t frames = 30;
  std::vector<AnimChannel> channels;
  int poolCountOverride = -1;  // broken files: a value count other than the pool's
};

// The record lists in file order: positions, colours, coordinate sets 0-7, normals,
// tangent-space vectors.
constexpr int kAnimRecordLists = 12;

struct AnimModel {
  uint16_t type = 98;
  std::vector<MeshFormatEntry> format;  // without the end entry
  std::vector<AnimMaterial> materials;
  std::vector<MeshDescEntry> desc;
  std::vector<AnimMesh> meshes;
  std::vector<AnimRecord> records[kAnimRecordLists];
  std::vector<AnimPivot> pivots;
  std::vector<AnimPlaceholder> placeholders;
  std::vector<float> positions;   // 3 a position
  std::vector<uint8_t> colors;    // 3 a colour
  std::vector<std::vector<float>> texSets;  // 2 a coordinate, one array a set (at most 8)
  std::vector<float> normals, tangents;     // 3 a vector
  std::vector<AnimClip> clips;
  int animationCountOverride = -1;
};

std::vector<uint8_t> WriteAnimModel(const AnimModel& model);

// One animation as it stands in a file: frame count, value pool, channel types and the
// channels' curve headers.
void WriteAnimClip(ByteWriter& w, const AnimClip& clip);

// The pool values of a clip in file order, as the cursor takes them.
std::vector<float> PackAnimPool(const AnimClip& clip);

// Three pivots in a chain (0 base, 1 on 0, 2 on 1), one mesh of one triangle skinned over
// local pivots on pivots 1 and 2, one placeholder on pivot 2, and one 30-frame animation:
// pivot 1 moves from (0,0,0) to (10,0,0), the others stand still; the bounding sphere
// channels follow the pivot channels (base 6).
AnimModel SampleChainModel(uint16_t type = 98);

// Box-built models: mesh i a box on pivot i + 1 (pivot 0 when there are fewer pivots),
// each pivot but the base on the base; pivot 1 turns a full turn about z over each
// animation when turning; bounding channels right after the pivots'. All share one
// vertex format (positions, RGB colours, coordinate set 0) with a palette slot a vertex.
struct BoxModelSpec {
  uint16_t type = 98;
  int meshes = 1;
  int pivots = 2;
  int placeholders = 0;
  int animations = 1;
  int frames = 30;
  bool turning = true;
  float size = 10.0f;
  // 0 or more: meshes 1, 3, 5 ... draw with this shader (a second material).
  int16_t translucentShader = -1;
};
AnimModel BoxAnimModel(const BoxModelSpec& spec);

// A two-bone arm: a flat ribbon in z = 0 along x from 0 to 2 x length, width wide, of
// five vertex pairs in one strip. The upper arm is pivot 1 (at the origin), the forearm
// pivot 2 (at x = length), which bends about z from 0 to bendDegrees over the animation;
// the joint's pair takes both bones at 0.5. By palette slots (attribute 0) over mesh
// pivots 0 (upper arm), 1 (forearm) and 2 (half of each); or, with thirty weights, by
// per-vertex bone slots and weights (attributes 26 and 27), each bone's share spread over
// weightEntries / 2 of the thirty entries.
struct ArmModelSpec {
  uint16_t type = 101;
  float length = 100.0f;
  float width = 20.0f;
  float bendDegrees = 90.0f;
  bool thirtyWeights = false;
  int weightEntries = 2;
  int16_t texId = 100;
  int16_t shader = 0;
  bool normals = false;  // a normal a vertex, each leaning its own way
};
AnimModel ArmAnimModel(const ArmModelSpec& spec);

}  // namespace content
