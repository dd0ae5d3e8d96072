// The race camera on the demo level with the demo's first car on the road: the scene's
// camera driver runs its views as a race would and each is drawn (level, car and shadow)
// and saved: race_camera_intro_10.png and _40 (the intro's glide and swing), _interior,
// _chase5, _chase6, _roadside (the view a level script's roadside waypoint gives, with the
// roadside zoom) and _crash. Each keeps the camera above the road between its walls and,
// but in the interior (where the car is not drawn), the whole car inside the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "Scripting/CGameResource.h"
#include "demo/DemoCars.h"
#include "support/CarStage.h"
#include "support/DemoGame.h"
#include "support/DemoLevelRace.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"
#include "support/ScriptedDriver.h"

namespace {

constexpr int kStart = 4;
constexpr float kTwoPi = 6.2831855f;

Vector3d Drawn(const Vector4s& p) { return Vector3d(static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y)); }

class RaceCameraPixels : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.StartGame());
    game = demo.game();
    CSingleton<CGameSettings>::GetInstance()->SetIngameCameraView(5);
    scene = kvtest::LoadDemoLevel(game);
    ASSERT_NE(scene, nullptr);
    AddPlayerCar();
    ASSERT_TRUE(kvtest::FinishDemoLevel(game));
  }

  // The demo's first car on section kStart at rest, and its drawable car.
  void AddPlayerCar() {
    const RoadStruct& road = scene->m_map->m_roadData;
    car = new CCar(0);
    scene->m_cars[0] = car;
    scene->SetCarList(1, 0);
    ASSERT_EQ(kvtest::StartHumanCar(*car, demo::kDemoFirstCarModel, road, kStart, startPos, startRot), 0);
    car->AddPlayerCarFeatures();
    car->m_displayPosInt = car->m_pos;
    object = new CarSceneObject(0, 0);
    scene->m_racerObjects[0] = object;
    CCarAspect red;
    red.m_groups[0][0] = 5.0f;
    red.m_groups[0][2] = 1.0f;
    red.m_decal = -1;
    ASSERT_EQ(object->LoadCar(demo::kDemoFirstCarModel, 0, 0, &red, 0, false), 0);
  }

  // n camera updates of the race's steps, then the render camera.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene->UpdateCamera(false);
    g_pLib3D->m_camera->update();
  }

  // The car's box corners in drawing coordinates, projected: all inside the picture and in
  // front of the camera.
  bool CarWhollyInPicture() const {
    const CMatrix& view = *g_pLib3D->m_camera->GetViewMatrix();
    const CMatrix& proj = g_pLib3D->m_projMtx;
    const Vector4s lo = car->m_extentMin, hi = car->m_extentMax;
    for (int i = 0; i < 8; ++i) {
      const int lx = (i & 1) ? hi.x : lo.x, ly = (i & 2) ? hi.y : lo.y, lz = (i & 4) ? hi.z : lo.z;
      const Vector4s w = car->m_pos + Vector4s((car->m_right.x * lx - car->m_forward.x * lz) >> 12, ly,
                                               (car->m_right.z * lx - car->m_forward.z * lz) >> 12);
      const Vector3d d = Drawn(w);
      float e[3];
      const float p[3] = {d.x, d.y, d.z};
      view.TransformVector(e, p);
      const float cx = proj[0] * e[0] + proj[1] * e[1] + proj[2] * e[2] + proj[3];
      const float cy = proj[4] * e[0] + proj[5] * e[1] + proj[6] * e[2] + proj[7];
      const float cw = proj[12] * e[0] + proj[13] * e[1] + proj[14] * e[2] + proj[15];
      if (cw <= 0.0f || std::fabs(cx / cw) > 1.0f || std::fabs(cy / cw) > 1.0f) return false;
    }
    return true;
  }

  // The camera over the road, between its walls, at its nearest section.
  ::testing::AssertionResult CameraOverTheRoad() const {
    const RoadStruct& road = scene->m_map->m_roadData;
    const Vector4s eye = scene->m_camera->m_displayPos;
    int best = 0;
    int64_t bestD = INT64_MAX;
    for (int s = 0; s < road.m_sectionCount; ++s) {
      const Vector4s c = road.GetSection(s).Centre();
      const int64_t dx = eye.x - c.x, dz = eye.z - c.z, d = dx * dx + dz * dz;
      if (d < bestD) bestD = d, best = s;
    }
    const RoadSection& S = road.GetSection(best);
    const float ax = static_cast<float>(S.m_points[7].x - S.m_points[1].x), az = static_cast<float>(S.m_points[7].z - S.m_points[1].z);
    const float half = std::sqrt(ax * ax + az * az) / 2;
    const float lateral = (static_cast<float>(eye.x - S.Centre().x) * ax + static_cast<float>(eye.z - S.Centre().z) * az) / (2 * half);
    if (std::fabs(lateral) >= half) return ::testing::AssertionFailure() << "beyond the walls: " << lateral << " of " << half;
    if (eye.y < S.Centre().y + 30) return ::testing::AssertionFailure() << "at the road or under it: " << eye.y - S.Centre().y;
    return ::testing::AssertionSuccess();
  }

  void Shot(const std::string& name, bool drawCar) {
    Lib3D* lib = g_pLib3D;
    CCamera* camera = lib->m_camera;
    lib->BeginRendering();
    lib->SetViewport(0, 0, kvtest::kScreenW, kvtest::kScreenH);
    lib->SetClip(0, 0, kvtest::kScreenW, kvtest::kScreenH);
    StaticSceneObject* sky = scene->m_skyBox;
    const Vector3d eye = camera->GetPosition();
    sky->SetTranslation(eye.x, eye.y, eye.z);
    if (sky->IsVisible()) sky->Render(0);
    scene->SortObjectsDrawOrder();
    scene->m_renderGroup.OrderRenderGroups(scene->m_staticObjects, scene->m_staticObjectCount);
    for (int list = 0; list < gxRenderGroup::kNumLists; ++list) scene->m_renderGroup.RenderGroups(list, true);
    Scene::ResetGPUBuffers();
    if (drawCar) {
      // The body as the cars' display step places it: the heading about z, at (-x, z, y).
      object->m_transform.DefRotateZ(static_cast<float>(car->m_yaw) * kTwoPi / 2048.0f);
      const Vector3d at = Drawn(car->m_pos);
      object->m_transform.SetTranslation(at.x, at.y, at.z);
      object->m_shadowMatrix.SetMult(*camera->GetViewMatrix(), object->m_transform);
      object->m_renderFlags = CarSceneObject::kRenderFullDetail;
      kvtest::CarStage::Lights(0.0f);
      object->IsVisible();
      object->RenderCarShadow(Vector3d(), 0);
      object->RenderCar(Vector3d(), 0, 0.0f, 0.0f, 1.5707964f, 0);
      object->RenderCarTransparentObjects(Vector3d(), 0, 0, 0, 0, 0);
      Scene::ResetGPUBuffers();
    }
    lib->EndRendering();
    kvtest::SaveScreen("race_camera_" + name);
    const std::vector<uint8_t> screen = kvtest::ReadScreen();
    // The road under the view's middle is drawn: not the clear colour.
    EXPECT_NE(kvtest::PixelAt(screen, 427, 440), 0xFFFFFFFFu) << name;
    EXPECT_TRUE(CameraOverTheRoad()) << name;
    if (drawCar) {
      EXPECT_TRUE(CarWhollyInPicture()) << name;
    }
  }

  kvtest::DemoGame demo;
  Game* game = nullptr;
  Scene* scene = nullptr;
  CCar* car = nullptr;
  CarSceneObject* object = nullptr;
  Vector4s startPos, startRot;
};

