// The colours screen on the harness: the buttons a car's presets and paint flag give, a
// finger held on a button, the buttons' inclusive boxes, the colour reaching the next race's
// car, the garage-change flag, and the save of the look by either way back.
#include "GarageFixture.h"
#include "GameStates/CTouchScreen.h"
#include "Menu/GS_CarColorMenu.h"
#include "Physics/CCar.h"

namespace {

using garage::GarageTest;
using garage::Saved;

class ColorMenuTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    Own({0});
    game->RefreshLoadedCar(0);  // as the garage below left it
  }
  GS_CarColorMenu* OpenColours() {
    menu.Push(new GS_MainMenu);
    GS_CarColorMenu* c = Open(new GS_CarColorMenu(true));
    return c;
  }
  int Count153() const {
    int n = 0;
    for (int id : menu.SoundsStarted()) n += id == 153;
    return n;
  }
};

TEST_F(ColorMenuTest, SevenPresetsGiveFiveButtonsAndTheCustomOne) {
  GS_CarColorMenu* c = OpenColours();
  ASSERT_NE(game->m_garageCar, nullptr);
  EXPECT_EQ(game->m_garageCar->m_presetCount, 7) << "the demo car's record";
  EXPECT_EQ(c->PresetButtons(), 5);
  EXPECT_TRUE(c->HasCustomButton());
  int box[4];
  c->ButtonBox(4, box);
  EXPECT_EQ(box[1], 90 + 70 * 4);
  c->ButtonBox(5, box);
  EXPECT_EQ(box[0], OS_SCREEN_W - 260);
  EXPECT_EQ(box[2], OS_SCREEN_W - 175);
  EXPECT_FALSE(c->isHiddenRectangle(0)) << "the body-part paint tab";

  // Without the paint flag: no custom button, the tab hidden and refused.
  game->m_garageCar->m_presetExtra[0] = 0;
  c->Resume();
  for (int i = 0; i < 30 && c->GetMenuState() != 1; ++i) menu.Frames(1);
  EXPECT_FALSE(c->HasCustomButton());
  EXPECT_TRUE(c->isHiddenRectangle(0));
  menu.ClearRecords();
  c->DoBarAction(0, 0);
  EXPECT_EQ(c->GetMenuState(), 1);
  EXPECT_EQ(c->GetSelectedTab(), -1);
  EXPECT_TRUE(menu.SoundsStarted().empty());
}

TEST_F(ColorMenuTest, AHeldFingerRepaintsOnceAndTheBoxesIncludeTheirEdges) {
  GS_CarColorMenu* c = OpenColours();
  const float* preset1 = game->m_garageCar->m_presets[1];
  menu.Press(96, 165);  // one right of the button
  menu.Frames(3);
  EXPECT_EQ(Count153(), 0);
  EXPECT_EQ(game->m_garageChangePending, 1) << "set without a hit";
  menu.Release(96, 165);
  menu.Frames(1);

  menu.Press(95, 160);  // button 1's right edge
  menu.Frames(4);
  menu.Release(95, 160);
  menu.Frames(1);
  EXPECT_EQ(Count153(), 1) << "a held finger repaints once";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game->m_editedAspect.m_groups[0][i], preset1[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game->m_raceAspects[0].m_groups[0][i], preset1[i]) << "racer slot 0";

  // The custom button shows the profile's slot of this car, never saved: hue -1.
  const int slot = c->AspectSlot();
  ASSERT_EQ(slot, kFirstModel);
  float custom[3];
  ASSERT_TRUE(c->ButtonColour(5, custom));
  EXPECT_EQ(custom[0], -1.0f);
  menu.Press(OS_SCREEN_W - 175, 132);  // its bottom-right corner
  menu.Frames(1);
  menu.Release(OS_SCREEN_W - 175, 132);
  menu.Frames(1);
  EXPECT_EQ(Count153(), 2);
  EXPECT_EQ(game->m_editedAspect.m_groups[0][0], -1.0f);
}

TEST_F(ColorMenuTest, BackSavesTheLookInTheCarsSlotAsDoesTheBackKey) {
  for (bool key : {false, true}) {
    GS_CarColorMenu* c = OpenColours();
    menu.Press(50, 100);
    menu.Frames(1);
    menu.Release(50, 100);
    menu.Frames(1);
    Saved().clear();
    if (key)
      menu.Back();
    else
      TapRect(c, 1);
    menu.Frames(2);
    EXPECT_EQ(Saved(), std::vector<std::string>{"data.sav"}) << key;
    const StoredAspect& stored = profile->m_storedAspects[kFirstModel];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stored.groups[0][i], game->m_garageCar->m_presets[0][i]) << key;
    int frames = 0;
    while (frames < 30 && menu.TopId() != STATE_MAIN_MENU) {
      menu.Frames(1);
      ++frames;
    }
    EXPECT_EQ(menu.TopId(), STATE_MAIN_MENU) << key;
    game->ClearStateStack(false);
    profile->m_storedAspects[kFirstModel] = StoredAspect{};
  }
}

TEST_F(ColorMenuTest, WithoutTheGarageCarNoButton) {
  GS_CarColorMenu* c = OpenColours();
  game->CleanLoadedCar();
  EXPECT_EQ(c->PresetButtons(), 0);
  EXPECT_FALSE(c->HasCustomButton());
  // A finger on the first button's place while there is no car to take presets from.
  CTouchScreen::s_mouseCount = 1;
  CTouchScreen::s_tMouseX = 50;
  CTouchScreen::s_tMouseY = 100;
  const CCarAspect before = game->m_editedAspect;
  c->UpdateColorButtons();
  CTouchScreen::s_mouseCount = 0;
  EXPECT_EQ(Count153(), 0);
  EXPECT_EQ(game->m_editedAspect.m_groups[0][0], before.m_groups[0][0]);
}

}  // namespace
