// The general package: 88 chunk files in the content folder.
#include <cstdio>

#include "DemoStep.h"
#include "GeneralContent.h"
#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"
#include "content/OffsetTable.h"

namespace demo {

content::GeneralPackageContent& GeneralContent() {
  static content::GeneralPackageContent general;
  return general;
}

}  // namespace demo

namespace {

// An empty lib of each kind its reader accepts.
void FillEmptyLibs(content::GeneralPackageContent& general) {
  auto& libs = general.libs;
  if (libs[0].empty()) {
    // No scenes, no map offsets, no player, police or traffic cars.
    content::ByteWriter w;
    for (int i = 0; i < 5; ++i) w.u16(0);
    libs[0] = w.data();
  }
  if (libs[1].empty()) libs[1] = content::WriteOffsetTable({});
  if (libs[7].empty()) libs[7] = content::WriteOffsetTable({});
  // The object table closes its last item with one more entry: no items.
  if (libs[5].empty()) libs[5] = content::WriteIndexedSubFile({}, true);
  for (int lib : {2, 3, 4, 6, 9, 10, 11, 12, 13, 14})
    if (libs[lib].empty()) libs[lib] = content::WriteIndexedSubFile({});
}

}  // namespace

KV_DEMO_STEP(90, "general package") {
  content::GeneralPackageContent& general = demo::GeneralContent();
  FillEmptyLibs(general);
  std::vector<uint8_t> archive = content::BuildGeneralArchive(general);
  if (!content::WriteGeneralPackage(ctx.outDir, archive)) {
    fprintf(stderr, "general package: %zu bytes do not fit or cannot be written\n", archive.size());
    return false;
  }
  return true;
}