TEST_F(RaceCameraPixels, EveryViewFramesTheCarOnTheRoad) {
  kvtest::LogCapture log;
  CGameCamera& cam = *scene->m_camera;
  ASSERT_EQ(cam.m_view, 0) << "the race begins in the intro";
  // The intro (the loading placed the camera with its update 0): updates 1 to 10, then on
  // to 40.
  ASSERT_EQ(cam.m_introStep, 1);
  Steps(10);
  EXPECT_EQ(cam.m_introStep, 11);
  Shot("intro_10", true);
  Steps(30);
  Shot("intro_40", true);

  // The countdown runs: the player's views, chosen as the pause menu or the keys would.
  scene->m_startPhase = 1;
  for (int view : {4, 5, 6}) {
    cam.SetView(view);
    Steps(30);
    EXPECT_EQ(cam.m_view, view);
    Shot(view == 4 ? "interior" : (view == 5 ? "chase5" : "chase6"), view != 4);
  }

  // The player's crash.
  cam.SetView(5);
  Steps(12);
  scene->m_slowMoCar = car;
  car->m_crashFrame = 0;
  Steps(12);
  EXPECT_EQ(cam.m_view, 2);
  Shot("crash", true);
  car->m_crashFrame = -1;
  scene->m_slowMoCar = nullptr;
  Steps(12);

  // A level script's roadside waypoint a little ahead, on the shoulder 4 m up, with the zoom
  // that keeps the car's size (what the script's roadside command asks).
  const RoadSection& ahead = scene->m_map->m_roadData.GetSection(kStart + 3);
  WAYPOINT roadside = {};
  const Vector3d at = Drawn(ahead.m_points[6] + Vector4s(0, 256, 0));
  roadside.position[0] = at.x, roadside.position[1] = at.y, roadside.position[2] = at.z;
  scene->m_cameraFollowsPlayerView = 0;
  scene->m_fixedViewZoom = true;
  cam.m_fixedPosWaypoint = &roadside;
  cam.SetView(3);
  Steps(12);
  EXPECT_LT(scene->m_fov, 48.0f);
  Shot("roadside", true);
  cam.m_fixedPosWaypoint = nullptr;
  scene->m_fixedViewZoom = false;
  scene->m_cameraFollowsPlayerView = 1;
  Steps(1);
  EXPECT_EQ(cam.m_view, 5);

  // The log names each change.
  for (const char* change : {"view 0 -> 4", "view 4 -> 5", "view 5 -> 6", "view 6 -> 5", "view 5 -> 2", "view 2 -> 5",
                             "view 5 -> 3", "view 3 -> 5"})
    EXPECT_EQ(log.Count("Camera", change), 1) << change;
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

}  // namespace
