// The information menu, the help pages and the credits on the menu harness: the page steps,
// the page texts, the credits' scroll and restart, the version line and the reset of the
// progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/GS_AboutMenu.h"
#include "Menu/GS_InfoMenu.h"
#include "Menu/GS_PageMenu.h"
#include "MenuScreens.h"
#include "ScreenTest.h"
#include "support/LogCapture.h"

namespace {

using menutest::ScreenTest;

// The page viewer is tested both alone, through StepFrom and its static text functions, and as
// opened from the information menu. The credits are opened directly and moved by frames and finger
// drags, and the reset runs against the saved profile file.
class HelpMenus : public ScreenTest {
 protected:
  // A page viewer on `page` of (first, end) whose arrow (0 previous, 1 next) is pressed.
  int StepFrom(int first, int end, int page, int arrow) {
    // The viewer is a local object that never goes on the state stack, so it is created, made
    // active and sent its action by hand. The page is set last, so the page it starts on does not
    // matter.
    GS_PageMenu viewer(1030, first, end);
    viewer.SetGame(game);
    viewer.Create();
    viewer.SetMenuState(1);
    viewer.m_page = page;
    viewer.DoAction(arrow, 0);
    return viewer.m_page;
  }
  // The title and the first and last string are the ones the information menu's credits row
  // passes.
  GS_AboutMenu* OpenCredits() { return Open(new GS_AboutMenu(1031, 1452, 1459)); }
};

TEST_F(HelpMenus, PageArrowsSkipPageOneAndWrapWithinTheRange) {
  struct Case {
    int first, end, page, arrow, expected;
  };
  // The end is exclusive: the range 5 to 21 has 20 as its last page, and 0 to 5 has 4. Stepping
  // over page 1 matters only to the range that contains it.
  const Case cases[] = {
      {0, 5, 0, 1, 2},   // next from 0 skips page 1
      {0, 5, 2, 0, 0},   // previous from 2 too
      {5, 21, 5, 0, 20}, // previous from the first page wraps to the last
      {0, 5, 4, 1, 0},   // next from the last wraps to the first
      {5, 21, 12, 1, 13},
      {0, 5, 0, 0, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepFrom(c.first, c.end, c.page, c.arrow), c.expected) << c.first << ".." << c.end << " page " << c.page;
}

TEST_F(HelpMenus, PagesTakeTheirHeadingsAndLinesFromTheHintStrings) {
  EXPECT_EQ(GS_PageMenu::HeadingId(12), 3118);
  EXPECT_EQ(GS_PageMenu::LineId(12, 1), 3137) << "the later pages' lines are the race tips";
  EXPECT_EQ(GS_PageMenu::HeadingId(0), 3072);
  EXPECT_EQ(GS_PageMenu::LineCount(0), 3);
  // Lines count from 1, and on page 0 they follow the heading: 3072 + 3 = 3075. Page 0 has three
  // lines, so a fourth gives -1.
  EXPECT_EQ(GS_PageMenu::LineId(0, 3), 3075);
  EXPECT_EQ(GS_PageMenu::LineId(0, 4), -1);
  // The pages run from 0 to 20; one outside has no heading (-1) and no lines (0).
  EXPECT_EQ(GS_PageMenu::HeadingId(21), -1);
  EXPECT_EQ(GS_PageMenu::LineCount(-1), 0);
}

TEST_F(HelpMenus, PageTextSkipsAnEmptyLineWithoutAGapAndStaysInItsBuffer) {
  unsigned short text[1024];
  // Page 7's third line string is empty.
  ASSERT_EQ(String(GS_PageMenu::LineId(7, 3)), "");
  // The result counts the lines written, not those the page has: 1, 2 and 4 are there and the
  // empty 3 is left out, so only one blank line stands between 2 and 4.
  EXPECT_EQ(GS_PageMenu::BuildPageText(7, false, text, 1024), 3);
  const std::string bullet = String(118) + "   ";
  EXPECT_EQ(ScreenTest::Text(text), bullet + String(GS_PageMenu::LineId(7, 1)) + "\n\n" + bullet +
                                        String(GS_PageMenu::LineId(7, 2)) + "\n\n" + bullet +
                                        String(GS_PageMenu::LineId(7, 4)));
  // With the flag set the text has no blank lines between its entries, though the same three are
  // written.
  EXPECT_EQ(GS_PageMenu::BuildPageText(7, true, text, 1024), 3) << "language 5, more than three lines";
  EXPECT_EQ(ScreenTest::Text(text).find("\n\n"), std::string::npos);

  unsigned short small[12];
  GS_PageMenu::BuildPageText(1, false, small, 12);
  // Twelve units hold 11 characters and the closing zero.
  EXPECT_EQ(strlen(small), 11) << "cut at the buffer, the rest dropped";
}

TEST_F(HelpMenus, ThePageViewerDrawsAndItsDoneRowPops) {
  auto* info = Open(new GS_InfoMenu);
  TapRect(info, RowRect(info, GS_InfoMenu::kRowHelp), 8);
  ASSERT_EQ(menu.TopId(), STATE_PAGE);
  // The cast is unchecked and relies on the state id tested just above.
  auto* viewer = static_cast<GS_PageMenu*>(menu.Top());
  EXPECT_EQ(viewer->m_firstPage, 0);
  EXPECT_EQ(viewer->m_endPage, 5);
  EXPECT_EQ(viewer->m_titleId, 1030);
  for (int i = 0; i < 20 && viewer->GetMenuState() != 1; ++i) menu.Frames(1);
  // Rectangle 1 is the next arrow; from page 0 it lands on 2, since page 1 is skipped.
  TapRect(viewer, 1);
  EXPECT_EQ(viewer->m_page, 2);
  EXPECT_EQ(menu.SoundsStarted().back(), 149);
  menu.Frames(1);
  menu.Save("help_page");
  menu.Back();
  menu.Frames(8);
  EXPECT_EQ(menu.TopId(), STATE_INFORMATION) << "back to the information menu";
}

TEST_F(HelpMenus, InformationRowsOpenTheTipsTheHelpAndTheCredits) {
  auto* info = Open(new GS_InfoMenu);
  menu.Save("info_menu");
  TapRect(info, RowRect(info, GS_InfoMenu::kRowTips), 8);
  ASSERT_EQ(menu.TopId(), STATE_PAGE);
  auto* tips = static_cast<GS_PageMenu*>(menu.Top());
  // The tips and the help share one viewer class and differ in range and title: tips are pages 5
  // to 20, help pages 0 to 4.
  EXPECT_EQ(tips->m_page, 5);
  EXPECT_EQ(tips->m_endPage, 21);
  EXPECT_EQ(tips->m_titleId, 1445);
  game->PopState(true);
  for (int i = 0; i < 20 && info->GetMenuState() != 1; ++i) menu.Frames(1);
  TapRect(info, RowRect(info, GS_InfoMenu::kRowCredits), 8);
  ASSERT_EQ(menu.TopId(), STATE_ABOUT);
  auto* credits = static_cast<GS_AboutMenu*>(menu.Top());
  EXPECT_EQ(credits->m_firstString, 1452);
  EXPECT_EQ(credits->m_lastString, 1459);
  EXPECT_EQ(credits->m_titleId, 1031);
}

TEST_F(HelpMenus, CancelledResetLeavesTheProfileFileAndConfirmedStartsANewGame) {
  Profile()->m_money = 12345;
  Profile()->m_eventsWon = 7;
  ASSERT_EQ(game->SaveData(true), 0);
  const std::vector<uint8_t> before = SavedProfile();
  // The time is kept beside the bytes because a cancelled reset that rewrote the same data would
  // leave the bytes equal.
  const long long savedAt = SavedAt();
  menutest::ScreenOptions o;
  o.kind = STATE_MAIN_MENU;
  menu.Push(new menutest::TestScreen(o));
  auto* info = Open(new GS_InfoMenu);
  TapRect(info, RowRect(info, GS_InfoMenu::kRowReset), 8);
  ASSERT_EQ(menu.TopId(), STATE_PANEL);
  // The panel answers no and pops itself.
  info->m_resetAnswer = 1;
  game->PopState(true);
  menu.Frames(15);
  EXPECT_EQ(menu.TopId(), STATE_INFORMATION);
  EXPECT_EQ(SavedProfile(), before);
  EXPECT_EQ(SavedAt(), savedAt);
  EXPECT_EQ(Profile()->m_money, 12345);

  TapRect(info, RowRect(info, GS_InfoMenu::kRowReset), 8);
  ASSERT_EQ(menu.TopId(), STATE_PANEL);
  info->m_resetAnswer = 2;
  game->PopState(true);
  menu.Frames(15);
  EXPECT_EQ(menu.TopId(), STATE_MAIN_MENU) << "the information menu closes";
  EXPECT_EQ(Profile()->m_eventsWon, 0);
  const std::vector<uint8_t> after = SavedProfile();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before) << "a new game written";
  // Memory is made to differ from the file, so the 0 read after loading can only come from the
  // saved new game.
  Profile()->m_eventsWon = 3;
  ASSERT_EQ(game->LoadData(false, false), 0);
  EXPECT_EQ(Profile()->m_eventsWon, 0);
}

TEST_F(HelpMenus, CreditsRiseAPixelAFrameAndAFlingIsCappedAtTenAFrame) {
  auto* credits = OpenCredits();
  ASSERT_EQ(credits->m_columnY, GS_AboutMenu::StartY());
  int y = credits->m_columnY;
  menu.Frames(1);
  EXPECT_EQ(credits->m_columnY, y - 1) << "one pixel a frame by itself";
  // A 60-pixel upward fling in one frame.
  menu.Press(300, 300);
  // The finger goes from 300 to 240, a move of -60, which is cut to -10. Upward is negative, as
  // for the column itself.
  menu.Move(300, 240);
  menu.Frames(1);
  EXPECT_EQ(credits->m_velocity, -10);
  EXPECT_EQ(credits->m_offset, -10);
  y = credits->m_columnY;
  menu.Frames(1);
  EXPECT_EQ(credits->m_columnY, y - 11) << "10 pushed and 1 its own";
  menu.Release(300, 240);
  // Thirty frames are enough for a push of 10 to fade to 0, after which only the column's own
  // pixel a frame is left.
  menu.Frames(30);
  EXPECT_EQ(credits->m_offset, 0) << "once let go the push dies away";
  y = credits->m_columnY;
  menu.Frames(1);
  EXPECT_EQ(credits->m_columnY, y - 1);
  menu.Save("credits");
}

TEST_F(HelpMenus, CreditsDraggedDownPastTheirStartBeginAgainFromTheBottom) {
  auto* credits = OpenCredits();
  menu.Press(300, 200);
  // A drag of 100 downwards is capped at 10. Less the column's own rise of 1, that pushes it 9
  // pixels a frame below its start, which triggers the restart.
  menu.Move(300, 300);
  menu.Frames(1);
  EXPECT_EQ(credits->m_velocity, 10);
  menu.Frames(3);
  EXPECT_EQ(credits->m_columnY, GS_AboutMenu::StartY()) << "pushed below its start: restarted";
  menu.Release(300, 300);
  menu.Frames(1);
}

TEST_F(HelpMenus, CreditsThatRanOutPastTheTopStartAgain) {
  auto* credits = OpenCredits();
  // A position far above any text stands for credits that have scrolled out, without running the
  // frames to get there.
  credits->m_columnY = -100000;
  menu.Frames(1);
  EXPECT_EQ(credits->m_columnY, GS_AboutMenu::StartY());
}

TEST_F(HelpMenus, TheBackKeyLeavesTheCredits) {
  menutest::ScreenOptions o;
  o.kind = STATE_INFORMATION;
  menu.Push(new menutest::TestScreen(o));
  OpenCredits();
  menu.Back();
  menu.Frames(8);
  EXPECT_EQ(menu.TopId(), STATE_INFORMATION);
  // The menu music, which the main menu's update keeps going, then the back sound.
  EXPECT_EQ(menu.SoundsStarted(), (std::vector<int>{0, 148}));
}

TEST_F(HelpMenus, VersionLineReplacesTheFirstPercentSOnly) {
  const auto line = [](const char* format) {
    unsigned short f[64], out[64];
    // This strlcpy takes the size before the text and widens the plain characters to the 16-bit
    // units the menu strings use.
    strlcpy(f, 64, format);
    GS_AboutMenu::FormatVersionLine(f, "3.3.3", out, 64);
    return ScreenTest::Text(out);
  };
  EXPECT_EQ(line("VERSION %s"), "VERSION 3.3.3");
  // The search passes over %d to reach the first %s. The second %s and the %n are copied as they
  // are and never treated as conversions.
  EXPECT_EQ(line("%d %s %s %n"), "%d 3.3.3 %s %n") << "other conversions stay as text";
  EXPECT_EQ(line("NO FORMAT"), "NO FORMAT");
  EXPECT_EQ(line("%"), "%");
  unsigned short f[16], small[6];
  strlcpy(f, 16, "V %s END");
  // Six units leave room for five characters and the closing zero, so the cut falls inside the
  // inserted version.
  GS_AboutMenu::FormatVersionLine(f, "3.3.3", small, 6);
  EXPECT_EQ(ScreenTest::Text(small), "V 3.3");
  // Ties the format tested above to the game's own string, which must keep its %s for the version
  // to appear.
  EXPECT_EQ(String(GS_AboutMenu::kVersionString), "VERSION %s");
}

}  // namespace
