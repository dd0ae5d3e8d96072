// The older module's emitter: its stored form with the codes of broken items, and running
// instances: emission timing, the disc's spawns, the particles' ages and forces, followers
// and the renderer's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Lib3D/Particles/EmitterInstance.h"
#include "Lib3D/Particles/EmitterShape.h"
#include "Lib3D/Particles/ForceFields.h"
#include "Lib3D/Particles/ParticleRenderer.h"
#include "OlderEmitterFixture.h"
#include "support/DemoContent.h"
#include "support/TestDirs.h"

namespace {

using content::AnimChannel;
using content::OlderEmitter;
using kvtest::OlderEmitterTest;

// Each field gets a value that can be recognised when read back, so a field read at the wrong
// place or width shows up as a wrong number in some member.
TEST_F(OlderEmitterTest, StoredFieldsLandInTheirMembers) {
  OlderEmitter d = content::SampleDiscEmitter(321);
  d.disc.count = 6;
  d.disc.arc = 1;
  // The third number of such a triple is read back as loopLimit, here 3 and for the emission below
  // 5.
  d.disc.parms = {1, 1, 3};
  d.flags = 4;
  d.followFactor = 0.25f;
  d.loop = 0;
  d.emitterAnim.frames = 45;
  d.randomSpeed = 1.5f;
  d.emissionRandom = 0x1234;  // only the low byte is kept
  // 40000 does not fit a signed 16-bit number and would come back as -25536, so this checks that
  // the interval is kept unsigned. The random part beside it is signed, hence -7. The lifetime of
  // 50000 tests the same thing.
  d.emitInterval = 40000;
  d.emitIntervalRandom = -7;
  d.emission = {1, 0, 5};
  d.startDelay = 9;
  d.lifetime = 50000;
  d.lifetimeRandom = 11;
  d.kind = 4;
  d.rotationCentre[0] = 0.5f, d.rotationCentre[1] = -0.25f;
  d.particleParms[6] = {1, 1, 2};
  d.baseRotation[2] = 30;
  d.baseRotationRandom[0] = 10;
  content::EmitterField second;
  second.anim = d.fields[0].anim;
  second.turnWithEmitter = 1, second.actOnPosition = 1;
  d.fields.push_back(second);

  auto e = Make(d);
  // The dynamic cast also checks that the stored shape type produced a disc.
  auto* disc = dynamic_cast<EmitterShape_Disc*>(e->m_shape);
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(disc->m_count, 6);
  EXPECT_EQ(disc->m_arc, 1);
  EXPECT_EQ(disc->m_parms.loopLimit, 3);
  EXPECT_FLOAT_EQ(disc->m_radiusX, 50);
  EXPECT_EQ(e->m_flags, 4);
  EXPECT_FLOAT_EQ(e->m_followFactor, 0.25f);
  EXPECT_EQ(e->m_loop, 0);
  EXPECT_EQ(e->GetFrmCount(0), 45);
  EXPECT_FLOAT_EQ(e->m_randomSpeed, 1.5f);
  EXPECT_EQ(e->m_emissionRandom, 0x34);
  EXPECT_EQ(e->m_emitInterval, 40000);
  EXPECT_EQ(e->m_emitIntervalRandom, -7);
  EXPECT_EQ(e->m_parms[Emitter::PARMS_EMISSION].loopLimit, 5);
  EXPECT_EQ(e->m_startDelay, 9);
  EXPECT_EQ(e->m_lifetime, 50000);
  EXPECT_EQ(e->m_lifetimeRandom, 11);
  EXPECT_EQ(e->m_particleKind, 4);
  EXPECT_FLOAT_EQ(e->m_rotationCentre[0], 0.5f);
  EXPECT_FLOAT_EQ(e->m_rotationCentre[1], -0.25f);
  EXPECT_EQ(e->m_parms[Emitter::ANIM_ALPHA].enabled, 1);
  EXPECT_EQ(e->m_parms[Emitter::ANIM_ROTATION].mode, 1);
  EXPECT_FLOAT_EQ(e->m_baseRotation[2], 30);
  EXPECT_FLOAT_EQ(e->m_baseRotationRandom[0], 10);
  ASSERT_EQ(e->m_forceFieldCount, 2);
  // Index 1 is the field added above. Its strength of 0.1 comes from the animation copied from the
  // sample's first field, while the two switches are its own.
  auto* g = static_cast<GravityField*>(e->m_forceFields[1]);
  EXPECT_EQ(g->m_turnWithEmitter, 1);
  EXPECT_EQ(g->m_actOnPosition, 1);
  EXPECT_FLOAT_EQ(g->m_strength, 0.1f);
  int id, s, t;
  e->TextureAt(0.0f, id, s, t);
  EXPECT_EQ(id, 321);
  EXPECT_EQ(e->GetType(), 95);
  EXPECT_EQ(e->GetMeshGroupCount(0), 1);
  EXPECT_EQ(e->GetMeshGroupVerts(0, 0), 0);
}

TEST_F(OlderEmitterTest, BrokenItemsFailWithTheirSectionsCode) {
  struct Case {
    const char* what;
    void (*spoil)(OlderEmitter&);
    int code;
  };
  const Case cases[] = {
      {"shape type 4", [](OlderEmitter& d) { d.shapeType = 4; }, -1},
      {"disc without channels", [](OlderEmitter& d) { d.disc.anim.channels.clear(); }, -2},
      {"emitter animation without channels", [](OlderEmitter& d) { d.emitterAnim.channels.clear(); }, -4},
      {"emitter animation's pool cut", [](OlderEmitter& d) { d.emitterAnim.poolCountOverride = 3; }, -4},
      {"more fields announced than stored", [](OlderEmitter& d) { d.fieldCountOverride = 3; }, -123},
      {"field without channels", [](OlderEmitter& d) { d.fields[0].anim.channels.clear(); }, -123},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh sound emitter, so the code it returns can only come from the
    // one thing spoiled.
    OlderEmitter d = content::SampleDiscEmitter();
    c.spoil(d);
    int rc = 0;
    kvtest::LoadOlderEmitter(assets, content::WriteOlderEmitter(d), &rc);
    EXPECT_EQ(rc, c.code) << c.what;
  }
  for (int i = 0; i < Emitter::kParticleAnims; ++i) {
    OlderEmitter d = content::SampleDiscEmitter();
    d.particleAnims[i].channels.clear();
    int rc = 0;
    kvtest::LoadOlderEmitter(assets, content::WriteOlderEmitter(d), &rc);
    // Each particle animation has its own code, counting down from -6: animation 0 gives -6,
    // animation 1 gives -7.
    EXPECT_EQ(rc, -6 - i) << "particle animation " << i;
  }
  // Every cut of the item fails; none reads past the bound.
  const std::vector<uint8_t> whole = content::WriteOlderEmitter(content::SampleDiscEmitter());
  for (int n = 0; n < static_cast<int>(whole.size()); ++n) {
    int rc = 0;
    // The whole item is passed with only the bound shortened. A loader that ignored the bound
    // would find valid data behind it and succeed, so a negative code shows that the bound is
    // kept.
    kvtest::LoadOlderEmitter(assets, whole, &rc, n);
    EXPECT_LT(rc, 0) << "cut at " << n;
  }
}

// Emissions of one particle that never dies, counted per update.
TEST_F(OlderEmitterTest, EmitsOnItsIntervalAfterTheStartDelay) {
  OlderEmitter d;
  d.startDelay = 3;
  d.emitInterval = 2;
  d.lifetime = 1000;
  auto e = Make(d);
  EmitterInstance inst;
  ASSERT_EQ(inst.Start(e.get(), nullptr, nullptr, 0), 0);
  std::vector<int> counts;
  for (int u = 0; u < 10; ++u) {
    inst.Update();
    counts.push_back(inst.m_queue->m_count);
  }
  // The delay of 3 passes first, then the fourth update emits. An interval of 2 leaves two idle
  // updates between emissions, so the next ones come at updates 7 and 10.
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3}));

  // Half a particle an emission: the fraction is carried to the next one.
  d.startDelay = 0;
  d.emitInterval = 0;
  d.emitterAnim.channels[Emitter::CH_PARTICLES] = AnimChannel::Const({0.5f});
  auto half = Make(d);
  // The same instance is started again while it still holds three particles from the first run.
  ASSERT_EQ(inst.Start(half.get(), nullptr, nullptr, 0), 0);
  counts.clear();
  for (int u = 0; u < 5; ++u) {
    inst.Update();
    counts.push_back(inst.m_queue->m_count);
  }
  // The sum runs 0.5, 1.0, 1.5, 2.0, 2.5, and a particle appears each time it reaches a whole
  // number.
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 2}));
  // The pool holds 1000 and two are in use, so the restart gave the first run's three back.
  EXPECT_EQ(Particle::FreeCount(), 998);
}

