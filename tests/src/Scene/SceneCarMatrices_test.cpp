// The racers' display matrices on the race harness over a Game whose recorder is a spy: the
// body and shadow by the replayed angles, the crash and push rotations, the stored angles of
// a crashing car and the slow-motion blend, the camera animations, the interpolation, the
// slow-motion advance, the script-driven police car and the fake wheel suspensions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Physics/CCar.h"
#include "Replay/RaceRecorder.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "src/Scene/FakeCarObject.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::FakeCarObject;

constexpr float kTwoPi = 6.2831855f;
// Angles count 2048 units to a full turn, so 512 is a quarter turn and 256 is 45 degrees.
float Rad(int units) { return static_cast<float>(units) * kTwoPi / 2048.0f; }

// The getters replay whatever a test has put into the fields, for any car index; the Record and
// Save calls are only noted, so a test can check what was kept and in which order.
class SpyRecorder : public RaceRecorder {
 public:
  Vector4s GetReplayRotation(int, int set) override { return set >= 0 && set < 3 ? rotations[set] : Vector4s(); }
  // Type 8 is the pitch spring and type 9 the body's height; any other type reads as 0.
  int GetReplayParameter(int, int type) override { return type == 8 ? spring : (type == 9 ? height : 0); }
  bool IsReplayCrashing(int, bool) override { return crashing; }
  Quat4s GetCrashQuat(int, bool) override { return quat; }
  // The set is moved forward in the stored row: index 1 is the set and indexes 2 to 4 are the
  // three angles.
  void RecordRotation(int car, int a, int b, int c, int set) override { recorded.push_back({car, set, a, b, c}); }
  void RecordParameter(int car, int type, int value) override { parameters.push_back({car, type, value}); }
  void SaveCrashQuat(int, bool) override { ++savedQuats; }
  Vector4s rotations[3];
  int spring = 0, height = 0;
  bool crashing = false;
  Quat4s quat;
  std::vector<std::vector<int>> recorded, parameters;
  int savedQuats = 0;
};

class SpyGame : public Game {
 public:
  SpyGame() : Game(const_cast<char*>("Droid"), 854, 480, 0, 0) {}
  RaceRecorder& Recorder() override { return spy; }
  SpyRecorder spy;
};

Game* MakeSpyGame() { return new SpyGame; }

// The tolerance grows with the size of the element: rotation terms near 1 must agree to about
// 0.002, while a translation of 3000 may differ by about 0.062.
void ExpectMatrix(const CMatrix& got, const CMatrix& want, const char* what) {
  // The fixed-point quaternions are good to about 1 / 65536 of the lengths they turn.
  for (int e = 0; e < 16; ++e) EXPECT_NEAR(got[e], want[e], 2e-3f + 2e-5f * std::fabs(want[e])) << what << " element " << e;
}

// T(0, 0, 50) x rotation x T(0, 0, -50).
CMatrix AboutPivot(float x, float y, float z, float w) {
  CMatrix a, r;
  a.LoadIdentity();
  // The factors act from right to left on a point: it is moved down by 50, turned about the origin
  // and moved up again, so (0, 0, 50) stays where it is.
  a.Translate(0, 0, 50);
  r.SetQuaternion(x, y, z, w);
  a.Mult(r);
  a.Translate(0, 0, -50);
  return a;
}

