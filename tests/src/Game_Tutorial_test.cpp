// The interface tutorial over the demo content: the queue, the phases, the button tap,
// the profile record and the single save, the text layout and a screenshot.
#include "Game_Tutorial.h"

#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/gxGameState.h"
#include "IO/SaveFile.h"
#include "Lib3D/Lib3D.h"
#include "SpriteManager.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/PixelRows.h"
#include "support/LogCapture.h"
#include "support/TestDirs.h"

namespace {

constexpr int kA = 3137, kB = 3139;

// The race's stand-in: fills the screen, then draws and advances the tutorial.
class TutorialState : public gxGameState {
 public:
  // Left empty so that the tutorial moves only in Render: one frame is one tutorial step, which
  // the frame counts in the tests rely on.
  void Update() override {}
  void Render() override {
    // Blue is 0xC0, or 192. The pixel tests read that component to tell whether the screen was
    // darkened.
    g_pLib3D->setColor(0xFF3060C0);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    // The call answers 1 in the frame where the last queued tutorial closes and 0 otherwise, so
    // the sum in closes counts how often the queue ran empty.
    last = m_game->PaintAndUpdateInterfaceTutorial();
    closes += last;
  }
  int last = -1;
  int closes = 0;
};

int g_renames = 0;
// Counts and then does the real rename, so a save still completes on disk and g_renames tells how
// many files were put in place.
int CountRename(const char* from, const char* to) {
  ++g_renames;
  return SaveFile::LibraryOps().rename(from, to);
}

class TutorialTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.StartWithStrings());
    game = demo.game();
    ASSERT_EQ(game->InitStrings(), 0);
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    // The sprites are marked as needed first and loaded by the refresh after it. The check on
    // sprite 64 stops the test here if the content did not load.
    for (int n : {64, 66, 67}) sprites->SetSpriteNeeded(n, true, 0);
    sprites->Refresh_GeneralPackage(true);
    ASSERT_NE(sprites->GetSprite(64, 0), nullptr);
    dataDir = kvtest::MakeTempDir("kvtutorial");
    platform_SetDataDir(dataDir.c_str());
    // Starts from the library's own operations and swaps only the rename. The table is a member
    // because SetOps receives its address, and TearDown takes it out again before this object is
    // gone.
    ops = SaveFile::LibraryOps();
    ops.rename = CountRename;
    SaveFile::SetOps(&ops);
    g_renames = 0;
    CSingleton<CGameSettings>::GetInstance()->Init();
    game->m_profileLoaded = 1;  // saves write from here on
    state = new TutorialState;
    game->PushState(state);
  }
  void TearDown() override { SaveFile::SetOps(nullptr); }

  // The button of the demo's tutorial box: 448 x 192 box, 160 x 44 button below it.
  void TapButton() { Tap(427, 336); }
  // Two frames is the life of an unused tap, since the end of a frame counts it down by one. A
  // button that takes the tap sets it to 0 at once.
  void Tap(int x, int y) {
    game->m_tapX = x;
    game->m_tapY = y;
    game->m_tapFrames = 2;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) demo.Frame();
  }

  kvtest::DemoGame demo;
  Game* game = nullptr;
  TutorialState* state = nullptr;
  std::string dataDir;
  SaveFileOps ops{};
};

// The one-time flag is zeroed by hand after the tutorial is marked, so a 1 found later can only
// come from StartInterfaceTutorial. It stays 0 for the seen tutorial and turns 1 for the new one.
TEST_F(TutorialTest, SeenTutorialChangesNothing) {
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  ASSERT_TRUE(profile->markTutorialAsSeen(kA));
  profile->m_oneTimeFlags[4] = 0;
  game->StartInterfaceTutorial(kA);
  EXPECT_EQ(game->m_tutorialCount, 0);
  EXPECT_EQ(game->m_tutorialPhase, -1);
  EXPECT_EQ(profile->m_oneTimeFlags[4], 0);
  game->StartInterfaceTutorial(kB);
  EXPECT_EQ(game->m_tutorialPhase, 0);
  EXPECT_EQ(profile->m_oneTimeFlags[4], 1);
}

