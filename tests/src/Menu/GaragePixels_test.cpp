// What the garage family puts on the screen, on the demo content: the garage in shop and
// choose modes, a locked car, the free view, the tuning screen previewing a kit, and the
// colours screen before and after a tap. Each saves a screenshot.
#include <GLES/gl.h>

#include <algorithm>

#include "GarageFixture.h"
#include "Menu/GS_CarColorMenu.h"
#include "Menu/GS_CarTuningMenu.h"
#include "Menu/GS_FreeView.h"
#include "support/PixelRows.h"
#include "support/ScreenColours.h"

namespace {

using garage::GarageTest;

using kvtest::Blue;
using kvtest::Green;
using kvtest::Orange;
using kvtest::Red;

// The tuning bars' blue and green.
bool PlainBar(uint32_t p) { return Blue(p) > 150 && Red(p) < 170 && Blue(p) > Red(p) + 40; }
bool RaisedBar(uint32_t p) { return Green(p) > 140 && Red(p) < 160 && Green(p) > Blue(p) + 30; }

class GaragePixels : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    profile->m_money = 30000;
    Own({0, 2});
  }
  std::vector<uint8_t> Shot(const char* name) {
    menu.Frames(2);
    menu.Save(name);
    return menu.Capture();
  }
};

TEST_F(GaragePixels, TheShopWithItsTabsStatBarsAndRaceButton) {
  OpenGarage(true);
  const std::vector<uint8_t> s = Shot("garage_shop");
  EXPECT_GT(kvtest::CountIn(s, 15, 240, 170, 330, Orange), 1500) << "four stat bars on the left";
  EXPECT_GT(kvtest::LightRows(s, 240, 500, 60, 100), 6) << "the car's name on its plate";
  EXPECT_GT(kvtest::LightRows(s, 730, 850, 10, 470), 40) << "five tabs";
  EXPECT_GT(kvtest::LightRows(s, 5, 200, 440, 472), 6) << "the money";
}

TEST_F(GaragePixels, ChooseModeShowsTheCarFullWidthWithTheBackTabOnly) {
  ShowCar(1);  // for sale: its price
  OpenGarage(false);
  const std::vector<uint8_t> s = Shot("garage_choose");
  EXPECT_GT(kvtest::LightRows(s, 330, 530, 350, 380), 6) << "the price";
  EXPECT_LT(kvtest::CountIn(s, 724, 727, 0, 480, Orange), 100) << "no tab bar's orange edge (1,440 pixels in the shop)";
  EXPECT_GT(kvtest::LightRows(s, 760, 820, 440, 470), 6) << "the back tab";
  EXPECT_GT(kvtest::LightRows(s, 330, 530, 5, 40), 6) << "the title centred";
}

TEST_F(GaragePixels, ALockedCarIsDarkenedUnderItsPadlockAndLevel) {
  UseCars(6, {3});
  ShowCar(3);
  OpenGarage(true);
  const std::vector<uint8_t> s = Shot("garage_locked");
  EXPECT_EQ(kvtest::CountIn(s, 15, 240, 170, 330, Orange), 0) << "no stat bars";
  EXPECT_GT(kvtest::CountIn(s, 330, 400, 200, 290, Orange), 500) << "the padlock at the viewport's centre";
  EXPECT_GT(kvtest::LightRows(s, 250, 500, 355, 380), 6) << "the level that unlocks it";
}

TEST_F(GaragePixels, TheFreeViewIsTheCarAlone) {
  game->RefreshLoadedCar(0);  // as the garage below left it
  menu.Push(new GS_MainMenu);
  Open(new GS_FreeView(true));
  const std::vector<uint8_t> s = Shot("free_view");
  EXPECT_EQ(kvtest::LightRows(s, 20, 130, 178, 196), 0) << "no stat labels";
  EXPECT_GT(kvtest::LightRows(s, 760, 820, 440, 470), 6) << "the back tab";

  // A pinch out to the far end of the range frames the whole car: the room shows round it.
  menu.Pinch(-100);
  EXPECT_EQ(GS_MainMenu::m_dist, 400.0f);
  const std::vector<uint8_t> far = Shot("free_view_far");
  int changed = 0;
  for (int y = 0; y < 480; y += 4)
    for (int x = 0; x < 720; x += 4) changed += kvtest::PixelAt(s, x, y) != kvtest::PixelAt(far, x, y);
  EXPECT_GT(changed, 4000) << "the car drawn smaller";
  EXPECT_GT(kvtest::LightRows(far, 760, 820, 440, 470), 6) << "the back tab";
}