class CarMatrices : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    g_pLib3D = new Lib3D;  // the Game deletes it
    game = static_cast<SpyGame*>(h.game());
    scene = h.scene();
    car = h.AddRacer(0, 10);
    ASSERT_NE(car, nullptr);
    car->ComputeExtend();
    // One array holds both kinds of car, the racers' matrices first and the police cars' from
    // kRacerSlots on; the list joins the two parts under a single index.
    scene->m_displayListA.Set(scene->m_displayMatricesA, Scene::kRacerSlots, scene->m_displayMatricesA + Scene::kRacerSlots,
                              Scene::kPoliceSlots);
    scene->m_displayListB.Set(scene->m_displayMatricesB, Scene::kRacerSlots, scene->m_displayMatricesB + Scene::kRacerSlots,
                              Scene::kPoliceSlots);
    object = new FakeCarObject(0, 0);
    scene->m_racerObjects[0] = object;
    scene->m_carObjectList.Set(scene->m_racerObjects, scene->m_racerCount, scene->m_policeObjects, 0);
    car->m_pos = Vector4s(1000, 200, 3000);
    // Outside a replay the cars are drawn from m_displayPosInt, so it starts equal to the physics
    // position.
    car->m_displayPosInt = car->m_pos;
  }
  SpyRecorder& spy() { return game->spy; }
  // List A holds the bodies and list B the shadows. Both return references into the scene, so the
  // next update overwrites what they show.
  const CMatrix& Body(int slot = 0) { return *scene->m_displayListA[slot]; }
  const CMatrix& Shadow(int slot = 0) { return *scene->m_displayListB[slot]; }
  // Replayed angles: display (pitch, heading, roll), ground sets 1 and 2 (first two values).
  void Replay(Vector4s set0, Vector4s set1, Vector4s set2, int h, int spring) {
    game->m_isReplay = 1;
    spy().rotations[0] = set0;
    spy().rotations[1] = set1;
    spy().rotations[2] = set2;
    // h is the parameter here and hides the harness member of the same name.
    spy().height = h;
    spy().spring = spring;
  }

  kvtest::RaceHarness h{nullptr, &MakeSpyGame};
  SpyGame* game = nullptr;
  kvtest::RecordingScene* scene = nullptr;
  CCar* car = nullptr;
  FakeCarObject* object = nullptr;
};

// Builds the expected matrices step by step in the order the scene must use; rotations do not
// commute, so heading, pitch, roll and ground tilt cannot be exchanged.
TEST_F(CarMatrices, BodyAndShadowFollowTheAnglesAtTheDrawnPosition) {
  const int pitch = 100, heading = 300, roll = 50, height = 12;
  for (int spring : {0, 5}) {
    SCOPED_TRACE(spring);
    Replay(Vector4s(pitch, heading, roll), Vector4s(20, 30, 0), Vector4s(40, 10, 0), height, spring);
    car->m_displayPosInt = Vector4s(7, 7, 7);  // a replay draws the recorded step position
    scene->UpdateCarMatrices_Auto(0, 1);
    CMatrix R1, R2, body, shadow;
    R1.LoadIdentity();
    // Set 1 tilts the body and set 2 the shadow, with different angles so that a mix-up would
    // show.
    R1.RotateX(Rad(20));
    R1.RotateY(Rad(30));
    R2.LoadIdentity();
    R2.RotateX(Rad(40));
    R2.RotateY(Rad(10));
    body.LoadIdentity();
    body.RotateZ(Rad(heading));
    shadow.LoadIdentity();
    shadow.RotateZ(Rad(heading));
    body.RotateX(-Rad(pitch));
    // While the pitch spring is at work the shadow stays flat on the ground and only the body
    // pitches.
    if (spring == 0) shadow.RotateX(-Rad(pitch));
    shadow.Mult(R2);
    body.RotateY(Rad(roll));
    body.Mult(R1);
    // The height lifts the body alone, to 212, while the shadow stays at the car's own 200.
    body.SetTranslation(-1000, 3000, 200 + height);
    shadow.SetTranslation(-1000, 3000, 200);
    ExpectMatrix(Body(), body, "body");
    ExpectMatrix(Shadow(), shadow, "shadow");
    EXPECT_EQ(car->m_wheelieValue, spring) << "the replayed pitch spring";
  }
}

