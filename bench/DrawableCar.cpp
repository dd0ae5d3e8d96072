// The drawable cars: eight racers of the demo's shapes drawn at full detail (level 0, with
// their reflections, lights, damage panels and wheels), one frame of all eight per
// iteration on the headless context; BM_CarPlainDraws issues the same draw calls with the
// arrays left bound, so 1 - plain / cars is the engine's share of the cars' frame
// (BM_CarEngineShare, "driver_share_pct" the rest). BM_LoadCar8 loads eight racers on the
// demo content as a race load does (model, paint textures, mask, aspect, driver).
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "FrameTiming.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "content/CarModel.h"
#include "content/ShaderSettings.h"
#include "demo/DemoCarModels.h"
#include "support/DemoGame.h"
#include "support/GLRecorder.h"
#include "support/MemoryAssets.h"

namespace {

constexpr int kCars = 8;

AniObj_v4* LoadModel(const content::AnimModel& m) {
  const std::vector<uint8_t> item = content::WriteAnimModel(m);
  kvtest::MemoryAssets assets;
  assets.Add("car.bin", item);
  LZMAFile* f = LZMAFile::Open("car.bin");
  CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()), 0);
  LZMAFile::Close(f);
  return static_cast<AniObj_v4*>(obj);
}

// Shaders 0 to 56: one textured unit each, two for the paint with its reflection (6) and
// the decal panels (49, 54), blending for glass, halos, shadows and the ghost.
std::vector<content::ShaderRecord> CarShaders() {
  std::vector<content::ShaderRecord> t(57);
  for (content::ShaderRecord& s : t) {
    s.cull = 2;
    s.units.push_back(content::ShaderUnit{});
  }
  for (int two : {6, 49, 54}) t[static_cast<size_t>(two)].units.push_back(content::MakeUnit(content::glc::MODULATE, 1, 1));
  for (int blended : {9, 16, 17, 18, 39}) {
    t[static_cast<size_t>(blended)].blendMode = 1;
    t[static_cast<size_t>(blended)].blendSrc = content::glc::SRC_ALPHA;
    t[static_cast<size_t>(blended)].blendDst = content::glc::ONE_MINUS_SRC_ALPHA;
  }
  return t;
}

struct Cars {
  std::unique_ptr<Lib3D> lib;
  kvtest::MemoryAssets assets;
  std::vector<std::unique_ptr<AniObj_v4>> models;
  std::vector<std::unique_ptr<CarSceneObject>> cars;
  bool ok = false;

  Cars() {
    if (!kvbench::StartDevice(lib, assets, CarShaders())) return;
    CCamera* cam = lib->m_camera;
    cam->setPos(0, -1400, 500, IPARAM::kImmediate, 0);
    cam->update();
    cam->LookAt(0, 0, 60);
    cam->update();
    for (int i = 0; i < kCars; ++i) {
      models.emplace_back(LoadModel(content::BuildCarModel(demo::DemoCarShape(i), content::CarLayout::Racer)));
      if (!models.back()) return;
      auto car = std::make_unique<CarSceneObject>(0, i);
      car->m_aniMgr = new AniMgr_v4(models.back().get());
      if (car->m_aniMgr->Init() != 0) return;
      car->m_transform.SetTranslation(static_cast<float>((i % 4) * 260 - 390), static_cast<float>((i / 4) * 520), 0);
      car->m_renderFlags = CarSceneObject::kRenderFullDetail;
      car->m_aspect.m_decal = 1;
      cars.push_back(std::move(car));
    }
    ok = true;
  }
  ~Cars() {
    cars.clear();
    models.clear();
    g_pLib3D = nullptr;
  }
  void Frame() {
    for (auto& car : cars) {
      car->IsVisible();
      car->m_visible = 1;
      car->RenderCar(Vector3d(), 0, 80.0f, 0.1f, 1.5707964f, 0x8001);
      car->RenderCarTransparentObjects(Vector3d(), 0, 0, 0, 0, 0x8001);
    }
  }
};

Cars& TheCars() {
  static Cars cars;
  return cars;
}

double g_carsNs = 0, g_plainNs = 0;
std::vector<kvtest::GLCall> g_draws;

void BM_RenderCar8Level0(benchmark::State& state) {
  Cars& c = TheCars();
  if (!c.ok) return state.SkipWithError("no drawing device or car model");
  {
    kvtest::GLRecorder rec;
    c.Frame();
    g_draws = rec.Calls("glDrawElements");
  }
  g_carsNs = kvbench::TimeFrames(state, [&] { c.Frame(); });
  state.counters["draw_calls"] = static_cast<double>(g_draws.size());
  state.counters["share_of_40ms"] = g_carsNs / 40e6;
}

void BM_CarPlainDraws(benchmark::State& state) {
  Cars& c = TheCars();
  if (!c.ok || g_draws.empty()) return state.SkipWithError("no recorded frame");
  c.Frame();  // leaves the last car's arrays bound
  g_plainNs = kvbench::TimeFrames(state, [&] {
    for (const kvtest::GLCall& d : g_draws)
      glDrawElements(static_cast<GLenum>(d.args[0]), static_cast<GLsizei>(d.args[1]), static_cast<GLenum>(d.args[2]),
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(d.args[3])));
  });
}

void BM_CarEngineShare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_carsNs);
  if (g_carsNs > 0) {
    state.counters["engine_share_pct"] = 100.0 * (1.0 - g_plainNs / g_carsNs);
    state.counters["driver_share_pct"] = 100.0 * g_plainNs / g_carsNs;
  }
  state.counters["frame_us"] = g_carsNs / 1000.0;
}

void BM_LoadCar8(benchmark::State& state) {
  kvtest::DemoGame demo;
  if (!demo.Start()) return state.SkipWithError("no demo content");
  demo.game()->m_scene = new Scene;
  double ms = 0;
  int loads = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<CarSceneObject>> cars;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCars; ++i) {
      cars.push_back(std::make_unique<CarSceneObject>(0, 0));
      CCarAspect look;
      cars.back()->LoadCar(demo::kDemoFirstCarModel + i, i, i, &look, 0, false);
    }
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++loads;
    state.PauseTiming();
    for (auto& car : cars) car->CleanTextures();
    cars.clear();
    state.ResumeTiming();
  }
  state.counters["ms_for_8"] = loads ? ms / loads : 0;
  state.counters["share_of_250ms"] = loads ? ms / loads / 250.0 : 0;
}

BENCHMARK(BM_RenderCar8Level0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarPlainDraws)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarEngineShare)->Iterations(1);
BENCHMARK(BM_LoadCar8)->Unit(benchmark::kMillisecond);

}  // namespace
