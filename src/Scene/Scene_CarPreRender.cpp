// Each frame before the race is drawn: every drawable car takes its matrices (racers and
// police cars, the ghost, the traffic, the road blocks), is culled, hidden where it must
// not show, and is told its detail, its tyre trails and its effects. After the cars: the
// opponents' rank badges.
#include <cmath>
#include <cstdint>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MtxStack.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "app.h"

namespace {

constexpr int kInRaceState = 1;
constexpr int kInteriorView = 4;
// Bit 0 is dropped because PreRenderCars sets it again from the brake intensity, so a stale brake
// bit in the car's flags never reaches the trails.
constexpr uint32_t kTrailFlagsCleared = 0x1u | 0x8000000u;
constexpr int kAllWheels = 0xFFFF;
constexpr int kTrafficTrailFlags = static_cast<int>(0x80000400u);
constexpr int kBlockingGroups = 3, kBlockingPerGroup = 10;
constexpr float kBadgeNear = 1000.0f, kBadgeSize = 0.2f;

// The object takes the body matrix, is culled, then takes the shadow matrix and the
// shadow's camera-space matrix.
void PlaceCarObject(CarSceneObject& o, const CMatrix& body, const CMatrix& shadow, const CMatrix* camera) {
  o.m_transform.Load(body);
  // Without a camera the camera-space shadow matrix keeps its previous value. Both matrices are
  // loaded before IsVisible runs, so the visibility call sees this frame's placement.
  if (camera) o.m_shadowMatrix.SetMult(camera, &shadow);
  o.m_projectedShadowMatrix.Load(shadow);
  o.IsVisible();
}

}  // namespace

// Full opacity under nitro and up to the middle of the first gear's rpm band, then a linear fade
// over the band's width. With a band of 2000 to 6000, half is 2000: at 5000 rpm d is 3000, and 255
// - 1000 * 255 / 4000 gives 192. At the band's top the result is 128.
int Scene::TrailAlpha(const CCar& car) {
  if (car.m_nitroLevel != 0) return 255;
  const int lo = car.m_gears[1].rpmLow, hi = car.m_gears[1].rpmHigh;
  const int d = car.m_rpm - lo;
  const int half = (hi - lo) / 2;
  if (d <= half) return 255;
  // An empty band has no fade.
  if (hi <= lo) return 255;
  // The product is taken in 64 bits so that a large rpm excess times 255 can't overflow an int.
  return static_cast<int>(255 - static_cast<int64_t>(d - half) * 255 / (hi - lo));
}

