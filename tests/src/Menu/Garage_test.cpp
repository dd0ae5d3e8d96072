// The garage on the harness: browsing round the car table (the achievement's car hidden while
// it is locked, the new-car marks and their saves), the tabs and the third button by the car
// shown, the purchase through its panel, the quick race and the career race it starts, going
// back, the free view, and the stat bars.
#include "GarageFixture.h"
#include "Lib3D/StringManager.h"
#include "Scene/CarSceneObject.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "Menu/GS_CarTuningMenu.h"
#include "Menu/GS_FreeView.h"
#include "Menu/GS_SelectLocationMenu.h"
#include "Panel.h"
#include "Physics/CCar.h"
#include "support/LogCapture.h"
#include "support/PixelRows.h"

namespace {

using garage::GarageTest;
using garage::Saved;

// The five tabs take rectangles 0 to 4 and the list rows follow, so row r is rectangle 5 + r: the
// previous arrow is row 0, the next arrow row 1 and the third button row 2. Choose mode hides the
// first four tabs but does not remove them, so the same numbers hold there.
constexpr int kPrevious = 5, kNext = 6, kThird = 7;
constexpr int kTabFreeView = 0, kTabTuning = 1, kTabDecals = 3, kTabBack = 4;

class GarageMenuTest : public GarageTest {
 protected:
  // The tap alone changes nothing a test can read; the frame after it lets the screen act on it. A
  // hidden rectangle fails the tap, but the failed ASSERT only leaves TapRect, so the frame still
  // runs.
  void Browse(GS_CarGarageMenu* g, int rect) {
    TapRect(g, rect);
    menu.Frames(1);
  }
  int ThirdString(GS_CarGarageMenu* g) const { return g->m_listItems[GS_CarGarageMenu::kRowThird].stringId; }
  unsigned ThirdFlags(GS_CarGarageMenu* g) const {
    return static_cast<unsigned>(g->m_listItems[GS_CarGarageMenu::kRowThird].flags);
  }
  // Bit 0 is the lock. The table is a static member of Game, so a change is not tied to one test's
  // game object, and a test that clears the bit must set it again.
  void LockAchievementCar(bool locked) {
    int& flags = Game::m_achievements[15].flags;
    flags = locked ? (flags | 1) : (flags & ~1);
  }
};

// Six cars from the fixture, rows 0 to 5, with none owned and no money: browsing needs neither.
TEST_F(GarageMenuTest, BrowsingWrapsRoundTheTableBothWays) {
  GS_CarGarageMenu* g = OpenGarage(true);
  Browse(g, kPrevious);
  EXPECT_EQ(game->m_garageCarIndex, 5) << "back from car 0: the last";
  EXPECT_EQ(game->m_currentCar, 5);
  Browse(g, kNext);
  EXPECT_EQ(game->m_garageCarIndex, 0) << "forward from the last: car 0";
  // The step sound starts only while it does not play (the library counts a started sample
  // as playing until it is stopped).
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149});
  EXPECT_EQ(g->GetMenuState(), 1) << "browsing stays active";
  ASSERT_NE(game->m_loadedCar, nullptr);
  EXPECT_EQ(game->m_loadedCar->m_modelId, kFirstModel) << "the 3D car follows";
  // Stopping the sample lets the next step start it again, and clearing the records leaves that
  // start as the one entry.
  game->m_soundManager->SampleStop(149);
  menu.ClearRecords();
  Browse(g, kNext);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149});
}

TEST_F(GarageMenuTest, TheAchievementCarIsSkippedWhileItsAchievementIsLocked) {
  // 29 rows make row 28 exist, and as the last one, so skipping it also has to wrap: 27 goes
  // forward to 0, and 0 goes back to 27.
  UseCars(29, {});
  LockAchievementCar(true);
  ShowCar(27);
  GS_CarGarageMenu* g = OpenGarage(true);
  Browse(g, kNext);
  EXPECT_EQ(game->m_garageCarIndex, 0) << "28 skipped";
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149}) << "the skipped step does not sound again";
  Browse(g, kPrevious);
  EXPECT_EQ(game->m_garageCarIndex, 27) << "28 skipped backwards too";

  // Changed while the garage is open: the lock is read at each step, not once when the screen
  // opens.
  LockAchievementCar(false);
  Browse(g, kNext);
  EXPECT_EQ(game->m_garageCarIndex, 28) << "shown once unlocked";
  // Nothing in this body returns early, so the lock is put back even after a failed expectation.
  LockAchievementCar(true);
}

