// The title screen on the harness: a tap made before it existed, the blinking prompt, the
// tap that leads to a fading main menu, the profile's volumes and the title picture's life.
#include <algorithm>
#include <vector>

#include "FrontEndFixture.h"
#include "Menu/GS_Splash.h"
#include "SpriteManager.h"
#include "support/SoundHostFake.h"

namespace {

using frontend::FrontEndTest;

class TitleScreenTest : public FrontEndTest {
 protected:
  bool PictureWanted() const { return CSingleton<SpriteManager>::GetInstance()->GetSpriteNeeded(GS_Splash::kPictureSprite, 0); }
};

TEST_F(TitleScreenTest, AReleaseBeforeItsCreateDoesNotSkipIt) {
  game->m_tapFrames = 2;  // a release the screen before it saw
  menu.Push(new GS_Splash);
  menu.Frames(3);
  EXPECT_EQ(menu.TopId(), STATE_SPLASH);
  EXPECT_EQ(static_cast<GS_MainMenu*>(menu.Top())->GetMenuState(), 0) << "its phase stays 0";
}

TEST_F(TitleScreenTest, ThePromptShowsSevenFramesOutOfSixteen) {
  for (int f = 0; f < 32; ++f) EXPECT_EQ(GS_Splash::PromptShown(f), f % 16 <= 6) << f;
  // What reaches the screen: the prompt's band differs from a frame without it exactly on
  // frames 0-6 of each 16.
  menu.Push(new GS_Splash);
  const auto band = [&](int frameCount) {
    game->m_frameCount = frameCount - 1;  // the frame counts itself up before drawing
    menu.Frames(1);
    const std::vector<uint8_t> s = menu.Capture();
    std::vector<uint32_t> rows;
    for (int y = 426; y < 454; ++y)
      for (int x = 280; x < 574; ++x) rows.push_back(kvtest::PixelAt(s, x, y));
    return rows;
  };
  const std::vector<uint32_t> off = band(16 + 9);
  for (int f = 16; f < 32; ++f) EXPECT_EQ(band(f) != off, f % 16 <= 6) << f;
}

TEST_F(TitleScreenTest, ATapPlaysTheChoiceSoundAndLeavesAFadingMainMenu) {
  menu.Push(new GS_Splash);
  menu.Frames(2);
  EXPECT_TRUE(PictureWanted());
  menu.ClearRecords();
  menu.Tap(100, 100);
  menu.Frames(1);
  ASSERT_EQ(menu.TopId(), STATE_MAIN_MENU);
  EXPECT_EQ(game->m_stateTop, 0) << "changed, not pushed";
  const std::vector<int> sounds = menu.SoundsStarted();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 150), sounds.end());
  auto* main = static_cast<GS_MainMenu*>(menu.Top());
  EXPECT_EQ(main->m_bFade, 1);
  EXPECT_EQ(main->m_fadeFrames, 10);
  EXPECT_FALSE(PictureWanted()) << "the title picture is released with the screen";
}

TEST_F(TitleScreenTest, TheBackKeySendsTheGameToTheBackground) {
  menu.Push(new GS_Splash);
  menu.Frames(1);
  menu.Back();
  menu.Frames(2);
  EXPECT_EQ(menu.HostCount("sendAppToBackground"), 1);
  EXPECT_EQ(menu.TopId(), STATE_SPLASH);
}

TEST_F(TitleScreenTest, TheProfilesVolumesReachThePlayersByTheGainRule) {
  profile->m_masterVolume = 40;
  profile->m_musicVolume = 60;
  profile->m_soundVolume = 80;
  game->m_crtMusic = -1;
  menu.ClearRecords();
  menu.Push(new GS_Splash);
  menu.Frames(1);
  menu.Tap(100, 100);
  menu.Frames(1);
  // Music at 60 % of 40 %, effects at 80 % of 40 %: the master applied once. Track 0 and the
  // tap's sound start once each at those gains, and every later volume change agrees.
  const auto starts = [&](const char* name, int sound) {
    std::vector<float> gains;
    for (const kvtest::SoundCall& c : menu.host().Of(name))
      if (c.sound == sound) gains.push_back(c.value);
    return gains;
  };
  ASSERT_EQ(starts("playSoundBig", 0).size(), 1u);
  EXPECT_NEAR(starts("playSoundBig", 0)[0], 0.24f, 1e-4f);
  ASSERT_EQ(starts("playSound", 150).size(), 1u);
  EXPECT_NEAR(starts("playSound", 150)[0], 0.32f, 1e-4f);
  for (const kvtest::SoundCall& c : menu.host().Of("setVolumeBig")) EXPECT_NEAR(c.value, 0.24f, 1e-4f) << c.sound;
  for (const kvtest::SoundCall& c : menu.host().Of("setVolume")) EXPECT_NEAR(c.value, 0.32f, 1e-4f) << c.sound;
}

}  // namespace
