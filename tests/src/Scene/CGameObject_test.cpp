// Positioned objects on a path of level waypoints under a scene that records the scripts it
// runs: visits, snapping, the path's end, turning, acceleration, slow motion and removal.
#include "Scene/CGameObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ObjectFixture.h"

namespace {

using kvtest::ObjectTest;

Vector3d At(const WAYPOINT& w) { return Vector3d(w.position[0], w.position[1], w.position[2]); }

class PathTest : public ObjectTest {
 protected:
  // A (0, 0, 0) -> B (100, 0, 0) -> C (100, 100, 0), the last without links; scripts 1 to 3.
  void SetUp() override {
    ObjectTest::SetUp();
    SetPath({{0, 0, 0, 1, 1}, {100, 0, 0, 2, 2}, {100, 100, 0, 3, -1}});
  }
  // An object standing on A with A as its next waypoint, moving at `speed`.
  void StartOnA(CGameObject& o, float speed) {
    o.SetPosition(At(*Wp(0)));
    o.SetNextWaypoint(Wp(0));
    o.SetTargetPosition(At(*Wp(0)));
    o.SetMoveSpeed(speed);
    o.ComputeTargetPosSpeed();
  }
};

TEST_F(PathTest, EachScriptRunsOnceAVisitAndAnOvershootSnapsOntoTheWaypoint) {
  CGameObject o;
  StartOnA(o, 600);  // 30 units a step
  o.Update();  // arrived at A at once: its script, then off to B
  EXPECT_EQ(m_scene->scripts, (std::vector<int>{1}));
  EXPECT_EQ(o.GetNextWaypoint(), Wp(1));
  EXPECT_EQ(Wp(1)->state, 0);
  for (float x : {30.0f, 60.0f, 90.0f}) {
    o.Update();
    EXPECT_FLOAT_EQ(o.GetPosition()->x, x);
  }
  o.Update();  // 10 units left of a 30-unit step: onto B, not past it
  EXPECT_EQ(*o.GetPosition(), At(*Wp(1)));
  EXPECT_EQ(o.m_transform[3], 100.0f);
  EXPECT_EQ(m_scene->scripts, (std::vector<int>{1, 2}));
  for (int i = 0; i < 20; ++i) o.Update();
  // C has no links: the object stays on it, its script run once.
  EXPECT_EQ(*o.GetPosition(), At(*Wp(2)));
  EXPECT_EQ(m_scene->scripts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Wp(2)->state, 1);
  // Heading there again arms its script again.
  o.SetNextWaypoint(Wp(2));
  o.Update();
  EXPECT_EQ(m_scene->scripts, (std::vector<int>{1, 2, 3, 3}));
}

TEST_F(PathTest, FollowingTheGroundTheObjectStopsWhereItIs) {
  CGameObject o;
  StartOnA(o, 600);
  o.SetFollowGroundRotation(true);
  for (int i = 0; i < 4; ++i) o.Update();
  EXPECT_FLOAT_EQ(o.GetPosition()->x, 90);
  o.Update();  // the step would overshoot B: it stops in place and heads on
  EXPECT_FLOAT_EQ(o.GetPosition()->x, 90);
  EXPECT_EQ(m_scene->scripts, (std::vector<int>{1, 2}));
  EXPECT_EQ(o.GetNextWaypoint(), Wp(2));
  o.Update();
  EXPECT_FLOAT_EQ(o.GetPosition()->x, 90 + 30 * 10 / std::sqrt(10.0f * 10 + 100 * 100));
  EXPECT_EQ(o.m_moveStep.z, 0);
}

TEST_F(PathTest, AtSpeedZeroTheObjectWalksOneWaypointAStep) {
  CGameObject o;
  StartOnA(o, 0);
  for (int i = 0; i < 3; ++i) {
    o.Update();
    EXPECT_EQ(*o.GetPosition(), At(*Wp(i))) << i;
    EXPECT_EQ(m_scene->scripts.size(), static_cast<size_t>(i + 1));
  }
  EXPECT_EQ(m_scene->scripts, (std::vector<int>{1, 2, 3}));
}

TEST_F(PathTest, ALinkOutsideTheWaypointsEndsThePathWhereTheObjectStands) {
  SetPath({{0, 0, 0, 1, 7}, {100, 0, 0, 2, -1}});
  CGameObject o;
  StartOnA(o, 600);
  for (int i = 0; i < 5; ++i) o.Update();
  EXPECT_EQ(*o.GetPosition(), At(*Wp(0)));
  EXPECT_EQ(o.GetNextWaypoint(), nullptr);
  EXPECT_EQ(m_scene->scripts, (std::vector<int>{1}));
  EXPECT_EQ(m_log.Count("ASSERT", "GetWp: 132"), 1);
  // Nor do null waypoints do anything.
  o.SetNextWaypoint(nullptr);
  o.ExecWaypointScript(nullptr);
  EXPECT_EQ(o.GetNextWaypoint(), nullptr);
}

TEST_F(PathTest, AnAccelerationReachesItsSpeedOverItsStepsAndAtOnceWithoutSteps) {
  CGameObject o;
  StartOnA(o, 0);
  o.SetNextWaypoint(nullptr);
  o.m_nextWaypoint = nullptr;
  o.SetTargetPosition(Vector3d(1000, 0, 0));
  o.SetAcceleration(4, 80);
  float last = 0;
  for (int i = 1; i <= 4; ++i) {
    o.Update();
    EXPECT_FLOAT_EQ(o.GetMoveSpeed(), 20.0f * i);
    EXPECT_FLOAT_EQ(o.GetPosition()->x - last, i * 1.0f);  // speed / 20 a step
    last = o.GetPosition()->x;
  }
  o.Update();
  EXPECT_FLOAT_EQ(o.GetMoveSpeed(), 80);
  for (int steps : {0, -3}) {
    o.SetAcceleration(steps, 12);
    EXPECT_EQ(o.GetMoveSpeed(), 12);
    EXPECT_EQ(o.m_speedStepsLeft, 0);
  }
}

TEST_F(ObjectTest, AtTheTargetTheMoveStepStaysAsItWas) {
  CGameObject o;
  o.SetMoveSpeed(100);
  o.m_moveStep = Vector3d(1, 2, 3);
  o.ComputeTargetPosSpeed();
  EXPECT_EQ(o.m_moveStep, Vector3d(1, 2, 3));
  o.SetMoveSpeed(0);
  o.ComputeTargetPosSpeed();
  EXPECT_EQ(o.m_moveStep, Vector3d(0, 0, 0));
}

TEST_F(ObjectTest, ARelativeTargetYawTurnsFromTheDirectionFaced) {
  CGameObject o;
  o.SetPosition(Vector3d(10, 20, 5));
  o.SetLookAt(Vector3d(10, 30, 8));  // facing +y, the stored yaw still 0
  ASSERT_EQ(o.GetYaw(), 0);
  o.SetTargetYaw(0.5f, false);
  const float facing = std::atan2(10.0f, 0.0f);
  EXPECT_FLOAT_EQ(o.GetYaw(), facing);
  EXPECT_FLOAT_EQ(o.GetTargetYaw(), facing + 0.5f);
  EXPECT_EQ(o.m_lookAtOffset, Vector3d(10, 0, 3));
  o.SetLookAtSpeed(5);
  o.ComputeTargetLookAtSpeed();
  int turning = 0;
  while (o.LookTowardTarget() && turning < 10) ++turning;
  EXPECT_GE(turning, 4);
  EXPECT_LE(turning, 5);
  EXPECT_FLOAT_EQ(o.GetYaw(), facing + 0.5f);
  // The point faced turned with it, at the same distance and height.
  const Vector3d* l = o.GetLookAt();
  EXPECT_NEAR(l->x, 10 + 10 * std::cos(facing + 0.5f), 1e-4);
  EXPECT_NEAR(l->y, 20 + 10 * std::sin(facing + 0.5f), 1e-4);
  EXPECT_FLOAT_EQ(l->z, 8);
  // An absolute target yaw is the heading itself.
  o.SetTargetYaw(-1.0f, true);
  EXPECT_FLOAT_EQ(o.GetTargetYaw(), -1.0f);
}

TEST_F(ObjectTest, ALookAtTransitionStopsWithinThreeUnitsOfItsTarget) {
  CGameObject o;
  o.SetLookAt(Vector3d(100, 0, 0));
  o.SetTargetLookAt(Vector3d(100, 20, 0));
  o.SetLookAtSpeed(3);
  o.ComputeTargetLookAtSpeed();
  o.m_lookAtStep.y = 8.5f;
  EXPECT_TRUE(o.LookTowardTarget());
  // 11.5 units short, a step would leave 3: it stops where it is.
  EXPECT_FALSE(o.LookTowardTarget());
  EXPECT_FLOAT_EQ(o.GetLookAt()->y, 8.5f);
  EXPECT_EQ(o.m_lookAtStep, Vector3d(0, 0, 0));
  // A whole number of steps lands on the target, and the next call stops.
  o.SetLookAt(Vector3d(100, 0, 0));
  o.m_lookAtStep.y = 5;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(o.LookTowardTarget());
  EXPECT_FLOAT_EQ(o.GetLookAt()->y, 20);
  EXPECT_FALSE(o.LookTowardTarget());
}

TEST_F(ObjectTest, InSlowMotionAStepCoversItsShareButTurningByYawDoesNot) {
  CGameObject o;
  o.SetTargetPosition(Vector3d(1000, 0, 0));
  o.SetMoveSpeed(800);  // 40 units a step
  o.ComputeTargetPosSpeed();
  o.SetYaw(0, true);
  o.m_targetYaw = 1.0f;
  o.m_yawStep = 0.25f;
  m_game->m_slowMotionDivisor = 4;
  m_game->m_slowMotionCounter = 1;
  ASSERT_TRUE(m_game->SlowMotionSkipUpdate());
  o.Update();
  EXPECT_FLOAT_EQ(o.GetPosition()->x, 10);
  EXPECT_EQ(o.m_moveStep, Vector3d(40, 0, 0));  // the stored step stays whole
  EXPECT_FLOAT_EQ(o.GetYaw(), 0.25f);
  m_game->m_slowMotionDivisor = 0;
  o.Update();
  EXPECT_FLOAT_EQ(o.GetPosition()->x, 50);
}

// Tells its deletion.
class Watched : public StaticSceneObject {
 public:
  explicit Watched(bool* gone) : StaticSceneObject(0, 0), m_gone(gone) {}
  ~Watched() override { *m_gone = true; }
  bool* m_gone;
};

TEST_F(ObjectTest, AnObjectAskedToGoIsDestroyedAfterItsLastStep) {
  bool gone = false;
  Watched* o = new Watched(&gone);
  o->SetTargetPosition(Vector3d(100, 0, 0));
  o->SetMoveSpeed(200);
  o->ComputeTargetPosSpeed();
  o->Update();
  ASSERT_FALSE(gone);
  EXPECT_FLOAT_EQ(o->GetPosition()->x, 10);
  o->m_pendingRemoval = true;
  o->Update();
  EXPECT_TRUE(gone);
  ASSERT_EQ(m_scene->destroyed.size(), 1u);
}

TEST_F(ObjectTest, FollowingTheGroundThePointFacedKeepsTheObjectsHeight) {
  CGameObject o;
  o.SetFollowGroundRotation(true);
  o.SetTargetLookAt(Vector3d(50, 50, 300));
  EXPECT_EQ(o.GetTargetLookAt()->z, 0);
  o.SetLookAtSpeed(2);
  o.SetPosition(Vector3d(0, 0, 12));
  EXPECT_EQ(o.GetTargetLookAt()->z, 12);
  EXPECT_EQ(o.m_lookAtStep, Vector3d(25, 25, 6));
  EXPECT_EQ(o.GetUPVector(), Vector3d(0, 0, 1));
}

}  // namespace