TEST_F(OlderEmitterTest, ANonLoopingEmitterStopsPastItsLastFrameALoopingOneWraps) {
  OlderEmitter d;
  d.emitterAnim.frames = 5;
  d.lifetime = 1000;
  d.loop = 0;
  auto once = Make(d);
  d.loop = 1;
  auto looping = Make(d);
  EmitterInstance a, b;
  ASSERT_EQ(a.Start(once.get(), nullptr, nullptr, 0), 0);
  ASSERT_EQ(b.Start(looping.get(), nullptr, nullptr, 0), 0);
  for (int u = 0; u < 5; ++u) {
    a.Update();
    b.Update();
  }
  EXPECT_EQ(a.m_frame, 5);
  // One particle per update. Reaching frame 5 does not stop the emitter yet; the next update does.
  EXPECT_EQ(a.m_queue->m_count, 5);
  a.Update();
  b.Update();
  EXPECT_EQ(a.m_emitter, nullptr);  // stopped, its particles given back
  EXPECT_EQ(b.m_frame, 0);
  EXPECT_EQ(b.m_loop, 1);
  // The looping instance emitted on the wrapping update too, so it holds 6. The 5 of the stopped
  // one are back in the pool.
  EXPECT_EQ(Particle::FreeCount(), 1000 - 6);
  // An instance that has already stopped answers 1. The looping one still has live particles, so
  // it answers 0 and goes on.
  EXPECT_EQ(a.StopOnlyIfQueueIsEmpty(), 1);
  EXPECT_EQ(b.StopOnlyIfQueueIsEmpty(), 0);
}

