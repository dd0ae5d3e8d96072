// The player's car in 3D on the menus: standing on the turntable above its mirror image,
// turning by itself, turned by a drag, flicked into a spin, tilted and zoomed. The orbit is
// class-wide so that the car keeps its angle and zoom from one screen to the next.
#include <algorithm>
#include <cmath>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/Shader.h"
#include "Menu/GS_MainMenu.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "app.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kMinTilt = -0.4f, kMaxTilt = 0.1f;
constexpr float kSpin = 0.003f;
constexpr int kStandStillMs = 1000;
constexpr int kCarShaders[2] = {6, 7};

// The light and the arguments every menu car draw passes.
const Vector3d kMenuLight(100000.0f, 0.0f, 4000.0f);
constexpr unsigned kMenuCarFlags = 4;
constexpr int kMenuRenderFlags = 0x30000;

// The menu car shaders' unlit flag, or their texture-map count.
void SetCarShadersUnlit() {
  ShaderMgr* shaders = g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr;
  if (!shaders) return;
  for (int id : kCarShaders)
    if (id < shaders->GetShaderCount())
      if (Shader* s = shaders->GetShader(id)) s->m_unlit = 1;
}

void SetCarShadersTexMaps(int n) {
  ShaderMgr* shaders = g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr;
  if (!shaders) return;
  for (int id : kCarShaders)
    if (id < shaders->GetShaderCount())
      if (Shader* s = shaders->GetShader(id)) s->SetTexMapNum(n);
}

void ForceColour(float r, float g, float b, float a) {
  Shader::staticForcedR = r;
  Shader::staticForcedG = g;
  Shader::staticForcedB = b;
  Shader::staticForcedA = a;
}

// Moves value towards target by at most step (onto it when closer).
float Approach(float value, float target, float step) {
  if (std::fabs(target - value) < step) return target;
  return value < target ? value + step : value - step;
}

float WrapTurn(float a) {
  if (a > kTwoPi) return a - kTwoPi;
  if (a < 0.0f) return a + kTwoPi;
  return a;
}

// Viewport, clip and projection of the car's screen area; the camera at distance d.
void SetUpView(Lib3D* lib, int x, int top, int width, float distance, float lookZ) {
  const int h = OS_SCREEN_H - top;
  lib->SetViewport(x, top, width, h);
  lib->SetClip(x, top, width, h);
  // The render target is the phone's portrait surface: its width the view's height, its
  // height the view's width, so the aspect (height / width) is the view's width over height.
  lib->SetRendertargetWidth(h);
  lib->SetRendertargetHeight(width);
  const Game* game = g_pMainGameClass;
  lib->SetFOV(game && game->IsPortrait() ? 58.0f : 50.0f, lib->GetAspectRatio());
  if (CCamera* camera = lib->m_camera) {
    camera->setPos(0.0f, distance, 70.0f, 2, 0);
    camera->LookAt(0.0f, 0.0f, lookZ);
    camera->update();
  }
  lib->DisableFog();
  // The lighting the menus start with, whatever a race drawn before left (each race frame
  // sets its own again).
  Scene::ResetLights();
}

void RestoreView(Lib3D* lib) {
  SetCarShadersTexMaps(2);
  // The models leave their client arrays on (the client unit on the last one they used),
  // which the 2D batch drawn next would read as its own: off, as after a race frame.
  Scene::ResetGPUBuffers();
  lib->InvaliadateRenderState();
  lib->SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  lib->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}

// The car's matrix for the mirror image below the floor, then for the car itself. The car
// is drawn with the camera-space matrix its culling derives, so the mirror image is culled
// from its own matrix before it is drawn.
void MirrorMatrix(CarSceneObject* car) {
  CMatrix& m = car->m_transform;
  m.LoadIdentity();
  m.RotateX(GS_MainMenu::m_rot_v);
  m.RotateZ(GS_MainMenu::m_rot_h);
  m.RotateY(kPi);
  m.Translate(0.0f, 0.0f, -3.0f);
  car->IsVisible();
}

void UprightMatrix(CMatrix& m) {
  m.LoadIdentity();
  m.RotateX(GS_MainMenu::m_rot_v);
  m.RotateZ(GS_MainMenu::m_rot_h);
  m.Translate(0.0f, 0.0f, 3.0f);
}

