// The racers' and police cars' display matrices: the body and the shadow of every car slot
// from its physics state (or from the replay, or from the object a script moves), the fake
// wheel suspensions, the interpolation between the last two steps and the slow-motion
// advance between steps.
//
// Display values of a car: the latest step position is m_displayPos and the one before it
// m_prevDisplayPos (both written after every step); the position to draw, where the
// slow-motion advance starts, is m_displayStart, its truncation m_displayPosInt (what the
// matrices and the camera read) and its integer copy m_displayStartInt; the slow-motion
// increment is m_slowMoStep.
#include <cmath>

#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MathUtil.h"
#include "Lib3D/ParticlesOptimized/CParticle3D.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "app.h"

int _UPDATE_CARS_MATRICES_ROTATION = 1;
int _UPDATE_CARS_MATRICES_BALANCE = 1;
int _UPDATE_CARS_MATRICES_ROTATION2 = 1;
int _UPDATE_CARS_MATRICES_DISPLAY = 1;
int _UPDATE_CARS_MATRICES_FAKE_SUSPENSIONS = 1;
int _UPDATE_CARS_MATRICES_RENDER_ANGLE = 1;
int _UPDATE_CARS_MATRICES_ANIMS = 1;
int _UPDATE_CARS_MATRICES_UPDATE = 1;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr int kStepMs = 40;
constexpr float kFixedOne = 65536.0f;

float Radians(int units) { return static_cast<float>(units) * kTwoPi / 2048.0f; }

Game* SceneGame(Game* own) { return own ? own : g_pMainGameClass; }

// Truncated per axis.
Vector4s Truncated(const Vector3d& p) {
  return Vector4s(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z));
}

// The display position takes p (floats), its truncation and the integer copy.
void SetDisplayPosition(CCarBase& car, const Vector3d& p) {
  car.m_displayStart = p;
  car.m_displayPosInt = Truncated(p);
  car.m_displayStartInt = car.m_displayPosInt;
}

// Crashing: the stored angles replace the step's. Otherwise in slow motion each angle is
// blended from the stored one by the frame's share; the stored angles are refreshed outside
// slow motion and on its last frame before a step.
void KeepOrBlend(int angles[3], int stored[3], bool crashing, const Game* game) {
  if (crashing) {
    for (int k = 0; k < 3; ++k) angles[k] = stored[k];
    return;
  }
  const bool slowMotion = game && game->m_slowMotionDivisor > 0;
  if (slowMotion) {
    const float p = game->GetSlowMotionFramePerc();
    for (int k = 0; k < 3; ++k)
      angles[k] = static_cast<int>(p * static_cast<float>(angles[k]) + (1.0f - p) * static_cast<float>(stored[k]));
  }
  if (!slowMotion || game->m_slowMotionCounter == 1)
    for (int k = 0; k < 3; ++k) stored[k] = angles[k];
}

// T(0, 0, h) x rotation x T(0, 0, -h): the rotation about the point h above the origin.
void RotateAbovePivot(CMatrix& m, float x, float y, float z, float w, float h) {
  CMatrix a;
  a.LoadIdentity();
  a.Translate(0.0f, 0.0f, h);
  CMatrix rotation;
  rotation.SetQuaternion(x, y, z, w);
  a.Mult(rotation);
  a.Translate(0.0f, 0.0f, -h);
  m.Mult(a);
}

}  // namespace

bool Scene::IsDisplayCrashing(const CCarBase& car) { return car.m_crashFrame != -1 || car.m_crashing; }

void Scene::ResetDisplayPosition(CCarBase& car) {
  car.m_displayStart = Vector3d(static_cast<float>(car.m_pos.x), static_cast<float>(car.m_pos.y),
                                static_cast<float>(car.m_pos.z));
  car.m_displayPosInt = car.m_pos;
  car.m_displayStartInt = car.m_pos;
}

int Scene::UpdateCarsMatrices(unsigned char) {
  // A cut-scene that places the cars itself leaves them; one that moves the camera alone
  // does not.
  if (m_camera && m_camera->m_animating && !(m_cutscene && m_cutscene->m_cameraOnly)) return 0;
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (!car) continue;
    if (car->m_scriptDriven)
      UpdateCarMatrices_Script(i, 1);
    else
      UpdateCarMatrices_Auto(i, 1);
  }
  return 0;
}

