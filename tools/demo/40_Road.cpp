// Lib 12 of the general package: the city loop as every demo scene's road.
#include <cstdio>
#include <string>

#include "DemoRoad.h"
#include "DemoStep.h"
#include "GeneralContent.h"

KV_DEMO_STEP(40, "road data") {
  (void)ctx;
  std::vector<uint8_t> entry;
  std::string error;
  if (!content::WriteTrackEntry(demo::CityLoop(), entry, &error)) {
    fprintf(stderr, "road data: %s\n", error.c_str());
    return false;
  }
  std::vector<std::vector<uint8_t>> entries(demo::kDemoRoadEntries, entry);
  demo::GeneralContent().libs[12] = content::WriteTrackLib(entries);
  return true;
}
