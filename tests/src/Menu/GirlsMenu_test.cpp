// The pictures screen and the gallery on the menu harness: the girl it opens on, the wrap of
// the arrows, the select row following the shown girl, a locked girl's row and gallery tab,
// the save on leaving; the gallery's swipes, wrap, slide lengths and an empty picture set.
#include <gtest/gtest.h>

#include "GameStates/CTouchScreen.h"
#include "Menu/GS_GirlsGallery.h"
#include "Menu/GS_GirlsMenu.h"
#include "ScreenTest.h"
#include "Sprite.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"

namespace {

using menutest::ScreenTest;

// A test opens a screen with its own new object and drives it through the harness with taps, drags
// and frames, then reads the screen's fields, the profile and the drawn pixels. The finger
// position is shared: FingerDown sets it and every SwipeBy moves on from it, so a swipe test must
// call FingerDown first.
class Pictures : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone. Without this check the
    // lines below would go on with a game or sprite manager that may not be set up.
    if (HasFatalFailure()) return;
    // The front-end loader's portraits and text panel.
    for (int n : {17, 68}) Sprites()->SetSpriteNeeded(n, true, 0);
    ASSERT_EQ(Sprites()->Refresh_GeneralPackage(true), 0);
    game->m_unlockAll = 0;
    Profile()->m_totalPoints = 0;
    // With no points and the general unlock off, girls 0 to 3 are open at level 0 and girl 4, who
    // needs level 6, is the one locked girl the tests rely on.
    for (int g = 0; g < 5; ++g) game->m_girlUnlockLevel[g] = g < 4 ? 0 : 6;
  }
  static SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }
  GS_GirlsMenu* OpenPictures() { return Open(new GS_GirlsMenu(false)); }
  // Gives a pointer into the screen's own item array, or null when the array is absent or too
  // short to hold the select row.
  static const MenuItem* SelectCopy(GS_GirlsMenu* s) {
    return s->GetItems() && s->GetItemCount() > GS_GirlsMenu::kSelectRect ? &s->GetItems()[GS_GirlsMenu::kSelectRect]
                                                                            : nullptr;
  }
  // The summed red, green and blue of every fourth pixel of the box, as drawn last.
  long Light(int x0, int y0, int x1, int y1) const {
    const std::vector<uint8_t> px = menu.Capture();
    long sum = 0;
    for (int y = y0; y < y1; y += 4)
      for (int x = x0; x < x1; x += 4) {
        // The three upper bytes are added and the lowest is left out, so a black pixel adds 0 and
        // a white one 765. The step of 4 runs both ways: a box of 660 by 280 gives 165 * 70 =
        // 11550 samples.
        const uint32_t c = kvtest::PixelAt(px, x, y);
        sum += (c >> 24) + (c >> 16 & 0xFF) + (c >> 8 & 0xFF);
      }
    return sum;
  }
  // A horizontal drag of dx in the next frame, from a finger already down at (400, 240).
  void SwipeBy(int dx) {
    // The distance counts from the last position, not from 400: after FingerDown, SwipeBy(30) and
    // SwipeBy(3) put the finger at 430 and then 433.
    m_fingerX += dx;
    menu.Move(m_fingerX, 240);
    menu.Frames(1);
  }
  void FingerDown() {
    m_fingerX = 400;
    menu.Press(m_fingerX, 240);
    menu.Frames(1);
  }
  // Frames until the slide has ended (at most `limit`); the count.
  int FramesToRest(GS_GirlsGallery* g, int limit = 100) {
    // The limit keeps a slide that never ends from hanging the test. The count is 0 if the gallery
    // is already at rest, and equals the limit if the slide is still running then.
    int n = 0;
    while (g->m_slide != 0 && n < limit) {
      menu.Frames(1);
      ++n;
    }
    return n;
  }
  int m_fingerX = 400;
};

TEST_F(Pictures, OpensOnTheChosenGirlOrOnTheFirst) {
  struct Case {
    int chosen, shown;
  };
  // The girls are numbered 0 to 4, so -1, 7 and 255 all fall outside and open the screen on girl
  // 0, while 3 is taken as it is.
  for (const Case& c : {Case{-1, 0}, Case{7, 0}, Case{255, 0}, Case{3, 3}}) {
    SCOPED_TRACE(c.chosen);
    // Each case builds a new screen, so the one from the case before is cleared away first.
    game->ClearStateStack(false);
    Profile()->m_selectedGirl = c.chosen;
    EXPECT_EQ(OpenPictures()->m_girl, c.shown);
  }
}

