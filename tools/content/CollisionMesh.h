// The collision mesh that follows a car record (and a traffic model's record): a u16 vertex
// count, then each vertex as three s16 in half units (the reader doubles them).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct MeshVertex {
  int x = 0, y = 0, z = 0;  // world units
};

// Appends the mesh to `out`. Refuses (false, with a reason) more than 65,535 vertices and
// a coordinate that is odd or does not fit 16 bits once halved.
bool AppendCollisionMesh(const std::vector<MeshVertex>& vertices, std::vector<uint8_t>& out,
                         std::string* error = nullptr);

// The eight corners of a box: x from -halfWidth to +halfWidth, y from 0 to height, z from
// -front (the nose) to +rear.
std::vector<MeshVertex> BoxMesh(int halfWidth, int height, int front, int rear);

}  // namespace content
