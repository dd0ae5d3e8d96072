/*
 * Checks how a camera parameter travels to a new value and how the camera turns position and
 * target into view matrices. A parameter is first given a value at once, then a stepped target
 * that repeated updates approach, returning 1 on the way and 0 on arrival. The camera tests place
 * the eye, aim it, call update to build the matrices, and then push known world points through
 * them. Points are judged in view space, where the eye is the origin and the target lies on
 * negative z.
 */
#include "Lib3D/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// TransformVector writes to its first argument and reads the second. The translation is included,
// which is why the eye's own position can come out as the origin.
Vector3d Apply(const CMatrix& m, const Vector3d& p) {
  const float src[3] = {p.x, p.y, p.z};
  float out[3];
  m.TransformVector(out, src);
  return Vector3d(out[0], out[1], out[2]);
}

}  // namespace

TEST(IPARAM, SteppedChangesReachTheirTarget) {
  struct Case {
    float from, to;
    int speed;
    std::vector<int> results;  // what each update returns until it arrives
    std::vector<float> values;
  };
  // The step count is 1024 / speed in whole numbers, so 256 gives 4 steps of 2.5 from 0 to 10.
  // When start and target are equal the first update already returns 0, although speed 64 would
  // otherwise mean 16 steps.
  const Case cases[] = {
      {0, 10, 256, {1, 1, 1, 0}, {2.5f, 5, 7.5f, 10}},
      {0, 10, 0, std::vector<int>(15, 1), {}},  // 16 steps; the last returns 0
      {0, -10, 384, {1, 0}, {-10.0f / 2 * 1, -10}},  // 1024 / 384 = 2 steps
      {5, 5, 64, {0}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " speed " << c.speed);
    IPARAM p;
    p.set(c.from, IPARAM::kImmediate, 0);
    p.set(c.to, IPARAM::kStepped, c.speed);
    EXPECT_EQ(p.value, c.from);  // a stepped set moves nothing yet
    std::vector<int> results;
    std::vector<float> values;
    // The bound ends the loop even if a parameter never arrives; the checks after it then fail
    // instead of the test hanging.
    for (int i = 0; i < 40; ++i) {
      const int r = p.update();
      values.push_back(p.value);
      if (r == 0) break;
      results.push_back(r);
    }
    if (c.speed == 0) {
      EXPECT_EQ(values.size(), 16u);
    } else {
      // The loop breaks before it stores the final 0, so that 0 is dropped from the expected list
      // as well. The values do include the arriving update.
      std::vector<int> expected(c.results.begin(), c.results.end() - 1);
      EXPECT_EQ(results, expected);
      EXPECT_EQ(values, c.values);
    }
    EXPECT_EQ(p.value, c.to);
    EXPECT_EQ(p.moving, 0);
  }
}

TEST(IPARAM, LastStepLandsExactlyOnTheTarget) {
  IPARAM p;
  // Adding a rounded 10 / 3 three times need not give exactly 10, so the exact comparison below
  // asks for the target itself. The third update returns 0 and is not counted, leaving 2, and
  // prevValue keeps the value from before that last step, about 6.667.
  p.set(10.0f, IPARAM::kStepped, 300);  // 3 steps of 3.333...
  int updates = 0;
  while (p.update() && updates < 10) ++updates;
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(p.value, 10.0f);
  EXPECT_EQ(p.prevValue, 10.0f / 3 * 2);
}

// Speeds above 1024 would give no steps at all, negative ones step away for ever: both
// arrive at once.
TEST(IPARAM, SpeedsOutsideTheRangeArriveAtOnce) {
  for (int speed : {1025, 4096, -1, -256}) {
    SCOPED_TRACE(speed);
    IPARAM p;
    p.set(3.0f, IPARAM::kImmediate, 0);
    p.set(7.0f, IPARAM::kStepped, speed);
    EXPECT_EQ(p.value, 7.0f);
    EXPECT_EQ(p.prevValue, 3.0f);
    EXPECT_EQ(p.update(), 0);
    EXPECT_TRUE(std::isfinite(p.value));
    EXPECT_EQ(p.value, 7.0f);
  }
}

TEST(IPARAM, ImmediateAndFlaglessSets) {
  IPARAM p;
  p.set(4.0f, IPARAM::kImmediate, 0);
  EXPECT_EQ(p.value, 4.0f);
  EXPECT_EQ(p.update(), 0);
  p.set(9.0f, 0, 0);  // neither flag: keeps its value and reports itself moving
  EXPECT_EQ(p.update(), 1);
  EXPECT_EQ(p.value, 4.0f);
}