void Scene::UpdateCarMatrices_Auto(int slot, unsigned char) {
  CCar* C = slot >= 0 && slot < m_carList.Count() ? m_carList[slot] : nullptr;
  CMatrix* body = slot < m_displayListA.Count() ? m_displayListA[slot] : nullptr;
  CMatrix* shadow = slot < m_displayListB.Count() ? m_displayListB[slot] : nullptr;
  if (!C || !body || !shadow) return;
  Game* game = SceneGame(m_game);
  const bool crashing = IsDisplayCrashing(*C);
  const bool recording = game && game->IsRecordingRace();
  const bool replay = game && game->IsReplay();
  const bool slowMotion = game && game->m_slowMotionDivisor > 0;
  CMatrix& R1 = m_scratchMatrices[kScratchR1];
  CMatrix& R2 = m_scratchMatrices[kScratchR2];
  CMatrix& M = m_scratchMatrices[kScratchBody];
  CMatrix& S = m_scratchMatrices[kScratchShadow];

  // 1.
  R1.LoadIdentity();
  R2.LoadIdentity();
  int set1[3] = {}, set2[3] = {};
  C->UpdateSuspensions();
  // 2.
  if (_UPDATE_CARS_MATRICES_ROTATION) C->ComputeCarRotation(set1[0], set1[1], set1[2], set2[0], set2[1], set2[2]);
  if (_UPDATE_CARS_MATRICES_BALANCE) C->ComputeCarBalance(set1[0], set1[1], set1[2]);
  // 3.
  KeepOrBlend(set1, C->m_storedGroundAngles, crashing, game);
  // 4. The recorder keeps the first two values of sets 1 and 2.
  if (recording) {
    game->RecordRotation(slot, set1[0], set1[1], set1[2], 1, false);
    game->RecordRotation(slot, set2[0], set2[1], set2[2], 2, false);
  } else if (replay) {
    const Vector4s r1 = game->GetReplayRotation(slot, 1, false), r2 = game->GetReplayRotation(slot, 2, false);
    set1[0] = r1.x, set1[1] = r1.y;
    set2[0] = r2.x, set2[1] = r2.y;
  }
  // 5.
  // (The identity rotated is the rotation itself, and a rotation rotated needs no product by
  // its zeros: the same elements, CMatrix's SetRotate* and RotateRotation*.)
  if (_UPDATE_CARS_MATRICES_ROTATION2) {
    R1.SetRotateX(Radians(set1[0]));
    R1.RotateRotationY(Radians(set1[1]));
    R1.RotateRotationZ(Radians(set1[2]));
    R2.SetRotateX(Radians(set2[0]));
    R2.RotateRotationY(Radians(set2[1]));
    R2.RotateRotationZ(Radians(set2[2]));
  }
  // 6.
  int set0[3] = {};
  Vector4s offset;
  int out = 0;
  if (_UPDATE_CARS_MATRICES_DISPLAY) C->ComputeDisplayCarAngle(set0[0], set0[1], set0[2], offset, out, true);
  int h = offset.y;
  // 7.
  if (_UPDATE_CARS_MATRICES_FAKE_SUSPENSIONS) UpdateFakeWheelsSuspensions(slot, set0[0], set0[2]);
  // 8.
  KeepOrBlend(set0, C->m_storedDisplayAngles, crashing, game);
  // 9. The pitch spring is the bike's sprung pitch (m_wheelieValue).
  if (recording) {
    game->RecordRotation(slot, set0[0], set0[1], set0[2], 0, false);
    game->RecordParameter(slot, 8, C->m_wheelieValue, false);
    game->RecordParameter(slot, 9, h, false);
  } else if (replay) {
    const Vector4s r0 = game->GetReplayRotation(slot, 0, false);
    set0[0] = r0.x, set0[1] = r0.y, set0[2] = r0.z;
    C->SetRotation(r0);
    C->m_wheelieValue = game->GetReplayParameter(slot, 8, false);
    h = game->GetReplayParameter(slot, 9, false);
  }
  // 10. Replays draw the recorded step positions.
  const Vector4s P = replay ? C->m_pos : C->m_displayPosInt;
  // 11.
  M.LoadIdentity();
  S.LoadIdentity();
  if (_UPDATE_CARS_MATRICES_RENDER_ANGLE) {
    M.SetRotateZ(Radians(set0[1]));
    if (C->m_wheelieValue == 0) {
      M.RotateRotationX(-Radians(set0[0]));
      S.Load(M);
      S.Mult(R2);
    } else {
      S.Load(M);
      S.Mult(R2);
      M.RotateRotationX(-Radians(set0[0]));
    }
    M.RotateRotationY(Radians(set0[2]));
    M.Mult(R1);
  }
  const float px = static_cast<float>(-P.x), py = static_cast<float>(P.z), pz = static_cast<float>(P.y);
  M.SetTranslation(px, py, pz + static_cast<float>(h));
  S.SetTranslation(px, py, pz + static_cast<float>(h));
  // 12. The shadow lies at the car's height, without the body's offset.
  S[11] = pz;
  if (_UPDATE_CARS_MATRICES_ANIMS) {
    // 13. The crash quaternion's components come exchanged in pairs.
    if (crashing || (replay && game->IsReplayCrashing(slot, false))) {
      Quat4s q;
      if (replay)
        q = game->GetCrashQuat(slot, false);
      else
        C->GetCrashQuat(q);
      if (recording) game->SaveCrashQuat(slot, false);
      const float a = static_cast<float>(q.x) / kFixedOne, b = static_cast<float>(q.y) / kFixedOne;
      const float c = static_cast<float>(q.z) / kFixedOne, d = static_cast<float>(q.w) / kFixedOne;
      RotateAbovePivot(M, b, a, d, c, kCrashPivotHeight);
    }
    // 14. The push rotation, in order; neither recorded nor replayed.
    if (C->m_pushFrame != -1) {
      Quat4s q;
      C->GetPushQuat(q);
      RotateAbovePivot(M, static_cast<float>(q.x) / kFixedOne, static_cast<float>(q.y) / kFixedOne,
                       static_cast<float>(q.z) / kFixedOne, static_cast<float>(q.w) / kFixedOne, kCrashPivotHeight);
    }
  }
  // 15.
  body->Load(M);
  shadow->Load(S);
  // 16.
  if (_UPDATE_CARS_MATRICES_UPDATE && !slowMotion) ResetDisplayPosition(*C);
}

