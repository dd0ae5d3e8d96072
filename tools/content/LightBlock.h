// The light block of a level's scene data: a count byte, one type byte per light, then the
// records in the same order (omni 16 bytes, spot 56, specular 28).
#pragma once
#include <cstdint>
#include <vector>

#include "content/ByteWriter.h"

namespace content {

enum LightKind : uint8_t { kLightOmni = 0, kLightSpot = 1, kLightSpecular = 2 };

struct LightRecord {
  LightKind kind = kLightOmni;
  uint8_t color[4] = {255, 255, 255, 255};
  float pos[3] = {0, 0, 0};          // omni and spot
  float dir[3] = {0, 0, -1};         // spot and specular
  float cutoff = 45.0f;              // spot, degrees
  float attenA[3] = {0, 0, 0};       // spot: angular
  float attenD[3] = {0, 0, 0};       // spot: distance
  float atten[3] = {0, 0, 0};        // specular
};

// One record without its type byte.
void WriteLightRecord(ByteWriter& w, const LightRecord& l);
// Size of the record of a kind (0 for an unknown kind).
size_t LightRecordSize(LightKind kind);
// Count, type bytes, records. At most 255 lights.
void WriteLightBlock(ByteWriter& w, const std::vector<LightRecord>& lights);
std::vector<uint8_t> WriteLightBlock(const std::vector<LightRecord>& lights);

}  // namespace content