// Marks are kept by model number, not by table row, hence kFirstModel + row. Leaving a car turns
// mark 1 into 2; marks 0 and 2 stay as they are.
TEST_F(GarageMenuTest, LeavingANewCarMarksItSeenAndAForwardStepSavesAtOnce) {
  profile->m_newCarMarks[kFirstModel + 0] = 1;
  profile->m_newCarMarks[kFirstModel + 1] = 0;
  profile->m_newCarMarks[kFirstModel + 2] = 2;
  profile->m_newCarMarks[kFirstModel + 5] = 1;
  GS_CarGarageMenu* g = OpenGarage(true);
  // Drops whatever was saved while the garage opened, so that the list holds the step's saves
  // alone.
  Saved().clear();
  Browse(g, kNext);  // leaves car 0, marked new
  EXPECT_EQ(profile->m_newCarMarks[kFirstModel + 0], 2);
  const std::vector<std::string> forward = Saved();
  // Must be an ASSERT: front, the second entry and back are read below.
  ASSERT_GE(forward.size(), 3u) << "the profile and the results at the change, then the step's own save";
  EXPECT_EQ(forward.front(), "data.sav");
  EXPECT_NE(forward[1], "data.sav") << "the package's results with the first save";
  EXPECT_EQ(forward.back(), "data.sav");

  Browse(g, kNext);  // leaves car 1, mark 0
  Browse(g, kNext);  // leaves car 2, mark 2
  EXPECT_EQ(profile->m_newCarMarks[kFirstModel + 1], 0);
  EXPECT_EQ(profile->m_newCarMarks[kFirstModel + 2], 2);

  // Moves the shown car without a browsing step, so car 3 is not left and only the step from 5 to
  // 4 is measured.
  ShowCar(5);
  Saved().clear();
  Browse(g, kPrevious);  // leaves car 5, marked new, backwards
  EXPECT_EQ(profile->m_newCarMarks[kFirstModel + 5], 2);
  EXPECT_EQ(Saved(), std::vector<std::string>{"data.sav"}) << "a backward step saves once, at its end";
}

TEST_F(GarageMenuTest, ChoosingAmongOneCarGreysTheArrowsThatStillBrowse) {
  Own({0});
  GS_CarGarageMenu* g = OpenGarage(false);
  menu.Frames(1);
  // The icon's low two bytes each hold a frame. A greyed arrow has the same frame in both (169 and
  // 169), a live one two different frames (167 and 168); the mask drops the higher bits.
  EXPECT_EQ(g->m_listItems[0].icon & 0xFFFF, 169 | 169 << 8);
  EXPECT_EQ(g->m_listItems[1].icon & 0xFFFF, 172 | 172 << 8);
  Browse(g, kNext);
  EXPECT_EQ(game->m_garageCarIndex, 1);
  // Own adds to the cars already owned, so this makes two. The arrows change on the next frame,
  // which shows that the owned cars are counted while the screen runs and not just on opening.
  Own({1});
  menu.Frames(1);
  EXPECT_EQ(g->m_listItems[0].icon & 0xFFFF, 167 | 168 << 8) << "two owned cars: the live arrows";
  EXPECT_EQ(g->m_listItems[1].icon & 0xFFFF, 170 | 171 << 8);
}