void Scene::UpdateCarMatrices_Script(int slot, unsigned char) {
  CCar* C = slot >= 0 && slot < m_carList.Count() ? m_carList[slot] : nullptr;
  // The car's own object: a police slot's is the police object, not a racer's.
  CarSceneObject* O = GetCarObject(slot);
  if (!C || !O) return;
  // 1. A position set on the car (a respawn, a script's placement) moves the object.
  const float drawn[3] = {static_cast<float>(-C->m_pos.x), static_cast<float>(C->m_pos.z),
                          static_cast<float>(C->m_pos.y)};
  float kept[3] = {O->m_scriptedPosition.x, O->m_scriptedPosition.y, O->m_scriptedPosition.z};
  float* position[3] = {&O->m_position.x, &O->m_position.y, &O->m_position.z};
  bool moved = false;
  for (int k = 0; k < 3; ++k)
    if (static_cast<int>(kept[k]) != static_cast<int>(drawn[k])) {
      *position[k] = drawn[k];
      kept[k] = drawn[k];
      moved = true;
    }
  if (moved) {
    O->ComputeTargetPosSpeed();
    O->m_scriptedPosition = Vector3d(kept[0], kept[1], kept[2]);
  }
  // 2.
  O->Update();
  // 3.
  C->m_prevPos = C->m_pos;
  C->m_pos = Vector4s(static_cast<int>(-O->m_position.x), static_cast<int>(O->m_position.z),
                      static_cast<int>(O->m_position.y));
  if (!O->GetFollowGroundRotation()) {
    // 4. A quarter turn, the translation kept.
    Vector3d t;
    O->m_transform.GetTranslation(t);
    O->m_transform.SetTranslation(0.0f, 0.0f, 0.0f);
    CMatrix quarter;
    quarter.DefRotateZ(kPi / 2.0f);
    O->m_transform.Mult(quarter);
    O->m_transform.SetTranslation(t.x, t.y, t.z);
  } else {
    // 5.
    int ground[3] = {};
    C->ComputeGroundRotMtx(ground[0], ground[1], ground[2]);
    C->m_wheelAngle = 0;
    const float yaw = MathUtil::YawAngle(O->m_position, O->m_lookAt);
    CMatrix& R1 = m_scratchMatrices[kScratchR1];
    R1.LoadIdentity();
    R1.RotateX(Radians(ground[0]));
    R1.RotateY(Radians(ground[1]));
    C->m_yaw = static_cast<int>(yaw * 2048.0f / kTwoPi);
    int set0[3] = {};
    Vector4s offset;
    int out = 0;
    C->ComputeDisplayCarAngle(set0[0], set0[1], set0[2], offset, out, false);
    Vector3d t;
    O->m_transform.GetTranslation(t);
    CMatrix& M = m_scratchMatrices[kScratchBody];
    M.LoadIdentity();
    M.RotateZ(Radians(set0[1]));
    M.RotateX(-Radians(set0[0]));
    M.RotateY(Radians(set0[2]));
    M.Mult(R1);
    M.SetTranslation(t.x, t.y, t.z + static_cast<float>(offset.y));
    O->m_transform.Load(M);
  }
  // 6.
  if (slot < m_displayListA.Count() && m_displayListA[slot]) m_displayListA[slot]->Load(O->m_transform);
  if (slot < m_displayListB.Count() && m_displayListB[slot]) m_displayListB[slot]->Load(O->m_transform);
  // 7.
  const Game* game = SceneGame(m_game);
  if (!(game && game->m_slowMotionDivisor > 0)) ResetDisplayPosition(*C);
}

