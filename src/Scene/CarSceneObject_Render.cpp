// The drawable car's level of detail, wheel pivots and drawing: racers and the garage car,
// police and road-block cars with their strobes, traffic, the ghost, the light halos and
// the blob shadows.
#include <GLES/gl.h>

#include <cmath>

#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MtxStack.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"

// UpdateLOD only compares against entries 2 to 4. Level 1 is whatever lies nearer than those, and
// level 0 comes from the full-detail render flag, not from distance.
const float CarSceneObject::s_distance_LOD[kLevels] = {0.0f, 500.0f, 800.0f, 1500.0f, 10000.0f};
const int CarSceneObject::car_render_pivot_idx[9] = {1, 3, 4, 5, 6, 7, 8, 9, 10};
const int CarSceneObject::cop_render_pivot_idx[5] = {1, 7, 8, 9, 10};
const int CarSceneObject::traffic_render_pivot_idx[5] = {1, 7, 8, 9, 10};

namespace {

// One unit of distance turns a wheel 1/34.6 radian (its radius in drawing units).
constexpr float kWheelRadius = 34.6f;
constexpr float kRearWheelRadius = 36.4f;
constexpr float kSteerShare = 0.8f;
constexpr float kFlareScale = 1.5f;
// Shaders.
constexpr int kShaderDetails = 2, kShaderGhost = 17, kShaderShadow = 18, kShaderFlare = 24, kShaderHalo = 39;
constexpr int kShaderProjected = 34, kShaderProjected2 = 35;
constexpr int kShaderHubs = 46, kShaderWheels = 47, kShaderMenuHubs = 55, kShaderMenuWheels = 56;
// Meshes of a racer.
constexpr int kBody = 0, kBodyLow = 1, kHubs = 2, kWheelsFirst = 6, kWheelsEnd = 10, kGhostPart = 10;
constexpr int kLightPart = 11, kHeadHalo = 12, kLowExtra = 15, kLights = 17, kBrakeHalo = 18;
constexpr int kDetails = 20, kCarOnlyDetails = 21, kShadowMesh = 34;
// Meshes of police and traffic models.
constexpr int kCopBody = 0, kCopAlways = 3, kCopBrake = 4, kCopHead = 5, kCopShadow = 2, kTrafficExtra = 10;
constexpr int kTrafficBody2 = 1;
// Placeholders.
constexpr int kDriverSeat = 16, kSirenSpot = 17;
// The scene's shadow colour as a race starts.
constexpr float kShadowColour[4] = {128.0f, 128.0f, 128.0f, 170.0f};

Lib3D* Lib() { return g_pLib3D; }
ShaderMgr* Shaders() { return g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr; }

// A shader already forced from outside wins over the fallback; a negative m_forcedShader means
// none is forced.
void MakeShaderCurrent(int fallback) {
  Lib3D* lib = Lib();
  if (ShaderMgr* sm = Shaders()) sm->SetShader(lib->m_forcedShader >= 0 ? lib->m_forcedShader : fallback);
}

// These are static members of Shader, so the white stays in force for later draws, not just for
// this object.
void ForceWhite() { Shader::staticForcedR = Shader::staticForcedG = Shader::staticForcedB = Shader::staticForcedA = 1.0f; }

void ClearForcedTexture0() {
  if (Lib()) Lib()->m_forcedStageTex[0] = nullptr;
}

bool MainMenuOn() { return g_pMainGameClass && g_pMainGameClass->IsStateActive(STATE_MAIN_MENU); }

GenericMtxStack* Stack() { return Lib() ? Lib()->m_crtStack : nullptr; }

// Pushes a matrix composed with the top for the life of the scope.
class ScopedPush {
 public:
  // The stack is remembered here so that the pop goes to the same one that was pushed. Without a
  // stack neither happens, and the pair stays balanced.
  explicit ScopedPush(CMatrix* m) : m_stack(Stack()) {
    if (m_stack) m_stack->PushMatrix(m, 0);
  }
  ~ScopedPush() {
    if (m_stack) m_stack->PopMatrix();
  }
  // A copy would pop the same matrix a second time.
  ScopedPush(const ScopedPush&) = delete;
  ScopedPush& operator=(const ScopedPush&) = delete;