TEST_F(CarMatrices, TheCrashTurnsTheBodyAboutItsPivotWithPairsExchangedThePushInOrder) {
  Replay(Vector4s(0, 200, 0), Vector4s(), Vector4s(), 0, 0);
  scene->UpdateCarMatrices_Auto(0, 1);
  CMatrix plainBody, plainShadow;
  // Copies are needed, as Body() and Shadow() refer to matrices that the crash update below
  // rewrites.
  plainBody.Load(Body());
  plainShadow.Load(Shadow());

  // Stored as (a, b, c, d) = (0, s, s, 0): drawn as (b, a, d, c), a quarter turn about x.
  const float s = std::sqrt(0.5f);
  // Quaternions are stored in fixed point with 65536 as one, so 0.7071 becomes 46340.
  const int S = static_cast<int>(s * 65536.0f);
  spy().crashing = true;
  spy().quat = Quat4s(0, S, S, 0);
  scene->UpdateCarMatrices_Auto(0, 1);
  CMatrix want;
  // The crash rotation stands to the right of the plain body, so it turns the car in its own frame
  // before heading and position are applied.
  want.SetMult(plainBody, AboutPivot(s, 0, 0, s));
  ExpectMatrix(Body(), want, "crash");
  ExpectMatrix(Shadow(), plainShadow, "the shadow is never turned");
  Vector3d top(0, 0, 50);
  CMatrix turned = Body();
  turned.TransformVector(&top.x);
  Vector3d pivot(0, 0, 50);
  CMatrix flat = plainBody;
  flat.TransformVector(&pivot.x);
  EXPECT_NEAR(top.x, pivot.x, 1e-2f) << "the point 50 up stays";
  EXPECT_NEAR(top.z, pivot.z, 1e-2f);

  spy().crashing = false;
  car->m_pushFrame = 2;
  Quat4s q;
  car->GetPushQuat(q);
  // A default quaternion would mean no push rotation, and the comparison below would then prove
  // nothing about it.
  ASSERT_FALSE(q == Quat4s());
  scene->UpdateCarMatrices_Auto(0, 1);
  // Unlike the crash quaternion, the push one is used in the order x, y, z, w, without exchanging
  // pairs.
  want.SetMult(plainBody, AboutPivot(q.x / 65536.0f, q.y / 65536.0f, q.z / 65536.0f, q.w / 65536.0f));
  ExpectMatrix(Body(), want, "push");
  ExpectMatrix(Shadow(), plainShadow, "push shadow");
  EXPECT_EQ(spy().savedQuats, 0) << "a replay saves no crash quaternion";
}

TEST_F(CarMatrices, RecordingKeepsTheAnglesAndTheParameters) {
  game->m_isRecording = 1;
  car->m_yaw = 256;
  scene->UpdateCarMatrices_Auto(0, 1);
  std::vector<int> sets;
  for (const auto& r : spy().recorded) sets.push_back(r[1]);
  // The two ground sets are recorded before the display angles, so index 2 below is set 0.
  EXPECT_EQ(sets, (std::vector<int>{1, 2, 0}));
  ASSERT_EQ(spy().recorded.size(), 3u);
  EXPECT_EQ(spy().recorded[2][3], 256) << "the heading of set 0";
  ASSERT_EQ(spy().parameters.size(), 2u);
  EXPECT_EQ(spy().parameters[0][1], 8);
  EXPECT_EQ(spy().parameters[1][1], 9);
  car->m_crashing = true;
  scene->UpdateCarMatrices_Auto(0, 1);
  EXPECT_EQ(spy().savedQuats, 1) << "a crash's quaternion is saved while recording";
}

TEST_F(CarMatrices, ACrashingCarKeepsItsStoredAnglesAndSlowMotionBlendsTowardTheNewOnes) {
  car->m_yaw = 400;
  // Blending starts from zero angles, so the drawn heading is simply the new one times the blend
  // weight.
  for (int& a : car->m_storedDisplayAngles) a = 0;
  game->m_slowMotionDivisor = 4;
  game->m_slowMotionCounter = 2;  // a quarter of the way still to go: 0.75 of the new
  scene->UpdateCarMatrices_Auto(0, 1);
  // The weight is 1 - (2 - 1) / 4 = 0.75, so a yaw of 400 is drawn as 300. The shadow is read
  // because its first element is then the cosine of the heading alone.
  EXPECT_NEAR(Shadow()[0], std::cos(Rad(300)), 1e-4f);
  EXPECT_EQ(car->m_storedDisplayAngles[1], 0) << "stored only on the frame before the step";
  // On the last frame before the step the weight reaches 1: the full 400 is drawn and stored as
  // the start of the next blend.
  game->m_slowMotionCounter = 1;
  scene->UpdateCarMatrices_Auto(0, 1);
  EXPECT_NEAR(Shadow()[0], std::cos(Rad(400)), 1e-4f);
  EXPECT_EQ(car->m_storedDisplayAngles[1], 400);

  game->m_slowMotionDivisor = 0;
  // The new yaw must have no effect: a crash leaves the heading to the stored 400 and lets the
  // crash quaternion turn the body.
  car->m_yaw = 1000;
  car->m_crashing = true;  // the crash keeps the stored heading
  scene->UpdateCarMatrices_Auto(0, 1);
  EXPECT_NEAR(Shadow()[0], std::cos(Rad(400)), 1e-4f);
  EXPECT_EQ(car->m_storedDisplayAngles[1], 400);
}

