// 2D batch throughput: textured modules queued through Lib3D's batch (one glDrawArrays per
// 127 quads) against the same quads drawn by a plain loop of one glDrawArrays each, on the
// headless Mesa context. The time counted is the submission to Mesa; the rasterisation it
// queued is finished (glFinish) outside the timing, so every pass starts from an idle driver.
// BM_Ratio reports the batch's quads per millisecond over the plain loop's.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "content/ShaderSettings.h"
#include "support/GLFixture.h"
#include "support/MemoryAssets.h"

namespace {

constexpr int kQuads = 2032;  // 16 full batches
constexpr int kQuadW = 12, kQuadH = 10;

struct Scene {
  std::unique_ptr<Lib3D> lib;
  GLuint name = 0;
  Texture texture{-1, 0};
  std::vector<short> plainPos;          // 6 vertices per quad
  std::vector<unsigned char> plainClr;  // 4 bytes per vertex
  std::vector<float> plainUV;
  bool ok = false;

  Scene() {
    if (!kvtest::EnsureGLContext()) return;
    lib = std::make_unique<Lib3D>();
    g_pLib3D = lib.get();
    if (lib->Init3D() != 0) return;
    // Shaders 11 and 12 as the 2D batch wants them: no depth, vertex colours, blending.
    std::vector<content::ShaderRecord> shaders(13);
    for (content::ShaderRecord& s : shaders) {
      s.cull = 0;
      s.colorSource = 1;
      s.depthTest = 0;
      s.depthFunc = content::glc::ALWAYS;
      s.blendMode = 1;
      s.blendSrc = content::glc::SRC_ALPHA;
      s.blendDst = content::glc::ONE_MINUS_SRC_ALPHA;
    }
    shaders[12].units.push_back(content::ShaderUnit{});
    {
      kvtest::MemoryAssets assets;
      assets.Add("shaderSettings.bar", content::WriteShaderSettings(shaders));
      if (lib->Init3DShaders() != 0) return;
    }
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    std::vector<unsigned char> px(16 * 16 * 4, 200);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    texture.AttachTexture(static_cast<int>(name));

    // The plain loop's vertices: what the batch writes for the same quads.
    static const int kCorner[6] = {0, 1, 2, 3, 0, 2};
    const float st[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int q = 0; q < kQuads; ++q) {
      const int x = (q * 17) % (kvtest::kScreenW - kQuadW), y = (q * 7) % (kvtest::kScreenH - kQuadH);
      const short xy[8] = {static_cast<short>(x), static_cast<short>(y), static_cast<short>(x + kQuadW),
                           static_cast<short>(y), static_cast<short>(x + kQuadW), static_cast<short>(y + kQuadH),
                           static_cast<short>(x), static_cast<short>(y + kQuadH)};
      for (int v = 0; v < 6; ++v) {
        plainPos.push_back(xy[2 * kCorner[v]]);
        plainPos.push_back(xy[2 * kCorner[v] + 1]);
        plainUV.push_back(st[2 * kCorner[v]]);
        plainUV.push_back(st[2 * kCorner[v] + 1]);
        for (unsigned char c : {255, 255, 255, 255}) plainClr.push_back(c);
      }
    }
    ok = true;
  }
  ~Scene() {
    if (name) glDeleteTextures(1, &name);
    g_pLib3D = nullptr;
  }

  void Batch() {
    float st[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    lib->Set2DTexture(&texture);
    for (int q = 0; q < kQuads; ++q) {
      const int x = (q * 17) % (kvtest::kScreenW - kQuadW), y = (q * 7) % (kvtest::kScreenH - kQuadH);
      lib->paint2DModule(x, y, kQuadW, kQuadH, 0, st, 0xFFFFFF);
    }
    lib->Flush2D();
  }

  // The same state and vertices, one glDrawArrays per quad.
  void Plain() {
    lib->Begin2DRendering();
    lib->EnableClientStateVertexArray(true);
    lib->EnableClientStateColorArray(true);
    lib->m_crtStack->LoadCrtMtxInGPU();
    lib->EnableTexMap(0, &texture, 0);
    lib->EnableClientStateTextureCoordArray(true);
    lib->m_shaderMgr->SetShader(12);
    for (int q = 0; q < kQuads; ++q) {
      glVertexPointer(2, GL_SHORT, 0, &plainPos[static_cast<size_t>(q) * 12]);
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, &plainClr[static_cast<size_t>(q) * 24]);
      glTexCoordPointer(2, GL_FLOAT, 0, &plainUV[static_cast<size_t>(q) * 12]);
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    lib->EnableClientStateTextureCoordArray(false);
    lib->End2DRendering();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_Batch2D(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no headless GLES 1.1 context");
    return;
  }
  for (auto _ : state) {
    s.Batch();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_Batch2D)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainDrawArrays(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no headless GLES 1.1 context");
    return;
  }
  for (auto _ : state) {
    s.Plain();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PlainDrawArrays)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch's own share: queueing the quads into its arrays, emptied before each flush.
void BM_QueueOnly(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no headless GLES 1.1 context");
    return;
  }
  float st[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  s.lib->Set2DTexture(&s.texture);
  for (auto _ : state) {
    for (int q = 0; q < kQuads; ++q) {
      if (s.lib->m_numQuads == Lib3D::kMax2DQuads - 1) s.lib->m_numQuads = 0;
      const int x = (q * 17) % (kvtest::kScreenW - kQuadW), y = (q * 7) % (kvtest::kScreenH - kQuadH);
      s.lib->paint2DModule(x, y, kQuadW, kQuadH, 0, st, 0xFFFFFF);
    }
    benchmark::DoNotOptimize(s.lib->m_quadPos[0]);
  }
  s.lib->m_numQuads = 0;
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_QueueOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both, alternating, timed by hand: quads per millisecond of each and their ratio.
void BM_Ratio(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ok) {
    state.SkipWithError("no headless GLES 1.1 context");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double batchMs = 0, plainMs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.Batch();
    const auto t1 = Clock::now();
    glFinish();
    const auto t2 = Clock::now();
    s.Plain();
    const auto t3 = Clock::now();
    glFinish();
    batchMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    plainMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
  const double quads = static_cast<double>(state.iterations()) * kQuads;
  state.counters["batch_quads_per_ms"] = quads / batchMs;
  state.counters["plain_quads_per_ms"] = quads / plainMs;
  state.counters["ratio"] = plainMs / batchMs;
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
