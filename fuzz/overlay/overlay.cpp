// Overlay items of lib 3 read by index and turned into decal modules.
#include <vector>

#include "CSingleton.h"
#include "Lib3D/COverlay.h"
#include "Packages/GamePackageMgr.h"
#include "content/OverlayFile.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  // Not used by name again, but it must stay a named local: it places the input as lib 3 of the
  // package the overlay loads from.
  const kvfuzz::PackageAround around(3, in.File(), in.FileSize());

  COverlay overlay;
  for (int step = 0; step < 8 && !in.Exhausted(); ++step) {
    // One overlay serves all the loads, so a failed load must also clear the records of an earlier
    // successful one.
    const int result = overlay.Load(in.Range(-2, 20), in.Range(-1, 1));
    if (result < 0 && (overlay.m_numDecals || overlay.m_numPoints || overlay.m_numLinks))
      Fail("a failed load kept %d records", overlay.m_numDecals + overlay.m_numPoints + overlay.m_numLinks);
    DecalModule m;
    // Tries one index on each side of the valid range: with 2 decals it asks for -1, 0, 1 and 2,
    // and just 0 and 1 may answer 0.
    for (int i = -1; i <= overlay.m_numDecals; ++i) {
      const int rc = overlay.FillDecal(i, &m);
      if ((rc == 0) != (i >= 0 && i < overlay.m_numDecals)) Fail("FillDecal(%d) of %d gave %d", i, overlay.m_numDecals, rc);
    }
  }
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
  // A global that outlives the run, reset for the next input.
  mErrorOnSDCard = 0;
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::OverlayItem a;
  a.decals = {{4, 8, 64, 32, 3}, {-4, 0, 16, 16, 1}};
  a.points = {{1, 2, 3}};
  a.links = {{0, 1}};
  content::OverlayItem b;
  b.decals = {{0, 0, 4, 4, 0}};
  const std::vector<uint8_t> lib3 = content::WriteOverlayLib({a, b, {}});
  out.push_back({"three_items", kvfuzz::MakeInput(lib3, {0, 1, 1, 1, 2, 1, 3, 1, 0, 0})});
}

KV_FUZZ_TARGET("overlay", FuzzOne, Seeds);

}  // namespace
