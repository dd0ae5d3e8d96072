// The location and event choice on the harness: the arrows' walk, the event buttons and
// their icons, the race setup in and outside the career, the layout at 800 pixels and the
// screen without any unlocked city.
#include <vector>

#include "FrontEndFixture.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/GS_CareerMenu.h"
#include "Menu/GS_SelectLocationMenu.h"
#include "support/LogCapture.h"

namespace {

using frontend::FrontEndTest;
using Menu = GS_SelectLocationMenu;

// Rectangle ids: the back tab, then the seven rows.
constexpr int kFirstEventRect = 1, kPreviousRect = 5, kNextRect = 6, kRaceRect = 7;

// Takes one of the four numbers packed in an icon word, the lowest byte being 0: byte 3 of
// 0x6F6E00A5 is 0x6F, or 111. The change to unsigned keeps a set top bit from spreading in the
// shift.
int Byte(int icon, int b) { return static_cast<int>(static_cast<unsigned>(icon) >> (8 * b) & 0xFF); }

// Opens the same screen in its two roles, which differ in the last constructor argument: true for
// the career, false for a race outside it.
class SelectLocationTest : public FrontEndTest {
 protected:
  Menu* OpenCareer() {
    // The career menu goes underneath first, so that the back tab has a screen to return to.
    menu.Push(new GS_CareerMenu(true));
    return Open(new Menu(0, 0, true, false, 1206, 1210, true));
  }
  Menu* OpenFromGarage() { return Open(new Menu(0, 0, true, false, 1217, 1210, false)); }
  // The icon word of a row as the screen draws it.
  int RowIcon(Menu* s, int row) const { return s->m_listItems[row].icon; }
};

// Checks the arrows with one city open and then with two. Stepping passes over locked cities and
// wraps, so with 1 and 3 open, next goes 1, 3, 1 and previous goes from 1 to 3.
TEST_F(SelectLocationTest, WithOneUnlockedCityBothArrowsKeepItAndShowNoHighlight) {
  OpenOnly({{1, 0}});
  // The scene number counts from 1 and the city from 0, so scene 2 is the open city 1.
  game->m_sceneNumber = 2;
  Menu* s = OpenCareer();
  // Byte 0 is the plain picture and byte 1 the highlighted one; where they are equal, the arrow
  // shows no highlight.
  EXPECT_EQ(Byte(RowIcon(s, Menu::kRowPrevious), 0), 169);
  EXPECT_EQ(Byte(RowIcon(s, Menu::kRowPrevious), 1), 169);
  EXPECT_EQ(Byte(RowIcon(s, Menu::kRowNext), 0), 172);
  EXPECT_EQ(Byte(RowIcon(s, Menu::kRowNext), 1), 172);
  for (int rect : {kPreviousRect, kNextRect}) {
    TapRect(s, rect);
    menu.Frames(1);
    EXPECT_EQ(s->ShownCity(), 1) << rect;
    EXPECT_EQ(s->GetMenuState(), 1) << "no outro";
    // The arrow still sounds although the city stays the same.
    EXPECT_EQ(menu.SoundsStarted().back(), 149);
  }
  // With a second city the arrows step to it and highlight.
  OpenOnly({{1, 0}, {3, 2}});
  // The icons are worked out again as the screen runs, so the newly opened city needs a frame to
  // show in them.
  menu.Frames(1);
  EXPECT_EQ(Byte(RowIcon(s, Menu::kRowNext), 1), 171);
  TapRect(s, kNextRect);
  menu.Frames(1);
  EXPECT_EQ(s->ShownCity(), 3);
  TapRect(s, kNextRect);
  menu.Frames(1);
  EXPECT_EQ(s->ShownCity(), 1) << "wrapping past the last city";
  TapRect(s, kPreviousRect);
  menu.Frames(1);
  EXPECT_EQ(s->ShownCity(), 3);
}

// Choosing an open event moves three things together: the selected rectangle, the chosen slot and
// the game's event slot. A tap on a locked one changes none of them.
TEST_F(SelectLocationTest, ALockedEventIsRefusedAndTheLastValidChoiceStays) {
  OpenOnly({{0, 0}, {0, 1}, {0, 3}});
  game->m_sceneNumber = 1;
  Menu* s = OpenCareer();
  EXPECT_EQ(s->ChosenSlot(), 0);
  EXPECT_EQ(s->GetSelectedItem(), kFirstEventRect);
  TapRect(s, kFirstEventRect + 1);
  menu.Frames(1);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149});
  EXPECT_EQ(s->ChosenSlot(), 1);
  EXPECT_EQ(game->m_eventSlot, 1);
  EXPECT_EQ(Menu::lastValidSelection, kFirstEventRect + 1);
  // Leaves the refused tap's sound alone in the list.
  menu.ClearRecords();
  TapRect(s, kFirstEventRect + 2);  // slot 2 is locked
  menu.Frames(1);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{152});
  // The tap fell on the third event button, but the selection is back on the last one that was
  // accepted.
  EXPECT_EQ(s->GetSelectedItem(), kFirstEventRect + 1);
  EXPECT_EQ(s->ChosenSlot(), 1);
  EXPECT_EQ(game->m_eventSlot, 1);
}