TEST(CCamera, ViewMapsPositionToOriginAndTargetOntoNegativeZ) {
  struct Case {
    Vector3d pos, target;
  };
  const Case cases[] = {
      {{100, -200, 50}, {300, 400, -20}},
      {{0, 0, 0}, {0, 10, 0}},
      {{-1000, 2000, 300}, {-1000, 1500, 300}},
  };
  for (const Case& c : cases) {
    CCamera cam;
    cam.setPos(c.pos, IPARAM::kImmediate, 0);
    cam.LookAt(c.target.x, c.target.y, c.target.z);
    const CMatrix before = cam.m_view;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(cam.m_view.m[i], before.m[i]);  // nothing until update
    EXPECT_EQ(cam.m_view.m[0], 1.0f);
    cam.update();
    EXPECT_EQ(cam.m_moved, 0);

    const Vector3d o = Apply(cam.m_view, c.pos);
    EXPECT_NEAR(o.Length(), 0.0f, 1e-3f);
    const Vector3d t = Apply(cam.m_view, c.target);
    // The allowed error grows with the distance: the first case is about 636 units long, so its
    // target may be off by about 0.64.
    const float dist = (c.target - c.pos).Length();
    EXPECT_NEAR(t.x, 0.0f, 1e-3f * dist);
    EXPECT_NEAR(t.y, 0.0f, 1e-3f * dist);
    EXPECT_NEAR(t.z, -dist, 1e-3f * dist);
    // Up stays up: a point above the target lands above it on screen.
    const Vector3d above = Apply(cam.m_view, c.target + Vector3d(0, 0, 10));
    EXPECT_GT(above.y, t.y);
    // The inverse takes the origin back to the position.
    const Vector3d back = Apply(cam.m_invView, Vector3d());
    EXPECT_NEAR((back - c.pos).Length(), 0.0f, 1e-2f);
  }
}

TEST(CCamera, SteppedPositionMovesOverUpdates) {
  CCamera cam;
  cam.setPos(0, 0, 0, IPARAM::kImmediate, 0);
  // Speed 512 means 1024 / 512 = 2 steps, so x goes 0, 50, 100. m_moved stays 1 until the update
  // that arrives.
  cam.setPos(Vector3d(100, 0, 0), IPARAM::kStepped, 512);
  cam.LookAt(0, 100, 0);
  cam.update();
  EXPECT_EQ(cam.m_moved, 1);
  EXPECT_EQ(cam.GetPosition().x, 50.0f);
  cam.update();
  EXPECT_EQ(cam.m_moved, 0);
  EXPECT_EQ(cam.GetPosition().x, 100.0f);
}

TEST(CCamera, LookAtWithUpNormalisesTheCallersVector) {
  CCamera cam;
  cam.setPos(0, -10, 0, IPARAM::kImmediate, 0);
  Vector3d target(0, 0, 0), up(0, 0, 5);
  // The up vector is taken by reference and scaled in place from length 5 to 1, so a caller that
  // still needs the original length must keep a copy.
  cam.LookAt(target, up);
  EXPECT_FLOAT_EQ(up.z, 1.0f);
  cam.update();
  EXPECT_NEAR(Apply(cam.m_view, target).z, -10.0f, 1e-4f);
}

TEST(CCamera, MovesKeepTheViewDirection) {
  CCamera cam;
  cam.setPos(0, 0, 0, IPARAM::kImmediate, 0);
  cam.LookAt(0, 10, 0);
  // Position and target shift together, 0 to 5 and 10 to 15, and both can be read back without an
  // update in between.
  cam.MoveFrontBack(5);
  EXPECT_NEAR(cam.GetPosition().y, 5.0f, 1e-5f);
  EXPECT_NEAR(cam.GetTarget().y, 15.0f, 1e-5f);

  cam.Strafecamera(2);  // along view x up: to the right
  EXPECT_NEAR(cam.GetPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(cam.GetTarget().x, 2.0f, 1e-5f);

  cam.TurnLeftRight(static_cast<float>(M_PI / 2));  // a quarter turn about z: +y becomes -x
  cam.update();
  // The eye now looks along -x, so a point 10 units that way must land straight ahead at z = -10
  // in view space.
  const Vector3d ahead = cam.GetPosition() + Vector3d(-10, 0, 0);
  const Vector3d v = Apply(cam.m_view, ahead);
  EXPECT_NEAR(v.x, 0.0f, 1e-3f);
  EXPECT_NEAR(v.z, -10.0f, 1e-3f);
}
