// Lib 2 of the general package: the demo's car records (DemoCars.h).
#include "DemoCars.h"
#include "DemoStep.h"
#include "GeneralContent.h"

KV_DEMO_STEP(47, "car records") {
  (void)ctx;
  demo::GeneralContent().libs[2] = content::WriteCarLib(demo::DemoCarRecords());
  return !demo::GeneralContent().libs[2].empty();
}