// The turntable turned with the car, drawn under the camera's view.
void DrawTurntable(StaticSceneObject* turntable) {
  turntable->m_transform.LoadIdentity();
  turntable->m_transform.RotateX(GS_MainMenu::m_rot_v);
  turntable->m_transform.RotateZ(GS_MainMenu::m_rot_h);
  if (CCamera* camera = g_pLib3D ? g_pLib3D->m_camera : nullptr)
    turntable->m_modelView.SetMult(camera->GetViewMatrix(), &turntable->m_transform);
  turntable->Render(0);
}

void DrawCar(CarSceneObject* car, int renderFlags) {
  car->RenderCar(kMenuLight, kMenuCarFlags, 0.0f, 0.0f, kPi / 2, renderFlags);
}

}  // namespace

// ------------------------------------------------------------------ class-wide orbit

float GS_MainMenu::m_rot_h = 4.0f;
float GS_MainMenu::m_rot_v = -0.1f;
float GS_MainMenu::m_dist = 248.0f;
float GS_MainMenu::m_Target_dist = 0.0f;
float GS_MainMenu::m_rot_h_add = kSpin;
int GS_MainMenu::m_rot_wait = -1;
float GS_MainMenu::m_rot_h_tmp = 0.0f;
int GS_MainMenu::m_rot_time = 0;
float GS_MainMenu::m_distOffset = 0.0f;
float GS_MainMenu::m_Target_rot_h = 0.0f;
float GS_MainMenu::m_Target_rot_v = 0.0f;

float GS_MainMenu::TunCategZoom[6][3] = {{-0.4f, 4.66f, 200}, {0.1f, 4.74f, 200}, {0, 3.15f, 200},
                                         {0.1f, 3.84f, 200},  {0.1f, 6.26f, 200}, {0.1f, 4.74f, 200}};
float GS_MainMenu::TunLblTranslate[6][3] = {{0, 150, 80},   {-20, 150, 40}, {60, -100, 60},
                                            {40, -20, 110}, {100, 70, 80},  {70, 150, 40}};
float GS_MainMenu::TunLblRotate[6][3] = {{0, 0, kPi}, {0, 0, kPi / 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, kPi / 2}, {0, 0, kPi / 2}};

void GS_MainMenu::ResetCarView() {
  m_rot_h = 4.0f;
  m_rot_v = -0.1f;
  m_dist = 248.0f;
  m_Target_dist = 248.0f;
}

float GS_MainMenu::FarDistance(bool bike) {
  const float f = (m_rot_v + 0.4f) / 0.4f;
  return bike ? 300.0f * f + 290.0f * (1.0f - f) : 400.0f * f + 332.0f * (1.0f - f);
}

// ------------------------------------------------------------------ touch: pinch

void GS_MainMenu::ProcessOnMousePinch() {
  if (m_dist != m_Target_dist) return;
  const CarSceneObject* car = m_game ? m_game->m_loadedCar : nullptr;
  const bool bike = car && car->IsBike();
  m_dist += static_cast<float>(CTouchScreen::s_tMousePinch) * -3.0f;
  m_dist = bike ? std::clamp(m_dist, 100.0f, 300.0f) : std::clamp(m_dist, 200.0f, 400.0f);
  m_Target_dist = m_dist;
}

// ------------------------------------------------------------------ drawing

