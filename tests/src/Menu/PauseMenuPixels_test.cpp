// The pause menu and the in-race options as drawn over the demo race: the race darkening
// frame by frame before the rows appear, the rows' texts on their plates, and the options'
// rows with the camera view's name. Screenshots pause_menu_darkening, pause_menu,
// ingame_options and pause_menu_replay.
#include <vector>

#include "Menu/GS_IngameOptionsMenu.h"
#include "RaceMenuFixture.h"
#include "support/ScreenColours.h"

namespace {

using racemenu::RaceMenuTest;

// The mean of red, green and blue over a box of a screen.
double Brightness(const std::vector<uint8_t>& s, int x0, int x1, int y0, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = kvtest::PixelAt(s, x, y);
      sum += kvtest::Red(p) + kvtest::Green(p) + kvtest::Blue(p);
    }
  return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

// White text pixels inside a row's rectangle.
int RowText(const std::vector<uint8_t>& s, GS_MainMenu* screen, int rect) {
  const RectEntry* r = screen->FindRect(rect);
  if (!r) return 0;
  return kvtest::WhiteIn(s, static_cast<int>(r->m_left), static_cast<int>(r->m_top), static_cast<int>(r->m_right),
                         static_cast<int>(r->m_bottom));
}

// Pixels of a row's plate (navy: blue well above red) inside its rectangle.
int RowPlate(const std::vector<uint8_t>& s, GS_MainMenu* screen, int rect) {
  const RectEntry* r = screen->FindRect(rect);
  if (!r) return 0;
  return kvtest::CountIn(s, static_cast<int>(r->m_left), static_cast<int>(r->m_right), static_cast<int>(r->m_top),
                         static_cast<int>(r->m_bottom),
                         [](uint32_t p) { return kvtest::Blue(p) > kvtest::Red(p) + 25; });
}

class PauseMenuPixels : public RaceMenuTest {};

TEST_F(PauseMenuPixels, TheRaceDarkensStepByStepThenTheRowsShow) {
  const std::vector<uint8_t> race = menu.Capture();
  game->m_pauseRequest = 1;
  menu.Frames(1);  // the race's step pushes the menu; nothing is drawn
  ASSERT_EQ(menu.TopId(), STATE_INGAME_MENU);
  auto* pause = static_cast<GS_IngameMenu*>(menu.Top());
  // A strip left of the rows, where only the race is.
  const int x0 = 20, x1 = 200, y0 = 60, y1 = 420;
  double last = Brightness(race, x0, x1, y0, y1);
  for (int frame = 0; frame < 4; ++frame) {
    menu.Frames(1);
    const std::vector<uint8_t> s = menu.Capture();
    const double now = Brightness(s, x0, x1, y0, y1);
    EXPECT_LT(now, last) << "frame " << frame;
    last = now;
    const int plate = RowPlate(s, pause, 0);
    if (frame < 3) {
      EXPECT_EQ(plate, 0) << "no rows while darkening, frame " << frame;
      if (frame == 1) menu.Save("pause_menu_darkening");
    } else {
      EXPECT_GT(plate, 3000) << "the resume row's plate";
    }
  }
  for (int rect = 0; rect < 5; ++rect) EXPECT_GT(RowText(menu.Capture(), pause, rect), 30) << rect;
  menu.Save("pause_menu");
}

TEST_F(PauseMenuPixels, OptionsShowTheCameraViewsNameOnItsRow) {
  Profile()->SetIngameCameraView(4);
  GS_IngameMenu* pause = Pause();
  ASSERT_NE(pause, nullptr);
  menu.Frames(4);
  TapRow(pause, GS_IngameMenu::kOptions, 2);
  ASSERT_EQ(menu.TopId(), STATE_INGAME_OPTIONS);
  auto* options = static_cast<GS_IngameOptionsMenu*>(menu.Top());
  menu.Frames(2);
  const std::vector<uint8_t> before = menu.Capture();
  for (int rect = 0; rect < 5; ++rect) EXPECT_GT(RowText(before, options, rect), 30) << rect;
  const RectEntry* done = options->FindRect(5);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->m_left, 0.0f);
  EXPECT_EQ(done->m_top, 0.0f);
  EXPECT_GT(RowText(before, options, 5), 10) << "the done row in the corner";
  menu.Save("ingame_options");
  // The view row's text changes with the view.
  TapRow(options, GS_IngameOptionsMenu::kRowCameraView, 3);
  EXPECT_NE(RowText(menu.Capture(), options, 3), RowText(before, options, 3));
}

TEST_F(PauseMenuPixels, ReplayRows) {
  game->m_isReplay = 1;
  GS_IngameMenu* pause = Pause();
  ASSERT_NE(pause, nullptr);
  menu.Frames(4);
  for (int rect = 0; rect < 5; ++rect) EXPECT_GT(RowText(menu.Capture(), pause, rect), 30) << rect;
  menu.Save("pause_menu_replay");
  game->m_isReplay = 0;
}

}  // namespace
