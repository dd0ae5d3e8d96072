// The older module's manager over effects the objects library hands it: instances, the
// five shared renderers, drawing and cleaning up; and a blended effect on screen.
#include <gtest/gtest.h>

#include "Lib3D/Particles/EmitterInstance.h"
#include "Lib3D/Particles/ParticleMgr.h"
#include "Lib3D/Particles/ParticleRenderer.h"
#include "Lib3D/Shader/Shader.h"
#include "OlderEmitterFixture.h"
#include "../ParticlesOptimized/ParticleFixture.h"
#include "content/ShaderSettings.h"

namespace {

using content::AnimChannel;
using content::OlderEmitter;

// The library's items are older emitters here.
CAniObj* BuildEmitter(LZMAFile* f, unsigned short*, unsigned short, short*, short, short*, short, bool, int size,
                      unsigned short) {
  auto* e = new kvtest::TestEmitter;
  // A negative result means the bytes were refused; the half-read emitter is deleted here and the
  // library receives null instead.
  if (e->Load(f, size) < 0) {
    delete e;
    return nullptr;
  }
  return e;
}

// Each test must call RegisterEffects before it touches mgr, because the manager is made there,
// after the models are loaded. The base fixture supplies the objects library, the camera and the
// log.
class ParticleMgrTest : public kvtest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    // The buffer is static, so one left behind by an earlier test would carry over into this one.
    Particle::ReleaseParticlesBuffer();
    // The library exists only after the base SetUp, and the factory has to be in place before
    // RegisterEffects loads anything through it.
    m_objLib->SetFactory(&BuildEmitter);
  }
  void TearDown() override {
    // The manager goes first: its instances queue particles of the shared buffer and refer to
    // emitters of the library, which the next two calls take away.
    mgr.reset();
    Particle::ReleaseParticlesBuffer();
    ParticleTest::TearDown();
  }
  // Effects 1-6 with textures 101-106; 7 is not an emitter.
  void RegisterEffects(const OlderEmitter& base) {
    std::vector<content::ObjectTableEntry> entries;
    for (int id = 1; id <= 6; ++id) {
      OlderEmitter d = base;
      // Only the texture track is replaced, so the effects differ by texture alone and a
      // renderer's texture id tells whose it is: effect 6 gives 106.
      d.particleAnims[Emitter::ANIM_TEXTURE] = content::SampleDiscEmitter(100 + id).particleAnims[Emitter::ANIM_TEXTURE];
      entries.push_back({static_cast<uint16_t>(id), content::WriteOlderEmitter(d)});
    }
    entries.push_back({7, {9, 9, 9}});  // shape type 9: refused
    RegisterModels(entries);
    // Spawn takes loaded models only.
    for (int id = 1; id <= 7; ++id) m_objLib->LoadObject(static_cast<unsigned short>(id), 0);
    mgr = std::make_unique<ParticleMgr>();
    ASSERT_EQ(mgr->Init(8), 0);
  }
  std::unique_ptr<ParticleMgr> mgr;
};

TEST_F(ParticleMgrTest, SpawnSharesRenderersByEffectAndRunsOutAtFive) {
  RegisterEffects(OlderEmitter());
  // Item 7 was refused while loading and 99 is not in the table; both give null without an assert
  // and without using up an instance, as the counts below rely on.
  EXPECT_EQ(mgr->Spawn(7, nullptr, nullptr, 0, false), nullptr);
  EXPECT_EQ(mgr->Spawn(99, nullptr, nullptr, 0, false), nullptr);
  EmitterInstance* a = mgr->Spawn(1, nullptr, nullptr, 0, false);
  EmitterInstance* b = mgr->Spawn(1, nullptr, nullptr, 0, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->m_renderer, b->m_renderer);
  EXPECT_EQ(a->m_renderer->m_users, 2);
  EXPECT_EQ(a->m_renderer->m_textureId, 101);
  // Effect 1 holds one renderer for both its instances, so effects 2 to 5 take the remaining four.
  for (int id = 2; id <= 5; ++id) {
    EmitterInstance* other = mgr->Spawn(id, nullptr, nullptr, 0, false);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->m_renderer, a->m_renderer);
  }
  EXPECT_EQ(log.Count("ASSERT"), 0);
  // Running out of renderers does not fail the spawn: the sixth effect gets an instance with a
  // null renderer, and one assert is logged.
  EmitterInstance* sixth = mgr->Spawn(6, nullptr, nullptr, 0, false);
  ASSERT_NE(sixth, nullptr);
  EXPECT_EQ(sixth->m_renderer, nullptr);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Particles/ParticleMgr: Spawn: 133"), 1);
  // Eight instances: the ninth effect finds none free.
  EXPECT_NE(mgr->Spawn(1, nullptr, nullptr, 0, false), nullptr);
  EXPECT_EQ(mgr->Spawn(1, nullptr, nullptr, 0, false), nullptr);

  // A renderer whose effects all stopped is taken by the next one.
  a->Stop();
  b->Stop();
  // Effect 1 has a third instance, spawned eighth and so at index 7. All three must stop before
  // their renderer counts as unused; stopping them also frees the instances the next spawn needs.
  mgr->m_instances[7].Stop();
  EmitterInstance* again = mgr->Spawn(6, nullptr, nullptr, 0, false);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->m_renderer, nullptr);
  EXPECT_EQ(again->m_renderer->m_textureId, 106);
}

