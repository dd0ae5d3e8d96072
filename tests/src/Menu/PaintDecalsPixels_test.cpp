// What the customisation screens put on the screen, on the demo content: the hot-spot screen
// pushed over the garage with its six labels round the car and the camera arrived at the
// engine label, the body-part paint sliders, and the decals screen on decal 3. Each saves a
// screenshot.
#include "GarageFixture.h"
#include "Menu/GS_ChoseTuningCategoryMenu.h"
#include "Menu/GS_SelectCarBodypartPaintMenu.h"
#include "Menu/GS_SelectCarDecalsMenu.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "SpriteManager.h"
#include "support/PixelRows.h"
#include "support/ScreenColours.h"

namespace {

using garage::GarageTest;
using kvtest::Orange;

class CustomisePixels : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    Own({0});
    game->RefreshLoadedCar(0);
    game->m_garageCar->m_presetExtra[1] = 1;  // decals offered: all six labels
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    sprites->SetSpriteNeeded(56, true, 0);
    sprites->Refresh_GeneralPackage(true);
  }
  void TearDown() override {
    GS_MainMenu::ResetCarView();
    GarageTest::TearDown();
  }
  std::vector<uint8_t> Shot(const char* name) {
    menu.Frames(2);
    menu.Save(name);
    return menu.Capture();
  }
};

TEST_F(CustomisePixels, TheSixLabelsStandRoundTheCarAndTheCameraFliesToTheEngine) {
  OpenGarage(true);
  auto* hot = Open(new GS_ChoseTuningCategoryMenu(true));
  GS_MainMenu::m_rot_h_add = 0.0f;
  const std::vector<uint8_t> s = Shot("hot_spots");
  EXPECT_GT(kvtest::LightRows(s, 760, 820, 440, 470), 6) << "the back tab";
  int written = 0;
  for (const Vector3d& c : GS_ChoseTuningCategoryMenu::scrnBtnsCoords) written += c.x != 0.0f || c.y != 0.0f;
  EXPECT_GT(written, 16) << "the labels' corners projected";

  // Fly to the engine label by its table's targets, as a tap on it does.
  GS_MainMenu::m_Target_rot_v = GS_MainMenu::TunCategZoom[2][0];
  GS_MainMenu::m_Target_rot_h = GS_MainMenu::TunCategZoom[2][1];
  GS_MainMenu::m_Target_dist = GS_MainMenu::TunCategZoom[2][2];
  hot->m_hotSpot = 2;
  hot->m_bZooming = 1;
  for (int i = 0; i < 40; ++i) menu.Frames(1);
  EXPECT_EQ(GS_MainMenu::m_rot_h, GS_MainMenu::TunCategZoom[2][1]);
  EXPECT_EQ(GS_MainMenu::m_dist, 200.0f);
  Shot("hot_spot_engine");
}

TEST_F(CustomisePixels, ThePaintSlidersAndTheirKnobs) {
  menu.Push(new GS_MainMenu);
  Open(new GS_SelectCarBodypartPaintMenu(0, true));
  const std::vector<uint8_t> s = Shot("bodypart_paint");
  EXPECT_GT(kvtest::CountIn(s, OS_SCREEN_W / 2 - 132, OS_SCREEN_W / 2 + 132, OS_SCREEN_H - 46, OS_SCREEN_H - 14, Orange), 300)
      << "the hue track's frame";
  EXPECT_GT(kvtest::CountIn(s, 16, 44, OS_SCREEN_H / 2 - 86, OS_SCREEN_H / 2 + 86, Orange), 200) << "the brightness track";
  EXPECT_GT(kvtest::LightRows(s, 760, 820, 440, 470), 6) << "the back tab";
}

TEST_F(CustomisePixels, TheDecalsScreenOnDecalThree) {
  game->m_editedAspect.m_decal = 3;
  game->m_editedAspect.m_pending = CCarAspect::kPendingAll;  // as a step leaves it
  menu.Push(new GS_MainMenu);
  Open(new GS_SelectCarDecalsMenu(true));
  const std::vector<uint8_t> s = Shot("decals_3");
  ASSERT_NE(game->m_loadedCar, nullptr);
  EXPECT_EQ(game->m_loadedCar->m_decalTexture, 24003);
  EXPECT_GT(kvtest::LightRows(s, 250, 490, 60, 100), 6) << "the car's text on its plate";
  EXPECT_GT(kvtest::LightRows(s, 760, 820, 440, 470), 6) << "the back tab";
}

}  // namespace