TEST_F(GarageMenuTest, TheThirdButtonAndTheTabsFollowTheCarShown) {
  UseCars(6, {3});
  Own({0});
  profile->m_money = 100000;
  GS_CarGarageMenu* g = OpenGarage(true);
  const auto hidden = [&](int rect) { return g->isHiddenRectangle(rect); };
  struct Case {
    int car;
    int money;
    int string;
    bool thirdHidden;
    bool tabsHidden;
  };
  // Owned: race; buyable: buy; too dear: locked and hidden; a locked car: locked, hidden flag.
  const Case cases[] = {{0, 100000, 1210, false, false}, {1, 100000, 1342, false, true}, {2, 100, 1273, true, true}};
  // Car and money are set directly, without browsing: one frame is enough for the button and the
  // tabs to follow. By the fixture's prices, car 1 costs 12000 and car 2 16000, so 100 cannot buy
  // the latter.
  for (const Case& c : cases) {
    game->m_garageCarIndex = c.car;
    profile->m_money = c.money;
    menu.Frames(1);
    EXPECT_EQ(ThirdString(g), c.string) << c.car;
    // The car that is too dear hides only its rectangle and keeps flags 0; the hidden flag on the
    // row belongs to the locked car below.
    EXPECT_EQ(ThirdFlags(g), 0u) << c.car;
    EXPECT_EQ(hidden(kThird), c.thirdHidden) << c.car;
    for (int tab = kTabFreeView; tab < kTabBack; ++tab) EXPECT_EQ(hidden(tab), c.tabsHidden) << c.car << "/" << tab;
    EXPECT_FALSE(hidden(kTabBack));
  }
  game->m_garageCarIndex = 3;
  menu.Frames(1);
  EXPECT_EQ(ThirdString(g), 1273);
  EXPECT_EQ(ThirdFlags(g), GS_MainMenu::kFlagHidden);
  EXPECT_EQ(g->m_bCarLocked, 1);
  menu.ClearRecords();
  // Called directly because a tap on a hidden rectangle never reaches the screen: this checks the
  // refusal inside the action itself.
  g->DoBarAction(kTabTuning, 0);
  EXPECT_EQ(g->GetMenuState(), 1) << "the tabs refuse a locked car";
  EXPECT_EQ(g->GetSelectedTab(), -1);
  EXPECT_TRUE(menu.SoundsStarted().empty());
}

TEST_F(GarageMenuTest, ACarWithoutDecalsHidesTheDecalsTabAndChooseModeShowsOnlyBack) {
  Own({0});
  GS_CarGarageMenu* g = OpenGarage(true);
  menu.Frames(1);
  ASSERT_NE(game->m_garageCar, nullptr);
  ASSERT_TRUE(game->m_garageCar->HasDecals()) << "the demo's cars take decals";
  EXPECT_FALSE(g->isHiddenRectangle(kTabDecals));
  // Changes the loaded car and not the table, so only the decals tab goes; the car is still owned
  // and keeps the tuning tab.
  game->m_garageCar->m_presetExtra[1] = 0;
  menu.Frames(1);
  EXPECT_TRUE(g->isHiddenRectangle(kTabDecals));
  EXPECT_FALSE(g->isHiddenRectangle(kTabTuning));

  game->ClearStateStack(false);
  GS_CarGarageMenu* choose = OpenGarage(false);
  menu.Frames(1);
  for (int tab = kTabFreeView; tab < kTabBack; ++tab) EXPECT_TRUE(choose->isHiddenRectangle(tab)) << tab;
  EXPECT_FALSE(choose->isHiddenRectangle(kThird)) << "an owned car can be raced";
}

TEST_F(GarageMenuTest, BackRestoresTheEntryCarUnlessTheCarShownCanBeRaced) {
  Own({0, 2});
  game->m_currentCar = 0;
  GS_CarGarageMenu* g = OpenGarage(true);
  // Browsing moves the current car along with the garage car, even to one not owned, which is why
  // going back has to restore it.
  Browse(g, kNext);  // car 1: not owned
  TapRect(g, kTabBack);
  ASSERT_EQ(FramesUntilTop(STATE_MAIN_MENU), 16) << "the tap's frame, a blink of 5 and a fade of 10";
  EXPECT_EQ(game->m_garageCarIndex, 0) << "the car of entry";
  EXPECT_EQ(game->m_currentCar, 0);

  game->ClearStateStack(false);
  g = OpenGarage(true);
  Browse(g, kNext);
  Browse(g, kNext);  // car 2: owned
  menu.Back();
  ASSERT_GT(FramesUntilTop(STATE_MAIN_MENU), 0) << "the back key acts as the back tab";
  EXPECT_EQ(game->m_garageCarIndex, 2);
  EXPECT_EQ(game->m_currentCar, 2) << "the new car is the one raced";
  // The profile keeps the table row, 2, and not the model number, 12.
  EXPECT_EQ(profile->m_lastGarageCar, 2);
}