// The queue works as a stack: B, pushed last, is shown first, and A comes up once B closes. The
// profile remembers B at its own close, but the file is written only when the queue is empty.
TEST_F(TutorialTest, TwoTutorialsShowTheLastQueuedFirstAndSaveOnceAtTheEnd) {
  CTouchScreen::AddTouch(10, 10, reinterpret_cast<void*>(1));
  game->StartInterfaceTutorial(kA);
  game->StartInterfaceTutorial(kB);
  EXPECT_EQ(CTouchScreen::s_mouseCount, 0) << "pending touches are dropped";
  EXPECT_EQ(game->m_tutorialId, kB);
  EXPECT_EQ(game->m_tutorialCount, 2);

  // Zoom grows by one a frame and reaches 10 in the tenth. The phase changes one frame later, so a
  // fresh tutorial needs eleven frames before it listens to the button.
  Frames(10);
  EXPECT_EQ(game->m_tutorialZoom, 10);
  EXPECT_EQ(game->m_tutorialPhase, 0) << "ten frames of growing";
  Frames(1);
  EXPECT_EQ(game->m_tutorialPhase, 1);
  Frames(3);
  EXPECT_EQ(game->m_tutorialFrames, 3);

  TapButton();
  // A tap takes two frames to close the box: this one moves the phase from 1 to 2, and the next
  // one closes.
  Frames(1);
  EXPECT_EQ(game->m_tutorialPhase, 2);
  EXPECT_EQ(game->m_tapFrames, 0) << "the tap is used up";
  Frames(1);  // B closes: A follows at full size
  EXPECT_EQ(game->m_tutorialId, kA);
  EXPECT_EQ(game->m_tutorialCount, 1);
  EXPECT_EQ(game->m_tutorialPhase, 0);
  // The zoom is kept from B, so the growing phase finds it complete and ends after a single frame
  // instead of eleven.
  EXPECT_EQ(game->m_tutorialZoom, 10);
  EXPECT_EQ(g_renames, 0) << "no save before the last one closes";
  EXPECT_TRUE(CSingleton<CGameSettings>::GetInstance()->wasTutorialSeen(kB));
  Frames(1);
  EXPECT_EQ(game->m_tutorialPhase, 1) << "the next tutorial skips the growing";

  TapButton();
  Frames(1);
  EXPECT_EQ(state->closes, 0);
  Frames(1);
  EXPECT_EQ(state->last, 1);
  EXPECT_EQ(state->closes, 1);
  EXPECT_EQ(game->m_tutorialPhase, -1);
  EXPECT_EQ(game->m_tutorialClosed, 1);
  EXPECT_EQ(g_renames, 1) << "the profile alone, once";
  EXPECT_TRUE(CSingleton<CGameSettings>::GetInstance()->wasTutorialSeen(kA));
  Frames(2);
  EXPECT_EQ(state->last, 0);
  EXPECT_EQ(state->closes, 1);
}

TEST_F(TutorialTest, TapOutsideTheButtonOrAHeldTouchLeavesItOpen) {
  game->StartInterfaceTutorial(kA);
  Frames(12);
  ASSERT_EQ(game->m_tutorialPhase, 1);
  // The box is centred at (427, 218) and 192 high, so it ends at y 314. The button below it spans
  // x 347 to 507 and y 314 to 358. The points lie in the box above the button, left of it, just
  // under it and far away.
  for (auto [x, y] : {std::pair{427, 300}, {340, 336}, {427, 360}, {100, 100}}) {
    Tap(x, y);
    Frames(1);
    EXPECT_EQ(game->m_tutorialPhase, 1) << x << "," << y;
  }
  // Only a finished tap, as set by Tap(), closes the box. A finger resting on the button is a
  // touch event and does not count.
  CTouchScreen::AddTouch(427, 336, reinterpret_cast<void*>(2));  // held on the button
  Frames(3);
  EXPECT_EQ(game->m_tutorialPhase, 1);
  CTouchScreen::ClearEvents();
}

