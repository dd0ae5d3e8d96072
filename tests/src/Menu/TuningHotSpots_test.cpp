// The tuning hot spots on the harness, with the labels' projected corners written by hand
// between frames: the point-in-quad test and the bar's edge, the nearest label winning an
// overlap, the decals label needing decal support, the camera's targets, the outro waiting
// for the orbit's exact arrival before the tuning screen opens, and the pinch's range.
#include <cfloat>
#include <initializer_list>

#include "GarageFixture.h"
#include "GameStates/CTouchScreen.h"
#include "Menu/GS_CarTuningMenu.h"
#include "Menu/GS_ChoseTuningCategoryMenu.h"
#include "Physics/CCar.h"

namespace {

using garage::GarageTest;
using Hot = GS_ChoseTuningCategoryMenu;

class HotSpotTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    Own({0});
    game->RefreshLoadedCar(0);
    menu.Push(new GS_MainMenu);
    s = Open(new Hot(true));
    ClearQuads();
  }
  void TearDown() override {
    CTouchScreen::s_mouseCount = 0;
    GS_MainMenu::ResetCarView();
    GarageTest::TearDown();
  }
  static void ClearQuads() {
    for (Vector3d& c : Hot::scrnBtnsCoords) c = Vector3d(-1000, -1000, FLT_MAX);
  }
  // Hot spot h as the box (x0, y0)-(x1, y1), every corner at the depth.
  static void Quad(int h, float x0, float y0, float x1, float y1, float depth) {
    Vector3d* c = &Hot::scrnBtnsCoords[4 * h];
    c[0] = Vector3d(x0, y0, depth);
    c[1] = Vector3d(x1, y0, depth);
    c[2] = Vector3d(x1, y1, depth);
    c[3] = Vector3d(x0, y1, depth);
  }
  // A release at (x, y) handed to the screen.
  void ReleaseAt(int x, int y) {
    CTouchScreen::s_tMouseX = x;
    CTouchScreen::s_tMouseY = y;
    s->ProcessOnMouseButtonUp();
  }
  Hot* s = nullptr;
};

TEST_F(HotSpotTest, TheNearestLabelWinsAndEqualDepthsKeepTheEarlier) {
  Quad(2, 100, 100, 200, 200, 9.0f);
  Quad(3, 150, 150, 250, 250, 4.0f);
  ReleaseAt(170, 170);
  EXPECT_EQ(s->m_hotSpot, 3);
  EXPECT_EQ(s->m_chosenAction, 1584);

  s->SetMenuState(1);
  s->m_bZooming = 0;
  Quad(3, 150, 150, 250, 250, 9.0f);
  ReleaseAt(170, 170);
  EXPECT_EQ(s->m_hotSpot, 2);
  // Only the smallest corner counts.
  s->SetMenuState(1);
  Hot::scrnBtnsCoords[4 * 3 + 2].z = 1.0f;
  ReleaseAt(170, 170);
  EXPECT_EQ(s->m_hotSpot, 3);
}

TEST_F(HotSpotTest, TheBarTheDecalFlagAndTheRimsLabelNeverHit) {
  // A label reaching under the bar: a tap there finds nothing.
  Quad(0, OS_SCREEN_W - 200, 50, OS_SCREEN_W - 10, 150, 5.0f);
  EXPECT_TRUE(s->IsPointInside(0, OS_SCREEN_W - 131, 100));
  EXPECT_FALSE(s->IsPointInside(0, OS_SCREEN_W - 130, 100));
  ReleaseAt(OS_SCREEN_W - 130, 100);
  EXPECT_EQ(s->m_hotSpot, -1);
  EXPECT_EQ(s->GetMenuState(), 1);
  EXPECT_FALSE(s->IsPointInside(0, 0, 100)) << "x below 1";

  // The decals label, with and without decal support; the rims label is never tested.
  ASSERT_NE(game->m_garageCar, nullptr);
  Quad(1, 300, 300, 360, 360, 5.0f);
  Quad(5, 300, 300, 360, 360, 1.0f);
  game->m_garageCar->m_presetExtra[1] = 0;
  ReleaseAt(330, 330);
  EXPECT_EQ(s->m_hotSpot, -1);
  game->m_garageCar->m_presetExtra[1] = 1;
  ReleaseAt(330, 330);
  EXPECT_EQ(s->m_hotSpot, 1);
  EXPECT_EQ(s->m_chosenAction, 1478);
}

