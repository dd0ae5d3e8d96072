// The scene objects' per-step and per-frame work over a level's worth of objects:
// BM_IsVisible2 culls 2,000 level objects spread over 6 km around the camera (the draw-order
// sort's test, the visibility lists marking every one a candidate), BM_ParseAttributes
// reads the attribute texts of 2,000 placed objects as the level loads them. Each reports
// its share of one 40 ms logic step ("step_share", a fraction: 0.01 is 1 %).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Scene/StaticSceneObject.h"
#include "StepShare.h"
#include "content/ObjectAttributes.h"

namespace {

constexpr int kObjects = 2000;
using kvbench::TimeSteps;

void BM_IsVisible2(benchmark::State& state) {
  auto lib = std::make_unique<Lib3D>();
  g_pLib3D = lib.get();
  CCamera* cam = lib->m_camera;
  cam->setPos(0, 0, 200, IPARAM::kImmediate, 0);
  cam->update();
  cam->LookAt(0, 1000, 150);
  cam->update();
  std::vector<std::unique_ptr<StaticSceneObject>> objects;
  uint32_t seed = 12345;
  auto next = [&seed](float range) {
    seed = seed * 1664525u + 1013904223u;
    return (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * range;
  };
  for (int i = 0; i < kObjects; ++i) {
    auto o = std::make_unique<StaticSceneObject>(1, i);
    const Vector3d p(next(48000.0f), next(48000.0f), next(400.0f));
    o->m_transform.SetTranslation(p.x, p.y, p.z);
    o->SetPosition(p);
    o->m_boundingRadius = 50.0f + static_cast<float>(i % 7) * 40.0f;
    o->m_candidate = 1;
    objects.push_back(std::move(o));
  }
  int visible = 0;
  TimeSteps(state, [&] {
    visible = 0;
    for (auto& o : objects) visible += o->IsVisible2();
    benchmark::DoNotOptimize(visible);
  });
  state.counters["visible"] = visible;
  g_pLib3D = nullptr;
}
BENCHMARK(BM_IsVisible2);

void BM_ParseAttributes(benchmark::State& state) {
  // A level's mix: most objects plain scenery with collision, some lamps and signs, a few
  // ramps and smashables with their effects.
  std::vector<std::string> texts;
  for (int i = 0; i < kObjects; ++i) {
    content::ObjectAttributeSet a;
    a.staticCollision = i % 2 == 0;
    if (i % 5 == 0) a.particles = {i % 40, (i + 7) % 40};
    if (i % 9 == 0) a.sounds = {130 + i % 20};
    if (i % 11 == 0) a.destroyable = "player";
    if (i % 17 == 0) {
      a.jumpObject = true;
      a.hasJumpAngle = true;
      a.jumpAngleDegrees = 15.0f + static_cast<float>(i % 30);
    }
    a.billboard = i % 13 == 0;
    texts.push_back(content::ObjectAttributeText(a, "\r\n"));
  }
  std::vector<std::unique_ptr<StaticSceneObject>> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_unique<StaticSceneObject>(1, i));
  // The parser copies each line out and leaves the text as it was.
  TimeSteps(state, [&] {
    for (int i = 0; i < kObjects; ++i)
      objects[static_cast<size_t>(i)]->ParseObjectAttributes(texts[static_cast<size_t>(i)].data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_ParseAttributes);

}  // namespace