TEST_F(CarMatrices, ACameraOnlyAnimationRebuildsACarAnimationLeaves) {
  auto anim = std::make_unique<CGameObjectAnim>(0, scene);
  scene->m_cutscene = anim.get();
  scene->m_camera->m_animating = true;
  for (int cameraOnly : {0, 1}) {
    anim->m_cameraOnly = static_cast<uint8_t>(cameraOnly);
    scene->m_displayListA[0]->Zero();
    // A marker: element 3 is the x translation, which stays 1 if the matrix is left alone and
    // becomes -1000 when it is rebuilt from the car.
    scene->m_displayListA[0]->SetTranslation(1, 2, 3);
    scene->UpdateCarsMatrices(1);
    EXPECT_EQ(Body()[3] == 1.0f, cameraOnly == 0) << cameraOnly;
  }
  scene->m_camera->m_animating = false;
  // The animation is freed when the test returns, before the fixture's scene, so the pointer is
  // taken back here.
  scene->m_cutscene = nullptr;
}

TEST_F(CarMatrices, InterpolationDrawsBetweenTheLastTwoStepsThenReturnsToThePhysics) {
  car->m_prevDisplayPos = Vector3d(1000, 0, 2000);
  car->m_displayPos = Vector3d(1400, 0, 2400);
  car->m_pos = Vector4s(1400, 0, 2400);
  struct Case {
    int f;
    float x, z;
  };
  // The simulation's lead f over the target time counts in fortieths of a step. At 40 the previous
  // position is drawn; at 1 the result is 1/40 of it and 39/40 of the new one, (1390, 2390).
  for (const Case& c : {Case{40, 1000, 2000}, Case{1, (1000 + 39 * 1400) * 0.025f, (2000 + 39 * 2400) * 0.025f}}) {
    game->m_raceTargetTime = 1000;
    game->m_raceSimTime = 1000 + c.f;
    scene->UpdateCarsConstFPS();
    // Interpolated positions are cut to whole units before they are drawn, so the expected value
    // takes the same cut.
    EXPECT_FLOAT_EQ(Body()[3], -static_cast<float>(static_cast<int>(c.x))) << c.f;
    EXPECT_FLOAT_EQ(Body()[7], static_cast<float>(static_cast<int>(c.z))) << c.f;
    EXPECT_EQ(car->m_displayPosInt.x, 1400) << "back at the physics position";
  }
}

// The position grows by m_slowMoStep from m_displayStart on each call, reaching (1030, 2060) on
// the third frame, and the body matrix follows it.
TEST_F(CarMatrices, SlowMotionAdvancesByTheIncrementEachFrame) {
  game->m_slowMotionDivisor = 4;
  game->m_slowMotionCounter = 2;
  car->m_displayStart = Vector3d(1000, 0, 2000);
  car->m_slowMoStep = Vector3d(10, 0, 20);
  for (int frame = 1; frame <= 3; ++frame) {
    scene->UpdateCarsInSlowMotion();
    EXPECT_EQ(car->m_displayPosInt.x, 1000 + 10 * frame);
    EXPECT_EQ(car->m_displayPosInt.z, 2000 + 20 * frame);
    EXPECT_FLOAT_EQ(Body()[3], -static_cast<float>(1000 + 10 * frame));
  }
}

