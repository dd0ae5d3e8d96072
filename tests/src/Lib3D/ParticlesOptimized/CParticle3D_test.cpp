// Mesh particles on a settable game clock: offsets, lifetimes, the fall, the pool's limit
// and the shrinking of a drawn piece.
#include <gtest/gtest.h>

#include "Lib3D/ParticlesOptimized/CParticle3D.h"
#include "ParticleFixture.h"
#include "Scene/StaticSceneObject.h"

namespace {

// Mesh particles compute their flight from the time since Init, so these tests move the game clock
// by hand and compare exact positions. Init takes its start time from that clock, Update places
// the particle for a given time or ends its life, and Render moves and shrinks the mesh. The pool
// lends particles from a fixed array and updates them by the same clock. That is why the clock has
// to be set before Init is called.
class MeshParticleTest : public kvtest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    game->m_gameTime = 5000;
  }
};

TEST_F(MeshParticleTest, TheFlightIsAFunctionOfTheClock) {
  CParticle3D p;
  // The cast picks the overload that takes a mesh pointer; another one takes a mesh id. The last
  // argument is a head start of 200 ms, so x is 10 * 0.2 = 2 straight away.
  p.Init(1000, static_cast<StaticSceneObject*>(nullptr), 200);
  Vector3d at(0, 0, 100);
  p.SetPos(&at);
  p.m_velocity = Vector3d(10, 0, 0);
  p.Update(5000);  // already 200 ms into its flight
  EXPECT_NEAR(p.m_position.x, 2.0f, 1e-4);
  EXPECT_NEAR(p.m_position.z, 100.0f - 0.5f * 98.1f * 0.04f, 1e-3);

  CParticle3D fall;
  fall.Init(500, static_cast<StaticSceneObject*>(nullptr), 0);
  Vector3d top(0, 0, 0);
  fall.SetPos(&top);
  fall.Update(5500);
  EXPECT_TRUE(fall.m_alive);
  EXPECT_NEAR(fall.m_position.z, -0.5f * 98.1f * 0.25f, 1e-3);
  // The lifetime is inclusive: 500 ms after the start the particle still lives, one millisecond
  // later it does not.
  fall.Update(5501);
  EXPECT_FALSE(fall.m_alive);

  CParticle3D second;
  second.Init(2000, static_cast<StaticSceneObject*>(nullptr), 0);
  second.SetPos(&top);
  second.Update(6000);
  EXPECT_NEAR(second.m_position.z, -49.05f, 1e-3);
}

TEST_F(MeshParticleTest, APausedClockFreezesThePool) {
  CParticlePool pool;
  CParticle3D* p = pool.GetFreeParticle();
  ASSERT_NE(p, nullptr);
  p->Init(300, static_cast<StaticSceneObject*>(nullptr), 0);
  Vector3d at(0, 0, 0);
  p->SetPos(&at);
  game->m_gameTime = 5200;
  pool.Update();
  const Vector3d where = p->m_position;
  pool.Update();
  pool.Update();
  // Exact equality is right here, since repeated updates at one time recompute the same position
  // and add nothing up.
  EXPECT_EQ(p->m_position, where);
  EXPECT_TRUE(p->m_alive);
  game->m_gameTime = 5301;
  pool.Update();
  EXPECT_FALSE(p->m_alive);
}

TEST_F(MeshParticleTest, ThePoolLendsThreeHundredThenNothing) {
  CParticlePool pool;
  for (int i = 0; i < 300; ++i) {
    CParticle3D* p = pool.GetFreeParticle();
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p, &pool.m_particles[i]);
    // Init marks the particle as alive; until then the pool would still regard it as free.
    p->Init(10000, static_cast<StaticSceneObject*>(nullptr), 0);
  }
  EXPECT_EQ(pool.GetFreeParticle(), nullptr);
  EXPECT_EQ(pool.m_cursor, 299);
  pool.m_particles[7].m_alive = 0;
  // The search goes on from the cursor at 299 and wraps round to reach slot 7.
  EXPECT_EQ(pool.GetFreeParticle(), &pool.m_particles[7]);
  pool.Cleanup();
  EXPECT_EQ(pool.m_cursor, -1);
  EXPECT_FALSE(pool.m_particles[0].m_alive);
}

TEST_F(MeshParticleTest, ADrawnPieceShrinksByItsFactorAndPointsAlongItsFlight) {
  StaticSceneObject mesh(0, 0);
  CParticle3D p;
  p.Init(10000, &mesh, 0);
  Vector3d at(0, 0, 0);
  p.SetPos(&at);
  p.m_velocity = Vector3d(100, 0, 0);
  p.m_scaleFactor = 0.9f;
  game->m_gameTime = 5100;
  p.Update(game->m_gameTime);
  p.Render();
  EXPECT_FLOAT_EQ(p.m_scale.x, 0.9f);
  // The object's own position lags one step behind, while its transform already carries the
  // current one.
  EXPECT_EQ(*mesh.GetPosition(), Vector3d(0, 0, 0));  // placed at the previous position
  Vector3d t;
  mesh.m_transform.GetTranslation(t);
  EXPECT_NEAR(t.x, p.m_position.x, 1e-4);
  EXPECT_NEAR(t.z, p.m_position.z, 1e-4);
  p.Render();
  // The factor is applied once per Render, not per unit of time: 0.9 * 0.9 = 0.81.
  EXPECT_FLOAT_EQ(p.m_scale.x, 0.81f);
}

TEST_F(MeshParticleTest, PiecesWithoutTheirModelsAreLeftOut) {
  // Id 510 is present but empty and the others are absent; both cases must end in a null mesh.
  RegisterModels({{510, content::EmptyObjectItem()}});
  CParticlePool pool;
  pool.Init();
  for (int i = 0; i < CParticlePool::kMeshes; ++i) {
    EXPECT_EQ(pool.m_meshIds[i], 510 + i);
    EXPECT_EQ(pool.m_meshes[i], nullptr);
  }
  EXPECT_EQ(pool.GetObj(511), nullptr);
  EXPECT_EQ(pool.GetObj(99), nullptr);
  // A particle of an unknown mesh still flies.
  CParticle3D p;
  p.Init(1000, 99, 0);
  EXPECT_EQ(p.m_mesh, nullptr);
  p.Update(5500);
  EXPECT_TRUE(p.m_alive);
  // Nothing is checked after this call: it only has to return with a null mesh.
  p.Render();
}

}  // namespace
