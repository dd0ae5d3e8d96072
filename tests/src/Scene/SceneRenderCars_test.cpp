// Drawing the cars on the demo level: the lightmap's tint under each car (the player's car
// lit or unlit by the cell with the scripts' light override, the 0.2 brightening left out in
// scenes 3 and 12, the nearest cell beyond the lightmap), rain switching the car lights on
// from strength 86, the shadows of near, grounded cars only, the render flags, the police
// car's own path, and a cut-scene's placement that finds the road section again only past
// 5,000 units. Also: a police object's tyre marks read its own car.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/CWeatherManager.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "src/Scene/DemoRaceFixture.h"
#include "src/Scene/FakeCarObject.h"
#include "support/LogCapture.h"

namespace {

constexpr float kTol = 1e-5f;

// A drawable car that notes the race's draws of it.
class DrawnCar : public kvtest::FakeCarObject {
 public:
  DrawnCar(int slot, std::vector<std::string>* log) : kvtest::FakeCarObject(0, slot), m_log(log) { m_slot = slot; }
  void RenderCarShadow(Vector3d, int) override { Note("shadow"); }
  void RenderCopShadow(Vector3d, int) override { Note("copShadow"); }
  void RenderCar(Vector3d, unsigned int, float, float steer, float, int flags) override {
    Note("car");
    lastFlags = flags;
    lastSteer = steer;
  }
  void RenderCop(int, CCar*) override { Note("cop"); }
  int lastFlags = -1;
  float lastSteer = 0;

 private:
  void Note(const char* what) { m_log->push_back(std::string(what) + std::to_string(m_slot)); }
  std::vector<std::string>* m_log;
};

class CarsDrawn : public kvtest::DemoLevelTest {
 protected:
  void SetUp() override {
    DemoLevelTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(scene->m_mapOffsets, nullptr);
    ASSERT_NE(scene->m_lightmapData, nullptr);
    player = PlaceCar(0, 4);
    player->m_flags |= CarFlag::kHuman;
    scene->SetCarList(kRacers, 0);
  }
  void TearDown() override {
    for (CarSceneObject*& o : scene->m_racerObjects) {
      delete o;
      o = nullptr;
    }
    for (CarSceneObject*& o : scene->m_policeObjects) {
      delete o;
      o = nullptr;
    }
    DemoLevelTest::TearDown();
  }
  // The lightmap cell of a physics position, as the tint reads it.
  void CellOf(const Vector4s& p, int& column, int& row) {
    const TMapOffsets& m = *scene->m_mapOffsets;
    column = static_cast<int>(scene->m_lightmapHeader.width * ((-p.x - m.offsetX) / m.extentX + 0.5f));
    row = static_cast<int>(scene->m_lightmapHeader.height * ((p.z - m.offsetY) / m.extentY + 0.5f));
  }
  // Red, green, blue of the cell (the palette holds B, G, R, x).
  void CellColour(const Vector4s& p, float rgb[3]) {
    int c, r;
    CellOf(p, c, r);
    const int e = scene->GetLightmapColor(c, r);
    for (int k = 0; k < 3; ++k) rgb[k] = scene->m_lightmapPalette[4 * e + 2 - k];
  }
  // A road section whose centre lies on a bright (all channels at 200 or more) or a dark cell.
  int SectionOn(bool bright) {
    const RoadStruct& road = scene->m_map->m_roadData;
    for (int s = 0; s < road.m_sectionCount; ++s) {
      float rgb[3];
      CellColour(road.GetSection(s).m_points[4], rgb);
      const bool b = rgb[0] >= 200 && rgb[1] >= 200 && rgb[2] >= 200;
      const bool d = rgb[0] < 200 && rgb[1] < 200 && rgb[2] < 200;
      if ((bright && b) || (!bright && d)) return s;
    }
    return -1;
  }
  void Move(CCar* car, int section) {
    car->m_pos = scene->m_map->m_roadData.GetSection(section).m_points[4];
  }
  bool Unlit(int shader) { return g_pLib3D->m_shaderMgr->GetShader(shader)->m_unlit != 0; }
  void ExpectForced(float r, float g, float b) {
    EXPECT_NEAR(Shader::staticForcedR, r, kTol);
    EXPECT_NEAR(Shader::staticForcedG, g, kTol);
    EXPECT_NEAR(Shader::staticForcedB, b, kTol);
    EXPECT_EQ(Shader::staticForcedA, 1.0f);
  }