TEST_F(GarageMenuTest, BuyingAsksThroughAPanelAndOnlyAYesBuys) {
  profile->m_money = 20000;
  ShowCar(1);  // 12000
  GS_CarGarageMenu* g = OpenGarage(true);
  menu.Frames(1);
  ASSERT_EQ(ThirdString(g), 1342);
  TapRect(g, kThird);
  menu.Frames(2);
  ASSERT_EQ(menu.TopId(), STATE_PANEL);
  auto* panel = static_cast<CPanel*>(menu.Top());
  EXPECT_EQ(panel->m_type, 1) << "yes or no";
  // The panel writes its answer through this pointer into the garage, so the garage must outlive
  // the panel.
  EXPECT_EQ(panel->m_result, &g->m_buyAnswer);
  // The texts are compared by content; the casts give both sides the same 16-bit character type.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(panel->m_text)),
            std::u16string(reinterpret_cast<const char16_t*>(GetStringShort(1368))));
  // Stands in for a tap on yes: the panel is popped and the answer written by hand, and the garage
  // picks it up on its next frame.
  game->PopState(true);
  g->m_buyAnswer = GS_CarGarageMenu::kBuyYes;
  menu.Frames(1);
  for (int i = 0; i < 30 && g->GetMenuState() != 1; ++i) menu.Frames(1);
  EXPECT_EQ(profile->m_ownedCars[kFirstModel + 1], 1);
  // 20000 less the 12000 of car 1.
  EXPECT_EQ(profile->m_money, 8000);
  EXPECT_EQ(profile->m_lastGarageCar, 1) << "the car bought is selected";
  // The answer is cleared once used, so one yes buys one car.
  EXPECT_EQ(g->m_buyAnswer, 0);
  EXPECT_EQ(ThirdString(g), 1210);

  // Too dear: an information panel with no answer to give.
  game->m_garageCarIndex = 4;  // 24000
  // Enough for the 24000 at the moment of the tap, so the button is there to be tapped. The price
  // is checked again when the outro ends, and by then the money is gone.
  profile->m_money = 30000;
  menu.Frames(1);
  TapRect(g, kThird);
  profile->m_money = 100;  // spent before the outro ended
  menu.Frames(2);
  ASSERT_EQ(menu.TopId(), STATE_PANEL);
  panel = static_cast<CPanel*>(menu.Top());
  EXPECT_EQ(panel->m_type, 0);
  EXPECT_EQ(panel->m_result, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(panel->m_text)),
            std::u16string(reinterpret_cast<const char16_t*>(GetStringShort(1618))));
  game->PopState(true);
  menu.Frames(3);
  EXPECT_EQ(profile->m_ownedCars[kFirstModel + 4], 0);
  EXPECT_EQ(profile->m_money, 100);
}

TEST_F(GarageMenuTest, TheQuickRaceFadesWithoutBlinkIntoTheLocationChoice) {
  Own({0});
  // All three start at values a quick race does not use, so the expectations below prove that the
  // garage sets them: 1 opponent becomes 5, 9 laps become 3, and the career flag is cleared.
  game->m_careerRace = 1;
  game->m_opponentCount = 1;
  game->m_lapCount = 9;
  GS_CarGarageMenu* g = OpenGarage(false);
  menu.Frames(1);
  TapRect(g, kThird);
  menu.Frames(1);
  ASSERT_EQ(g->GetMenuState(), 2);
  EXPECT_EQ(g->m_blinkFrames, 0);
  EXPECT_EQ(g->m_fadeFrames, 9) << "10 frames, the first counted down";
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
  // With the frame already run, 11 in all, against 16 for the back tab: the 5 frames of blink are
  // missing.
  EXPECT_EQ(FramesUntilTop(STATE_LOCATION), 10);
  EXPECT_EQ(game->m_opponentCount, 5);
  EXPECT_EQ(game->m_lapCount, 3);
  EXPECT_EQ(game->m_careerRace, 0);
  auto* location = static_cast<GS_SelectLocationMenu*>(menu.Top());
  EXPECT_EQ(location->m_title, 1217);
  EXPECT_EQ(location->m_career, 0);
}

