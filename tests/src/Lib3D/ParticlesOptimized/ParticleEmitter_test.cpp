// Emitters and their particles driven directly: the draws of a new particle against an
// independent model of lrand48, the emission budget, ends and restarts, visibility and
// where particles are drawn.
#include <gtest/gtest.h>

#include <cstdint>

#include "Lib3D/ParticlesOptimized/ParticleEmitter.h"
#include "ParticleFixture.h"
#include "Scene/StaticSceneObject.h"

namespace {

using content::ParticleRecord;

// An emitter is started from a record and stepped by hand, then its particle slots and vertices
// are compared with values worked out in the test. Fill turns a record into parameters,
// startSystem hands them to the emitter, and each updateSystem ages, draws and emits. A new
// particle is first drawn in the update after its birth, so checks on vertices need at least two
// steps. Random values come from lrand48, which the base fixture resets, so a second generator run
// in step can predict them.
void Fill(ParticleParameters& p, const ParticleRecord& r) {
  std::vector<int32_t> words = content::ParticleRecordWords(r);
  // The assignment has to read the words at once, because their buffer is gone when Fill returns.
  p = words.data();
}

// lrand48 from its unseeded state, written from the generator's definition.
struct Lrand48Model {
  uint64_t x = 0x1234ABCD330EULL;
  int32_t Next() {
    // The product may overflow 64 bits without harm: the wrap is modulo 2^64, and only the low 48
    // bits are kept.
    x = (0x5DEECE66DULL * x + 0xB) & ((1ULL << 48) - 1);
    // The top 31 of the 48 bits are returned, so the value is never negative.
    return static_cast<int32_t>(x >> 17);
  }
  double Unit() { return Next() / 2147483648.0; }
  // The upper bound is excluded, so Range(40, 41) is always 40, yet it still uses up one draw. The
  // difference is taken in double and the result is cut towards zero.
  int Range(int lo, int hi) { return static_cast<int>(lo + (static_cast<double>(hi) - lo) * Next() / 2147483648.0); }
};

class EmitterTest : public kvtest::ParticleTest {
 protected:
  void Start(const ParticleRecord& r, Vector3d at = Vector3d(0, 0, 0)) {
    Fill(params, r);
    emitter.startSystem(&params, at);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) emitter.updateSystem(1, nullptr);
  }
  ParticleOptimized& Slot(int i) { return *emitter.m_particles[i]; }
  // Centre of the quad of the particle drawn first.
  Vector3d QuadCentre() const {
    // This averages the first four vertices, so it means something only after an update that drew
    // a particle.
    Vector3d c(0, 0, 0);
    for (int k = 0; k < 4; ++k)
      c += Vector3d(emitter.m_vertices[k].x, emitter.m_vertices[k].y, emitter.m_vertices[k].z);
    return c * 0.25f;
  }

  ParticleParameters params;
  ParticleEmitter emitter;
};

