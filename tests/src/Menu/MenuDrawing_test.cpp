// How the framework draws, on the harness and the demo sheet: the tab bar's fade, the slide
// bar, the darkened race behind the in-race menus, the level line, and the whole screen in
// phase 1 and mid-fade (menu_framework.png, menu_fade.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Menu/GS_MainMenu.h"
#include "MenuScreens.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/MenuHarness.h"
#include "support/PixelRows.h"

namespace {

using menutest::ScreenOptions;
using menutest::TestScreen;

class MenuDrawingTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(menu.Start());
    GS_MainMenu::m_rot_h_add = 0.003f;
  }

  TestScreen* Open(const ScreenOptions& o = ScreenOptions()) {
    auto* screen = new TestScreen(o);
    menu.Push(screen);
    for (int i = 0; i < 20 && screen->GetMenuState() != 1; ++i) menu.Frames(1);
    menu.ClearRecords();
    return screen;
  }

  // The queued 2D quads' extent and the alpha of the last one (before the batch is drawn).
  struct Queued {
    int count = 0, x1 = -1, y1 = -1, alpha = -1;
  };
  static Queued QueuedQuads() {
    Queued q;
    Lib3D* lib = g_pLib3D;
    q.count = lib->m_numQuads;
    for (int i = 0; i < q.count * 6; ++i) {
      q.x1 = std::max(q.x1, static_cast<int>(lib->m_quadPos[2 * i]));
      q.y1 = std::max(q.y1, static_cast<int>(lib->m_quadPos[2 * i + 1]));
    }
    if (q.count) q.alpha = lib->m_quadClr[(q.count - 1) * 24 + 3];
    return q;
  }

  kvtest::MenuHarness menu;
};

TEST_F(MenuDrawingTest, BarFadeTransparencyAndSlide) {
  ScreenOptions o;
  o.fade = true;
  TestScreen* s = Open(o);
  int t = -1, slide = -1;
  s->SetMenuState(0);
  s->m_fadeFrames = 5;
  s->GetBarFade(&t, &slide);
  EXPECT_EQ(t, 127);
  EXPECT_EQ(slide, 0);
  s->m_fadeFrames = 10;
  s->GetBarFade(&t, &slide);
  EXPECT_EQ(t, 255);
  s->SetMenuState(2);
  s->m_fadeFrames = 4;
  s->GetBarFade(&t, &slide);
  EXPECT_EQ(t, 153);
  EXPECT_EQ(slide, 120);
  s->m_blinkFrames = 3;
  s->GetBarFade(&t, &slide);
  EXPECT_EQ(t, 0) << "no fade while the tab blinks";
  EXPECT_EQ(slide, 0);
}

TEST_F(MenuDrawingTest, SlideBarKnobArrowsAndDrag) {
  TestScreen* s = Open();
  int box[4];
  kvtest::MenuHarness::FrameBox(21, GS_MainMenu::kFrameTrack, box);
  const int tw = box[2] - box[0];
  kvtest::MenuHarness::FrameBox(21, GS_MainMenu::kFrameKnob, box);
  const int kw = box[2] - box[0];
  ASSERT_GT(tw, kw);
  const int x = s->m_o.slideX, y = s->m_o.slideY;
  const int L = x + kw / 2 - tw / 2;
  const int kx = L + (tw - kw) / 2;
  const int knob = s->SlideBarRectId(0) + 2;
  ASSERT_EQ(s->slideValue, 5);
  EXPECT_EQ(s->FindRect(knob)->m_left, static_cast<float>(kx - kw / 2)) << "value 5 of 0-10: the knob half way";

  // Taken at its middle, dragged away and back to where it was: 5 again.
  const int grabX = kx;  // kw / 2 right of the rectangle's left edge
  menu.Press(grabX, y);
  menu.Move(grabX - 60, y);
  menu.Frames(1);
  EXPECT_LT(s->slideValue, 5);
  menu.Move(grabX + kw / 2, y);
  menu.Frames(1);
  EXPECT_EQ(s->slideValue, 5);
  menu.Release(grabX + kw / 2, y);
  menu.Frames(1);
  EXPECT_EQ(s->slideValue, 5);

  // The right arrow steps once, with sound 149; at the end it stays.
  const RectEntry* right = s->FindRect(s->SlideBarRectId(0) + 1);
  const int ax = static_cast<int>((right->m_left + right->m_right) / 2), ay = static_cast<int>((right->m_top + right->m_bottom) / 2);
  menu.ClearRecords();
  menu.Tap(ax, ay);
  menu.Frames(1);
  EXPECT_EQ(s->slideValue, 6);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149});
  EXPECT_EQ(s->GetMenuState(), 1);
  s->slideValue = 10;
  menu.Frames(1);
  right = s->FindRect(s->SlideBarRectId(0) + 1);
  menu.Tap(static_cast<int>((right->m_left + right->m_right) / 2), ay);
  menu.Frames(1);
  EXPECT_EQ(s->slideValue, 10);
}