void Scene::UpdateFakeWheelsSuspensions(int slot, int& pitch, int& roll) {
  CCar* C = slot >= 0 && slot < m_carList.Count() ? m_carList[slot] : nullptr;
  CarSceneObject* O = GetCarObject(slot);
  if (!C || !O) return;
  // 1.
  if (C->m_flags & CarFlag::kBike) return;
  int w[4] = {};
  // 2.
  if (!IsDisplayCrashing(*C)) {
    // 3, 4.
    if (C->m_wheelieValue != 0) {
      const int v = static_cast<int>(std::sin(Radians(pitch)) * 100.0f);
      if (C->m_brakeIntensity > 0)
        w[0] = w[1] = v;
      else
        w[2] = w[3] = -v;
    }
    // 5.
    if (roll != 0) {
      const int k = static_cast<int>(std::sin(Radians(roll)) * 35.0f);
      w[0] += k, w[2] += k;
      w[1] -= k, w[3] -= k;
    }
    if (pitch != 0) {
      const int p = static_cast<int>(std::sin(Radians(pitch)) * 100.0f);
      w[0] -= p, w[1] -= p;
      w[2] += p, w[3] += p;
    }
  }
  // 6.
  if (C->m_flags & CarFlag::kAirborne)
    for (int& t : w) t = -10;
  // 7.
  for (int k = 0; k < 4; ++k) O->SetTargetFakeWheelSuspension(k, w[k]);
}

void Scene::UpdateCarsConstFPS() {
  Game* game = SceneGame(m_game);
  if (!game) return;
  // 1. Held to one step: a restarted timer cannot push the cars outside their last step.
  int f = game->m_raceSimTime - game->m_raceTargetTime;
  if (f < 0) f = 0;
  if (f > kStepMs) f = kStepMs;
  const float wPrev = static_cast<float>(f), wLatest = static_cast<float>(kStepMs - f);
  auto between = [wPrev, wLatest](CCarBase& car) {
    const Vector3d& a = car.m_prevDisplayPos;
    const Vector3d& b = car.m_displayPos;
    SetDisplayPosition(car, Vector3d((wPrev * a.x + wLatest * b.x) * 0.025f, (wPrev * a.y + wLatest * b.y) * 0.025f,
                                     (wPrev * a.z + wLatest * b.z) * 0.025f));
  };
  // 2.
  for (int i = 0; i < m_carList.Count(); ++i)
    if (CCar* car = m_carList[i]) between(*car);
  // 3.
  for (int t = 0; t < m_trafficCars.Size(); ++t) between(m_trafficCars[t]);
  // 4.
  if (m_cameraInStep) {
    UpdateCamera(true);
    if (g_pLib3D && g_pLib3D->m_camera) g_pLib3D->m_camera->update();
  }
  // 5.
  UpdateCarsMatrices(1);
  UpdateTrafficCarsMatrices(1);
  UpdateBlockingCarsMatrices(1);
}

void Scene::UpdateCarsInSlowMotion() {
  auto advance = [](CCarBase& car) {
    const Vector3d& d = car.m_slowMoStep;
    SetDisplayPosition(car, Vector3d(car.m_displayStart.x + d.x, car.m_displayStart.y + d.y, car.m_displayStart.z + d.z));
  };
  // 1.
  for (int i = 0; i < m_carList.Count(); ++i)
    if (CCar* car = m_carList[i]) {
      advance(*car);
      car->UpdateNitroEmitters();
    }
  // 2.
  for (int t = 0; t < m_trafficCars.Size(); ++t) advance(m_trafficCars[t]);
  // 3.
  if (m_cameraInStep) {
    UpdateCamera(true);
    if (g_pLib3D && g_pLib3D->m_camera) g_pLib3D->m_camera->update();
  }
  // 4.
  UpdateCarsMatrices(1);
  UpdateTrafficCarsMatrices(1);
  UpdateBlockingCarsMatrices(1);
  // 5.
  UpdateCrashSlowMotion();
  // 6. On the game time.
  if (m_particlePool) {
    const Game* game = SceneGame(m_game);
    const int now = game ? game->m_gameTime : 0;
    for (CParticle3D& p : m_particlePool->m_particles)
      if (p.m_alive) p.Update(now);
  }
}
