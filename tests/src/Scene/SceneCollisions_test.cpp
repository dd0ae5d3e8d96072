// The scene's collision pass on the race harness: the 32,000-unit gate round the player's
// car (human cars always take part), the road blocks with each other across groups, and
// the sounding object's sample.
#include <gtest/gtest.h>

#include "Sound/SoundManager.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::RaceHarness;

class SceneCollisionPass : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(race.Ready());
    player = race.AddCar(0, 10);
    a = race.AddCar(1, 20);
    b = race.AddCar(2, 20);
    ASSERT_TRUE(player && a && b);
    race.scene()->SetCarList(3, 0);
  }
  // Cars a and b overlapping, `distance` units ahead of the player along the road.
  void PutPairAhead(int distance) {
    for (CCar* c : {a, b}) {
      c->m_pos = player->m_pos;
      c->m_pos.z += distance;
      c->m_prevPos = c->m_pos;
      c->m_groundY = c->m_pos.y;
    }
    b->m_pos.z += 40;
  }
  bool Touched(const CCar* c) const { return (c->m_collisionFlags & 0xFF) != 0; }

  content::TrackRoad road = kvtest::roads::Straight(200);
  kvtest::RaceHarness race{&road};
  CCar* player = nullptr;
  CCar* a = nullptr;
  CCar* b = nullptr;
};

TEST_F(SceneCollisionPass, RacersFarFromThePlayerAreNotCollidedUnlessHuman) {
  struct Case {
    int distance;
    bool human, collided;
  } cases[] = {
      {1000, false, true},
      {32000, false, true},
      {32100, false, false},  // the gate measures in steps of 16 units
      {40000, false, false},
      {40000, true, true},
  };
  for (const Case& c : cases) {
    PutPairAhead(c.distance);
    if (c.human)
      a->m_flags |= CarFlag::kHuman;
    else
      a->m_flags &= ~CarFlag::kHuman;
    race.scene()->UpdateCarCollisions();
    EXPECT_EQ(Touched(a), c.collided) << c.distance;
    EXPECT_EQ(Touched(b), c.collided) << c.distance;
  }
}

TEST(SceneRoadBlocks, CarsOfDifferentGroupsCollideEitherWay) {
  // Each order on a race of its own: a collision leaves the cars crashing.
  for (int order = 0; order < 3; ++order) {
    const content::TrackRoad road = kvtest::roads::Straight(200);
    RaceHarness race(&road);
    ASSERT_TRUE(race.Ready());
    CCar* player = race.AddCar(0, 10);
    CCar* a = race.AddCar(1, 20);
    CCar* b = race.AddCar(2, 20);
    ASSERT_TRUE(player && a && b);
    Scene* s = race.scene();
    s->SetCarList(1, 0);
    for (CCar* c : {a, b}) {
      c->m_pos = player->m_pos;
      c->m_pos.z += 1000;
      c->m_groundY = c->m_pos.y;
      s->m_cars[c->m_slot] = nullptr;  // road-block cars only
    }
    b->m_pos.z += 40;
    const int ga = order == 1 ? 2 : 0, gb = order == 1 ? 0 : 2;
    s->m_blockingCars[10 * ga] = a;
    s->m_blockingCars[10 * gb + 3] = b;
    s->m_blockingCount[ga] = 1;
    // Order 2: b past its group's count takes no part.
    s->m_blockingCount[gb] = order == 2 ? 3 : 4;
    s->UpdateCarCollisions();
    EXPECT_EQ((a->m_collisionFlags & 0xFF) != 0, order != 2) << order;
    EXPECT_EQ((b->m_collisionFlags & 0xFF) != 0, order != 2) << order;
    for (CCar*& r : s->m_blockingCars) r = nullptr;
    s->m_cars[1] = a;
    s->m_cars[2] = b;
  }
}

TEST_F(SceneCollisionPass, Model201SoundsSample131OnlyWhenItIsNotPlaying) {
  Scene* s = race.scene();
  EXPECT_EQ(s->TriggerSoundForObjectCollision(200), 0);
  EXPECT_EQ(s->TriggerSoundForObjectCollision(201), 1);
  EXPECT_EQ(s->TriggerSoundForObjectCollision(201), 0);
  EXPECT_EQ(race.Started(131), 1);
  race.game()->m_soundManager->SampleStop(131);
  EXPECT_EQ(s->TriggerSoundForObjectCollision(201), 1);
  EXPECT_EQ(race.Started(131), 2);
}

}  // namespace
