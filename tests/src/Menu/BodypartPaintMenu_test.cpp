// The body-part paint screen on the harness at 854 x 480: the three sliders' formulas, their
// thresholds and clamps, the knobs' offsets, what a counted move does to the garage look and
// the next race's car, the part tabs' fresh screens, and the back tab's saves.
#include <cstring>

#include "GarageFixture.h"
#include "GameStates/CTouchScreen.h"
#include "Menu/GS_SelectCarBodypartPaintMenu.h"
#include "Scene/CarSceneObject.h"

namespace {

using garage::GarageTest;
using garage::Saved;
using Paint = GS_SelectCarBodypartPaintMenu;

// The touch points of a slider position t (the harness's layout is 854 x 480).
constexpr int W = 854, H = 480;
constexpr int HueX(int t) { return t + W / 2 - 128; }
constexpr int kHueY = H - 30, kSatY = H - 80, kBrightX = 30;
constexpr int BrightY(int t) { return t + H / 2 - 83; }

class PaintMenuTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    Own({0});
    game->RefreshLoadedCar(0);
    game->m_editedAspect.Reset();
    game->m_editedAspect.m_pending = 0;
  }
  void TearDown() override {
    CTouchScreen::s_mouseCount = 0;
    GarageTest::TearDown();
  }
  Paint* OpenPaint(int part) {
    menu.Push(new GS_MainMenu);
    return Open(new Paint(part, true));
  }
  // One slider update with a finger held at (x, y).
  static void TouchAt(Paint* p, int x, int y) {
    CTouchScreen::s_mouseCount = 1;
    CTouchScreen::s_tMouseX = x;
    CTouchScreen::s_tMouseY = y;
    p->UpdateColorSlider();
    CTouchScreen::s_mouseCount = 0;
  }
  float* Part(int part) { return game->m_editedAspect.m_groups[part]; }
};

TEST_F(PaintMenuTest, SliderPositionsGiveTheirValuesWithClampsAndThresholds) {
  ASSERT_EQ(OS_SCREEN_W, W);
  ASSERT_EQ(OS_SCREEN_H, H);
  Paint* p = OpenPaint(0);
  float* v = Part(0);
  struct Case {
    int x, y;
    int value;  // 0 hue, 1 saturation, 2 brightness
    float expected;
  };
  const Case cases[] = {
      {HueX(-5), kHueY, 0, 0.0f},  // left of the track: negative, clamped
      {HueX(128), kHueY, 0, 180.0f},
      {HueX(255), kHueY, 0, 255 * 360.0f / 256.0f},
      {HueX(64), kSatY, 1, -0.25f},
      {kBrightX, BrightY(0), 2, 1.0f},
      {kBrightX, BrightY(166), 2, -1.0f},
  };
  for (const Case& c : cases) {
    v[0] = 90.0f;
    v[1] = -0.5f;
    v[2] = 0.0f;
    TouchAt(p, c.x, c.y);
    EXPECT_FLOAT_EQ(v[c.value], c.expected) << c.x << "," << c.y;
  }
  EXPECT_NEAR(255 * 360.0f / 256.0f, 358.6f, 0.01f);

  // A move of 0.9 degrees is put back exactly, the other values with it.
  v[0] = 180.9f;
  v[1] = -0.123f;
  v[2] = 0.456f;
  TouchAt(p, HueX(128), kHueY);
  EXPECT_EQ(v[0], 180.9f);
  EXPECT_EQ(v[1], -0.123f);
  EXPECT_EQ(v[2], 0.456f);
  // Saturation needs more than 0.01: t = 2 from -0.0 moves 0.0078.
  v[1] = 0.0f;
  TouchAt(p, HueX(2), kSatY);
  EXPECT_EQ(v[1], 0.0f);
  // Outside every band nothing moves; the bar's edge of the hue band is outside.
  v[0] = 10.0f;
  TouchAt(p, W / 2 + 148, kHueY);
  TouchAt(p, HueX(128), H - 15);
  EXPECT_EQ(v[0], 10.0f);
}