// The model has to make the same draws in the same order as the emitter: one missing, extra or
// swapped draw shifts every value after it. Wide ranges make such a shift visible.
TEST_F(EmitterTest, ANewParticleDrawsItsValuesInOrder) {
  ParticleRecord r = kvtest::QuietRecord();
  r.spreadZ = 1;
  r.speedMin = 2, r.speedMax = 50;
  r.lifeMin = 10, r.lifeMax = 90;
  r.alphaMidMin = 30, r.alphaMidMax = 200;
  r.colorMidMin[0] = 10, r.colorMidMax[0] = 250;
  r.colorMidMin[1] = 0, r.colorMidMax[1] = 100;
  r.colorMidMin[2] = 40, r.colorMidMax[2] = 41;
  r.heading = 10, r.headingRange = 40;
  r.elevation = -20, r.elevationRange = 30;
  r.sizeStartMin = 4, r.sizeStartMax = 9;
  r.sizeEndMin = 20, r.sizeEndMax = 33;
  r.spinRange = 45;
  r.turnTarget = 10, r.turnStartMax = 20, r.turnDurationMax = 9;
  r.offset[0] = -7;
  r.driftStep = 3;
  const Vector3d e(5, 6, 7);
  Start(r, e);
  Step();
  ASSERT_TRUE(Slot(0).isAlive());
  EXPECT_FALSE(Slot(1).isAlive());

  Lrand48Model m;
  // The offset spans 30 either way although the record asks for a spread of 1, because the emitter
  // puts its own 30 in place of it.
  const float bx = static_cast<float>(5 + (-30.0 + 60.0 * m.Unit()));
  const float by = static_cast<float>(6 + (-30.0 + 60.0 * m.Unit()));
  const float bz = static_cast<float>(7 + (-30.0 + 60.0 * m.Unit()));
  // Declarators separated by commas are evaluated from left to right, so the draws happen in the
  // order written.
  const int speed = m.Range(2, 50), life = m.Range(10, 90), alphaMid = m.Range(30, 200);
  const int cr = m.Range(10, 250), cg = m.Range(0, 100), cb = m.Range(40, 41);
  const int heading = static_cast<int>(static_cast<float>(m.Range(0, 40)) + 10.0f + 360.0f) % 360;
  // Adding 360 before the remainder keeps the angle from going negative: a draw of 5 gives 5 - 20
  // + 360 = 345.
  const int elevation = static_cast<int>(static_cast<float>(m.Range(0, 30)) - 20.0f + 360.0f) % 360;
  const int s0 = m.Range(4, 9), s1 = m.Range(20, 33), spin = m.Range(-45, 45);
  // The lower bounds 4 and 1 are not in the record; the emitter supplies them.
  const int duration = m.Range(4, 9), start = m.Range(1, 20);
  // The turn goes to the target plus 90 degrees, with 360 more to stay positive. For an elevation
  // of 345 it is (460 - 345) % 360 = 115, and over 8 updates the step is 115 / 8 = 14 in whole
  // numbers.
  int delta = (10 + 450 - elevation) % 360;
  // Anything above half a circle is turned the shorter way round, as a negative angle.
  if (delta > 180) delta -= 360;

  const ParticleOptimized& p = Slot(0);
  EXPECT_FLOAT_EQ(p.m_birth[0], bx);
  EXPECT_FLOAT_EQ(p.m_birth[1], by);
  EXPECT_FLOAT_EQ(p.m_birth[2], bz);
  EXPECT_EQ(p.m_speed, speed);
  EXPECT_EQ(p.m_lifetime, life);
  EXPECT_EQ(p.m_alphaMid, alphaMid);
  EXPECT_EQ(p.m_colorMid[0], cr);
  EXPECT_EQ(p.m_colorMid[1], cg);
  EXPECT_EQ(p.m_colorMid[2], cb);
  EXPECT_EQ(p.m_heading, heading);
  EXPECT_EQ(p.m_elevation, elevation);
  EXPECT_EQ(p.m_halfSizeStart, s0);
  EXPECT_EQ(p.m_halfSizeEnd, s1);
  EXPECT_EQ(p.m_halfSize, s0);
  EXPECT_EQ(p.m_spin, spin);
  EXPECT_EQ(p.m_turnDuration, duration);
  EXPECT_EQ(p.m_turnStart, start);
  EXPECT_EQ(p.m_turnStep, delta / duration);
  EXPECT_EQ(p.m_offset[0], -7);
  EXPECT_EQ(p.m_driftStep, 3.0f);
  EXPECT_EQ(p.m_textureId, 7);
  EXPECT_EQ(emitter.m_params.m_spread, 30);  // the record's spread is replaced
  EXPECT_EQ(emitter.m_vertexCount, 0);      // first drawn in the next update
}

