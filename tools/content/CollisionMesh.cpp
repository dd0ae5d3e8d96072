/*
 * Packs collision vertices as halved 16-bit coordinates behind a count, and makes box corners in
 * the form that packing takes.
 */
#include "content/CollisionMesh.h"

#include "content/ByteWriter.h"

namespace content {

bool AppendCollisionMesh(const std::vector<MeshVertex>& vertices, std::vector<uint8_t>& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (vertices.size() > 0xFFFF) return fail("more than 65535 vertices");
  // Vertices collect here first, so a refusal midway leaves `out` unchanged.
  ByteWriter w;
  w.u16(static_cast<uint16_t>(vertices.size()));
  for (const MeshVertex& v : vertices) {
    for (int c : {v.x, v.y, v.z}) {
      // Halving an odd value would lose its last unit. The remainder of -3 is -1, so the test
      // compares with 0.
      if (c % 2 != 0) return fail("odd coordinate " + std::to_string(c));
      const int half = c / 2;
      // Even coordinates from -65536 to 65534 pass.
      if (half < -32768 || half > 32767) return fail("coordinate out of range " + std::to_string(c));
      w.i16(static_cast<int16_t>(half));
    }
  }
  out.insert(out.end(), w.data().begin(), w.data().end());
  return true;
}

std::vector<MeshVertex> BoxMesh(int halfWidth, int height, int front, int rear) {
  std::vector<MeshVertex> box;
  // z varies fastest and x slowest.
  for (int x : {-halfWidth, halfWidth})
    for (int y : {0, height})
      for (int z : {-front, rear}) box.push_back({x, y, z});
  return box;
}

}  // namespace content