void Scene::PreRenderCars() {
  Game* game = m_game ? m_game : g_pMainGameClass;
  Lib3D* lib = g_pLib3D;
  // 1.
  ShouldCarLightsBeOn();
  CCamera* renderCamera = lib ? lib->m_camera : nullptr;
  const CMatrix* C = renderCamera ? renderCamera->GetViewMatrix() : nullptr;
  GenericMtxStack* stack = lib ? lib->m_crtStack : nullptr;
  gxGameState* top = game ? game->CurrentState() : nullptr;
  const bool inRace = top && top->isKindOf(kInRaceState);
  // Converts distance per step to km/h: at 25 steps per second the factor is 225 / 160 = 1.40625,
  // so a drive speed of 64 becomes 90.
  const float kmh = static_cast<float>((game ? game->m_stepsPerSecond : 25) * 9) / 160.0f;
  const int playerSlot = m_map ? m_map->m_playerCarIndex : 0;

  // 2.
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    CarSceneObject* O = GetCarObject(i);
    const CMatrix* body = i < m_displayListA.Count() ? m_displayListA[i] : nullptr;
    const CMatrix* shadow = i < m_displayListB.Count() ? m_displayListB[i] : nullptr;
    // Car, object and both matrices share the index i. The skip comes before PushMatrix, so pushes
    // and pops stay paired.
    if (!car || !O || !body || !shadow) continue;
    // 2.1
    const bool player = car->IsPlayerCar();
    const float v = car->m_driveSpeed * kmh;
    // 2.2
    if (stack) stack->PushMatrix();
    // 2.3
    PlaceCarObject(*O, *body, *shadow, C);
    // 2.4
    if (!car->ShouldUpdateAndRender() || (car->m_flags & CarFlag::kDisabled)) O->m_visible = 0;
    if (i == playerSlot && m_camera && m_camera->m_view == kInteriorView) {
      // Reversing slowly, the car would fill the interior view; reversing faster shows it.
      const int slow = car->m_gears[1].speed * 30 / 100;
      const int drive = car->m_driveSpeedInt < 0 ? -car->m_driveSpeedInt : car->m_driveSpeedInt;
      // With a first gear speed of 200 the threshold is 60: reversing at 40 keeps the car hidden,
      // at 60 it shows. Standing still or driving forwards hides it too. This has to follow
      // PlaceCarObject, whose visibility call would otherwise have the last word.
      if (car->m_driveSpeed >= 0.0f || drive < slow) O->m_visible = 0;
    }
    // 2.5
    int f = static_cast<int>(car->m_flags & ~kTrailFlagsCleared);
    // The brake bit is set only above half of the car's maximum brake intensity, so light braking
    // doesn't count.
    if (car->m_brakeIntensity > car->GetMaxBrakeIntensity() / 2) f |= 0x1;
    // 2.6
    if (player)
      O->m_renderFlags |= CarSceneObject::kRenderFullDetail;
    else
      O->m_renderFlags &= ~CarSceneObject::kRenderFullDetail;
    // 2.7
    const bool crashing = IsDisplayCrashing(*car);
    const bool human = (car->m_flags & CarFlag::kHuman) != 0;
    const int A = TrailAlpha(*car);
    // Cars without the human flag get a trail call only while crashing. Human cars get one every
    // frame, with an empty wheel mask when nothing calls for a trail.
    if (!human) {
      if (crashing) O->UpdateCarTireTrails(f, v, kAllWheels, A);
    } else if (crashing || (car->m_nitroLevel != 0 && car->m_nitroSteps <= 19)) {
      // Nitro counts here only while m_nitroSteps is 19 or less; later in the boost the low-gear
      // test below decides.
      O->UpdateCarTireTrails(f, v, kAllWheels, A);
    } else if (car->m_gear <= 2 && (car->m_flags & CarFlag::kEnginePulling) && car->GetSpeed() >= 1 &&
               car->GetSpeed() <= 49) {
      O->UpdateCarTireTrails(f, v, kAllWheels, A);
    } else {
      O->UpdateCarTireTrails(f, v, 0, 255);
    }
    // 2.8
    if (inRace) O->UpdateEffects();
    O->UpdateFakeWheelsSuspensions();
    // 2.9
    if (stack) stack->PopMatrix();
  }

  // 3.
  if (IsGhostRace()) UpdateGhostCar();

  // 4.
  if (m_trafficCars.Size() > 0 && m_trafficMatrices && m_trafficObjects) {
    const bool replay = game && game->IsReplay();
    // Bounded by both counts, since there can be more traffic cars than objects.
    for (int t = 0; t < m_trafficCars.Size() && t < m_trafficArrayCount; ++t) {
      TrafficSceneObject* O = m_trafficObjects[t];
      if (!O) continue;
      const CMatrix& m = m_trafficMatrices[t];
      // Traffic has one matrix per car, used for both body and shadow.
      PlaceCarObject(*O, m, m, C);
      const CTrafficCar& car = m_trafficCars[t];
      // In a replay the recorded crash state is asked for by traffic index, and the car's own flag
      // also counts.
      const bool crashing = replay ? (game->IsReplayCrashing(t, true) || car.m_crashing) : IsDisplayCrashing(car);
      if (crashing) O->UpdateCarTireTrails(kTrafficTrailFlags, 50.0f, 1, 255);
    }
  }

  // 5.
  if (m_blockingObjects && m_blockingMatrices) {
    for (int g = 0; g < kBlockingGroups; ++g)
      for (int j = 0; j < m_blockingCount[g] && j < kBlockingPerGroup; ++j) {
        // The groups lie end to end in one flat array of ten entries each: group 2, car 4 is entry
        // 24.
        CarSceneObject* O = m_blockingObjects[g * kBlockingPerGroup + j];
        if (!O) continue;
        // Road block cars have no shadow matrix here, so they bypass PlaceCarObject.
        O->m_transform.Load(m_blockingMatrices[g * kBlockingPerGroup + j]);
        O->IsVisible();
      }
  }
}