// An open event's pictures follow from its type, two for each: type 1 gives 88 and 89, type 11
// gives 108 and 109. A locked event shows 110 and 111 whatever its type.
TEST_F(SelectLocationTest, EventIconsFollowTheRaceTypeOrTheLock) {
  OpenOnly({{2, 0}, {2, 2}});
  game->m_sceneNumber = 3;
  const int types[4] = {1, 7, 11, 4};
  for (int k = 0; k < 4; ++k) game->m_scenes[2].eventSlots[k][0] = types[k];
  Menu* s = OpenCareer();
  for (int k = 0; k < 4; ++k) {
    // Slots 0 and 2 were opened above, which leaves the odd ones locked.
    const bool locked = k % 2 == 1;
    EXPECT_EQ(s->Event(k).type, types[k]);
    EXPECT_EQ(s->Event(k).locked, locked ? 1 : 0);
    EXPECT_EQ(Byte(RowIcon(s, k), 2), locked ? 110 : 86 + 2 * types[k]) << k;
    EXPECT_EQ(Byte(RowIcon(s, k), 3), locked ? 111 : 87 + 2 * types[k]) << k;
    EXPECT_EQ(Byte(RowIcon(s, k), 0), 165);
  }
}

// The tip is put together as the marker 4, the race type's name, the marker 255, a colon and line
// break, then the short tip. Type 3 has a name but takes string 1541 as its tip; type 13 takes it
// for both parts.
TEST_F(SelectLocationTest, TheTipNamesTheRaceTypeAndItsShortTip) {
  struct Case {
    int type, name, tip;
  };
  const Case cases[] = {{1, 1383, 3119}, {5, 1392, 3131}, {9, 1389, 3129}, {12, 1390, 3129}, {13, 1541, 1541}, {3, 1387, 1541}};
  OpenOnly({{0, 0}, {0, 1}});
  game->m_sceneNumber = 1;
  Menu* s = OpenCareer();
  for (const Case& c : cases) {
    // Written straight into the screen's event list, so the cases can run through the types
    // without opening the screen again.
    s->m_events[0] = {c.type, 0};
    unsigned short text[512];
    s->EventTipText(0, text, 512);
    // Must start as an empty string, because the parts are appended to it.
    unsigned short expected[512] = {};
    const unsigned short open[2] = {4, 0}, close[2] = {255, 0};
    strlcat(expected, 512, open);
    strlcat(expected, 512, GetStringShort(c.name));
    strlcat(expected, 512, close);
    strlcat(expected, 512, ":\n ");
    strlcat(expected, 512, GetStringShort(c.tip));
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text)), std::u16string(reinterpret_cast<char16_t*>(expected)))
        << c.type;
  }
  // The lock comes before the type: type 5 has a tip of its own, yet a locked event shows string
  // 1273 and nothing else.
  s->m_events[1] = {5, 1};
  unsigned short text[512];
  s->EventTipText(1, text, 512);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text)),
            std::u16string(reinterpret_cast<const char16_t*>(GetStringShort(1273))));
}

