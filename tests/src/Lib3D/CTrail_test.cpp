// Tyre-mark trails and their pool on two trails of five points: spacing, ageing, stealing
// with generations, the player's flight, and which trails are drawn.
#include <gtest/gtest.h>

#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "ParticlesOptimized/ParticleFixture.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "support/GLRecorder.h"

namespace {

class TrailTest : public kvtest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    ASSERT_TRUE(pool.Init(2, 5, 23, -1, 450, 20.0f, -1, 15));
    game->m_scene = new Scene;
    game->m_scene->SetRoadMap(new CMap);
    game->m_scene->m_cars[0] = &car;
  }
  void TearDown() override {
    game->m_scene->m_cars[0] = nullptr;
    ParticleTest::TearDown();
  }
  static bool Feed(CTrail* t, float x, float y = 0, bool force = false) {
    Vector3d p(x, y, 0), up(0, 0, 1);
    return t->Update(p, up, force);
  }

  CTrailManager pool;
  CCar car;
};

TEST_F(TrailTest, PointsCloserThanTheSpacingOnlyMoveTheNewest) {
  CTrail* t = pool.AllocTrail(false);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Feed(t, 0));
  EXPECT_TRUE(Feed(t, 10));   // a single point is never moved
  EXPECT_FALSE(Feed(t, 20));  // 10 from where the last point was added
  EXPECT_EQ(t->m_points[0].pos.x, 20);
  EXPECT_TRUE(Feed(t, 30));   // 20 from it
  EXPECT_FALSE(Feed(t, 40));
  EXPECT_TRUE(Feed(t, 41, 0, true));
  EXPECT_EQ(t->m_liveCount, 4);
  EXPECT_EQ(t->m_points[0].pos.x, 41);
  EXPECT_EQ(t->m_points[1].pos.x, 40);  // the point added at 30, moved
  EXPECT_EQ(t->m_points[2].pos.x, 20);  // the point added at 10, moved
  EXPECT_EQ(t->m_points[3].pos.x, 0);
  // The newest point's vertices sit a half-width to either side, u grows per 100 units.
  EXPECT_NEAR(t->m_vertices[0].y - t->m_vertices[1].y, 20.0f, 1e-4);
  EXPECT_NEAR(t->m_vertices[0].u, t->m_vertices[2].u + 0.01f, 1e-5);
  EXPECT_EQ(t->m_vertices[0].v, 0.0f);
  EXPECT_EQ(t->m_vertices[1].v, 1.0f);
  EXPECT_EQ(t->m_indices[0], 0);
  EXPECT_EQ(t->m_indices[3], 3);
  EXPECT_EQ(t->m_indices[5], 1);
}

TEST_F(TrailTest, AnUnfedTrailDiesAfterItsLifeAndCanBeHandedOutAgain) {
  CTrail* t = pool.AllocTrail(false);
  Feed(t, 0);
  Feed(t, 100);
  pool.FreeTrail(t);
  EXPECT_NE(pool.AllocTrail(false), t);  // freed but still alive: not handed out
  for (int i = 0; i < 449; ++i) pool.Update();
  EXPECT_TRUE(t->IsAlive());
  EXPECT_EQ(t->m_liveCount, 2);
  pool.Update();
  EXPECT_FALSE(t->IsAlive());
  EXPECT_EQ(t->m_liveCount, 0);
  EXPECT_EQ(pool.AllocTrail(false), t);
}

TEST_F(TrailTest, WithAllInUseTheOldestIsStolenAndItsFormerOwnerIsIgnored) {
  uint32_t genA = 0, genB = 0, genC = 0;
  CTrail* a = pool.AllocTrail(false, &genA);
  CTrail* b = pool.AllocTrail(false, &genB);
  Feed(a, 0);
  Feed(a, 100);
  pool.Update();
  Feed(b, 0);
  Feed(b, 100);
  EXPECT_EQ(pool.AllocTrail(false), nullptr);
  CTrail* c = pool.AllocTrail(true, &genC);
  EXPECT_EQ(c, a);
  EXPECT_FALSE(a->IsAlive());
  EXPECT_EQ(a->m_liveCount, 0);
  EXPECT_FALSE(pool.IsCurrent(a, genA));
  EXPECT_TRUE(pool.IsCurrent(c, genC));
  pool.FreeTrail(a, genA);  // the former owner lets go: the new owner keeps it
  EXPECT_TRUE(pool.IsCurrent(c, genC));
  EXPECT_EQ(pool.AllocTrail(false), nullptr);
  pool.FreeTrail(c, genC);
  EXPECT_FALSE(pool.IsCurrent(c, genC));
  // A list of two cannot be taken while one is held: the one taken goes back.
  CTrail* list[2] = {};
  EXPECT_FALSE(pool.AllocTrailList(list, 2));
  EXPECT_EQ(pool.AllocTrail(false), a);
}

TEST_F(TrailTest, WhileThePlayerFliesNoPointMovesButAgeingGoesOn) {
  CTrail* t = pool.AllocTrail(false);
  Feed(t, 0);
  Feed(t, 100);
  car.m_flags |= CCar::FLAG_AIRBORNE;
  EXPECT_FALSE(Feed(t, 300));
  EXPECT_FALSE(Feed(t, 105));
  EXPECT_EQ(t->m_points[0].pos.x, 100);
  const int life = t->m_points[0].life;
  pool.Update();
  EXPECT_EQ(t->m_points[0].life, life - 1);
  car.m_flags = 0;
  EXPECT_TRUE(Feed(t, 300));
}

TEST_F(TrailTest, ResetAndModifyLife) {
  CTrail* t = pool.AllocTrail(false);
  Feed(t, 0);
  Feed(t, 100);
  t->ModifyLife(0.5f);
  EXPECT_EQ(t->m_points[0].life, 225);
  EXPECT_EQ(t->m_liveCount, 2);
  pool.Reset();
  EXPECT_FALSE(t->IsAlive());
  EXPECT_EQ(t->m_points[1].life, 0);
  t->CleanUp();
  EXPECT_EQ(t->m_points, nullptr);
  EXPECT_EQ(t->m_life, 450);
  Feed(t, 0);  // a cleaned trail takes nothing
  t->Update();
}

TEST_F(TrailTest, OnlyTrailsOfTwoPointsWithinReachAreDrawn) {
  kvtest::GLRecorder rec;
  CTrail* t = pool.AllocTrail(false);
  Feed(t, 0);
  t->Render();  // one point: nothing to draw
  Feed(t, 100);
  Feed(t, 200);
  t->Render();
  CTrail* far = pool.AllocTrail(false);
  Feed(far, 6000);
  Feed(far, 6100);
  far->Render();  // beyond 5,000 units of the camera
  EXPECT_EQ(rec.Count("glDrawElements"), 1);
}

}  // namespace