TEST_F(TutorialTest, EmptyQueueDrawsNothing) {
  Frames(1);
  EXPECT_EQ(state->last, 0);
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  EXPECT_EQ(kvtest::PixelAt(s, 427, 240), kvtest::PixelAt(s, 5, 5)) << "no box, no darkening";
  // PixelAt carries blue in bits 8 to 15, so the fill's 0xC0 is read back unchanged.
  EXPECT_EQ(kvtest::PixelAt(s, 5, 5) >> 8 & 255, 0xC0u);
}

// The queue holds 29 ids, here 5000 to 5028. The thirtieth is refused with one assert, and both
// the current id and the last slot keep 5028.
TEST_F(TutorialTest, ThirtiethPushIsRefused) {
  kvtest::LogCapture log;
  for (int i = 0; i < Game::kTutorialQueueSize; ++i) game->StartInterfaceTutorial(5000 + i);
  EXPECT_EQ(game->m_tutorialCount, 29);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  game->StartInterfaceTutorial(6000);
  EXPECT_EQ(game->m_tutorialCount, 29);
  EXPECT_EQ(game->m_tutorialId, 5028);
  EXPECT_EQ(game->m_tutorialQueue[28], 5028);
  EXPECT_EQ(log.Count("ASSERT"), 1);
}

TEST_F(TutorialTest, ShownOverTheDarkenedScreen) {
  game->StartInterfaceTutorial(kA);
  // Eleven frames to finish growing and two more at full size.
  Frames(13);
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("tutorial_over_darkened_screen");
  // Alpha 200 of black over the blue: about a fifth of it left.
  const uint32_t outside = kvtest::PixelAt(s, 40, 40);
  // Alpha 200 leaves 55/255 of the blue: 192 * 55 / 255 is about 41, inside the range from 25 to
  // 60.
  EXPECT_LT(static_cast<int>(outside >> 8 & 255), 60) << std::hex << outside;
  EXPECT_GT(static_cast<int>(outside >> 8 & 255), 25) << std::hex << outside;
  // The title and the text: white rows inside the box.
  EXPECT_GT(kvtest::LightRows(s, 210, 645, 125, 312), 30);
  // The button's orange border under the box.
  const uint32_t border = kvtest::PixelAt(s, 348, 336);
  // The top byte is red. The sampled x of 348 lies just inside the button's left edge, 427 - 80 =
  // 347.
  EXPECT_GT(static_cast<int>(border >> 24), 200) << std::hex << border;
}

struct LayoutCase {
  int language, lines;
  TutorialTextLayout want;
};

TEST(TutorialLayout, TitleAndTextPlacementByLanguage) {
  // Body font 20 high, title font 26 high with spacing 4; box centre (427, 218).
  const LayoutCase cases[] = {
      {0, 3, {6, 423, 164, 194}},
      {2, 3, {6, 423, 134, 194}},
      {5, 3, {6, 435, 179, 194}},
      {5, 5, {6, 435, 153, 168}},
      {5, 6, {1, 435, 155, 170}},  // six lines or more in language 5 close up
      {0, 6, {6, 423, 125, 155}},
  };
  // In the expected rows the last value is 218 - lines * (20 + spacing) / 2 + 15: five lines at
  // spacing 6 give 218 - 65 + 15 = 168, and six at spacing 1 give 218 - 63 + 15 = 170. The value
  // before it is smaller by 30 in language 0, by 60 in language 2 and by 15 in language 5, where
  // 30 is the title height plus its spacing.
  for (const LayoutCase& c : cases) {
    const TutorialTextLayout at = LayoutTutorialText(c.language, c.lines, 20, 26, 4, 427, 218);
    EXPECT_EQ(at.spacing, c.want.spacing) << c.language << "/" << c.lines;
    EXPECT_EQ(at.x, c.want.x) << c.language << "/" << c.lines;
    EXPECT_EQ(at.textTop, c.want.textTop) << c.language << "/" << c.lines;
    EXPECT_EQ(at.titleY, c.want.titleY) << c.language << "/" << c.lines;
  }
}

}  // namespace