  static constexpr int kRacers = 4;
  CCar* player = nullptr;
};

TEST_F(CarsDrawn, ThePlayersCarIsLitOnABrightCellAndUnlitOnADarkOneWithTheLightOverride) {
  const int bright = SectionOn(true), dark = SectionOn(false);
  ASSERT_GE(bright, 0);
  ASSERT_GE(dark, 0);
  scene->SetCarLight(GL_LIGHT0, 0, 0.3f, 0.25f, 0.2f);
  scene->SetCarMaterial(3, 0.1f, 0.15f, 0.2f);
  scene->EnableCarLights(true);
  struct Case {
    int section;
    bool unlit;
  };
  for (const Case& c : {Case{bright, false}, Case{dark, true}}) {
    SCOPED_TRACE(c.section);
    Move(player, c.section);
    scene->UpdateCarColor(0);
    EXPECT_EQ(Unlit(6), c.unlit);
    EXPECT_EQ(Unlit(7), c.unlit);
    ExpectForced(0.4f, 0.4f, 0.4f);
  }
  // Without the override the player's car goes unlit, tinted like every other car.
  scene->EnableCarLights(false);
  Move(player, bright);
  scene->UpdateCarColor(0);
  EXPECT_TRUE(Unlit(6));
  float rgb[3];
  CellColour(player->m_pos, rgb);
  ExpectForced(rgb[0] / 255 + 0.2f, rgb[1] / 255 + 0.2f, rgb[2] / 255 + 0.2f);
}

TEST_F(CarsDrawn, TheTintBrightensByAFifthExceptInScenesThreeAndTwelve) {
  CCar* other = PlaceCar(1, SectionOn(false));
  float rgb[3];
  CellColour(other->m_pos, rgb);
  struct Case {
    int scene;
    float brighten;
  };
  for (const Case& c : {Case{1, 0.2f}, Case{3, 0.0f}, Case{12, 0.0f}, Case{2, 0.2f}}) {
    SCOPED_TRACE(c.scene);
    game->m_sceneNumber = c.scene;
    scene->UpdateCarColor(1);
    ExpectForced(rgb[0] / 255 + c.brighten, rgb[1] / 255 + c.brighten, rgb[2] / 255 + c.brighten);
  }
}

TEST_F(CarsDrawn, ACarBeyondTheLightmapTakesTheNearestCell) {
  CCar* other = PlaceCar(1, 0);
  const Vector4s inside = other->m_pos;
  int column, row;
  CellOf(inside, column, row);
  // Far beyond the lightmap on x, on the same row: the edge cell of that row.
  other->m_pos.x = -200000;
  kvtest::LogCapture log;
  scene->UpdateCarColor(1);
  EXPECT_EQ(log.Count("ASSERT", "UpdateCarColor"), 1);
  const int e = scene->GetLightmapColor(scene->m_lightmapHeader.width - 1, row);
  const float r = scene->m_lightmapPalette[4 * e + 2] / 255.0f + 0.2f;
  EXPECT_NEAR(Shader::staticForcedR, r, kTol);
}

TEST_F(CarsDrawn, RainSwitchesTheCarLightsOnFromStrength86) {
  ASSERT_NE(scene->m_weather, nullptr);
  struct Case {
    int strength;
    bool on;
  };
  for (const Case& c : {Case{0, false}, Case{83, false}, Case{85, false}, Case{86, true}, Case{275, true}}) {
    SCOPED_TRACE(c.strength);
    scene->m_weather->m_intensity = c.strength;
    EXPECT_EQ(scene->ShouldCarLightsBeOn() != 0, c.on);
    EXPECT_EQ(scene->m_carLightFlags, c.on ? 0x8000 : 0);
  }
}

TEST_F(CarsDrawn, ShadowsOnlyUnderNearGroundedCarsAndThePolicePath) {
  std::vector<std::string> log;
  const RoadStruct& road = scene->m_map->m_roadData;
  // Opponents 1900 and 2100 units beside the player, and one airborne next to it.
  CCar* near = PlaceCar(1, 4);
  CCar* far = PlaceCar(2, 4);
  CCar* flying = PlaceCar(3, 4);
  near->m_pos = player->m_pos + Vector4s(0, 0, 1900);
  far->m_pos = player->m_pos + Vector4s(0, 0, 2100);
  flying->m_pos = player->m_pos + Vector4s(300, 0, 0);
  flying->m_flags |= CarFlag::kAirborne;
  (void)road;
  auto* cop = new CCar(Scene::kRacerSlots);
  cop->m_isPolice = true;
  cop->m_pos = player->m_pos + Vector4s(-300, 0, 0);
  cars.emplace_back(cop);
  scene->m_cars[Scene::kRacerSlots] = cop;
  scene->SetCarList(kRacers, 1);
  for (int s = 0; s < kRacers; ++s) scene->m_racerObjects[s] = new DrawnCar(s, &log);
  scene->m_policeObjects[0] = new DrawnCar(Scene::kRacerSlots, &log);
  scene->m_carObjectList.Set(scene->m_racerObjects, kRacers, scene->m_policeObjects, 1);
  for (int i = 0; i < scene->m_carObjectList.Count(); ++i) scene->GetCarObject(i)->m_visible = 1;
  player->m_brakeLightTimer = 3;
  scene->m_weather->m_intensity = 100;
  scene->ShouldCarLightsBeOn();

  g_pLib3D->BeginRendering();
  scene->RenderCars(1);
  g_pLib3D->EndRendering();
  const std::vector<std::string> expected = {"shadow0", "shadow1", "copShadow8", "car0", "car1", "car2", "car3", "cop8"};
  EXPECT_EQ(log, expected);
  auto* drawn = static_cast<DrawnCar*>(scene->m_racerObjects[0]);
  EXPECT_EQ(drawn->lastFlags & 0x8001, 0x8001);
  // Back to white after each car.
  EXPECT_EQ(Shader::staticForcedR, 1.0f);
}

TEST_F(CarsDrawn, ACutsceneMovePastFiveThousandUnitsFindsTheRoadSectionAgain) {
  auto* object = new kvtest::FakeCarObject(0, 0);
  scene->m_racerObjects[0] = object;
  if (!scene->m_displayMatricesA[0]) scene->MakeDisplayMatrices(0);
  const RoadStruct& road = scene->m_map->m_roadData;
  struct Case {
    float distance;
    bool resectioned;
  };
  for (const Case& c : {Case{5000.0f, false}, Case{5001.0f, true}}) {
    SCOPED_TRACE(c.distance);
    Move(player, 4);
    player->m_section = 4;
    // Along the road from section 4 toward section 20, in drawing coordinates.
    const Vector3d a = Scene::DrawingPosition(road.GetSection(4).m_points[4]);
    Vector3d d = Scene::DrawingPosition(road.GetSection(20).m_points[4]) - a;
    d.Normalize();
    const Vector3d to = a + d * c.distance;
    // A quarter turn about the vertical: heading 512.
    const float h = 0.70710678f;
    scene->UpdateCarMatrices_Forced(object, to, Quat(0, 0, h, h));
    EXPECT_EQ(player->m_pos.x, static_cast<int>(-to.x));
    EXPECT_EQ(player->m_pos.z, static_cast<int>(to.y));
    EXPECT_NEAR(player->m_yaw, 512, 1);
    EXPECT_EQ(player->m_section != 4, c.resectioned);
    Vector3d t;
    scene->m_displayMatricesA[0]->GetTranslation(t);
    EXPECT_NEAR(t.x, to.x, 0.01f);
  }
}

TEST_F(CarsDrawn, APoliceObjectReadsItsOwnCar) {
  auto* cop = new CCar(Scene::kRacerSlots + 2);
  cop->m_isPolice = true;
  cars.emplace_back(cop);
  scene->m_cars[Scene::kRacerSlots + 2] = cop;
  // Police object 2 was loaded for police slot 2: racer 2's car is not its own.
  PlaceCar(2, 10);
  auto* object = new kvtest::FakeCarObject(0, 2);
  object->m_slot = 2;
  scene->m_policeObjects[2] = object;
  EXPECT_EQ(object->SlotCar(), cop);
  auto* racer = new kvtest::FakeCarObject(0, 2);
  racer->m_slot = 2;
  scene->m_racerObjects[2] = racer;
  EXPECT_EQ(racer->SlotCar(), scene->m_cars[2]);
}

}  // namespace