TEST_F(HotSpotTest, TheOutroWaitsForTheCameraThenOpensTheTuningCategory) {
  GS_MainMenu::m_rot_h = 0.0f;  // far from the target turn: 22 steps of 0.18
  GS_MainMenu::m_rot_h_add = 0.01f;
  Quad(3, 100, 100, 200, 200, 4.0f);
  ReleaseAt(150, 150);
  ASSERT_EQ(s->m_hotSpot, 3);
  EXPECT_EQ(GS_MainMenu::m_Target_rot_v, 0.1f);
  EXPECT_EQ(GS_MainMenu::m_Target_rot_h, 3.84f);
  EXPECT_EQ(GS_MainMenu::m_Target_dist, 200.0f);
  EXPECT_EQ(GS_MainMenu::m_rot_h_add, 0.0f) << "the spin stopped";
  EXPECT_EQ(s->m_bZooming, 1);
  EXPECT_EQ(s->GetMenuState(), 2);

  const int outro = GS_MainMenu::EndAnimDuration() + GS_MainMenu::FadeDuration();
  int frames = 0;
  while (frames < 100 && menu.TopId() == STATE_TUNING_CATEGORY) {
    menu.Frames(1);
    ++frames;
  }
  ASSERT_EQ(menu.TopId(), STATE_TUNING);
  EXPECT_GT(frames, outro) << "held past the outro by the flight";
  EXPECT_GE(frames, 22);
  EXPECT_EQ(GS_MainMenu::m_rot_h, 3.84f);
  EXPECT_EQ(GS_MainMenu::m_rot_v, 0.1f);
  EXPECT_EQ(GS_MainMenu::m_dist, 200.0f);
  EXPECT_EQ(s->m_bZooming, 0);
  auto* tuning = dynamic_cast<GS_CarTuningMenu*>(game->CurrentState());
  ASSERT_NE(tuning, nullptr);
  EXPECT_EQ(tuning->m_category, 1);
}

TEST_F(HotSpotTest, PinchAndDragKeepTheirRangesAndStopWhileZooming) {
  GS_MainMenu::m_dist = 300.0f;
  CTouchScreen::s_tMousePinch = -50;  // x -3: out
  s->ProcessOnMousePinch();
  EXPECT_EQ(GS_MainMenu::m_dist, 400.0f);
  CTouchScreen::s_tMousePinch = 50;
  s->ProcessOnMousePinch();
  EXPECT_EQ(GS_MainMenu::m_dist, 250.0f);
  s->ProcessOnMousePinch();
  EXPECT_EQ(GS_MainMenu::m_dist, 200.0f);

  // A drag turns the car only inside its box, and nothing turns while zooming.
  GS_MainMenu::m_rot_h = 1.0f;
  CTouchScreen::s_tMouseDX = 50;
  CTouchScreen::s_tMouseDY = 0;
  struct Case {
    int x, y;
    bool turns;
  };
  for (const Case& c : {Case{46, 233, true}, Case{393, 10, true}, Case{45, 100, false}, Case{394, 100, false}, Case{100, 234, false}}) {
    CTouchScreen::s_tMouseX = c.x;
    CTouchScreen::s_tMouseY = c.y;
    const float before = GS_MainMenu::m_rot_h;
    s->ProcessOnMouseDrag();
    EXPECT_EQ(GS_MainMenu::m_rot_h != before, c.turns) << c.x << "," << c.y;
  }
  s->m_bZooming = 1;
  CTouchScreen::s_tMouseX = 100;
  CTouchScreen::s_tMouseY = 100;
  const float before = GS_MainMenu::m_rot_h;
  s->ProcessOnMouseDrag();
  CTouchScreen::s_tMousePinch = -50;
  const float dist = GS_MainMenu::m_dist;
  s->ProcessOnMousePinch();
  EXPECT_EQ(GS_MainMenu::m_rot_h, before);
  EXPECT_EQ(GS_MainMenu::m_dist, dist);
  s->m_bZooming = 0;
  CTouchScreen::s_tMousePinch = 0;
  CTouchScreen::s_tMouseDX = 0;
}

TEST_F(HotSpotTest, TheBackTabLeavesAndTheRaceButtonStartsTheCareerRace) {
  TapRect(s, 0);
  EXPECT_GT(FramesUntilTop(STATE_MAIN_MENU), 0);
  s = Open(new Hot(true));
  game->m_careerRace = 0;
  ClearQuads();  // no label under the button
  TapRect(s, 1);
  EXPECT_GT(FramesUntilTop(STATE_LOAD_GAME), 0);
  EXPECT_EQ(game->m_careerRace, 1);
  EXPECT_EQ(game->m_stateTop, 0) << "the stack cleared for the loading";
}

}  // namespace