TEST_F(EmitterTest, TheBudgetCountsTenthsFromZero) {
  ParticleRecord r = kvtest::QuietRecord();
  // A rate of 10 tenths is one whole particle per update, the first one included.
  r.emissionRate = 10;
  Start(r);
  for (int k = 1; k <= 12; ++k) {
    Step();
    EXPECT_EQ(emitter.m_emitted, k) << "update " << k;
  }
  // Rate 0 emits one particle a run; a limit of 0 never ends the run.
  ParticleRecord once = kvtest::QuietRecord();
  // The short life makes the only particle die well within the 20 updates, so the system is seen
  // to stay active with nothing alive.
  once.lifeMin = 2, once.lifeMax = 3;
  ParticleEmitter other;
  ParticleParameters p;
  Fill(p, once);
  other.startSystem(&p, Vector3d(0, 0, 0));
  for (int k = 0; k < 20; ++k) other.updateSystem(1, nullptr);
  EXPECT_EQ(other.m_emitted, 1);
  EXPECT_TRUE(other.isSystemActive());
}

TEST_F(EmitterTest, ARunEndedEarlyRestartsAHundredUpdatesLater) {
  ParticleRecord r = kvtest::QuietRecord();
  // One tenth per update: the first particle comes at once, the second would need ten more
  // updates, and the first is dead long before that.
  r.emissionRate = 1;
  r.maxParticles = 3;
  r.lifeMin = 1, r.lifeMax = 2;
  Start(r);
  Step(3);
  EXPECT_TRUE(emitter.isSystemActive());
  Step();  // nothing alive, the budget does not allow the second particle yet
  EXPECT_FALSE(emitter.isSystemActive());
  EXPECT_EQ(emitter.m_emitted, 1);
  int updates = 0;
  // The cap of 500 keeps a restart that never comes from hanging the test.
  while (!emitter.isSystemActive() && updates < 500) {
    Step();
    ++updates;
    EXPECT_TRUE(emitter.isRestartActive());
  }
  EXPECT_EQ(updates, 100);
  // A restart begins from nothing: both the emitted count and the frame count are back at zero.
  EXPECT_EQ(emitter.m_emitted, 0);
  EXPECT_EQ(emitter.m_frame, 0);

  // Without a texture, an ended emitter stays ended.
  ParticleRecord bare = r;
  bare.textureId = 0;
  ParticleEmitter other;
  ParticleParameters p;
  Fill(p, bare);
  other.startSystem(&p, Vector3d(0, 0, 0));
  for (int k = 0; k < 200; ++k) other.updateSystem(1, nullptr);
  EXPECT_FALSE(other.isSystemActive());
}

TEST_F(EmitterTest, AParticleOfLifetimeLIsDrawnLTimes) {
  for (int life : {1, 5}) {
    ParticleRecord r = kvtest::QuietRecord();
    // The upper bound is excluded, so a range one wide fixes the lifetime exactly.
    r.lifeMin = life, r.lifeMax = life + 1;
    ParticleEmitter e;
    ParticleParameters p;
    Fill(p, r);
    e.startSystem(&p, Vector3d(0, 0, 0));
    // This update only creates the particle, which is why it stays outside the count.
    e.updateSystem(1, nullptr);
    int drawn = 0;
    for (int k = 0; k < 10; ++k) {
      e.updateSystem(1, nullptr);
      if (e.getVerticesCount() == 4) ++drawn;
    }
    EXPECT_EQ(drawn, life);
    EXPECT_FALSE(e.m_particles[0]->isAlive());
  }
}

