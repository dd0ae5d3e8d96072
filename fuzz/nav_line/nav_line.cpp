// The guide line at the end of a scene file: its segment count and control points, read
// from a reader bounded to what is left of the item, then asked for the segment of
// control-chosen points.
#include <vector>

#include "IO/File_CNT.h"
#include "IO/ItemReader.h"
#include "Scene/NavLine.h"
#include "content/ByteWriter.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

const char* const kAssetName = "fuzz_guide.bin";

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzAssets assets;
  LZMAFile* file = kvfuzz::OpenInputFile(assets, in, kAssetName);
  if (!file) return 0;
  const int64_t bytes = in.ItemBytes();
  ItemReader item(file, bytes);
  NavLine line;
  const int rc = line.Load(item, nullptr);
  if (rc != 0 && rc != -9) Fail("Load gave %d", rc);
  if (rc == 0 && 2 + 48 * static_cast<int64_t>(line.m_segmentCount) > bytes) Fail("%d segments from %lld bytes", line.m_segmentCount, static_cast<long long>(bytes));
  if (rc != 0 && (line.m_segments || line.m_segmentCount)) Fail("a refused guide line kept its segments");
  for (int k = 0; k < 16 && !in.Exhausted(); ++k) {
    Vector3d p(static_cast<float>(in.I32()), static_cast<float>(in.I32()), 0);
    const int s = line.GetSegmentForPosition(p, in.Range(-1, line.m_segmentCount + 2));
    if (s < 0 || (line.m_segmentCount > 0 && s >= line.m_segmentCount)) Fail("segment %d of %d", s, line.m_segmentCount);
    line.PtInsideSeg(p, in.Range(-2, line.m_segmentCount + 2), in.U8());
  }
  LZMAFile::Close(file);
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::ByteWriter w;
  w.i16(3);
  for (int s = 0; s < 3; ++s)
    for (int p = 0; p < 12; ++p) w.f32(100.0f * s + p);
  out.push_back({"three_segments", kvfuzz::MakeInput(w.data(), {1, 0, 0, 0, 1, 0, 0, 0, 2})});
  out.push_back({"none", kvfuzz::MakeInput({0, 0}, {1})});
}

}  // namespace

KV_FUZZ_TARGET("nav_line", FuzzOne, Seeds);