 private:
  GenericMtxStack* m_stack;
};

bool Brakes(int flags) { return (flags & CarSceneObject::kFlagBrake) || (flags & CarSceneObject::kFlagBrake2); }
bool HeadLights(int flags) { return (flags & CarSceneObject::kFlagHeadLights) != 0; }

}  // namespace

// ------------------------------------------------------------------ helpers

void CarSceneObject::DrawForced(int shader, int first, int end, bool pivots) {
  Lib3D* lib = Lib();
  if (!m_aniMgr || !lib) return;
  const int previous = lib->m_forcedShader;
  // A negative shader keeps whatever is already forced, or the meshes' own shaders when nothing
  // is. The range excludes end, and the previous setting is put back so nested draws don't disturb
  // their caller.
  if (shader >= 0) lib->m_forcedShader = shader;
  m_aniMgr->RenderMeshRange(first, end, pivots);
  lib->m_forcedShader = previous;
}

void CarSceneObject::BeginModel() {
  // Drops the marks of pivots computed for an earlier draw, so this has to come before any
  // ComputePivots call. There is no null test on m_aniMgr here: each drawing method makes it
  // first.
  m_aniMgr->ClearComputedPivots();
  m_aniMgr->ComputeBasePivot();
}

void CarSceneObject::SendModel(bool morphs) {
  // The morphs change the mesh data, so they are evaluated before it is sent. Each drawing method
  // ends with ClearBuffersFromGPU to undo the send.
  if (morphs) m_aniMgr->EvalMorphs();
  m_aniMgr->SendBuffersToGPU(false, 0, 1);
}

Vector3d CarSceneObject::PlaceholderOffset(int placeholder) {
  CMatrix local;
  if (AniMgr_v4* player = Player()) player->ComputeRelativePCH(placeholder, &local, false);
  // This result is relative to the car, fit for translating a matrix that already holds the car's
  // transform. Use PlaceholderPosition where a world point is needed.
  Vector3d p;
  local.GetTranslation(p);
  return p;
}

Vector3d CarSceneObject::PlaceholderPosition(int placeholder) {
  CMatrix local, world;
  if (AniMgr_v4* player = Player()) player->ComputeRelativePCH(placeholder, &local, false);
  world.SetMult(m_transform, local);
  Vector3d p;
  world.GetTranslation(p);
  return p;
}