TEST_F(SelectLocationTest, TheCareerRaceTakesTheChosenEventWithItsLapsAndOpponents) {
  OpenOnly({{0, 0}, {0, 1}});
  // With the first event won, the screen should open on the next open one, slot 1, without a tap.
  profile->SetEventWon(0, 0);
  game->m_scenes[0].eventSlots[1][0] = 5;  // two laps, one opponent
  game->m_sceneNumber = 1;
  Menu* s = OpenCareer();
  EXPECT_EQ(s->ChosenSlot(), 1);
  TapRect(s, kRaceRect);
  menu.Frames(1);
  ASSERT_EQ(menu.TopId(), STATE_LOAD_GAME);
  // The loader stands alone: the career menu that was underneath is gone too.
  EXPECT_EQ(game->m_stateTop, 0);
  EXPECT_EQ(game->m_city, 0);
  EXPECT_EQ(game->m_eventSlot, 1);
  EXPECT_EQ(game->m_sceneNumber, 1);
  EXPECT_EQ(game->m_raceType, 5);
  EXPECT_EQ(game->m_lapCount, 2);
  EXPECT_EQ(game->m_opponentCount, 1);
  EXPECT_EQ(game->m_careerRace, 1);
}

// The setup offers type 6 and a career flag left at 1. Both must be overridden, giving a race of
// type 1 with three laps, five opponents and the flag cleared.
TEST_F(SelectLocationTest, OutsideTheCareerTheEventsAreHiddenAndTheRaceIsAPlainOne) {
  OpenOnly({{3, 0}, {3, 1}});
  game->m_sceneNumber = 4;
  game->m_scenes[3].eventSlots[0][0] = 6;
  game->m_careerRace = 1;
  Menu* s = OpenFromGarage();
  for (int id = kFirstEventRect; id < kFirstEventRect + 4; ++id) EXPECT_TRUE(s->isHiddenRectangle(id)) << id;
  TapRect(s, kRaceRect);
  menu.Frames(1);
  ASSERT_EQ(menu.TopId(), STATE_LOAD_GAME);
  EXPECT_EQ(game->m_city, 3);
  EXPECT_EQ(game->m_raceType, 1);
  EXPECT_EQ(game->m_lapCount, 3);
  EXPECT_EQ(game->m_opponentCount, 5);
  EXPECT_EQ(game->m_careerRace, 0);
}

// City 2 is the first open one even though its first event is locked. The choice is also written
// back to the game, as scene 3.
TEST_F(SelectLocationTest, ASetupOnALockedCityShowsTheFirstUnlockedOne) {
  OpenOnly({{2, 1}, {3, 0}});
  for (int scene : {1, 40}) {  // a locked city, and a scene the table does not hold
    game->m_sceneNumber = scene;
    Menu* s = OpenCareer();
    EXPECT_EQ(s->ShownCity(), 2) << scene;
    EXPECT_EQ(game->m_city, 2);
    EXPECT_EQ(game->m_sceneNumber, 3);
    game->ClearStateStack(false);
  }
}

// Opening the screen already puts the chosen event's type into the setup, and going back does not
// restore the 2 that was there.
TEST_F(SelectLocationTest, TheBackTabLeavesTheChosenEventsTypeInTheSetup) {
  OpenOnly({{0, 0}, {0, 1}});
  game->m_scenes[0].eventSlots[0][0] = 8;
  game->m_sceneNumber = 1;
  game->m_raceType = 2;
  OpenCareer();
  menu.Back();
  ASSERT_GT(FramesUntilTop(STATE_CAREER), 0);
  EXPECT_EQ(game->m_raceType, 8);
  EXPECT_EQ(menu.SoundsStarted().front(), 148);
}

