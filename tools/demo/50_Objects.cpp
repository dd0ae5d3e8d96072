// The general package's object table: the ids the front end and race loading ask for
// (garage room 300, tuning buttons 600, road reflection 900, sky and scenery 30800-30808)
// and every model an earlier step made (GeneralModels.h); an id without a body is an
// empty slot.
#include <cstdio>
#include <map>
#include <string>

#include "DemoStep.h"
#include "GeneralContent.h"
#include "GeneralModels.h"
#include "content/ObjectTable.h"

KV_DEMO_STEP(50, "objects lib") {
  (void)ctx;
  std::map<uint16_t, std::vector<uint8_t>> bodies;
  for (int id : {300, 600, 900}) bodies[static_cast<uint16_t>(id)] = content::EmptyObjectItem();
  for (int id = 30800; id <= 30808; ++id) bodies[static_cast<uint16_t>(id)] = content::EmptyObjectItem();
  for (const auto& [id, body] : demo::GeneralModels()) bodies[id] = body;
  std::vector<content::ObjectTableEntry> objects;
  for (const auto& [id, body] : bodies) objects.push_back({id, body});
  std::string error;
  std::vector<uint8_t> lib5 = content::WriteObjectTable(objects, &error);
  if (lib5.empty()) {
    fprintf(stderr, "objects lib: %s\n", error.c_str());
    return false;
  }
  demo::GeneralContent().libs[5] = lib5;
  return true;
}
