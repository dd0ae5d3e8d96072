// Animated objects the race collides with: a stack of crates the player's car smashes
// (model 201: animation 0 stacked, animation 1 the crates thrown apart; it sounds sample
// 131) and a kicker pad that launches cars driving over it fast (model 1109).
#include <cmath>

#include "DemoLevel.h"
#include "DemoStep.h"
#include "GeneralModels.h"
#include "content/AnimModelFile.h"

namespace {

constexpr float kCrate = 48.0f;  // 0.75 m a side
constexpr float kPi = 3.14159265f;

// Three crates side by side on pivots 1-3; animation 1 throws each up and away, turning,
// and drops it beside the road's edge.
content::AnimModel Crates() {
  content::BoxModelSpec spec;
  spec.type = 101;
  spec.meshes = 3;
  spec.pivots = 4;
  spec.animations = 2;
  spec.turning = false;
  spec.size = kCrate;
  content::AnimModel m = content::BoxAnimModel(spec);
  m.colors = {200, 140, 60, 150, 90, 30};  // planks light and dark
  content::AnimClip& smash = m.clips[1];
  smash.frames = 20;
  for (int p = 1; p <= 3; ++p) {
    const float x = (p - 1) * kCrate * 1.5f, side = (p - 2) * 0.5f;
    smash.channels[2 * p] = content::AnimChannel::Linear(
        2, 3, {x, 0, 0, x + 60.0f * side, 90.0f, 120.0f, x + 120.0f * side, 220.0f, -kCrate * 0.4f});
    std::vector<float> q;
    for (int k = 0; k <= 2; ++k) {
      const float a = static_cast<float>(k) * 0.5f * kPi * (p % 2 ? 1.0f : -1.0f);
      q.insert(q.end(), {std::sin(a) * 0.6f, 0, std::sin(a) * 0.8f, std::cos(a)});
    }
    smash.channels[2 * p + 1] = content::AnimChannel::Linear(7, 4, q);
  }
  return m;
}

// A flat plate across a lane, 8 m wide and 0.3 m high.
content::AnimModel KickerPad() {
  content::BoxModelSpec spec;
  spec.type = 101;
  spec.meshes = 1;
  spec.pivots = 2;
  spec.turning = false;
  spec.size = 128.0f;
  content::AnimModel m = content::BoxAnimModel(spec);
  m.colors = {250, 210, 20, 40, 40, 40};  // yellow and black
  for (size_t v = 2; v < m.positions.size(); v += 3) m.positions[v] = m.positions[v] > 0 ? 20.0f : 0.0f;
  return m;
}

}  // namespace

KV_DEMO_STEP(46, "race objects") {
  (void)ctx;
  auto& models = demo::GeneralModels();
  models[demo::kModelCrates] = content::WriteAnimModel(Crates());
  models[demo::kModelKickerPad] = content::WriteAnimModel(KickerPad());
  return !models[demo::kModelCrates].empty() && !models[demo::kModelKickerPad].empty();
}