TEST_F(CarMatrices, AScriptDrivenPoliceCarMovesItsOwnObject) {
  // Three racers: list slot 9 is police car 6, past the racer objects.
  std::vector<std::unique_ptr<CCar>> cars;
  for (int s = 1; s < 3; ++s) h.AddRacer(s, 10 + 4 * s);
  cars.push_back(std::make_unique<CCar>(6));
  CCar* cop = cars.back().get();
  cop->m_pos = Vector4s(500, 40, 900);
  cop->m_scriptDriven = 1;
  // The scene gets a bare pointer while the local vector owns the car, so the slot is cleared and
  // the list shortened again before the test ends.
  scene->m_cars[Scene::kRacerSlots + 6] = cop;
  scene->SetCarList(3, Scene::kPoliceSlots);
  auto* copObject = new FakeCarObject(41, 6);
  scene->m_policeObjects[6] = copObject;
  for (int s = 1; s < 3; ++s) scene->m_racerObjects[s] = new FakeCarObject(0, s);
  scene->m_carObjectList.Set(scene->m_racerObjects, 3, scene->m_policeObjects, Scene::kPoliceSlots);
  // The list closes up behind the racers present: three racers, then police car 6 at 3 + 6 = 9,
  // which differs from its index in m_cars.
  ASSERT_EQ(scene->m_carList[9], cop);

  scene->UpdateCarsMatrices(1);
  EXPECT_FLOAT_EQ(copObject->m_position.x, -500.0f);
  EXPECT_FLOAT_EQ(copObject->m_position.y, 900.0f);
  EXPECT_FLOAT_EQ(copObject->m_position.z, 40.0f);
  EXPECT_EQ(cop->m_pos, Vector4s(500, 40, 900)) << "the car stands where its object went";
  ExpectMatrix(Body(9), copObject->m_transform, "the slot takes its object's matrix");
  ExpectMatrix(Shadow(9), copObject->m_transform, "shadow");
  // Nothing may be written to a racer's object, which would happen if list slot 9 were used on the
  // wrong array.
  for (int s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(scene->m_racerObjects[s]->m_position.x, 0.0f) << s;
  scene->m_cars[Scene::kRacerSlots + 6] = nullptr;
  scene->SetCarList(3, 0);
}

TEST_F(CarMatrices, FakeWheelSuspensionTargets) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool crashing;
    int spring, brake, pitch, roll;
    int w[4];
  };
  // Wheels 0 and 1 move together under pitch, wheels 0 and 2 under roll. At 512, a quarter turn,
  // pitch alone gives 100 and roll alone 35. A working spring zeroes wheels 0 and 1 when braking,
  // and 2 and 3 otherwise.
  const Case cases[] = {
      {"bike", CarFlag::kBike, false, 0, 0, 512, 0, {7, 7, 7, 7}},
      {"crash", 0, true, 0, 0, 512, 100, {0, 0, 0, 0}},
      {"airborne", CarFlag::kAirborne, false, 0, 0, 512, 100, {-10, -10, -10, -10}},
      {"pitch", 0, false, 0, 0, 512, 0, {-100, -100, 100, 100}},
      {"roll", 0, false, 0, 0, 0, 512, {35, -35, 35, -35}},
      {"sprung, braking", 0, false, 5, 3, 512, 0, {0, 0, 100, 100}},
      {"sprung", 0, false, 5, 0, 512, 0, {-100, -100, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the flags of the previous case and keeps only the human one, so each row stands by
    // itself.
    car->m_flags = (car->m_flags & CarFlag::kHuman) | c.flags;
    car->m_crashing = c.crashing;
    car->m_wheelieValue = c.spring;
    car->m_brakeIntensity = c.brake;
    // Apart from the bike's row no case expects 7, so there it means that the targets were left
    // untouched.
    for (int& t : object->m_suspensionTargets) t = 7;
    int pitch = c.pitch, roll = c.roll;
    scene->UpdateFakeWheelsSuspensions(0, pitch, roll);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(object->m_suspensionTargets[w], c.w[w]) << "wheel " << w;
  }
}

}  // namespace
