// The traffic cars' display matrices, their recording and replay, and which cars and shadows
// are drawn, in which colour and with which flags.
#include <gtest/gtest.h>

#include <cmath>

#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Vector.h"
#include "Physics/CCarAnim.h"
#include "Random.h"
#include "TrafficFixture.h"
#include "support/GLFixture.h"

namespace {

using kvtest::TrafficRace;

float MaxDiff(const CMatrix& a, const CMatrix& b) {
  float d = 0;
  for (int i = 0; i < 16; ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
  return d;
}

class TrafficDisplay : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(r.Ready());
    setRandInGame(99);
    ASSERT_TRUE(r.h.SetUpTraffic());
    r.GiveObjects();
    r.ClearEntries();
    r.Entry(0, 70).car = 1;
    r.Generate(60);
    ASSERT_TRUE(r.Placed(0));
  }
  CTrafficCar& car() { return r.Car(0); }
  CMatrix Matrix() {
    r.scene().UpdateTrafficCarsMatrices(1);
    return r.scene().m_trafficMatrices[0];
  }
  // The car on section s (its cached neighbour s + 1) at `offset` in it, heading `yaw`.
  void Put(int s, int offset, int yaw = 0) {
    car().m_section = s;
    car().m_prevSection = s + 1;
    car().m_roadFactor = offset;
    car().m_trafficYaw = yaw;
    car().m_crashFrame = -1;
    car().m_pushFrame = -1;
    car().m_brakeAnimState = car().m_bounceAnimState = -1;
    car().m_displayPosInt = car().m_pos;
  }
  RoadSection& Section(int s) { return r.scene().m_map->GetRoadSection(s); }
  TrafficRace r;
};

TEST_F(TrafficDisplay, OffsetZeroShowsTheNeighboursTiltTheSecondHalfTheStoredMatrix) {
  Section(71).m_climb = 120;
  Section(71).m_heading = 300;
  Put(70, 0);
  const CMatrix atStart = Matrix();
  // Only the neighbour's angles count at offset 0 ...
  Section(70).m_climb = 60;
  Section(70).m_heading = 900;
  EXPECT_LT(MaxDiff(Matrix(), atStart), 1e-6f);
  CMatrix flat;
  Section(71).m_climb = 0;
  const CMatrix level = Matrix();
  EXPECT_GT(MaxDiff(level, atStart), 0.1f);
  // ... and from offset 2048 on the section's own stored matrix, whatever its angles.
  Section(71).m_climb = 120;
  Section(70).m_slopeMatrix.LoadIdentity();
  Section(70).m_slopeMatrix.RotateX(0.3f);
  Put(70, 2048);
  CMatrix expected;
  expected.Load(Section(70).m_slopeMatrix);
  const Vector4s p = car().m_displayPosInt;
  expected.SetTranslation(static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y));
  EXPECT_LT(MaxDiff(Matrix(), expected), 1e-6f);
  Put(70, 4095);
  EXPECT_LT(MaxDiff(Matrix(), expected), 1e-6f);
  (void)flat;
}

TEST_F(TrafficDisplay, ACrashTurnsTheCarAboutThePoint50UnitsAboveItsOrigin) {
  r.game().m_isRecording = 1;
  Put(70, 2500, 400);
  const CMatrix still = Matrix();
  car().m_crashAnim = kCarAnim2;
  car().m_crashFrame = 6;
  const CMatrix crashing = Matrix();
  // The turn alone: the still matrix's inverse times the crashing one.
  CMatrix turn;
  turn.SetMult(still.Inverse(), &crashing);
  float up[3] = {0.0f, 0.0f, 50.0f}, moved[3];
  turn.TransformVector(moved, up);
  // (Floats: the car stands tens of thousands of units out.)
  EXPECT_NEAR(moved[0], 0.0f, 0.05f);
  EXPECT_NEAR(moved[1], 0.0f, 0.05f);
  EXPECT_NEAR(moved[2], 50.0f, 0.05f);
  // Its rotation is the crash frame's quaternion with components (q1, q0, q3, q2).
  Quat4s q;
  car().GetCrashQuat(q);
  CMatrix swapped, plain;
  swapped.SetQuaternion(q.y / 65536.0f, q.x / 65536.0f, q.w / 65536.0f, q.z / 65536.0f);
  plain.SetQuaternion(q.x / 65536.0f, q.y / 65536.0f, q.z / 65536.0f, q.w / 65536.0f);
  for (int k : {3, 7, 11}) swapped[k] = plain[k] = turn[k];
  EXPECT_LT(MaxDiff(turn, swapped), 1e-4f);
  EXPECT_GT(MaxDiff(turn, plain), 1e-3f);
  // The heading it keeps afterwards, recorded with the crash orientation.
  const Quat Q(q.x / 65536.0f, q.y / 65536.0f, q.z / 65536.0f, q.w / 65536.0f);
  EXPECT_EQ(car().m_crashYaw, static_cast<int>(400.0f + Q.getYaw() * 2048.0f / 6.2831855f));
  ASSERT_FALSE(r.spy().crashQuats.empty());
  EXPECT_EQ(r.spy().crashQuats.back(), std::make_pair(0, true));
  bool crashSet = false;
  for (const auto& rot : r.spy().rotations) crashSet |= rot.car == 0 && rot.set == 1 && rot.a == car().m_crashYaw;
  EXPECT_TRUE(crashSet);
}