TEST_F(Pictures, TheArrowsWrapRoundTheFiveGirls) {
  Profile()->m_selectedGirl = 0;
  auto* screen = OpenPictures();
  // Rectangle 2 is the previous arrow and 3 the next one: 0 goes back to 4, then forward to 0 and
  // 1.
  TapRect(screen, 2);
  EXPECT_EQ(screen->m_girl, 4) << "previous from the first";
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149});
  EXPECT_EQ(screen->GetMenuState(), 1) << "a step does not leave";
  TapRect(screen, 3);
  EXPECT_EQ(screen->m_girl, 0) << "next from the last";
  TapRect(screen, 3);
  EXPECT_EQ(screen->m_girl, 1);
}

TEST_F(Pictures, TheSelectRowFollowsTheShownGirl) {
  Profile()->m_selectedGirl = 1;
  auto* screen = OpenPictures();
  menu.Frames(1);
  // The chosen girl: her row is off the screen and cannot be touched.
  EXPECT_TRUE(screen->isHiddenRectangle(GS_GirlsMenu::kSelectRect));
  EXPECT_EQ(SelectCopy(screen)->stringId, GS_GirlsMenu::kStringChosen);
  // Passes if the tap is refused, or if it is taken but the screen stays in state 1. Either way
  // the hidden row has started nothing.
  EXPECT_FALSE(menu.TapRect(screen, GS_GirlsMenu::kSelectRect) && screen->GetMenuState() != 1);
  // Another unlocked girl offers the row again, and selecting makes her the chosen one.
  TapRect(screen, 3);
  menu.Frames(1);
  EXPECT_FALSE(screen->isHiddenRectangle(GS_GirlsMenu::kSelectRect));
  EXPECT_EQ(SelectCopy(screen)->stringId, GS_GirlsMenu::kStringSelect);
  menu.Save("pictures_screen");
  EXPECT_EQ(static_cast<unsigned>(SelectCopy(screen)->flags) & GS_MainMenu::kFlagNoBackground, 0u);
  // The arrow's sample 149 is dropped from the record here, so that the comparison below sees only
  // the select sound, 150.
  menu.ClearRecords();
  TapRect(screen, GS_GirlsMenu::kSelectRect);
  EXPECT_EQ(Profile()->m_selectedGirl, 2);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
  menu.Frames(1);
  EXPECT_TRUE(screen->isHiddenRectangle(GS_GirlsMenu::kSelectRect)) << "she is now the chosen one";
}

TEST_F(Pictures, ALockedGirlShowsHerLevelAndNeitherSelectsNorOpensTheGallery) {
  // Choosing the locked girl makes the screen open on her directly, with no arrow taps.
  Profile()->m_selectedGirl = 4;
  auto* screen = OpenPictures();
  menu.Frames(1);
  ASSERT_FALSE(game->IsGirlUnlocked(4));
  EXPECT_FALSE(screen->isHiddenRectangle(GS_GirlsMenu::kSelectRect));
  EXPECT_EQ(SelectCopy(screen)->stringId, GS_GirlsMenu::kStringLocked);
  EXPECT_NE(static_cast<unsigned>(SelectCopy(screen)->flags) & GS_MainMenu::kFlagNoBackground, 0u)
      << "the text without the button frame";
  menu.Save("pictures_locked");
  // The screen already shows girl 4, so the stored choice can change under it. If it stayed at 4,
  // a tap that wrongly stored her would leave the same value and go unnoticed.
  Profile()->m_selectedGirl = -1;
  TapRect(screen, GS_GirlsMenu::kSelectRect);
  EXPECT_EQ(Profile()->m_selectedGirl, -1) << "a locked girl's row stores nothing";
  // The gallery tab blinks, then the screen is active again with no gallery above it.
  TapRect(screen, 0);
  for (int i = 0; i < 40 && screen->GetMenuState() != 1; ++i) menu.Frames(1);
  EXPECT_EQ(game->CurrentState(), screen);
  EXPECT_EQ(screen->GetMenuState(), 1);
}