// The sample disc throws 4 a tick up from its rim; after 30 updates those of the last 20
// ticks are alive, each on the rim, risen by its speed less the gravity on it.
TEST_F(OlderEmitterTest, TheDiscSpawnsOnItsRimAndParticlesDieAtTheirLifetime) {
  auto e = Make(content::SampleDiscEmitter());
  EmitterInstance inst;
  ASSERT_EQ(inst.Start(e.get(), nullptr, nullptr, 0), 0);
  for (int u = 0; u < 30; ++u) inst.Update();
  EXPECT_EQ(inst.m_queue->m_count, 80);
  EXPECT_EQ(Particle::FreeCount(), 920);
  for (Particle* p = inst.m_queue->m_head; p; p = p->m_next) {
    // Local xz is the scene's x and y: the disc lies flat.
    EXPECT_NEAR(std::hypot(p->m_position.x, p->m_position.y), 50.0f, 1e-3f);
    // m_life counts the updates a particle has lived through, from 1 for those of the last tick to
    // 20 for the oldest.
    const int age = p->m_life;
    // z after n ticks of speed 3 - 0.1 k for k = 0..n-1 (the force acts after the move).
    const float z = 3.0f * age - 0.1f * age * (age - 1) / 2.0f;
    EXPECT_NEAR(p->m_position.z, z, 1e-3f) << age;
    EXPECT_NEAR(p->m_speed.z, 3.0f - 0.1f * age, 1e-4f);
    EXPECT_LE(age, 20);
  }
  // The alpha animation runs over each particle's life: its counter's length is 20.
  EXPECT_EQ(inst.m_queue->m_head->m_counters[Emitter::ANIM_ALPHA].length, 20);
  // Evenly spaced: the last tick's four sit a quarter turn apart.
  std::vector<float> angles;
  // New particles join the tail of the queue, so passing over the first 76 of 80 leaves the four
  // from the last tick.
  int skip = inst.m_queue->m_count - 4;
  for (Particle* p = inst.m_queue->m_head; p; p = p->m_next)
    if (skip-- <= 0) angles.push_back(std::atan2(p->m_position.y, p->m_position.x));
  ASSERT_EQ(angles.size(), 4u);
  // remainder brings the difference into the range from -pi to pi. Without it a step across the
  // seam of atan2 would read as +3/2 pi instead of -1/2 pi. The sign shows the direction in which
  // the disc is filled.
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(std::remainder(angles[i] - angles[i - 1], 6.2831853f), -1.5707964f, 1e-4f);
}

TEST_F(OlderEmitterTest, FollowersAreDrawnTowardsWhereTheirEmitterIsNow) {
  OlderEmitter d;
  d.flags = Emitter::FLAG_FOLLOW;
  d.lifetime = 1000;
  // With so long an interval only the first update emits, so the batch holds a single billboard.
  d.emitInterval = 1000;
  for (float follow : {1.0f, 0.5f}) {
    d.followFactor = follow;
    auto e = Make(d);
    CMatrix at;
    at.LoadIdentity();
    at.SetTranslation(100, 0, 0);
    EmitterInstance inst;
    ASSERT_EQ(inst.Start(e.get(), nullptr, &at, 0), 0);
    inst.Update();
    ASSERT_EQ(inst.m_queue->m_count, 1);
    at.SetTranslation(200, 0, 0);
    // The emitter moves from 100 to 200 after its particle was born, and the follow factor decides
    // how much of that move the drawn particle takes over.
    inst.m_local.Load(at);
    inst.Update();
    ParticleRenderer r;
    ASSERT_EQ(r.Init(), 0);
    r.SetUpFor(&inst);
    inst.SetParticleRenderer(&r);
    inst.Render();
    ASSERT_EQ(r.m_vertexCount, 4);
    float centreX = 0;
    for (int v = 0; v < 4; ++v) {
      float x;
      // x is the first float of each vertex. The vertices are raw bytes at a fixed stride, so the
      // value is copied out rather than read through a cast pointer.
      std::memcpy(&x, r.m_vertices + v * ParticleRenderer::kStride, 4);
      centreX += x / 4;
    }
    // The mean of the four corners is the billboard's centre: 200 for a factor of 1, 150 for 0.5.
    EXPECT_NEAR(centreX, 100 + 100 * follow, 1e-3f) << follow;
    // Stopped while the renderer, matrix and emitter it was given still exist.
    inst.Stop();
  }
}