// A race frame leaves its lighting behind (global ambient black, light 0 along the sun):
// the car view draws under the menus' own lighting all the same, so the lit wheels keep
// their rims after a race.
TEST_F(GaragePixels, TheMenuCarLooksTheSameAfterARaceLitTheScene) {
  game->RefreshLoadedCar(0);
  menu.Push(new GS_MainMenu);
  const std::vector<uint8_t> before = Shot("menu_car_before_race");
  const GLfloat black[4] = {0, 0, 0, 1}, sun[4] = {0.0f, 0.0f, -1.0f, 0.0f};  // from behind the car
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  glLightfv(GL_LIGHT0, GL_POSITION, sun);
  glEnable(GL_LIGHT0);
  const std::vector<uint8_t> after = Shot("menu_car_after_race");
  // The dark grey of the rim's spokes on the near front wheel, against its near-black tyre.
  auto spoke = [](uint32_t p) { return std::max({Red(p), Green(p), Blue(p)}) >= 6; };
  const int rims = kvtest::CountIn(before, 340, 540, 280, 410, spoke);
  EXPECT_GT(rims, 2000);
  EXPECT_GT(kvtest::CountIn(after, 340, 540, 280, 410, spoke), rims * 4 / 5);
}

TEST_F(GaragePixels, TuningPreviewsTheChosenKitOnTheSixBars) {
  game->RefreshLoadedCar(0);
  menu.Push(new GS_MainMenu);
  auto* t = Open(new GS_CarTuningMenu(TUNING_CATEGORY_ENGINE, true));
  TapRect(t, t->m_barCount + 3 * 1 + 1);
  menu.Frames(2);
  const std::vector<uint8_t> s = Shot("tuning_preview");
  const int panelX = OS_SCREEN_W - 380;
  EXPECT_GT(kvtest::CountIn(s, panelX, panelX + 244, 80, 320, PlainBar), 1500) << "the plain bars";
  EXPECT_GT(kvtest::CountIn(s, panelX, panelX + 244, 80, 320, RaisedBar), 300) << "the bar the kit raises";
  EXPECT_GT(kvtest::LightRows(s, OS_SCREEN_W - 380, OS_SCREEN_W - 180, 355, 375), 6) << "its price";
}

TEST_F(GaragePixels, TheColoursBeforeAndAfterATap) {
  game->RefreshLoadedCar(0);
  menu.Push(new GS_MainMenu);
  Open(new GS_CarColorMenu(true));
  const std::vector<uint8_t> before = Shot("colours_before");
  menu.Press(50, 250);  // preset 2
  menu.Frames(1);
  menu.Release(50, 250);
  const std::vector<uint8_t> after = Shot("colours_after");
  int changed = 0;
  for (int y = 60; y < 420; y += 2)
    for (int x = 110; x < 600; x += 2) changed += kvtest::PixelAt(before, x, y) != kvtest::PixelAt(after, x, y);
  EXPECT_GT(changed, 2000) << "the car repainted";
  // Five preset buttons down the left and the custom one at the top right, in colour.
  const auto colourful = [](uint32_t p) {
    const int hi = std::max({Red(p), Green(p), Blue(p)}), lo = std::min({Red(p), Green(p), Blue(p)});
    return hi - lo > 120;
  };
  for (int b = 0; b < 5; ++b) EXPECT_GT(kvtest::CountIn(before, 16, 90, 96 + 70 * b, 122 + 70 * b, colourful), 1000) << b;
  EXPECT_GT(kvtest::CountIn(before, OS_SCREEN_W - 254, OS_SCREEN_W - 180, 96, 122, colourful), 1000);
}

}  // namespace