TEST_F(Pictures, TheUnlockLineAndTheSilhouetteAreDrawn) {
  // The locked portrait is dark where the unlocked one shows her colours.
  const auto portraitLight = [&](int girl) {
    game->ClearStateStack(false);
    Profile()->m_selectedGirl = girl;
    OpenPictures();
    menu.Frames(1);
    // The portrait stands on the screen's foot at x 190-370.
    return Light(200, 200, 360, 470);
  };
  // The same girl is measured twice and only her unlock level differs, so a change in light comes
  // from the locked drawing and not from another portrait. Level 9 is out of reach with 0 points.
  game->m_girlUnlockLevel[0] = 0;
  const long unlocked = portraitLight(0);
  game->m_girlUnlockLevel[0] = 9;
  const long locked = portraitLight(0);
  // Asks for less than half the light, not just less, so that small drawing differences cannot
  // pass for a silhouette.
  EXPECT_LT(locked * 2, unlocked);
  menu.Save("pictures_silhouette");
}

TEST_F(Pictures, BackSavesTheChosenGirlAndPops) {
  // With the old file gone, a profile found at the end must have been written during this test.
  RemoveProfile();
  Profile()->m_selectedGirl = 0;
  // Gives the pop a screen to land on, so the test can tell a return from an emptied stack.
  auto* below = new GS_GirlsMenu(false);  // any screen to come back to
  menu.Push(below);
  menu.Frames(1);
  auto* screen = OpenPictures();
  TapRect(screen, 3);
  menu.Frames(1);
  TapRect(screen, GS_GirlsMenu::kSelectRect);
  ASSERT_EQ(Profile()->m_selectedGirl, 1);
  menu.Back();
  for (int i = 0; i < 60 && game->CurrentState() == screen; ++i) menu.Frames(1);
  EXPECT_EQ(game->CurrentState(), below);
  EXPECT_FALSE(SavedProfile().empty()) << "data.sav written";
}

TEST_F(Pictures, TheGalleryTabOpensTheGirlsSetAndItsBackComesHome) {
  Profile()->m_selectedGirl = 0;
  auto* screen = OpenPictures();
  TapRect(screen, 0);
  for (int i = 0; i < 60 && game->CurrentState() == screen; ++i) menu.Frames(1);
  // The cast gives null if some other screen is on top, and the fatal check below then stops the
  // test before the pointer is used.
  auto* gallery = dynamic_cast<GS_GirlsGallery*>(game->CurrentState());
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->m_girl, 0);
  EXPECT_EQ(gallery->m_pictureCount, 3);
  // Back is pressed only once the gallery is active, in state 1, with 30 frames as the limit.
  for (int i = 0; i < 30 && gallery->GetMenuState() != 1; ++i) menu.Frames(1);
  menu.Back();
  for (int i = 0; i < 60 && game->CurrentState() != screen; ++i) menu.Frames(1);
  EXPECT_EQ(game->CurrentState(), screen);
  // Sprite 72 holds girl 0's pictures, as 76 holds girl 4's in the last test.
  EXPECT_EQ(Sprites()->GetSprite(72, 0), nullptr) << "the set is released with the gallery";
}

TEST_F(Pictures, ASwipeIsTakenOnlyOnceTheSlideHasEndedAndWraps) {
  auto* g = Open(new GS_GirlsGallery(false, 0));
  ASSERT_EQ(g->m_pictureCount, 3);
  FingerDown();
  SwipeBy(30);
  EXPECT_EQ(g->m_picture, 1);
  EXPECT_EQ(g->m_slide, GS_GirlsGallery::SlideLength() - 20) << "the first step is drawn in the same frame";
  SwipeBy(3);
  EXPECT_EQ(g->m_picture, 1) << "a swipe during the slide is ignored";
  // The two swipe calls above each ran a frame and so a step of 20, hence the 2. For a length of
  // 800 that leaves 38 frames here, 40 in all. The division is exact when the length is a multiple
  // of 20.
  EXPECT_EQ(FramesToRest(g) + 2, GS_GirlsGallery::SlideLength() / 20);
  // A drag to the right steps forward: from picture 1 to 2 here, and from 2 round to 0 with the
  // next one.
  SwipeBy(30);
  FramesToRest(g);
  SwipeBy(30);
  EXPECT_EQ(g->m_picture, 0) << "past the last picture the first follows";
  FramesToRest(g);
  menu.Save("gallery_at_rest");
  SwipeBy(-30);
  EXPECT_EQ(g->m_picture, 2) << "before the first the last";
  EXPECT_LT(g->m_slide, 0);
  SwipeBy(-2);
  FramesToRest(g);
  // The slide has ended, so only the shortness of the move can keep this from being a swipe.
  SwipeBy(2);
  EXPECT_EQ(g->m_slide, 0) << "a move of 2 is no swipe";
  menu.Release(m_fingerX, 240);
  menu.Frames(1);
  EXPECT_EQ(g->m_bSwiping, 0);
}