TEST_F(MenuDrawingTest, SlideBarWithoutRoomLeavesTheValue) {
  TestScreen* s = Open();
  int value = 7;
  for (auto range : {std::pair<int, int>{4, 4}, std::pair<int, int>{9, 2}}) {
    s->RenderSlideBar(0, true, 300, 400, range.first, range.second, value);
    EXPECT_EQ(value, 7);
    int box[4];
    kvtest::MenuHarness::FrameBox(21, GS_MainMenu::kFrameKnob, box);
    const int kw = box[2] - box[0];
    kvtest::MenuHarness::FrameBox(21, GS_MainMenu::kFrameTrack, box);
    const int L = 300 + kw / 2 - (box[2] - box[0]) / 2;
    EXPECT_EQ(s->FindRect(s->SlideBarRectId(0) + 2)->m_left, static_cast<float>(L - kw / 2)) << "at the track's left";
  }
  s->RenderSlideBar(0, false, 300, 400, 0, 10, value);
  const RectEntry* left = s->FindRect(s->SlideBarRectId(0));
  EXPECT_LT(left->m_right, left->m_left) << "disabled: no touch";
}

TEST_F(MenuDrawingTest, RowsDrawByTheirFlagsAndTheBlink) {
  TestScreen* s = Open();
  // Quads the row puts into the 2D batch (its background, overlay and text), drawn at once.
  const auto drawn = [&](unsigned flags, int selected, int blink) {
    s->GetItems()[5].flags = static_cast<int>(flags);
    s->SetSelectedItem(selected);
    s->m_blinkFrames = blink;
    g_pLib3D->Flush2D();
    kvtest::GLRecorder gl;
    s->RenderItem(0, 0);
    g_pLib3D->Flush2D();
    return gl.Count("glDrawArrays");
  };
  struct Case {
    unsigned flags;
    int selected, blink;
    bool shows;
    const char* what;
  };
  const Case cases[] = {
      {0, -1, 0, true, "a plain row"},
      {GS_MainMenu::kFlagHidden, -1, 0, false, "hidden"},
      {GS_MainMenu::kFlagHidden | GS_MainMenu::kFlagOwnFonts | 66 | 66 << 7, -1, 0, true, "hidden, but with its fonts"},
      {0, 5, 4, false, "the chosen row on a blink-off frame"},
      {0, 5, 3, true, "the chosen row on a blink-on frame"},
      {GS_MainMenu::kFlagNoBlink, 5, 4, true, "a row that does not blink"},
      {0, 6, 4, true, "another row while the chosen one blinks"},
  };
  for (const Case& c : cases) EXPECT_EQ(drawn(c.flags, c.selected, c.blink) > 0, c.shows) << c.what;
  s->m_blinkFrames = 0;
}

TEST_F(MenuDrawingTest, DefaultTabOfAFamilyBecomesTheSelectedTab) {
  ScreenOptions o;
  o.tabBar = true;
  o.defaultTab = 2;
  TestScreen* s = Open(o);
  EXPECT_EQ(s->GetSelectedTab(), 2) << "drawn as selected, and so selected";
  s->m_blinkFrames = 0;
  const RectEntry* tab = s->FindRect(2);
  menu.Tap(static_cast<int>((tab->m_left + tab->m_right) / 2), 240);
  menu.Frames(2);
  EXPECT_TRUE(menu.SoundsStarted().empty()) << "the screen's own tab does nothing";
}

TEST_F(MenuDrawingTest, HeldKnobPreviewsItsSampleOnceOverARaceOnly) {
  // Without the in-race flag no preview.
  TestScreen* s = Open();
  const RectEntry* knob = s->FindRect(s->SlideBarRectId(0) + 2);
  const int kx = static_cast<int>((knob->m_left + knob->m_right) / 2), ky = s->m_o.slideY;
  menu.Press(kx, ky);
  menu.Frames(3);
  EXPECT_TRUE(menu.SoundsStarted().empty());
  menu.Release(kx, ky);
  menu.Frames(1);
  menu.game()->ClearStateStack(false);

  menu.game()->m_inRaceMenu = 1;
  s = Open();
  knob = s->FindRect(s->SlideBarRectId(0) + 2);
  menu.Press(static_cast<int>((knob->m_left + knob->m_right) / 2), ky);
  menu.Frames(4);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{0}) << "started once while held";
  EXPECT_TRUE(menu.SoundsStopped().empty());
  menu.Release(static_cast<int>((knob->m_left + knob->m_right) / 2), ky);
  menu.Frames(1);
  const std::vector<int> stopped = menu.SoundsStopped();
  ASSERT_FALSE(stopped.empty());
  for (int id : stopped) EXPECT_EQ(id, 0) << "every instance of sample 0";
  menu.ClearRecords();
  menu.Frames(2);
  EXPECT_TRUE(menu.SoundsStopped().empty()) << "stopped once";
}