void GS_MainMenu::RenderCar3D(int width, int top) {
  Game* game = m_game;
  const int now = GetCurrentTimeMiliseconds();
  if (m_rot_h_add == 0.0f) {
    if (m_rot_wait < 0)
      m_rot_wait = now;
    else if (now - m_rot_wait > kStandStillMs) {
      m_rot_wait = -1;
      m_rot_h_add = kSpin;
    }
  }
  SetCarShadersUnlit();
  m_rot_h = WrapTurn(m_rot_h + m_rot_h_add);
  m_rot_v = std::clamp(m_rot_v, kMinTilt, kMaxTilt);

  CarSceneObject* car = game ? game->m_loadedCar : nullptr;
  const bool bike = car && car->IsBike();
  const float carFar = FarDistance(false), bikeFar = FarDistance(true);
  if (m_distOffset == 0.0f && bike)
    m_Target_dist = std::min(std::max(100.0f, 100.0f + (bikeFar - 100.0f) * (m_dist - 200.0f) / (carFar - 200.0f)), bikeFar);
  else if (m_distOffset == 1.0f && !bike)
    m_Target_dist = std::min(std::max(200.0f, 200.0f + (carFar - 200.0f) * (m_dist - 100.0f) / (bikeFar - 100.0f)), carFar);
  m_distOffset = bike ? 1.0f : 0.0f;

  float distance;
  if (m_dist == m_Target_dist) {
    distance = std::min(m_dist, bike ? bikeFar : carFar);
  } else {
    m_dist = Approach(m_dist, m_Target_dist, 5.0f);
    distance = m_dist;
  }
  if (m_rot_h_add > kSpin || m_rot_h_add < -kSpin) m_rot_h_add *= 0.95f;

  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  SetUpView(lib, 0, top, width, distance, 38.0f);

  StaticSceneObject* turntable = game ? game->m_garageRoom : nullptr;
  if (car) {
    MirrorMatrix(car);
    ForceColour(0.5f, 0.6f, 0.7f, 1.0f);
    DrawCar(car, kMenuRenderFlags);
    UprightMatrix(car->m_transform);
    car->UpdateDisplayMatrices();
  }
  if (turntable) DrawTurntable(turntable);
  if (game) game->m_gameTime += 25;
  if (car) {
    car->m_reflectionMapping = 0;
    car->RenderCarShadow(kMenuLight, 0);
    car->m_reflectionMapping = 1;
    ForceColour(1.0f, 1.0f, 1.0f, 1.0f);
    DrawCar(car, kMenuRenderFlags);
    car->RenderCarTransparentObjects(kMenuLight, kMenuCarFlags, 0.0f, 0.0f, kPi / 2, kMenuRenderFlags);
  }
  RestoreView(lib);
}

void GS_MainMenu::GarageRenderCar3D(int category, Vector3d* corners, bool zooming) {
  Game* game = m_game;
  if (zooming) {
    m_rot_h = Approach(m_rot_h, m_Target_rot_h, 0.18f);
    m_rot_v = Approach(m_rot_v, m_Target_rot_v, 0.06f);
    m_dist = Approach(m_dist, m_Target_dist, 20.0f);
  } else {
    m_rot_h = WrapTurn(m_rot_h + m_rot_h_add);
    m_rot_v = std::clamp(m_rot_v, kMinTilt, kMaxTilt);
    if (m_rot_h_add > kSpin || m_rot_h_add < -kSpin) m_rot_h_add *= 0.95f;
  }
  SetCarShadersUnlit();
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  SetUpView(lib, 0, 38, 738, m_dist, 20.0f);

  CarSceneObject* car = game ? game->m_loadedCar : nullptr;
  bool dark = false;
  if (car && game && !m_bShowLocked && car->m_carIndex >= 0 && car->m_carIndex < game->GetCarCount()) {
    const int model = game->GetCarModel(car->m_carIndex);
    const int package = car->m_packageIndex;
    dark = game->IsCarLocked(model, package) ||
           (!game->IsCarModelOwned(model, package) && !game->CanBuyCarModel(model, package));
  }
  const auto colour = [dark](float r, float g, float b) {
    if (dark)
      ForceColour(0.2f, 0.2f, 0.2f, 1.0f);
    else
      ForceColour(r, g, b, 1.0f);
  };
  if (dark) SetCarShadersTexMaps(1);  // single-texture shading for the dark car
  StaticSceneObject* turntable = game ? game->m_garageRoom : nullptr;
  if (car) {
    MirrorMatrix(car);
    colour(0.5f, 0.6f, 0.7f);
    DrawCar(car, 0);
    RenderTuningLabels(category, true, nullptr);
    UprightMatrix(car->m_transform);
    car->UpdateDisplayMatrices();
  }
  if (turntable) DrawTurntable(turntable);
  if (game) game->m_gameTime += 25;
  if (car) {
    car->m_reflectionMapping = 0;
    car->RenderCarShadow(kMenuLight, 0);
    car->m_reflectionMapping = 1;
    colour(1.0f, 1.0f, 1.0f);
    DrawCar(car, 0);
    car->RenderCarTransparentObjects(kMenuLight, kMenuCarFlags, 0.0f, 0.0f, kPi / 2, 0);
    RenderTuningLabels(category, false, corners);
  }
  ForceColour(1.0f, 1.0f, 1.0f, 1.0f);
  RestoreView(lib);
}