TEST_F(Pictures, OnePictureSlidesOntoItself) {
  // Girl 1's set has a single picture, so the next and the previous both wrap to picture 0, yet
  // the slide still has to run.
  auto* g = Open(new GS_GirlsGallery(false, 1));
  ASSERT_EQ(g->m_pictureCount, 1);
  FingerDown();
  SwipeBy(-20);
  EXPECT_EQ(g->m_picture, 0);
  EXPECT_NE(g->m_slide, 0);
  EXPECT_EQ(g->m_nextPicture, 0);
  EXPECT_EQ(g->m_prevPicture, 0);
  menu.Save("gallery_mid_slide");
}

TEST_F(Pictures, TheSlideEndsAtZeroForAnyWidth) {
  auto* g = Open(new GS_GirlsGallery(false, 2));
  struct Case {
    int width, length, frames;
  };
  const int saved = OS_SCREEN_W;
  // A step is 20 pixels and the last one may be shorter. 840 takes exactly 42 steps; 836 has 16
  // left after 41, so the 42nd must stop at 0 and not run past it.
  for (const Case& c : {Case{854, 840, 42}, Case{850, 836, 42}, Case{800, 800, 40}, Case{480, 480, 24}}) {
    SCOPED_TRACE(c.width);
    OS_SCREEN_W = c.width;
    EXPECT_EQ(GS_GirlsGallery::SlideLength(), c.length);
    for (int sign : {1, -1}) {
      // The slide is set by hand and Render called directly, so each call is one step, with no
      // finger or menu frame involved. Both signs are run because the slide must reach 0 from
      // either side.
      g->m_slide = sign * c.length;
      int n = 0;
      while (g->m_slide != 0 && n < 100) {
        g->Render();
        ++n;
      }
      EXPECT_EQ(n, c.frames);
      EXPECT_EQ(g->m_currentX, 0) << "the shown picture ends in its place";
    }
  }
  // The width is a global that later tests read too. The checks in the loop are non-fatal, so this
  // line is reached even when one fails.
  OS_SCREEN_W = saved;
}

TEST_F(Pictures, AnEmptyOrMissingSetDrawsOnlyTheTabAndIgnoresSwipes) {
  auto* g = Open(new GS_GirlsGallery(false, 3));
  // The list is built once, before the first round sets the member to null, so the second round
  // puts the real set back and the gallery ends up holding it again. The cast gives both entries
  // the same type, which the list needs.
  for (Sprite* set : {static_cast<Sprite*>(nullptr), g->m_pGallerySprite}) {
    g->m_pGallerySprite = set;
    g->m_pictureCount = 0;
    FingerDown();
    SwipeBy(40);
    EXPECT_EQ(g->m_slide, 0);
    EXPECT_EQ(g->m_picture, 0);
    menu.Release(m_fingerX, 240);
    menu.Frames(1);
    EXPECT_EQ(Light(40, 60, 700, 340), 0) << "the picture area stays black";
  }
}

TEST_F(Pictures, AGirlAboveFourIsAssertedAndShowsTheLastSet) {
  // The capture must exist before the gallery is built, as the assertion is logged while it opens.
  kvtest::LogCapture log;
  auto* g = Open(new GS_GirlsGallery(false, 9));
  EXPECT_EQ(log.Count("ASSERT"), 1);
  EXPECT_EQ(g->m_girl, 4);
  EXPECT_EQ(g->m_pictureCount, 2);
  EXPECT_NE(Sprites()->GetSprite(76, 0), nullptr);
}

}  // namespace