TEST_F(TrafficDisplay, AReplayedTiltIsLessThanADegreeOff) {
  // (The recorded values are the tilt's first two Euler angles, which the replay rebuilds
  // as the road's pitch about its own heading: on a road heading along the first axis.)
  Section(71).m_climb = 87;
  Section(71).m_heading = 0;
  Section(70).m_climb = 20;
  Section(70).m_heading = 0;
  Put(70, 700, 0);
  r.game().m_isRecording = 1;
  const CMatrix live = Matrix();
  Vector4s tilt, heading;
  for (const auto& rot : r.spy().rotations) {
    if (rot.car != 0 || !rot.traffic) continue;
    if (rot.set == 2) tilt = Vector4s(rot.a, rot.b, rot.c);
    if (rot.set == 0) heading = Vector4s(rot.a, rot.b, rot.c);
  }
  EXPECT_NE(tilt, Vector4s());
  r.game().m_isRecording = 0;
  r.game().m_isReplay = 1;
  r.spy().replayedRotation[{0, 2}] = tilt;
  r.spy().replayedRotation[{0, 0}] = heading;
  car().m_pos = car().m_displayPosInt;
  const CMatrix replayed = Matrix();
  float a0, b0, c0, a1, b1, c1;
  live.GetEulerAngles(a0, b0, c0, 21);
  replayed.GetEulerAngles(a1, b1, c1, 21);
  const float degree = 0.017453292f;
  EXPECT_LT(std::fabs(a0 - a1), degree);
  EXPECT_LT(std::fabs(b0 - b1), degree);
  EXPECT_LT(std::fabs(c0 - c1), degree);
  r.game().m_isReplay = 0;
}

TEST_F(TrafficDisplay, ACarOutOfPlayGetsItsMatrixButIsNotDrawn) {
  car().m_trafficFlags |= Scene::kTrafficOutOfPlay;
  car().m_pos = car().m_displayPosInt = Vector4s(1000, 20, -3000);
  const CMatrix m = Matrix();
  EXPECT_FLOAT_EQ(m[3], -1000.0f);
  EXPECT_FLOAT_EQ(m[7], -3000.0f);
  EXPECT_FLOAT_EQ(m[11], 20.0f);
  r.scene().RenderTrafficShadows();
  r.scene().RenderTrafficCars();
  EXPECT_TRUE(r.Object(0).drawn.empty());
  EXPECT_EQ(r.Object(0).shadows, 0);
}

TEST_F(TrafficDisplay, InAReplayACulledCarNearTheCameraKeepsItsShadowOnly) {
  r.game().m_isReplay = 1;
  r.spy().replayedPosition[0] = car().m_pos;
  r.Object(0).m_visible = 0;
  r.Object(0).m_camDist2 = 9999.0f * 9999.0f;
  r.scene().RenderTrafficShadows();
  r.scene().RenderTrafficCars();
  EXPECT_EQ(r.Object(0).shadows, 1);
  EXPECT_TRUE(r.Object(0).drawn.empty());
  r.Object(0).m_camDist2 = 10001.0f * 10001.0f;
  r.scene().RenderTrafficShadows();
  EXPECT_EQ(r.Object(0).shadows, 1);
  // Outside a replay the culling holds for the shadow too.
  r.game().m_isReplay = 0;
  r.Object(0).m_camDist2 = 1000.0f;
  r.scene().RenderTrafficShadows();
  EXPECT_EQ(r.Object(0).shadows, 1);
}

class ColourSpy : public kvtest::SpyTrafficObject {
 public:
  using CarSceneObject::RenderCar;
  void RenderCar(int flags, float f) override {
    SpyTrafficObject::RenderCar(flags, f);
    red.push_back(Shader::staticForcedR);
  }
  std::vector<float> red;
};

TEST_F(TrafficDisplay, ACrashedCarIsDrawnWithFlags0OthersWith0x8001InTheirEntrysColour) {
  auto* spy = new ColourSpy;
  spy->m_visible = 1;
  delete r.scene().m_trafficObjects[0];
  r.scene().m_trafficObjects[0] = spy;
  TRAFFIC_DISTRIB& e = r.Entry(0, 70);
  e.preset = 1;
  r.game().m_isRecording = 1;
  r.scene().RenderTrafficCars();
  e.state |= TRAFFIC_DISTRIB::kCrashed;
  r.scene().RenderTrafficCars();
  ASSERT_EQ(spy->drawn.size(), 2u);
  EXPECT_EQ(spy->drawn[0], 0x8001);
  EXPECT_EQ(spy->drawn[1], 0);
  EXPECT_FLOAT_EQ(spy->red[0], car().m_presets[1][0] / 255.0f);
  ASSERT_FALSE(r.spy().parameters.empty());
  EXPECT_EQ(r.spy().parameters[0].type, 1);
  EXPECT_EQ(r.spy().parameters[0].value, 1);
  // The cars drawn afterwards are not tinted.
  EXPECT_FLOAT_EQ(Shader::staticForcedR, 1.0f);
  // A replay draws the recorded preset, one the car lacks as its first, and its recorded crash.
  r.game().m_isRecording = 0;
  r.game().m_isReplay = 1;
  r.scene().m_startCountdown = 0;
  r.spy().replayedPosition[0] = car().m_pos;
  r.spy().replayedPreset = 200;
  r.spy().replayCrashing = false;
  r.scene().RenderTrafficCars();
  ASSERT_EQ(spy->drawn.size(), 3u);
  EXPECT_EQ(spy->drawn[2], 0x8001);
  EXPECT_FLOAT_EQ(spy->red[2], car().m_presets[0][0] / 255.0f);
  r.game().m_isReplay = 0;
}

}  // namespace