// Label i stands on pivot i + 1 of the label model and is drawn as its mesh i + 1.
void GS_MainMenu::RenderTuningLabels(int selected, bool mirrored, Vector3d* corners) {
  Game* game = m_game;
  StaticSceneObject* labels = game ? game->m_tuningButtons : nullptr;
  AniMgr_v4* player = labels ? dynamic_cast<AniMgr_v4*>(labels->m_aniMgr) : nullptr;
  AniObj_v4* model = player ? player->m_model : nullptr;
  if (!model || !g_pLib3D || !g_pLib3D->m_camera) return;
  labels->m_transform.LoadIdentity();
  labels->m_transform.RotateX(m_rot_v);
  labels->m_transform.RotateZ(m_rot_h);

  // The label's box from the model: the extent of its positions in the label's plane.
  float lo[2] = {0, 0}, hi[2] = {0, 0};
  for (int v = 0; v < model->m_posCount && model->m_positions; ++v)
    for (int a = 0; a < 2; ++a) {
      const float p = model->m_positions[3 * v + a];
      lo[a] = v == 0 ? p : std::min(lo[a], p);
      hi[a] = v == 0 ? p : std::max(hi[a], p);
    }
  const float box[4][3] = {{lo[0], lo[1], 0}, {hi[0], lo[1], 0}, {hi[0], hi[1], 0}, {lo[0], hi[1], 0}};

  CMatrix* view = g_pLib3D->m_camera->GetViewMatrix();
  const bool blinkOff = GetMenuState() == 2 && MustBlink();
  const bool labelOneShown = game->m_garageCar != nullptr && game->m_garageCar->m_nitroCapacity != 0;
  player->ClearComputedPivots();
  player->ComputeBasePivot();
  for (int i = 0; i < 6; ++i) {
    if (i == 1 && !labelOneShown) continue;
    const int pivot = i + 1;
    if (pivot >= model->m_globalCount || pivot + 1 > model->MeshCount()) break;
    CMatrix local;
    local.LoadIdentity();
    local.Translate(TunLblTranslate[i][0], TunLblTranslate[i][1], mirrored ? -TunLblTranslate[i][2] : TunLblTranslate[i][2]);
    local.RotateZ(TunLblRotate[i][2]);
    CMatrix& m = model->m_globals[pivot].m_matrix;
    m.SetMult(*view, labels->m_transform);
    m.Mult(local);
    model->MarkPivotComputed(pivot);
    if (corners) {
      for (int k = 0; k < 4; ++k) {
        float p[3];
        m.TransformVector(p, box[k]);
        Vector3d& out = corners[4 * i + k];
        out.x = -p[0] / (p[2] + 4.0f) * 330.0f + 195.0f;
        out.y = p[1] / (p[2] + 4.0f) * 320.0f + 160.0f + 38.0f - (k < 2 ? 15.0f : 0.0f);
        out.z = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
      }
    }
    if (i == selected && blinkOff) continue;
    player->SendBuffersToGPU(false, 0, 1);
    player->RenderMeshRange(pivot, pivot + 1, false);
    player->ClearBuffersFromGPU();
  }
}

// The position of a model's pivot under the view and the given matrix (nothing calls it).
Vector3d FindProjectedPoint(AniMgr_v4* player, CMatrix* matrix, int pivot) {
  Vector3d out(0, 0, 0);
  AniObj_v4* model = player ? player->m_model : nullptr;
  if (!model || pivot < 0 || pivot >= model->m_globalCount || !g_pLib3D || !g_pLib3D->m_camera) return out;
  player->ComputeGlobalPivot(pivot);
  CMatrix m;
  m.SetMult(*g_pLib3D->m_camera->GetViewMatrix(), matrix ? *matrix : CMatrix());
  Vector3d at;
  model->m_globals[pivot].m_matrix.GetTranslation(at);
  m.TransformVector(&out.x, &at.x);
  return out;
}