TEST_F(SelectLocationTest, AtWidth800TheRightColumnAndTheLeftArrowMoveIn) {
  const int savedW = OS_SCREEN_W;
  MenuItem saved[Menu::kRows];
  // The row table and the screen width are globals, so both are kept here and put back at the end
  // for the tests that follow.
  for (int i = 0; i < Menu::kRows; ++i) saved[i] = citySelectionMenuItems[i];
  // Set before the screen opens, because the rows are placed for the width found at that time.
  OS_SCREEN_W = 800;
  OpenOnly({{0, 0}});
  game->m_sceneNumber = 1;
  Menu* s = OpenCareer();
  EXPECT_EQ(s->m_listItems[2].x, 630);
  EXPECT_EQ(s->m_listItems[3].x, 630);
  EXPECT_EQ(s->m_listItems[Menu::kRowPrevious].x, 122);
  EXPECT_EQ(s->m_listItems[Menu::kRowRace].x, 400);
  // The screen is closed while the width it was laid out for still holds.
  game->ClearStateStack(false);
  OS_SCREEN_W = savedW;
  for (int i = 0; i < Menu::kRows; ++i) citySelectionMenuItems[i] = saved[i];
}

// With nothing open, the search for another city has to end where it began instead of running on.
// No slot is chosen, the race row shows the locked text, and tapping it makes a sound but starts
// no race.
TEST_F(SelectLocationTest, WithoutAnUnlockedCityTheArrowsComeBackAndNothingStarts) {
  OpenOnly({});
  game->m_sceneNumber = 2;
  kvtest::LogCapture log;
  Menu* s = OpenCareer();
  // Which city appears is left open; the test asks that the arrows do not change it.
  const int shown = s->ShownCity();
  for (int rect : {kPreviousRect, kNextRect}) {
    TapRect(s, rect);
    menu.Frames(1);
    EXPECT_EQ(s->ShownCity(), shown);
  }
  EXPECT_EQ(s->ChosenSlot(), -1);
  EXPECT_EQ(s->m_listItems[Menu::kRowRace].stringId, 1273);
  TapRect(s, kRaceRect);
  menu.Frames(2);
  EXPECT_EQ(menu.TopId(), STATE_LOCATION);
  EXPECT_EQ(menu.SoundsStarted().back(), 150);
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

// Follows the action in two parts: what it sets at once, and what the screen does when its outro
// ends, where the garage's car 2 becomes the current one in place of car 0.
TEST_F(SelectLocationTest, TheUnusedShowroomActionFadesOutAndKeepsTheShownCar) {
  OpenOnly({{0, 0}, {2, 0}});
  game->m_sceneNumber = 3;
  Menu* s = OpenFromGarage();
  game->m_garageCarIndex = 2;
  game->m_currentCar = 0;
  game->m_raceType = 6;
  // Row actions are numbered after the tab bar's, so the bar's count is added when the action is
  // sent by hand.
  s->DoAction(s->m_barCount + Menu::kActionDemoCar, 0);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
  EXPECT_EQ(game->m_city, 2);
  EXPECT_EQ(game->m_raceType, 1);
  EXPECT_EQ(s->m_bFade, 1);
  EXPECT_EQ(s->GetMenuState(), 2);
  EXPECT_EQ(s->m_blinkFrames, 0);
  EXPECT_EQ(s->m_fadeFrames, 10);
  // Spoils the type that the action has just set, so that finding 1 again below proves a second
  // write at the end of the outro.
  game->m_raceType = 6;
  // Longer than the ten fade frames, so the outro has run out by the checks below.
  menu.Frames(15);
  EXPECT_EQ(menu.TopId(), STATE_LOCATION) << "it stays in its outro";
  EXPECT_EQ(s->GetMenuState(), 2);
  EXPECT_EQ(game->m_currentCar, 2);
  EXPECT_EQ(profile->m_lastGarageCar, 2);
  EXPECT_EQ(game->m_raceType, 1);
}

}  // namespace