TEST_F(OlderEmitterTest, ABatchTakesParticlesOnlyWhileTheirVerticesAndIndicesFit) {
  // The flag is static and outlives a test, so a refusal in an earlier one would otherwise silence
  // the assertion counted at the end.
  ParticleRenderer::s_refusedOnce = false;
  struct Case {
    int kind, fits;  // billboards are 4 + 6, directional ones 5 + 9: indices run out first
  } cases[] = {{3, 2500 / 6}, {4, 2500 / 9}};
  for (const Case& c : cases) {
    OlderEmitter d;
    d.kind = static_cast<uint8_t>(c.kind);
    // 1000 particles are far more than a batch holds and also take the entire pool. The second
    // case can have its 1000 only because the first instance has given its own back by then.
    d.emitterAnim.channels[Emitter::CH_PARTICLES] = AnimChannel::Const({1000});
    d.emitterAnim.channels[Emitter::CH_DIRECTION_SPEED] = AnimChannel::Const({2});
    auto e = Make(d);
    ParticleRenderer r;
    ASSERT_EQ(r.Init(), 0);
    EmitterInstance inst;
    ASSERT_EQ(inst.Start(e.get(), nullptr, nullptr, 0), 0);
    inst.Update();
    EXPECT_EQ(inst.m_queue->m_count, 1000);
    r.SetUpFor(&inst);
    inst.SetParticleRenderer(&r);
    // The second pass must give the same totals as the first. Without ClearRenderState it would
    // start from a batch that is already full.
    for (int pass = 0; pass < 2; ++pass) {
      r.ClearRenderState();
      inst.Render();
      // For kind 3, 2500 / 6 is 416 particles, which makes 2496 indices and 1664 vertices. For
      // kind 4, 2500 / 9 is 277, which makes 2493 and 1385. A particle is taken whole or not at
      // all.
      EXPECT_EQ(r.m_indexCount, c.fits * (c.kind == 3 ? 6 : 9));
      EXPECT_EQ(r.m_vertexCount, c.fits * (c.kind == 3 ? 4 : 5));
      // No index may point past the vertices written, even in the batch that was cut short.
      for (int i = 0; i < r.m_indexCount; ++i) ASSERT_LT(r.m_indices[i], r.m_vertexCount);
    }
  }
  // Only the first refusal of the run is told.
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Particles/ParticleRenderer: CheckVtxAvailable: 205"), 1);
}

// The demo's sample: sparks streaking up from a ring, every one batched as five vertices.
TEST_F(OlderEmitterTest, TheDemoSampleLoadsAndStreaks) {
  // The sample is made by a separate tool, so a build without it skips the test instead of failing
  // it.
  if (!kvtest::HaveContentTool()) GTEST_SKIP() << "content builder not built: " << kvtest::ContentTool();
  const std::string dir = kvtest::MakeTempDir("kvolderemitter");
  ASSERT_EQ(kvtest::BuildDemoContent(dir), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(content::ReadFile(dir + "/effects/older_sparks.emitter", bytes));
  // Starts at a value other than success, so the 0 checked below must have been written by the
  // loader.
  int rc = 1;
  auto e = kvtest::LoadOlderEmitter(assets, bytes, &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(e->m_particleKind, Emitter::KIND_DIRECTIONAL);
  ParticleRenderer r;
  ASSERT_EQ(r.Init(), 0);
  EmitterInstance inst;
  ASSERT_EQ(inst.Start(e.get(), nullptr, nullptr, 0), 0);
  r.SetUpFor(&inst);
  inst.SetParticleRenderer(&r);
  EXPECT_EQ(r.m_textureId, 30912);
  for (int u = 0; u < 10; ++u) inst.Update();
  inst.Render();
  // Four sparks a tick over ten updates, none of which has died yet.
  EXPECT_EQ(inst.m_queue->m_count, 40);
  EXPECT_EQ(r.m_vertexCount, 40 * 5);
  EXPECT_EQ(r.m_indexCount, 40 * 9);
  for (Particle* p = inst.m_queue->m_head; p; p = p->m_next) EXPECT_GT(p->m_position.z, 0.0f);
}

}  // namespace