TEST_F(PaintMenuTest, KnobOffsetsStopShortOfTheTrackEnds) {
  struct Case {
    int (*knob)(float);
    float value;
    int expected;
  };
  const Case cases[] = {
      {Paint::HueKnob, 0.0f, -122},          {Paint::HueKnob, 359.9f, 120},        {Paint::HueKnob, 180.0f, 0},
      {Paint::SaturationKnob, 0.0f, -122},   {Paint::SaturationKnob, -1.0f, 120},  {Paint::SaturationKnob, -0.5f, 0},
      {Paint::BrightnessKnob, -1.0f, -77},   {Paint::BrightnessKnob, 1.0f, 75},    {Paint::BrightnessKnob, 0.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.knob(c.value), c.expected) << c.value;
}

TEST_F(PaintMenuTest, ACountedMoveRecoloursTheCarAndTheNextRacesCar) {
  Paint* p = OpenPaint(2);
  ASSERT_NE(game->m_loadedCar, nullptr);
  game->m_garageChangePending = 0;
  TouchAt(p, HueX(128), kHueY);
  EXPECT_FLOAT_EQ(Part(2)[0], 180.0f);
  // Applied: the car holds the look and consumed its change bits.
  EXPECT_EQ(game->m_loadedCar->m_aspect.m_groups[2][0], 180.0f);
  EXPECT_EQ(game->m_editedAspect.m_pending, 0);
  EXPECT_EQ(game->m_raceAspects[0].m_groups[2][0], 180.0f);
  EXPECT_EQ(game->m_garageChangePending, 1);
  EXPECT_EQ(p->m_lastHue, 180.0f) << "the strip follows the hue";

  // Without the car object the bit of the part stays in the mask the next race's car gets.
  game->CleanLoadedCar();
  TouchAt(p, HueX(10), kHueY);
  EXPECT_EQ(game->m_editedAspect.m_pending, 1 << 2);
  EXPECT_EQ(game->m_raceAspects[0].m_pending, 1 << 2);
  EXPECT_FLOAT_EQ(game->m_raceAspects[0].m_groups[2][0], 10 * 360.0f / 256.0f);

  // No finger: nothing applied, the flag left alone.
  game->m_garageChangePending = 0;
  game->m_editedAspect.m_pending = 0;
  p->UpdateColorSlider();
  EXPECT_EQ(game->m_garageChangePending, 0);
  EXPECT_EQ(game->m_editedAspect.m_pending, 0);
}

TEST_F(PaintMenuTest, APartAboveThreeIsClampedAndAMissingStripTextureIsSkipped) {
  Paint* p = OpenPaint(7);
  EXPECT_EQ(p->m_part, 3);
  const signed char decal = game->m_editedAspect.m_decal;
  TouchAt(p, HueX(200), kHueY);
  EXPECT_FLOAT_EQ(Part(3)[0], 200 * 360.0f / 256.0f);
  EXPECT_EQ(game->m_editedAspect.m_decal, decal) << "the decal byte after the four parts";
  // Texture 57 is not loaded here (sprite 56 is not wanted): the sliders work untinted.
  EXPECT_EQ(p->m_lastHue, Part(3)[0]);
}

TEST_F(PaintMenuTest, PartTabsMakeFreshScreensAndTheCurrentOneDoesNothing) {
  Paint* p0 = OpenPaint(0);
  TapRect(p0, 0);  // the part shown
  menu.Frames(3);
  EXPECT_EQ(game->CurrentState(), p0);
  EXPECT_EQ(p0->GetMenuState(), 1);

  TapRect(p0, 1);
  menu.Frames(2);
  auto* p1 = dynamic_cast<Paint*>(game->CurrentState());
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->m_part, 1);
  EXPECT_EQ(game->m_stateTop, 1) << "replaced, not pushed";
  for (int i = 0; i < 30 && p1->GetMenuState() != 1; ++i) menu.Frames(1);
  TapRect(p1, 0);
  menu.Frames(2);
  auto* again = dynamic_cast<Paint*>(game->CurrentState());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_part, 0);
  EXPECT_EQ(game->m_stateTop, 1);
}

TEST_F(PaintMenuTest, BackSavesBothAspectTablesAndTheBackKeyIsDead) {
  Paint* p = OpenPaint(1);
  TouchAt(p, HueX(100), kHueY);
  TouchAt(p, kBrightX, BrightY(40));
  menu.Back();
  menu.Frames(20);
  EXPECT_EQ(game->CurrentState(), p) << "the back key finds no fourth tab";

  const int slot = kFirstModel;
  profile->m_storedAspects[slot] = StoredAspect{};
  profile->m_confirmedAspects[slot] = StoredAspect{};
  Saved().clear();
  TapRect(p, 2);
  menu.Frames(1);
  unsigned char expected[CCarAspect::kStoredSize];
  game->m_editedAspect.SaveToStream(expected);
  for (const StoredAspect* table : {profile->m_storedAspects, profile->m_confirmedAspects}) {
    CCarAspect read;
    read.LoadFrom(&table[slot].groups[0][0]);
    read.m_decal = table[slot].decal;
    unsigned char bytes[CCarAspect::kStoredSize];
    read.SaveToStream(bytes);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
  }
  EXPECT_FALSE(Saved().empty());
  EXPECT_EQ(Saved().front(), "data.sav");
  EXPECT_GT(FramesUntilTop(STATE_MAIN_MENU), 0) << "popped back";
}

}  // namespace