// A race scene that counts what the in-race menus ask of it.
class CountingScene : public Scene {
 public:
  int UpdateCarsMatrices(unsigned char) override {
    ++cars;
    return 0;
  }
  void UpdateTrafficCarsMatrices(unsigned char) override { ++traffic; }
  void UpdateBlockingCarsMatrices(unsigned char) override { ++blocking; }
  int cars = 0, traffic = 0, blocking = 0;
};

TEST_F(MenuDrawingTest, RaceBackgroundDarkensInFourSteps) {
  TestScreen* s = Open();
  auto* scene = new CountingScene;
  menu.game()->m_scene = scene;
  GS_MainMenu::initTransparentBGAnim();
  const int alphas[4] = {44, 86, 128, 170};
  const int done[4] = {0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    g_pLib3D->Flush2D();
    EXPECT_EQ(s->RenderTransparentBG(), done[i]) << i;
    EXPECT_EQ(QueuedQuads().alpha, alphas[i]) << i;
  }
  EXPECT_EQ(s->RenderTransparentBG(), 1);
  EXPECT_EQ(QueuedQuads().alpha, 170);
  EXPECT_EQ(scene->cars, 5);
  EXPECT_EQ(scene->traffic, 5);
  EXPECT_EQ(scene->blocking, 5);
  EXPECT_TRUE(scene->m_showInterface) << "the interface comes back after the draw";
  menu.game()->m_scene = nullptr;
  delete scene;

  // Without a race: the menu background picture, done at once.
  g_pLib3D->Flush2D();
  EXPECT_EQ(s->RenderTransparentBG(), 1);
  EXPECT_EQ(QueuedQuads().count, kvtest::MenuHarness::GeneralSprite(59)->GetFrameModuleCount(0));
}

TEST_F(MenuDrawingTest, LevelLineIsRightAlignedOnTheBottomLine) {
  TestScreen* s = Open();
  CSingleton<CGameSettings>::GetInstance()->m_totalPoints = 4000;
  ASSERT_EQ(menu.game()->GetCompletionPercent(), 4);
  s->refreshFonts();
  g_pLib3D->Flush2D();
  s->RenderLevel();
  std::u16string text;
  for (const unsigned short* t = s->m_text; *t; ++t) text.push_back(static_cast<char16_t>(*t));
  EXPECT_EQ(text, u"LEVEL 5");
  const Queued q = QueuedQuads();
  EXPECT_EQ(q.count, 6) << "one glyph quad a letter";
  EXPECT_LE(q.x1, 714);
  EXPECT_GE(q.x1, 704);
  EXPECT_LE(q.y1, 470);
  EXPECT_GE(q.y1, 462);
}

TEST_F(MenuDrawingTest, WholeScreenActiveAndMidFade) {
  menu.game()->LoadGarage();  // the turntable under the car view
  ScreenOptions o;
  o.fade = true;
  TestScreen* s = Open(o);
  menu.Frames(1);
  const std::vector<uint8_t> screen = menu.Capture();
  menu.Save("menu_framework");
  // The bar's column down the right edge, the orange stripe at its left.
  const uint32_t stripe = kvtest::PixelAt(screen, 725, 240);
  EXPECT_GT(static_cast<int>(stripe >> 24), 200) << std::hex << stripe;
  EXPECT_GT(static_cast<int>(stripe >> 16 & 255), 100);
  // Tab labels (light text) in each of the five slots.
  for (int slot = 0; slot < 5; ++slot)
    EXPECT_GT(kvtest::LightRows(screen, 730, 850, slot * 96 + 60, slot * 96 + 90), 4) << "label of slot " << slot;
  // The two list buttons and their texts, and the title at the top left.
  EXPECT_GT(kvtest::LightRows(screen, 340, 510, 180, 220), 4);
  EXPECT_GT(kvtest::LightRows(screen, 340, 510, 240, 280), 4);
  EXPECT_GT(kvtest::LightRows(screen, 30, 300, 5, 40), 8);
  // The slide bar's knob and value.
  EXPECT_GT(kvtest::LightRows(screen, 290, 330, 385, 415), 10);

  // Garage tab: blink, then half way through the fade.
  const RectEntry* tab = s->FindRect(0);
  menu.Tap(static_cast<int>((tab->m_left + tab->m_right) / 2), 48);
  menu.Frames(10);
  ASSERT_EQ(s->GetMenuState(), 2);
  EXPECT_EQ(s->m_fadeFrames, 5);
  const std::vector<uint8_t> fading = menu.Capture();
  menu.Save("menu_fade");
  int t = 0, slide = 0;
  s->GetBarFade(&t, &slide);
  EXPECT_EQ(slide, 100);
  // The tabs below the chosen one slid down: slot 1's label moved out of its place.
  EXPECT_LT(kvtest::LightRows(fading, 730, 850, 96 + 60, 96 + 90), kvtest::LightRows(screen, 730, 850, 96 + 60, 96 + 90));
}

}  // namespace
