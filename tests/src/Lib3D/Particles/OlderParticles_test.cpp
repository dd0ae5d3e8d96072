// The older particle module's small parts: animation ticks, shapes, force fields and the
// shared particle buffer with its queues.
#include <gtest/gtest.h>

#include <memory>

#include "Lib3D/Particles/EmitterShape.h"
#include "Lib3D/Particles/ForceFields.h"
#include "Lib3D/Particles/Particle.h"
#include "Lib3D/Particles/ParticleAniParms.h"
#include "support/LogCapture.h"

namespace {

// These tests pin down the small pieces of the older particle code without any fixture: tick
// arithmetic, the shape and force-field factories, and the shared pool that lends particles. The
// two factories are judged by the object they return and by how many asserts the log has caught,
// and that count keeps growing within a test. The pool is static state, so the last test creates
// it, drains it, damages it and finally releases it itself.
TEST(OlderParticles, GetTickStopsAtTheLoopLimitAndRunsBackOnOddLoops) {
  const ParticleAniParms forward{1, 0, 2}, pingPong{1, 1, -1};
  EXPECT_FLOAT_EQ(forward.getTick(5, 0, 20), 0.25f);
  EXPECT_FLOAT_EQ(forward.getTick(5, 1, 20), 0.25f);
  // Loops count from 0, so a limit of 2 plays loops 0 and 1; from loop 2 on the result is held at
  // 1 whatever the tick.
  EXPECT_FLOAT_EQ(forward.getTick(5, 2, 20), 1.0f);
  EXPECT_FLOAT_EQ(forward.getTick(0, 7, 20), 1.0f);
  EXPECT_FLOAT_EQ(pingPong.getTick(5, 0, 20), 0.25f);
  // An odd loop runs backwards: 1 - 5/20 = 0.75, and loop 2 runs forwards again.
  EXPECT_FLOAT_EQ(pingPong.getTick(5, 1, 20), 0.75f);
  EXPECT_FLOAT_EQ(pingPong.getTick(5, 2, 20), 0.25f);
  EXPECT_FLOAT_EQ(pingPong.getTick(5, 0, 0), 1.0f);  // no length: nothing to divide by
}

TEST(OlderParticles, DeclaredShapesAssertAndSpawnAtTheOrigin) {
  kvtest::LogCapture log;
  std::unique_ptr<EmitterShape> sphere(EmitterShape::New(1));
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Particles/EmitterShape"), 1);
  // A start other than the origin proves that SpawnParticle writes its argument.
  Vector3d at(5, 5, 5);
  sphere->SpawnParticle(at);
  EXPECT_EQ(at, Vector3d(0, 0, 0));
  sphere.reset();
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Particles/EmitterShape"), 2);
  EXPECT_EQ(EmitterShape::New(4), nullptr);
  std::unique_ptr<EmitterShape> base(EmitterShape::New(0)), disc(EmitterShape::New(3));
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(log.Count("ASSERT"), 2);
  auto* d = static_cast<EmitterShape_Disc*>(disc.get());
  // An inner edge at 100 percent leaves only the rim of radius 10, and four evenly placed
  // particles stand a quarter turn apart: the first at x = 10, the second at z = 10.
  d->m_radiusX = d->m_radiusZ = 10;
  d->m_innerPercent = 100;
  d->m_even = 1;
  d->SetParticleCount(4);
  d->SpawnParticle(at);
  EXPECT_NEAR(at.x, 10, 1e-4);
  d->SpawnParticle(at);
  EXPECT_NEAR(at.z, 10, 1e-4);
}

TEST(OlderParticles, OnlyGravityFieldsAreMade) {
  kvtest::LogCapture log;
  std::unique_ptr<ForceField> g(ForceField::New(1));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetType(), 1);
  EXPECT_EQ(ForceField::New(2), nullptr);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Particles/ForceFields: New: 23"), 1);
  auto* grav = static_cast<GravityField*>(g.get());
  grav->m_strength = 2;
  // The particle starts zeroed, so the strength of 2 shows up alone as -2 on z.
  Particle p{};
  grav->Apply(&p, nullptr);
  EXPECT_EQ(p.m_speed, Vector3d(0, 0, -2));
}

TEST(OlderParticles, TheBufferLendsAThousandAndTakesThemBack) {
  kvtest::LogCapture log;
  ASSERT_EQ(Particle::CreateParticlesBuffer(), 0);
  EXPECT_EQ(Particle::FreeCount(), 1000);
  {
    // The inner scope matters: when the queue is destroyed it hands its 999 particles back, which
    // with the one released by hand makes 1000 again.
    ParticleQueue q;
    Particle* bill = Particle::New(3);
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->m_render, &Particle::RenderBillboard);
    // An unknown kind asserts but still lends a particle, so it counts towards the thousand and
    // has to be given back.
    Particle* odd = Particle::New(5);
    EXPECT_EQ(odd->m_render, nullptr);
    EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Particles/Particle: New: 113"), 1);
    q.Append(bill);
    q.Append(odd);
    for (int i = 2; i < 1000; ++i) q.Append(Particle::New(4));
    EXPECT_EQ(Particle::New(3), nullptr);
    EXPECT_EQ(q.m_count, 1000);
    // The second argument is the element standing just before the removed one, here the first
    // appended.
    q.RmElement(odd, bill);
    Particle::ReleaseParticle(odd);
    EXPECT_EQ(Particle::FreeCount(), 1);
  }
  EXPECT_EQ(Particle::FreeCount(), 1000);
  // A lost tail with particles still listed is mended, not dropped.
  Particle* tail = Particle::m_pPTail;
  Particle::m_pPTail = nullptr;
  Particle::ReleaseParticle(Particle::New(3));
  EXPECT_EQ(log.Count("ASSERT", "ReleaseParticle: 52"), 1);
  // The tail found again is the one saved above, so the released particle did not become a list of
  // its own.
  EXPECT_EQ(Particle::m_pPTail, tail);
  EXPECT_EQ(Particle::FreeCount(), 1000);
  Particle::ReleaseParticlesBuffer();
  EXPECT_EQ(Particle::New(3), nullptr);
}

}  // namespace
