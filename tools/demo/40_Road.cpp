// Lib 12 of the general package: each demo scene's road (entry k is scene k's).
#include <cstdio>
#include <string>

#include "DemoRoad.h"
#include "DemoStep.h"
#include "GeneralContent.h"

KV_DEMO_STEP(40, "road data") {
  (void)ctx;
  std::vector<std::vector<uint8_t>> entries(demo::kDemoRoadEntries);
  for (int scene = 1; scene <= demo::kDemoRoadEntries; ++scene) {
    std::string error;
    if (!content::WriteTrackEntry(demo::SceneRoad(scene), entries[static_cast<size_t>(scene - 1)], &error)) {
      fprintf(stderr, "road data of scene %d: %s\n", scene, error.c_str());
      return false;
    }
  }
  demo::GeneralContent().libs[12] = content::WriteTrackLib(entries);
  return true;
}