void CarSceneObject::DrawFlare(int textureId, const Vector3d& at) {
  Lib3D* lib = Lib();
  CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(static_cast<unsigned short>(textureId), 0) : nullptr;
  Texture* tex = info ? info->m_texture : nullptr;
  // A missing texture means no flare, and no shader state has been touched yet.
  if (!lib || !tex) return;
  const int previous = lib->m_forcedShader;
  lib->m_forcedShader = kShaderFlare;
  // No mesh is drawn here to pick up the forced shader, so it is set directly.
  if (ShaderMgr* sm = Shaders()) sm->SetShader(kShaderFlare);
  lib->EnableTexMap(0, tex, 0);
  Vector3d centre = at;
  // Truncated to whole units: a texture 64 wide gives a quad 96 wide. The centre is a world point,
  // so callers push the view matrix beforehand.
  const float w = static_cast<float>(static_cast<int>(kFlareScale * tex->GetWidth()));
  const float h = static_cast<float>(static_cast<int>(kFlareScale * tex->GetHeight()));
  lib->drawBillboard(GXColor{255, 255, 255, 255}, centre, w, h, false, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
  lib->m_forcedShader = previous;
}

// ------------------------------------------------------------------ level of detail

void CarSceneObject::UpdateLOD() {
  if (m_renderFlags & kRenderFullDetail) {
    m_lod = 0;
    return;
  }
  CCamera* camera = Lib() ? Lib()->m_camera : nullptr;
  Vector3d here;
  m_transform.GetTranslation(here);
  // Without a camera the distance counts as 0, which gives level 1.
  const float d = camera ? (camera->GetPosition() - here).Length() : 0.0f;
  for (int i = kLevels - 1; i >= 1; --i) {
    // Tested from the farthest level inwards. Level 2 begins at 800: driving away, the car changes
    // to it beyond 950, and coming back it keeps it down to 650. At 900 it therefore stays at
    // whichever of levels 1 and 2 it had, which stops it flickering between models at the border.
    if (i == 1 || d > s_distance_LOD[i] + kLODHysteresis) {
      m_lod = i;
      break;
    }
    if (d > s_distance_LOD[i] - kLODHysteresis && m_lod == i) break;
  }
  // Level 4 hides the car. This method only ever clears m_visible, so callers test it after the
  // update.
  if (m_lod > 3) m_visible = 0;
}

void CarSceneObject::UpdateDisplayMatrices() {
  IsVisible();
  m_projectedShadowMatrix.Load(&m_transform);
  if (CCamera* camera = Lib() ? Lib()->m_camera : nullptr) m_shadowMatrix.SetMult(camera->GetViewMatrix(), &m_transform);
  // The flag stays set, so UpdateLOD picks level 0 from here on, whatever the distance.
  m_renderFlags |= kRenderFullDetail;
}

// ------------------------------------------------------------------ pivots

void CarSceneObject::CapturePivots(int count) {
  // Captured once, so each wheel calculation starts from the same local matrices instead of
  // building on the last result. With no model yet the flag stays false and a later call tries
  // again.
  if (m_pivotsCaptured) return;
  AniMgr_v4* player = Player();
  AniObj_v4* model = player ? player->m_model : nullptr;
  if (!model) return;
  // A model holds at most as many pivots as the copies; fewer stop the copy early.
  if (count > kMaxPivots) count = kMaxPivots;
  if (count > model->m_globalCount) count = model->m_globalCount;
  for (int p = 0; p < count; ++p) player->GetLocalPivotMtx(p, m_localPivots[p]);
  m_pivotsCaptured = true;
}

float CarSceneObject::TakeDistance() {
  Vector3d here;
  m_transform.GetTranslation(here);
  // A plain length, without direction; callers take the sign from the speed. Reading it also
  // resets it, so a second call before the car moves returns 0.
  const float d = (here - m_previousPosition).Length();
  m_previousPosition = here;
  return d;
}

void CarSceneObject::ComputeWheelRow(const int* pivots, bool steer, float steerAngle, float sign, float d,
                                     bool suspension) {
  AniMgr_v4* player = Player();
  AniObj_v4* model = player->m_model;
  // Pivot 0 must be computed before this runs, since every wheel is placed relative to it.
  const CMatrix& base = model->m_globals[0].m_matrix;
  for (int j = 0; j < kWheels; ++j) {
    const int p = pivots[j];
    // An index beyond the model or the captured copies is passed over, so models with fewer wheels
    // can share these tables.
    if (p < 0 || p >= model->m_globalCount || p >= kMaxPivots) continue;
    CMatrix M;
    if (steer && j < 2) M.RotateZ(steerAngle);
    // A negative distance means a row that steers without spinning, which is how the hubs are
    // handled.
    if (d >= 0.0f) {
      // The angle accumulates from call to call: moving 17.3 units forward adds 0.5 radian, and
      // reversing takes it off again.
      m_spinAngles[j] += sign * d / kWheelRadius;
      M.RotateX(m_spinAngles[j]);
    }
    M.PreMult(m_localPivots[p]);
    // The wheel is turned in its own frame first, then placed by its pivot and by the base. The
    // suspension shift is multiplied on last, so it doesn't turn with the wheel.
    M.PreMult(base);
    if (suspension) {
      CMatrix T;
      T.DefTranslate(0.0f, static_cast<float>(m_suspensionOffsets[j]), 0.0f);
      M.PreMult(T);
    }
    model->m_globals[p].m_matrix.Load(M);
    // Marks the pivot as done, so the matrix just stored stands until BeginModel clears the marks.
    BitSet(model->m_globalBits, p);
  }
}

void CarSceneObject::ComputePivotsCar(float speed, float steer, float steerScale, bool apply) {
  AniMgr_v4* player = Player();
  if (!player) return;
  const int meshes = MeshCount();
  player->ComputeGlobalPivot(0);
  BitSet(player->m_model->m_globalBits, 0);
  CapturePivots(meshes);
  player->ComputeGlobalPivot(1);
  if (player->m_model->m_globalCount > 1) BitSet(player->m_model->m_globalBits, 1);
  // Taken even when the wheels are not applied, so the next applied call doesn't add all the
  // movement in between.
  const float d = TakeDistance();
  if (!apply) {
    for (int p = 3; p <= meshes; ++p) player->ComputeGlobalPivot(p);
    return;
  }
  const float sign = speed > 0.0f ? 1.0f : -1.0f;
  // A steer of 0.5 with a scale of 2 gives 0.2 radian. The scale must not be 0.
  const float steerAngle = steer * kSteerShare / steerScale;
  // The steering row turns, the wheel row turns and spins.
  ComputeWheelRow(car_render_pivot_idx + 1, true, steerAngle, sign, -1.0f, true);
  // The wheels get the same steering angle as the hubs, so the two stay in line, and only this row
  // receives the distance.
  ComputeWheelRow(car_render_pivot_idx + 5, true, steerAngle, sign, d, true);
  for (int p = 10; p <= meshes; ++p) player->ComputeGlobalPivot(p);
}

void CarSceneObject::ComputePivotsCop(int speed) {
  AniMgr_v4* player = Player();
  if (!player) return;
  const int meshes = MeshCount();
  player->ComputeGlobalPivot(0);
  BitSet(player->m_model->m_globalBits, 0);
  CapturePivots(meshes + 1);
  const float d = TakeDistance();
  // Only the sign of the speed is used; how far the wheels turn comes from the distance moved.
  // This single row neither steers nor follows the suspension offsets.
  ComputeWheelRow(cop_render_pivot_idx + 1, false, 0.0f, speed > 0 ? 1.0f : -1.0f, d, false);
  for (int p = 6; p <= 9; ++p) player->ComputeGlobalPivot(p);
}

void CarSceneObject::ComputePivotsTraffic(int speed) {
  AniMgr_v4* player = Player();
  if (!player) return;
  const int meshes = MeshCount();
  player->ComputeGlobalPivot(0);
  BitSet(player->m_model->m_globalBits, 0);
  CapturePivots(meshes + 1);
  const float d = TakeDistance();
  ComputeWheelRow(traffic_render_pivot_idx + 1, false, 0.0f, speed > 0 ? 1.0f : -1.0f, d, false);
  for (int p = 7; p <= meshes; ++p) player->ComputeGlobalPivot(p);
}

void CarSceneObject::UpdateRotationAngles(float speed, float steer, float steerScale) {
  // This consumes the same distance and adds to the same angles as the ComputePivots methods, so
  // only one of them should run for a given movement.
  const float d = TakeDistance();
  m_steerAngle = steer * kSteerShare / steerScale;
  const float sign = speed > 0.0f ? 1.0f : -1.0f;
  m_spinAngles[0] += sign * d / kWheelRadius;
  m_spinAngles[1] += sign * d / kWheelRadius;
  // The rear wheels are larger and turn more slowly: 36.4 units make 1 radian here and about 1.05
  // at the front.
  m_spinAngles[2] += sign * d / kRearWheelRadius;
  m_spinAngles[3] += sign * d / kRearWheelRadius;
}

Vector3d CarSceneObject::GetUPVector() {
  AniMgr_v4* player = Player();
  // Without a model pose the answer is straight up. Otherwise it comes from pivot 0 as last
  // computed; nothing is recomputed here.
  if (!player || player->m_model->m_globalCount < 1) return Vector3d(0.0f, 0.0f, 1.0f);
  const CMatrix& base = player->m_model->m_globals[0].m_matrix;
  return Vector3d(base[4], base[5], base[6]);
}

// ------------------------------------------------------------------ racers

void CarSceneObject::UpdateReflectionCoordinates() {
  AniMgr_v4* player = Player();
  if (m_lod != 0 || !player) return;
  AniObj_v4* model = player->m_model;
  player->ComputeGlobalPivot(1);
  if (model->m_globalCount < 2) return;
  BitSet(model->m_globalBits, 1);
  // A count of -1 means the model has not been searched yet. The search runs once and its list is
  // kept for later draws.
  if (m_reflectiveMeshCount < 0) {
    m_reflectiveMeshCount = 0;
    for (int mesh : {0, 10, 11, 15, 16, 17}) {
      if (mesh >= model->m_meshCount) continue;
      for (int g = 0; g < model->GetMeshGroupCount(mesh); ++g) {
        const int shader = model->GetMeshGroupShader(mesh, g);
        if (shader == 6 || shader == 7) {
          m_reflectiveMeshes[m_reflectiveMeshCount++] = mesh;
          // One matching group is enough; going on could list the same mesh twice.
          break;
        }
      }
    }
  }
  model->InitUpdateSphericalTexCoord();
  model->UpdateSphericalTexCoord(&model->m_globals[1].m_matrix, m_reflectiveMeshes, m_reflectiveMeshCount, 0.0f, 0.0f);
}

void CarSceneObject::RenderDriver() {
  if (!m_driver) return;
  if (IsBike()) {
    Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
    CCar* player = scene ? scene->GetPlayerCar() : nullptr;
    if (player && player->m_crashFrame != -1) return;
  }
  // The driver has no movement of its own: its matrix is copied from the car at each draw, and
  // moved to the seat for car type 1. This must precede IsVisible, which has to judge the new
  // place.
  m_driver->m_transform.Load(&m_transform);
  if (g_pMainGameClass && g_pMainGameClass->GetCarType(m_carIndex) == 1) {
    const Vector3d seat = PlaceholderOffset(kDriverSeat);
    m_driver->m_transform.Translate(seat.x, seat.y, seat.z);
  }
  if (m_driver->IsVisible()) {
    m_driver->Update();
    m_driver->Render(0);
  }
}

void CarSceneObject::RenderNinoNino() {
  Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  if (!m_siren || !scene) return;
  const Vector3d spot = PlaceholderOffset(kSirenSpot);
  m_siren->m_transform.Load(&m_transform);
  m_siren->m_transform.Translate(spot.x, spot.y, spot.z);
  if (m_siren->IsVisible()) {
    m_siren->Update();
    m_siren->Render(0);
  }
  CCar* car = SlotCar();
  const int t = car ? car->m_raceTime.GetTimeInMilliSeconds() : 0;
  // Each second is cut into steps of 150 ms, and the flash shows in steps 1 and 3: from 150 to 299
  // ms and from 450 to 599 ms. At 1500 ms the remainder 500 gives step 3, so it is lit. Without a
  // car the time is 0 and it stays dark.
  const int phase = (t % 1000) / 150;
  if (phase != 1 && phase != 3) return;
  CCamera* camera = Lib() ? Lib()->m_camera : nullptr;
  if (!camera) return;
  // The flare is placed in world coordinates, so it needs the view matrix alone, not the car's own
  // drawing matrix.
  ScopedPush view(camera->GetViewMatrix());
  if (Stack()) Stack()->LoadCrtMtxInGPU();
  DrawFlare(kSirenFlashTexture, PlaceholderPosition(kSirenSpot));
}

void CarSceneObject::RenderCar(Vector3d, unsigned int, float speed, float steer, float steerScale, int flags) {
  UpdateLOD();
  // Tested after UpdateLOD, which may just have hidden the car.
  if (!m_visible || m_lod == 4 || !m_aniMgr || !Lib()) return;
  UpdateDriverState(steer);
  RenderDriver();
  {
    ScopedPush draw(&m_modelView);
    BeginModel();
    // Levels 2 and 3 skip this and leave the previous position alone, so the first call back at
    // level 1 adds the whole distance driven since then to the spin.
    if (m_lod <= 1) ComputePivotsCar(speed, steer, steerScale, true);
    SendModel(true);
    if (m_renderFlags & kRenderFullDetail) UpdateReflectionCoordinates();
    MakeShaderCurrent(0);
    const bool menu = MainMenuOn();
    const int H = menu ? kShaderMenuHubs : kShaderHubs;
    const int W = menu ? kShaderMenuWheels : kShaderWheels;
    const bool bike = (flags & kFlagBike) != 0;
    // A motorbike draws hub meshes 2 to 4, a car 2 to 5.
    const int hubsEnd = bike ? kHubs + 3 : kHubs + 4;
    if (m_lod <= 1) {
      if (_SHOW_CARS_DETAILS) {
        DrawForced(kShaderDetails, kDetails, kDetails + 1, false);
        if (!bike) DrawForced(kShaderDetails, kCarOnlyDetails, kCarOnlyDetails + 1, false);
      }
      // Level 0 lets the body use the shaders of its own mesh groups; level 1 draws the same mesh
      // with the simpler choice of one forced shader.
      if (_SHOW_CARS_CHASSIS) DrawForced(m_lod == 0 ? -1 : W, kBody, kBody + 1, false);
      if (_SHOW_CARS_LIGHTS) {
        DrawForced(-1, kLights, kLights + 1, false);
        if (MeshCount() > 10) DrawForced(-1, kLightPart, kLightPart + 1, true);
      }
      if (_SHOW_CARS_DAMAGE) RenderDamage();
      if (_SHOW_CARS_WHEELS) {
        ForceWhite();
        DrawForced(H, kHubs, hubsEnd, false);
        DrawForced(W, kWheelsFirst, kWheelsEnd, false);
        // Clears any texture forced on stage 0, so that it doesn't carry over into the draws that
        // follow.
        ClearForcedTexture0();
      }
    } else if (m_lod == 2) {
      // From level 2 on, the low body replaces the full one, and damage, details and lights are
      // left out. Level 3 drops the wheels as well.
      DrawForced(H, kBodyLow, kBodyLow + 1, false);
      DrawForced(H, kHubs, hubsEnd, false);
      DrawForced(W, kWheelsFirst, kWheelsEnd, false);
      ClearForcedTexture0();
      DrawForced(-1, kLowExtra, kLowExtra + 1, false);
    } else if (m_lod == 3) {
      DrawForced(H, kBodyLow, kBodyLow + 1, false);
    }
    m_aniMgr->ClearBuffersFromGPU();
  }
  // Called after the scope has closed, because the siren and its flash set up their own matrices.
  RenderNinoNino();
}

void CarSceneObject::RenderGhostCar(Vector3d, unsigned int, float speed, float steer, float steerScale, int) {
  UpdateLOD();
  if (m_lod == 4 || !m_aniMgr || !Lib()) return;
  // UpdateLOD was only needed to rule out level 4. Any nearer ghost is drawn at level 1, so its
  // wheels always turn.
  m_lod = 1;
  ScopedPush draw(&m_modelView);
  BeginModel();
  ComputePivotsCar(speed, steer, steerScale, true);
  SendModel(true);
  DrawForced(kShaderGhost, kDetails, kDetails + 1, false);
  DrawForced(kShaderGhost, kBody, kBody + 1, false);
  DrawForced(kShaderGhost, kHubs, kHubs + 4, false);
  DrawForced(kShaderGhost, kWheelsFirst, kWheelsEnd, false);
  ClearForcedTexture0();
  DrawForced(kShaderGhost, kLowExtra, kLowExtra + 1, true);
  DrawForced(kShaderGhost, kGhostPart, kGhostPart + 1, true);
  m_aniMgr->ClearBuffersFromGPU();
}

void CarSceneObject::RenderCarTransparentObjects(Vector3d, unsigned int, float, float, float, int flags) {
  // The level is the one left by the last UpdateLOD, so RenderCar should come first in the frame.
  if (!m_visible || m_lod >= 4 || !m_aniMgr || !Lib()) return;
  ScopedPush draw(&m_modelView);
  BeginModel();
  // Only light halos follow, so neither the morphs nor the wheel pivots are worked out again.
  SendModel(false);
  if (m_lod <= 1) {
    const int meshes = MeshCount();
    if (Brakes(flags) && meshes > 14) DrawForced(-1, kBrakeHalo, kBrakeHalo + 1, false);
    if (meshes > 10 && HeadLights(flags)) {
      DrawForced(kShaderHalo, kHeadHalo, kHeadHalo + 1, true);
      DrawForced(kShaderHalo, kHeadHalo + 1, kHeadHalo + 2, true);
    }
  }
  m_aniMgr->ClearBuffersFromGPU();
}

// ------------------------------------------------------------------ police and traffic

void CarSceneObject::RenderCop(int flags, CCar* car) {
  if (!m_aniMgr || !Lib()) return;
  {
    ScopedPush draw(&m_modelView);
    Stack()->LoadCrtMtxInGPU();
    BeginModel();
    if (m_lod < 2 && car) {
      const int rate = g_pMainGameClass ? g_pMainGameClass->m_stepsPerSecond : 25;
      // ComputePivotsCop looks only at the sign of this value, so its scale has no influence on
      // how fast the wheels turn.
      ComputePivotsCop(static_cast<int>(static_cast<float>(rate) * 9.0f * car->m_driveSpeed / 160.0f));
    }
    SendModel(false);
    DrawForced(-1, kCopBody, kCopBody + 1, false);
    DrawForced(-1, kWheelsFirst, kWheelsEnd, false);
    if (Brakes(flags)) DrawForced(-1, kCopBrake, kCopBrake + 1, false);
    if (HeadLights(flags)) DrawForced(-1, kCopHead, kCopHead + 1, true);
    DrawForced(-1, kCopAlways, kCopAlways + 1, true);
    m_aniMgr->ClearBuffersFromGPU();
  }
  // A crashed car leaves here with its strobes neither drawn nor advanced.
  if (!car || (car->m_flags & kFlagCrashed)) return;
  CCamera* camera = Lib()->m_camera;
  if (!camera) return;
  ScopedPush view(camera->GetViewMatrix());
  Stack()->LoadCrtMtxInGPU();
  const bool frozen = g_pMainGameClass && g_pMainGameClass->m_strobeFreeze;
  for (int i = 0; i < 2; ++i) {
    CStrobe& strobe = car->m_strobes[i];
    // While frozen, a strobe keeps its last state: one that was lit goes on being drawn.
    if (!frozen) strobe.UpdateStrobe();
    // Strobe i sits at placeholder i and uses its own texture, 22019 or 22020.
    if (strobe.m_on) DrawFlare(kFirstStrobeTexture + i, PlaceholderPosition(i));
  }
}

void CarSceneObject::RenderCar(int flags, float) {
  if (!m_aniMgr || !Lib()) return;
  ScopedPush draw(&m_modelView);
  Stack()->LoadCrtMtxInGPU();
  BeginModel();
  // The wheels are drawn in the pose set by BeginModel; this path works out no spin.
  SendModel(false);
  MakeShaderCurrent(1);
  DrawForced(kShaderHubs, kCopBody, kCopBody + 1, false);
  ForceWhite();
  if (ShaderMgr* sm = Shaders()) sm->SetShader(1);
  DrawForced(kShaderHubs, kTrafficExtra, kTrafficExtra + 1, false);
  DrawForced(kShaderWheels, kTrafficBody2, kTrafficBody2 + 1, false);
  if (Brakes(flags)) DrawForced(kShaderWheels, kCopBrake, kCopBrake + 1, false);
  if (HeadLights(flags)) DrawForced(kShaderWheels, kCopHead, kCopHead + 1, true);
  DrawForced(kShaderWheels, kCopAlways, kCopAlways + 1, true);
  DrawForced(kShaderWheels, kWheelsFirst, kWheelsEnd, false);
  ClearForcedTexture0();
  m_aniMgr->ClearBuffersFromGPU();
}

// ------------------------------------------------------------------ shadows

void CarSceneObject::RenderCarShadow(Vector3d, int) {
  // Shadows stop after level 2. The level is not updated here, so it must already be current for
  // this frame.
  if (!m_visible || m_lod > 2 || !m_aniMgr || !Lib()) return;
  ScopedPush shadow(&m_shadowMatrix);
  BeginModel();
  SendModel(true);
  if (_SHOW_CARS_SHADOWS_NEON) DrawForced(kShaderShadow, kShadowMesh, kShadowMesh + 1, false);
  m_aniMgr->ClearBuffersFromGPU();
}

void CarSceneObject::RenderCopShadow(Vector3d, int) {
  if (!m_visible || m_lod > 2 || !m_aniMgr || !Lib()) return;
  ScopedPush shadow(&m_shadowMatrix);
  BeginModel();
  SendModel(true);
  if (_SHOW_CARS_SHADOWS_NEON) DrawForced(kShaderShadow, kCopShadow, kCopShadow + 1, false);
  m_aniMgr->ClearBuffersFromGPU();
}

// Traffic models keep their shadow in the same mesh as police cars, so the same drawing serves
// both.
void CarSceneObject::RenderTrafficShadow(Vector3d light, int n) { RenderCopShadow(light, n); }

void CarSceneObject::RenderCarShadowProjected(int mesh, Vector3d direction, int flags, bool useTransform) {
  Lib3D* lib = Lib();
  CCamera* camera = lib ? lib->m_camera : nullptr;
  if (!m_aniMgr || !camera) return;
  // Flattened onto the ground along the light: x and y move with z, z goes to 0.
  const float yaw = (flags & 0x40) ? 0.0f : std::atan2(direction.x, direction.y);
  // A slope of 1 moves a point sideways by its full height: one 50 units up lands 50 away. Only
  // the heading of the direction counts, not its steepness. With bit 0x40 the shadow falls
  // straight down.
  const float slope = (flags & 0x40) ? 0.0f : 1.0f;
  CMatrix& flatten = m_shadowScratch[0];
  flatten.LoadIdentity();
  flatten[2] = -std::sin(yaw) * slope;
  flatten[6] = -std::cos(yaw) * slope;
  flatten[10] = 0.0f;
  CMatrix& car = m_shadowScratch[1];
  car.Load(useTransform ? &m_transform : &m_projectedShadowMatrix);
  CMatrix& placed = m_shadowScratch[2];
  // The car's matrix is multiplied on last and so acts first. Flattening has to work on world
  // positions, and the view comes after it.
  placed.SetMult(*camera->GetViewMatrix(), flatten);
  CMatrix up;
  up.DefTranslate(0.0f, 0.0f, 1.0f);
  placed.Mult(&up);
  placed.Mult(&car);
  ScopedPush push(&placed);
  BeginModel();
  SendModel(false);
  lib->setForcedColor(kShadowColour[0] / 255.0f, kShadowColour[1] / 255.0f, kShadowColour[2] / 255.0f,
                      kShadowColour[3] / 255.0f);
  // The first pass writes no colour, only what its shader leaves in the other buffers; the second
  // paints the shadow. The mask must be opened again in between, or this pass and every later draw
  // would stay invisible.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  DrawForced(kShaderProjected, mesh, mesh + 1, false);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  DrawForced(kShaderProjected2, mesh, mesh + 1, false);
  // Ends the forced shadow colour, so the next objects are not tinted by it.
  lib->setForcedColor(-1.0f, -1.0f, -1.0f, -1.0f);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  m_aniMgr->ClearBuffersFromGPU();
}

void CarSceneObject::ComputeDOT3Light(int pivot, Vector3d light) {
  // Only the range is checked. The local matrix is meaningful once CapturePivots has filled it.
  if (pivot < 0 || pivot >= kMaxPivots) return;
  Vector3d L(-(m_transform[12] - light.x), -(m_transform[13] - light.y), -(m_transform[14] - light.z));
  L.Normalize();
  CMatrix R;
  R.SetMult(m_transform, m_localPivots[pivot]);
  // The translation is removed because a direction turns with the pivot but doesn't move with it.
  R.SetTranslation(0.0f, 0.0f, 0.0f);
  R.InverseXPose();
  R.RotateVector(&L.x);
  L.Normalize();
  // Packs each component from -1 to 1 into the colour range 0 to 1, so a direction of (0, 0, 1)
  // becomes (0.5, 0.5, 1). This relies on the second normalising, which keeps the components
  // within that range.
  glColor4f(0.5f * L.x + 0.5f, 0.5f * L.y + 0.5f, 0.5f * L.z + 0.5f, 1.0f);
}