bool Scene::ShowsRankBadge(int i) {
  const CCar* car = i >= 0 && i < m_carList.Count() ? m_carList[i] : nullptr;
  if (!car) return false;
  // Police get no badge unless a human drives them.
  if (car->m_isPolice && !(car->m_flags & CarFlag::kHuman)) return false;
  // The car's own object (a police slot's is its police object).
  const CarSceneObject* O = GetCarObject(i);
  const int playerSlot = m_map ? m_map->m_playerCarIndex : 0;
  // Relies on the visibility PreRenderCars left for this frame, so that must run before the badges
  // are drawn.
  return O && O->m_visible && i != playerSlot;
}

bool Scene::RankBadgeFor(const CarSceneObject& o, int rank, Vector3d& at, float& size, float& s0, float& s1) {
  // 3.1
  o.m_transform.GetTranslation(at);
  // The lifted position is written even when the distance test then fails; size and texture range
  // are written only on success.
  at.z += kRankBadgeLift;
  // 3.2
  const float d = std::sqrt(o.m_camDist2);
  // m_camDist2 is a squared distance, hence the root before comparing.
  if (d > kRankBadgeFar) return false;
  // 3.3
  size = d <= kBadgeNear ? kBadgeSize : ((d - kBadgeNear) * 0.5f / -7000.0f + 1.0f) * kBadgeSize;
  // 3.4 The badge of rank r is the r-th eighth of the texture.
  s0 = static_cast<float>(rank - 1) * 0.125f;
  // Rank 3 covers 0.25 to 0.375, so ranks must start at 1.
  s1 = static_cast<float>(rank) * 0.125f;
  return true;
}

void Scene::RenderCarRanks() {
  Lib3D* lib = g_pLib3D;
  CCamera* renderCamera = lib ? lib->m_camera : nullptr;
  // 1.
  if (!lib || !renderCamera || !lib->m_crtStack) return;
  // These early returns precede the matrix push and the shader change, so leaving here needs no
  // undoing.
  if (m_camera && m_camera->m_animating) return;
  if (!CSingleton<CGameSettings>::GetInstance()->m_showRankBadges) return;
  // 2.
  lib->m_crtStack->PushMatrix(renderCamera->GetViewMatrix(), 0);
  lib->m_crtStack->LoadCrtMtxInGPU();
  lib->EnableTexMap(0, GetRankTexture(), 0);
  // The forced shader is shared library state. It is saved here and put back after the loop so
  // that later drawing doesn't inherit the badge shader.
  const int saved = lib->m_forcedShader;
  lib->m_forcedShader = kRankShader;
  if (lib->m_shaderMgr) lib->m_shaderMgr->SetShader(kRankShader);
  // 3.
  for (int i = 0; i < m_carList.Count(); ++i) {
    CarSceneObject* O = ShowsRankBadge(i) ? GetCarObject(i) : nullptr;
    if (!O) continue;
    Vector3d at;
    float s, s0, s1;
    if (!RankBadgeFor(*O, m_carList[i]->m_rank, at, s, s0, s1)) continue;
    lib->drawBillboard(GXColor{255, 255, 255, 255}, at, s, s, true, s0, 1.0f, s1, 0.0f, 1.0f);
  }
  // 4.
  lib->m_forcedShader = saved;
  lib->m_crtStack->PopMatrix();
}