TEST_F(GarageMenuTest, TheRaceButtonStartsTheNextCareerEventOnAnEmptyStack) {
  OpenOnly({{1, 0}, {1, 1}});
  Own({0});
  // Scene numbers are one above the city index, so 1 means city 0, where every event is locked;
  // city 1 gives scene number 2.
  game->m_sceneNumber = 1;  // a locked city: the last unlocked one instead
  GS_CarGarageMenu* g = OpenGarage(true);
  menu.Frames(1);
  ASSERT_EQ(ThirdString(g), 1210);
  TapRect(g, kThird);
  ASSERT_GT(FramesUntilTop(STATE_LOAD_GAME), 0);
  EXPECT_EQ(game->m_stateTop, 0) << "the loader alone";
  EXPECT_EQ(game->m_careerRace, 1);
  EXPECT_EQ(game->m_city, 1);
  EXPECT_EQ(game->m_sceneNumber, 2);
  EXPECT_EQ(game->m_eventSlot, 0);
  // The fixture's table gives city 1, slot 0 the type (4 x 1 + 0) mod 12 + 1 = 5.
  EXPECT_EQ(game->m_raceType, game->m_scenes[1].eventSlots[0][0]);
}

TEST_F(GarageMenuTest, TheFreeViewShowsTheCarWithOnlyABackTab) {
  Own({0});
  GS_CarGarageMenu* g = OpenGarage(true);
  menu.Frames(1);
  TapRect(g, kTabFreeView);
  GS_FreeView* view = nullptr;
  for (int i = 0; i < 30 && !view; ++i) {
    menu.Frames(1);
    // The cast gives null while another state is on top, so the loop ends on the very frame the
    // free view appears.
    view = dynamic_cast<GS_FreeView*>(menu.Top());
  }
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_barCount, 1);
  EXPECT_EQ(view->m_listCount, 0);
  EXPECT_EQ(view->m_titleId, 1205);
  for (int i = 0; i < 30 && view->GetMenuState() != 1; ++i) menu.Frames(1);
  view->DoAction(0, 0);
  EXPECT_EQ(view->GetMenuState(), 2);
  int frames = 0;
  // Compared by pointer and not by state id: the garage underneath must be the same object, not a
  // new one.
  while (frames < 30 && menu.Top() != g) {
    menu.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 16) << "a blink of 5 and a fade of 10, then back in the garage";
}

