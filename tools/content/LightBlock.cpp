/*
 * Writes lights as a count, all the kind bytes, then all the records, so a reader knows every
 * record's size before reaching the first. The overload that returns a vector wraps the one that
 * appends to a caller's writer.
 */
#include "content/LightBlock.h"

namespace content {

namespace {
void Floats3(ByteWriter& w, const float v[3]) {
  for (int i = 0; i < 3; ++i) w.f32(v[i]);
}
}  // namespace

void WriteLightRecord(ByteWriter& w, const LightRecord& l) {
  for (int i = 0; i < 4; ++i) w.u8(l.color[i]);
  switch (l.kind) {
    case kLightOmni:
      Floats3(w, l.pos);
      break;
    case kLightSpot:
      Floats3(w, l.pos);
      Floats3(w, l.dir);
      w.f32(l.cutoff);
      Floats3(w, l.attenA);
      Floats3(w, l.attenD);
      break;
    case kLightSpecular:
      Floats3(w, l.dir);
      Floats3(w, l.atten);
      break;
  }
}

size_t LightRecordSize(LightKind kind) {
  switch (kind) {
    case kLightOmni: return 16;
    // Colour 4, position 12, direction 12, cutoff 4 and two attenuation triples of 12; this must
    // change together with WriteLightRecord.
    case kLightSpot: return 56;
    case kLightSpecular: return 28;
  }
  return 0;
}

void WriteLightBlock(ByteWriter& w, const std::vector<LightRecord>& lights) {
  // The count is one byte, so lights past the 255th are dropped from both loops.
  size_t n = lights.size() > 255 ? 255 : lights.size();
  w.u8(static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; ++i) w.u8(lights[i].kind);
  for (size_t i = 0; i < n; ++i) WriteLightRecord(w, lights[i]);
}

std::vector<uint8_t> WriteLightBlock(const std::vector<LightRecord>& lights) {
  ByteWriter w;
  WriteLightBlock(w, lights);
  return w.data();
}

}  // namespace content
