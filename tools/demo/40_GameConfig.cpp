// "gamecfg.bar" and "ia.bar": the career's points, kits, thresholds and unlock trees, the
// race AI's values and the AI driver profiles.
#include <cstdio>
#include <string>

#include "DemoStep.h"
#include "content/ByteWriter.h"
#include "content/GameConfig.h"
#include "DemoCareer.h"

namespace {

content::GameConfigFile DemoConfig() {
  content::GameConfigFile f;
  // Per event: base points (the money it pays), nitro, crime points and a value nothing reads.
  // Near misses, takedowns, traffic hits, jumps, skill points and laps pay, drifting adds
  // drift points; traffic hits and wrecks raise the crime level.
  f.eventPoints.assign(content::kCfgEventRows, {0, 0, 0, 0});
  f.eventPoints[0] = {150, 15, 0, 0};
  f.eventPoints[2] = {5, 0, 0, 0};  // drift points a drifting step (the race money takes them too)
  f.eventPoints[4] = {0, 20, 0, 0};
  f.eventPoints[5] = {0, 30, 0, 0};
  f.eventPoints[6] = {0, 40, 0, 0};
  f.eventPoints[7] = {0, 40, 0, 0};
  f.eventPoints[9] = {1000, 50, 0, 0};
  f.eventPoints[11] = {100, 0, 60, 0};
  f.eventPoints[12] = {0, 0, 150, 0};
  f.eventPoints[13] = {300, 25, 0, 0};
  f.eventPoints[21] = {500, 0, 0, 0};
  f.eventPoints[24] = {2000, 0, 0, 0};
  f.crimeThresholds = {100, 200, 300, 400, 500};
  // The prize of each place 1-8 (the last pays nothing).
  f.slots = {1500, 1000, 750, 500, 300, 200, 100, 0};
  for (int g = 0; g < content::kCfgGirls; ++g) {
    content::CfgGirl girl;
    girl.unlockLevel = static_cast<uint8_t>(8 + 9 * g);
    for (int b = 0; b < 4; ++b) girl.bonus[b] = static_cast<uint8_t>(5 + 5 * g + b);
    f.girls.push_back(girl);
  }
  // Type by type, levels 0-2: five summed effects, the largest-counts effect, price, the
  // unlock level (the loader replaces it) and one more value. The engine's types raise speed
  // and acceleration (effects 0 and 3), the handling's braking and handling (1 and 2), the
  // boost tank one nitro level a level (4) and the boost power its level (the largest-counts
  // effect), each type by its own measure.
  for (int type = 0; type < content::kCfgKitTypes; ++type)
    for (int level = 0; level < content::kCfgKitLevels; ++level) {
      content::CfgKit kit;
      kit.category = content::CfgKitCategory(type);
      kit.type = type;
      const int step = level + 1;
      for (int v = 0; v < 6; ++v) kit.values[v] = 0;
      if (kit.category == 0) {
        kit.values[0] = (2 + type) * step;
        kit.values[3] = (4 - type) * step;
      } else if (kit.category == 1) {
        kit.values[1] = (type - 2) * step;
        kit.values[2] = (9 - type) * step;
      } else if (type == 8) {
        kit.values[4] = step;
      } else {
        kit.values[5] = step;
      }
      kit.values[6] = 2000 + 1500 * level + 250 * type;
      kit.values[7] = 0;
      kit.values[8] = 0;
      f.kits.push_back(kit);
    }
  for (int i = 0; i < content::kCfgThresholds; ++i) f.thresholds.push_back(100 * i * (i + 3) / 2);

  demo::DemoCareerTrees(f);
  for (int16_t& v : f.aiValues) v = 0;
  // The race AI's: a speed factor, three durations in seconds and a count.
  f.aiValues[40] = 105;
  f.aiValues[41] = 3;
  f.aiValues[42] = 5;
  f.aiValues[43] = 8;
  f.aiValues[44] = 2;
  // The AI driver's rubber band: a percentage (and value 38 the gap, in units, at which it is
  // full).
  f.aiValues[35] = 10;
  // The race strategy's distances (units along the road): an opponent behind catches up
  // beyond 36, one ahead waits beyond 37, and one nearer than 38 may follow the player.
  f.aiValues[36] = 3000;
  f.aiValues[37] = 3000;
  f.aiValues[38] = 1500;
  return f;
}

std::array<content::AiProfile, content::kAiProfileCount> DemoProfiles() {
  std::array<content::AiProfile, content::kAiProfileCount> p{};
  for (int i = 0; i < content::kAiProfileCount; ++i)
    for (int v = 0; v < content::kAiProfileValues; ++v) p[i][v] = static_cast<int16_t>(10 * i + v);
  // Profile 0: error penalties by kind (13-17) and the recovery per step (18).
  const int16_t penalties[5] = {512, 768, 1024, 1536, 2048};
  for (int k = 0; k < 5; ++k) p[0][13 + k] = penalties[k];
  p[0][18] = 64;
  return p;
}

}  // namespace

KV_DEMO_STEP(40, "game configuration") {
  std::vector<uint8_t> cfg;
  std::string error;
  if (!content::WriteGameConfig(DemoConfig(), cfg, &error)) {
    fprintf(stderr, "gamecfg.bar: %s\n", error.c_str());
    return false;
  }
  return content::WriteFile(ctx.outDir + "/gamecfg.bar", cfg) &&
         content::WriteFile(ctx.outDir + "/ia.bar", content::WriteAiProfiles(DemoProfiles()));
}