TEST_F(GarageMenuTest, AnEmptyCarTableBrowsesNothing) {
  GS_CarGarageMenu* g = OpenGarage(true);
  // The shown car goes before the table it came from, the order UseCars keeps too. The null
  // pointer set below makes a later delete[] harmless.
  game->CleanLoadedCar();
  delete[] game->m_cars;
  game->m_cars = nullptr;
  game->m_carCount = 0;
  kvtest::LogCapture log;
  Browse(g, kNext);
  Browse(g, kPrevious);
  menu.Frames(2);
  EXPECT_EQ(game->m_garageCarIndex, 0);
  // With no car to show, the garage reports a locked one.
  EXPECT_EQ(g->m_bCarLocked, 1);
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(GarageMenuTest, TheStatBarsAddTheFittedKitsAndTheNitroRows) {
  game->RefreshLoadedCar(0);
  CCar* car = game->m_garageCar;
  ASSERT_NE(car, nullptr);
  using Bars = GS_CarTuningMenu;
  // Kit 6 x 3 + 0 (type 6, word 4 +5) and the boost kits' words 6 and 7 fitted.
  for (int k : {18, 24, 27}) profile->m_tuningKits[kFirstModel][2 * k] = profile->m_tuningKits[kFirstModel][2 * k + 1] = 1;
  // The six numbers are the changes a previewed kit would make, one for each bar in order; all
  // zero shows the fitted kits alone.
  Bars::ComputeBarProps(car, 0, 0, 0, 0, 0, 0);
  // Kit 18's word 4 belongs to stat row 2, so only that row gains 5. The sum is made before the
  // cut to a whole number, as the expectation does.
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(Bars::m_pBarProps[row].value, static_cast<int>(car->GetDisplayStat(row) + (row == 2 ? 5.0f : 0.0f))) << row;
  // The divisor is the base plus three steps of 500, so three levels would fill the bar; one level
  // gives 66.7, cut to 66. The last bar works alike: 0.1 + 3 x 3.4 = 10.3, and 3.5 of that is 33.
  EXPECT_EQ(Bars::m_pBarProps[4].value, 66) << "(1500 + 500) x 100 / (1500 + 1500)";
  EXPECT_EQ(Bars::m_pBarProps[5].value, 33) << "350 / 10.3";
  for (int row = 0; row < 6; ++row) EXPECT_EQ(Bars::m_pBarProps[row].frame, 39) << row;
  Bars::ComputeBarProps(car, 0, 1, 0, -2, 0, 1);
  EXPECT_EQ(Bars::m_pBarProps[1].frame, 40) << "a raised stat";
  EXPECT_EQ(Bars::m_pBarProps[3].frame, 39) << "a lowered one stays plain";
  EXPECT_EQ(Bars::m_pBarProps[5].value, 66) << "(0.1 + 3.4 + 3.4) x 100 / 10.3";
  // A record's stats out of every range (NaN, huge) give 0 and the top of the range.
  car->m_recordBytes[0] = car->m_recordBytes[1] = car->m_recordBytes[2] = car->m_recordBytes[3] = 0xFF;
  const float huge = 1e30f;
  // Stats lie in the record as four-byte floats, so byte 4 starts stat 1; four bytes of 0xFF make
  // stat 0 a NaN. Converting either value straight to int is undefined in C++, so the bars have to
  // limit it first.
  std::memcpy(car->m_recordBytes + 4, &huge, 4);
  Bars::ComputeBarProps(car, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Bars::m_pBarProps[0].value, 0);
  EXPECT_EQ(Bars::m_pBarProps[1].value, INT_MAX);
}

TEST_F(GarageMenuTest, AHalfBarIsClippedToHalfItsWidth) {
  Own({0});
  GS_CarGarageMenu* g = OpenGarage(true);
  menu.Frames(1);
  CCar* car = game->m_garageCar;
  ASSERT_NE(car, nullptr);
  // Row 0 at exactly 50 %.
  const float half = 50.0f;
  // Written into the loaded car after the first frame; the next frame works the bars out again
  // from the record and draws them.
  std::memcpy(car->m_recordBytes, &half, 4);
  menu.Frames(1);
  ASSERT_EQ(GS_CarTuningMenu::m_pBarProps[0].value, 50);
  EXPECT_EQ(GS_CarTuningMenu::m_pBarProps[0].label, 1592) << "the garage's label of the shared row";
  Sprite* sheet = kvtest::MenuHarness::GeneralSprite(GS_CarTuningMenu::kStatSprite);
  ASSERT_NE(sheet, nullptr);
  int w = 0, h = 0;
  sheet->ComputeFrameSize(GS_CarTuningMenu::kFrameGarageBar, &w, &h);
  // The bar's place is the stat panel's corner (15, 170) plus the module's offset in the frame; y
  // is taken at half the bar's height, away from its upper and lower edges.
  const int x0 = 15 + sheet->GetFrameModuleX(1, 25), y = 170 + sheet->GetFrameModuleY(1, 25) + h / 2;
  const std::vector<uint8_t> s = menu.Capture();
  // The bar's orange from its painted left edge (one right of the clip's) to the clip's end.
  int lit = 0, last = -1;
  // Runs four pixels past the full width, so a bar drawn without its clip would be seen as too
  // long.
  for (int x = x0; x < x0 + w + 4; ++x) {
    const uint32_t p = kvtest::PixelAt(s, x, y);
    // Red is the pixel's top byte and blue its third, so this takes strong red with little blue.
    if ((p >> 24 & 255) > 200 && (p >> 8 & 255) < 80) {
      ++lit;
      last = x;
    }
  }
  // With a bar 200 wide the clip covers x0 to x0 + 99. The paint starts at x0 + 1, so the last lit
  // pixel is x0 + 99 and 99 are lit.
  EXPECT_EQ(last, x0 + static_cast<int>(50 * w / 100.0) - 1) << "the clip ends at half the width";
  EXPECT_EQ(lit, static_cast<int>(50 * w / 100.0) - 1);
  (void)g;
}

}  // namespace