TEST_F(EmitterTest, OutOfViewNothingAdvancesUntilItComesBack) {
  Start(kvtest::QuietRecord());
  Step(3);
  const int age = Slot(0).m_age;
  // The camera stands at y = -500 and looks towards +y, so the three places are behind it, far to
  // the side and far ahead.
  for (Vector3d away : {Vector3d(0, -1500, 0), Vector3d(25000, 0, 0), Vector3d(0, 21000, 0)}) {
    emitter.setPosition(away);
    Step(5);
    EXPECT_EQ(emitter.m_visible, 0);
    EXPECT_EQ(Slot(0).m_age, age);
  }
  emitter.setPosition(Vector3d(0, 0, 0));
  Step();
  // One update adds one to the age: the fifteen spent out of view are not made up for.
  EXPECT_EQ(Slot(0).m_age, age + 1);
}

TEST_F(EmitterTest, TheVisibilityRadiusIsTheSpreadUntilTheFirstParticle) {
  // Beside the view: a sphere of 10 misses it, one of 300 reaches in.
  const Vector3d beside(390, 0, 0);
  Start(kvtest::QuietRecord(), beside);
  EXPECT_EQ(emitter.isVisible(), 0);
  emitter.setPosition(Vector3d(0, 0, 0));
  // The step has to happen in view, since nothing is emitted otherwise. It replaces the spread of
  // 1 by 30, and the radius, ten times the spread, grows from 10 to 300.
  Step();
  emitter.setPosition(beside);
  EXPECT_EQ(emitter.isVisible(), 1);
}

TEST_F(EmitterTest, WithoutADirectionAParticleFollowsTheEmitter) {
  ParticleRecord r = kvtest::QuietRecord();
  r.offset[0] = 3;
  r.offset[2] = -4;
  Start(r);
  Step();
  // The emitter moves after the particle's birth, and the particle is drawn at the new place plus
  // its offset: 20 + 3, 0 and 10 - 4.
  emitter.setPosition(Vector3d(20, 0, 10));
  Step();
  const Vector3d c = QuadCentre();
  EXPECT_NEAR(c.x, 23, 1e-3);
  EXPECT_NEAR(c.y, 0, 1e-3);
  EXPECT_NEAR(c.z, 6, 1e-3);
}

TEST_F(EmitterTest, WithAParentAndADirectionAParticleStandsOneUnitAlongIt) {
  ParticleRecord r = kvtest::QuietRecord();
  r.offset[1] = 2;
  StaticSceneObject parent(0, 0);
  parent.m_transform.LoadIdentity();
  parent.m_transform.SetTranslation(10, 20, 0);
  Start(r);
  emitter.setParent(&parent);
  emitter.setOrientation(Vector3d(0, 0, 1));
  Step(2);
  // The position now comes from the parent's transform, not from the origin given at the start.
  EXPECT_EQ(emitter.getPosition(), Vector3d(10, 20, 0));
  const Vector3d c = QuadCentre();
  EXPECT_NEAR(c.x, 10, 1e-3);
  // Parent 20 plus offset 2 on y; the 1 on z is the unit along the direction.
  EXPECT_NEAR(c.y, 22, 1e-3);
  EXPECT_NEAR(c.z, 1, 1e-3);
}

TEST_F(EmitterTest, AlphaAndColourAtAMiddlePointEqualToTheLifetime) {
  ParticleRecord r = kvtest::QuietRecord();
  r.lifeMin = 4, r.lifeMax = 5;
  // With the middle point at age 4 of 4, the stretch from middle to end has length zero, so it
  // must not be used as a divisor. The ranges one wide pin the middle values to 100 and 60.
  r.alphaStart = 0, r.alphaMidMin = 100, r.alphaMidMax = 101, r.alphaEnd = 255, r.alphaMidTime = 4;
  r.colorStart[1] = 0, r.colorMidMin[1] = 60, r.colorMidMax[1] = 61, r.colorEnd[1] = 200, r.colorMidTime = 4;
  Start(r);
  Step(5);  // ages 1 to 4: the last sits on the middle point
  EXPECT_EQ(Slot(0).m_age, 4);
  EXPECT_EQ(Slot(0).m_alpha, 100);
  EXPECT_EQ(Slot(0).m_color[1], 60);
}

}  // namespace
