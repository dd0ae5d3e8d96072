// The older particle module's emitter read from its stored form, then played by a running
// instance for fuzzed ticks and batched into a renderer, checking the batch's bounds.
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Particles/Emitter.h"
#include "Lib3D/Particles/EmitterInstance.h"
#include "Lib3D/Particles/Particle.h"
#include "Lib3D/Particles/ParticleRenderer.h"
#include "content/EmitterFile.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

const char* const kAssetName = "fuzz_emitter.bin";

// The model interface's own load and bounds are left open by the module.
class FuzzEmitter : public Emitter {
 public:
  // A stub that makes the class concrete. FuzzOne calls the two-argument Load instead, which this
  // override would hide without the using declaration below.
  int Load(LZMAFile*, unsigned short*, unsigned short, short*, short, short*, short, bool, int,
           unsigned short) override {
    return -1;
  }
  float* GetBoundingCenter() override { return nullptr; }
  float GetBoundingRadius() override { return 0; }
  using Emitter::Load;
};

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  // The renderer needs a drawing context for its buffers, so without one the input is skipped.
  if (!kvfuzz::EnsureDrawing()) return 0;
  kvfuzz::FuzzAssets assets;
  assets.SetAsset(kAssetName, in.File(), in.FileSize());
  LZMAFile* file = LZMAFile::Open(kAssetName);
  if (!file) return 0;
  const int itemSize = static_cast<int>(in.FileSize());
  FuzzEmitter* emitter = new FuzzEmitter;
  const int rc = emitter->Load(file, itemSize);
  // Checked for refused emitters as well as loaded ones: a failing load must not run past the item
  // either.
  if (file->ftell() > static_cast<uint32_t>(itemSize)) Fail("read %u bytes of a %d-byte item", file->ftell(), itemSize);
  // Zero means loaded and a negative answer means refused; only the first goes on to be played.
  if (rc > 0) Fail("load answered %d", rc);
  LZMAFile::Close(file);
  if (rc == 0) {
    // The particle pool has to exist before an instance starts and must outlast it.
    if (Particle::CreateParticlesBuffer() < 0) Fail("no particle buffer");
    {
      // The inner scope destroys the instance, then the renderer, before the pool is released
      // below. Without it both would outlive the pool.
      ParticleRenderer renderer;
      if (renderer.Init() != 0) Fail("no renderer buffers");
      EmitterInstance inst;
      CMatrix at;
      at.LoadIdentity();
      if (inst.Start(emitter, nullptr, &at, in.Range(0, 60)) != 0) Fail("no queue");
      renderer.SetUpFor(&inst);
      inst.SetParticleRenderer(&renderer);
      const int ticks = in.Range(0, 80);
      // The loop also ends early once the instance has no emitter left to play.
      for (int t = 0; t < ticks && inst.m_emitter; ++t) {
        inst.Update();
        // Rendering is skipped on some ticks, so updates also run several times between two
        // batches.
        if (in.Bool()) {
          renderer.ClearRenderState();
          inst.Render();
          // The counts are held against the capacities first, because the loop below walks
          // m_indices up to m_indexCount.
          if (renderer.m_vertexCount > ParticleRenderer::kVertices || renderer.m_indexCount > ParticleRenderer::kIndices)
            Fail("batch of %d vertices, %d indices", renderer.m_vertexCount, renderer.m_indexCount);
          // Indices count from zero: with 8 vertices, 7 is the last one allowed.
          for (int i = 0; i < renderer.m_indexCount; ++i)
            if (renderer.m_indices[i] >= renderer.m_vertexCount) Fail("index %d of %d", renderer.m_indices[i], renderer.m_vertexCount);
        }
      }
      inst.Stop();
      // After Stop the instance must have handed all its particles back, so the free count equals
      // the whole pool. This has to be read before the pool is released.
      if (Particle::FreeCount() != Particle::kBufferSize) Fail("%d particles lost", Particle::kBufferSize - Particle::FreeCount());
    }
    Particle::ReleaseParticlesBuffer();
  }
  // Deleted after the scope above, since the instance played this emitter without owning it.
  delete emitter;
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  // All seeds share these control bytes, so they differ only in the emitter itself.
  const std::vector<uint8_t> control = {3, 40, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1};
  content::OlderEmitter disc = content::SampleDiscEmitter();
  out.push_back({"disc", kvfuzz::MakeInput(content::WriteOlderEmitter(disc), control)});
  content::OlderEmitter streak = disc;
  streak.kind = 4;
  streak.flags = 4;
  streak.followFactor = 0.5f;
  streak.randomSpeed = 2;
  streak.emitInterval = 2;
  streak.emitIntervalRandom = 50;
  streak.lifetimeRandom = 30;
  streak.fields[0].turnWithEmitter = 1;
  streak.fields[0].actOnPosition = 1;
  out.push_back({"directional_followers", kvfuzz::MakeInput(content::WriteOlderEmitter(streak), control)});
  out.push_back({"point", kvfuzz::MakeInput(content::WriteOlderEmitter(content::OlderEmitter()), control)});
  content::OlderEmitter crowd;
  crowd.emitterAnim.channels[Emitter::CH_PARTICLES] = content::AnimChannel::Const({900});
  out.push_back({"crowd", kvfuzz::MakeInput(content::WriteOlderEmitter(crowd), control)});
  // The largest field count the byte holds.
  content::OlderEmitter fields = disc;
  fields.fields.assign(255, disc.fields[0]);
  out.push_back({"fields_255", kvfuzz::MakeInput(content::WriteOlderEmitter(fields), control)});
}

KV_FUZZ_TARGET("older_emitter", FuzzOne, Seeds);

}  // namespace
