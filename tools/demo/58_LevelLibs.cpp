// The general package's level libs from the demo levels: lib 9 scene files, lib 4
// lightmaps, lib 11 visibility lists, lib 10 particle emitters and lib 6 mission resources
// (item k is scene number k's; item 0 and scenes without a level are empty items), and lib
// 13, the package's cut-scene table.
#include "DemoCutscenes.h"
#include "DemoLevel.h"
#include "DemoStep.h"
#include "GeneralContent.h"
#include "content/CutsceneFile.h"
#include "content/IndexedSubFile.h"

namespace {

enum { kLightmapLib = 4, kMissionLib = 6, kSceneLib = 9, kEmittersLib = 10, kVisibilityLib = 11, kCutscenesLib = 13 };

}  // namespace

KV_DEMO_STEP(58, "level libs") {
  (void)ctx;
  const auto& levels = demo::DemoLevels();
  const int last = levels.empty() ? 0 : levels.rbegin()->first;
  std::vector<content::IndexedItem> scenes(last + 1), lightmaps(last + 1), visibility(last + 1), emitters(last + 1),
      missions(last + 1);
  for (const auto& [scene, level] : levels) {
    if (scene < 1) continue;
    scenes[scene].data = content::WriteSceneFileItem(level.scene);
    lightmaps[scene].data = content::WriteLightmapItem(level.lightmap);
    visibility[scene].data = content::WriteVisibilityItem(level.visibility);
    emitters[scene].data = content::WriteEmittersItem(level.emitters);
    missions[scene].data = content::WriteMissionItem(level.mission);
    if (missions[scene].data.empty()) return false;
  }
  auto& libs = demo::GeneralContent().libs;
  libs[kSceneLib] = content::WriteIndexedSubFile(scenes);
  libs[kLightmapLib] = content::WriteIndexedSubFile(lightmaps);
  libs[kVisibilityLib] = content::WriteIndexedSubFile(visibility);
  libs[kEmittersLib] = content::WriteIndexedSubFile(emitters);
  libs[kMissionLib] = content::WriteIndexedSubFile(missions);
  libs[kCutscenesLib] = content::WriteCutsceneLib(demo::DemoCutscenes());
  return true;
}