TEST_F(ParticleMgrTest, UpdateAndRenderBatchEveryDrawnEffectAndCleanGivesAllBack) {
  RegisterEffects(content::SampleDiscEmitter());
  EmitterInstance* shown = mgr->Spawn(1, nullptr, nullptr, 0, false);
  // The twin runs the same effect, so its particles go into the same renderer's batch as those of
  // the first instance.
  EmitterInstance* twin = mgr->Spawn(1, nullptr, nullptr, 0, false);
  EmitterInstance* hidden = mgr->Spawn(2, nullptr, nullptr, 0, true);
  ASSERT_TRUE(shown && twin && hidden);
  for (int u = 0; u < 3; ++u) mgr->Update();
  EXPECT_EQ(shown->m_queue->m_count, 12);
  EXPECT_EQ(hidden->m_queue->m_count, 0);  // a disabled instance does not emit

  lib().BeginRendering();
  // The face counter keeps running, so its value is noted here and only the difference is checked.
  const int faces = lib().m_perfFaces;
  mgr->Render();
  mgr->Render();  // each frame starts its batches afresh
  lib().EndRendering();
  // Two instances of 12 particles make 24 quads of 4 vertices and 6 indices. The counts stay at
  // one frame's worth although Render ran twice.
  EXPECT_EQ(shown->m_renderer->m_vertexCount, 24 * 4);
  EXPECT_EQ(shown->m_renderer->m_indexCount, 24 * 6);
  EXPECT_EQ(hidden->m_renderer->m_indexCount, 0);
  // 24 quads are 48 triangles a frame, and unlike the batch this counter adds up both frames.
  EXPECT_EQ(lib().m_perfFaces - faces, 2 * 48);

  mgr->ClearRenderState();
  EXPECT_EQ(shown->m_renderer->m_indexCount, 0);
  // The renderer is remembered before Clean resets the instances, so its user count can be read
  // without going through one of them.
  ParticleRenderer* renderer = shown->m_renderer;
  mgr->Clean();
  EXPECT_EQ(Particle::FreeCount(), 1000);
  // The instance can still be read after Clean: it is emptied, not freed.
  EXPECT_EQ(shown->m_emitter, nullptr);
  EXPECT_EQ(renderer->m_users, 0);
}

TEST_F(ParticleMgrTest, ABlendedEffectCoversItsPixels) {
  std::vector<content::ShaderRecord> shaders(24);
  // Culling and the depth test are off in all the records, so neither can hide the billboard and
  // blending alone decides the pixels.
  for (content::ShaderRecord& s : shaders) {
    s.cull = 0;
    s.colorSource = 1;
    s.depthTest = 0;
  }
  // Record 5 is the one the Spawn call below names. With alpha 0.5 the result is half the particle
  // plus half the background.
  shaders[5].blendMode = 1;
  shaders[5].blendSrc = content::glc::SRC_ALPHA;
  shaders[5].blendDst = content::glc::ONE_MINUS_SRC_ALPHA;
  // The settings have to be among the assets before Init3DShaders reads them.
  assets.Add("shaderSettings.bar", content::WriteShaderSettings(shaders));
  ASSERT_EQ(lib().Init3DShaders(), 0);

  // One red half-transparent billboard 200 units wide at the origin, seen from 500 away.
  OlderEmitter d;
  d.lifetime = 1000;
  // The interval is as long as the lifetime, so the single update below leaves one particle and
  // nothing overlaps it.
  d.emitInterval = 1000;
  d.particleAnims[Emitter::ANIM_COLOR].channels[0] = AnimChannel::Const({1, 0, 0});
  d.particleAnims[Emitter::ANIM_ALPHA].channels[0] = AnimChannel::Const({0.5f});
  d.particleAnims[Emitter::ANIM_INITIAL_SIZE].channels[0] = AnimChannel::Const({200});
  RegisterEffects(d);
  ASSERT_NE(mgr->Spawn(1, nullptr, nullptr, 5, false), nullptr);
  mgr->Update();

  lib().BeginRendering();
  // The view matrix is loaded before Render so that the billboard is placed as the camera sees it.
  lib().m_posStacks[0].Load(lib().m_camera->GetViewMatrix());
  mgr->Render();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("older_emitter_blended");
  lib().EndRendering();
  const uint32_t centre = kvtest::PixelAt(screen, kvtest::kScreenW / 2, kvtest::kScreenH / 2);
  const uint32_t corner = kvtest::PixelAt(screen, 10, 10);
  // Red sits in the top byte, then green, blue and alpha. Red over white keeps red at 255, while
  // green and blue fall to 0.5 * 0 + 0.5 * 255, about 128.
  EXPECT_EQ(centre >> 24, 255u) << std::hex << centre;
  EXPECT_NEAR(static_cast<int>(centre >> 16 & 0xFF), 128, 2) << std::hex << centre;  // half white, half red
  EXPECT_NEAR(static_cast<int>(centre >> 8 & 0xFF), 128, 2) << std::hex << centre;
  EXPECT_EQ(corner, 0xFFFFFF00u) << std::hex << corner;  // the clear colour
  // 100 units either side of the middle, at 500 units under a 60-degree view: 83 rows.
  EXPECT_LT(kvtest::PixelAt(screen, kvtest::kScreenW / 2, kvtest::kScreenH / 2 - 78) >> 8 & 0xFF, 200u);
  // The edge lies at 100 / (500 * tan 30) = 0.346 of half the screen height. Row 78 is five rows
  // inside it and row 88 five rows outside, which leaves room for rounding.
  EXPECT_EQ(kvtest::PixelAt(screen, kvtest::kScreenW / 2, kvtest::kScreenH / 2 - 88), 0xFFFFFF00u);
}

}  // namespace
