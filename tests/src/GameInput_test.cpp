/*
 * Drives the game's key and touch input and checks what comes out of it. Keys go into
 * InputKeyBoard and show up either as bits of pad 0 after a pad update or as a request on the
 * game, such as a pause, a delayed action or a return to the front end, depending on the top
 * state. Touches go into the touch queue and are consumed by the next frame, which compares the
 * touched screen area with the cheat sequence. Settings and the cheat index live outside the game
 * object, so the fixtures take care to start from known values.
 */
#include <gtest/gtest.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "GameFixture.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/Scene.h"

using namespace kvtest;

namespace {

// Android's codes for the Back and Menu keys.
constexpr int kBack = 4;
constexpr int kMenu = 82;
constexpr unsigned kPadBack = 0x200000;

TEST(KeyMask, AndroidKeyCodesToPadBits) {
  struct Case {
    int code;
    unsigned bit;
  };
  // Direction keys and letters share bits: up and E give 8, down and X 4, left and S 1, right and
  // F 2, centre and D 0x4000. Menu, 0 and Enter give no bit, so the Menu key can act only through
  // the state rules.
  for (const Case c : {Case{19, 8}, Case{33, 8}, Case{20, 4}, Case{52, 4}, Case{21, 1}, Case{47, 1}, Case{22, 2},
                       Case{34, 2}, Case{23, 0x4000}, Case{32, 0x4000}, Case{31, 0x400}, Case{62, 0x800},
                       Case{4, 0x200000}, Case{82, 0}, Case{0, 0}, Case{66, 0}})
    EXPECT_EQ(Game::GetKeyMask(c.code), c.bit) << c.code;
}

class Keys : public GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    // The settings are a singleton shared by all tests, so the control mode is set here and put
    // back in TearDown, in case a test changed it.
    settings()->SetControlMode(1);
  }
  void TearDown() override {
    settings()->SetControlMode(1);
    GameFrameTest::TearDown();
  }
  static CGameSettings* settings() { return CSingleton<CGameSettings>::GetInstance(); }
  // The second argument is true for a release and false for a press.
  void Release(int key) { game->InputKeyBoard(key, true); }
  // Pad 0 as states read it after the next pad update.
  PadKeysState PadAfterUpdate() {
    // Key input becomes visible only through an update, which also ends the edges of the one
    // before. Each call therefore consumes one step, and the order of calls matters.
    game->m_padManager->Update();
    return game->m_padManager->m_state;
  }
};

// Each row expects one effect at most, and the checks cover the other effects too, so a key that
// both paused and reached the pad would fail.
TEST_F(Keys, MenuAndBackKeysByTopState) {
  enum Expect { Nothing, Pause, Action, PadBack, Quit };
  struct Case {
    const char* what;
    int kind;  // -1: no state
    int raceOver;
    bool introPlaying;
    int key;
    Expect expect;
  };
  const Case cases[] = {
      {"menu in race", STATE_RUN, 0, false, kMenu, Pause},
      {"menu in race during the intro", STATE_RUN, 0, true, kMenu, Nothing},
      {"menu in ended race", STATE_RUN, 1, false, kMenu, Nothing},
      {"menu on pause menu", STATE_INGAME_MENU, 0, false, kMenu, Action},
      {"menu on a menu", STATE_MAIN_MENU, 0, false, kMenu, Nothing},
      {"menu with no state", -1, 0, false, kMenu, Nothing},
      {"back in race", STATE_RUN, 0, false, kBack, Pause},
      {"back in race during the intro", STATE_RUN, 0, true, kBack, Nothing},
      {"back in ended race", STATE_RUN, 1, false, kBack, PadBack},
      {"back on end-of-race screen", STATE_END_RACE, 0, false, kBack, Quit},
      {"back on a menu", STATE_MAIN_MENU, 0, false, kBack, PadBack},
      {"back with no state", -1, 0, false, kBack, PadBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->m_scene = new Scene;
    CGameObjectAnim intro;
    intro.m_frameCount = 10;
    // The intro counts as playing while its frame is short of the count: 3 of 10 is playing, 10 of
    // 10 has ended.
    intro.m_crtFrame = c.introPlaying ? 3 : 10;
    game->m_scene->m_cutscene = &intro;
    game->m_scene->m_raceOver = c.raceOver;
    if (c.kind >= 0) Push("top", c.kind);
    // An update before the input flushes anything the previous row left in the pad.
    PadAfterUpdate();

    game->InputKeyBoard(c.key, false);  // presses do nothing outside the steering-button mode
    EXPECT_EQ(game->m_padManager->m_pad->m_keyboardPressed, 0u);
    Release(c.key);

    EXPECT_EQ(game->m_pauseRequest, c.expect == Pause ? 1 : 0);
    EXPECT_EQ(game->m_delayedActionCount, c.expect == Action ? 1 : 0);
    if (c.expect == Action) {
      EXPECT_EQ(game->m_delayedActions[0].action, 0);
    }
    const PadKeysState pad = PadAfterUpdate();
    EXPECT_EQ(pad.pressed, c.expect == PadBack ? kPadBack : 0u);
    EXPECT_EQ(pad.keys, c.expect == PadBack ? kPadBack : 0u);
    EXPECT_EQ(pad.released, 0u);
    if (c.expect == Quit) {
      ASSERT_NE(game->CurrentState(), nullptr);
      EXPECT_TRUE(game->CurrentState()->isKindOf(STATE_LOAD_MAIN_MENU));
      EXPECT_EQ(game->m_stateTop, 0) << "the stack is cleared for the front-end loader";
    }
    EXPECT_EQ(PadAfterUpdate().keys, 0u) << "a press and release together show for one update";

    // The intro is a local object, so it is detached before the scene is deleted; the scene must
    // not be left holding it.
    game->m_scene->m_cutscene = nullptr;
    delete game->m_scene;
    game->m_scene = nullptr;
    game->ClearStateStack(false);
    // One game serves all rows, so requests not consumed by a frame are cleared by hand.
    game->m_pauseRequest = 0;
    game->m_delayedActionCount = 0;
  }
}

TEST_F(Keys, SteeringButtonModeFeedsPadZero) {
  settings()->SetControlMode(2);
  Push("menu", STATE_MAIN_MENU);
  game->InputKeyBoard(19, false);  // up
  PadKeysState pad = PadAfterUpdate();
  EXPECT_EQ(pad.pressed, 8u);
  EXPECT_EQ(pad.keys, 8u);
  pad = PadAfterUpdate();
  EXPECT_EQ(pad.pressed, 0u) << "the edge lasts one update";
  EXPECT_EQ(pad.keys, 8u);
  Release(19);
  pad = PadAfterUpdate();
  EXPECT_EQ(pad.keys, 0u);
  // Letting go of a key clears its bit without reporting a released edge.
  EXPECT_EQ(pad.released, 0u);
  // The back key's release also goes through the state rules: here, a press and a release.
  game->InputKeyBoard(kBack, false);
  // Both events arrive before one update, yet the press is not lost: the bit shows for that update
  // and is gone in the next.
  Release(kBack);
  pad = PadAfterUpdate();
  EXPECT_EQ(pad.pressed, kPadBack);
  EXPECT_EQ(pad.keys, kPadBack);
  EXPECT_EQ(PadAfterUpdate().keys, 0u);
}

// Cheat areas on an 854-wide layout: 1 top right, 2 bottom left, 3 bottom right.
class CheatTaps : public GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    Push("menu", STATE_MAIN_MENU);
  }
  static void Point(int area, int& x, int& y) {
    // Entry 0 is only a filler so that areas can be used as indices: area 1 is (780, 50), 2 is
    // (70, 330) and 3 is (780, 330).
    const int xs[] = {0, 780, 70, 780}, ys[] = {0, 50, 330, 330};
    x = xs[area];
    y = ys[area];
  }
  // Event type 0 is a press and 1 a lift. The finger is known by its address alone, so a lift must
  // pass the same pointer as its press.
  void Press(int area, void* finger = &m_finger0) {
    int x, y;
    Point(area, x, y);
    CTouchScreen::AddMouseEventToQueue(0, x, y, finger);
    Frame(16);
  }
  void Lift(int area, void* finger = &m_finger0) {
    int x, y;
    Point(area, x, y);
    CTouchScreen::AddMouseEventToQueue(1, x, y, finger);
    Frame(16);
  }
  void Tap(int area) {
    Press(area);
    Lift(area);
  }
  bool CheatMenuOnTop() { return game->CurrentState()->isKindOf(STATE_CHEAT_MENU) != 0; }

  // Static because a default argument cannot name a non-static member; the values are never read.
  static int m_finger0, m_finger1;
};
int CheatTaps::m_finger0, CheatTaps::m_finger1;

TEST_F(CheatTaps, TheSixTapSequencePushesTheMenuOnce) {
  const int* seq = g_pActivateCheats;
  for (int i = 0; i < 5; ++i) {
    Tap(seq[i]);
    EXPECT_FALSE(CheatMenuOnTop()) << i;
  }
  // The last entry counts on the press, so the menu is there before the lift. The frames that
  // follow must not push a second one.
  Press(seq[5]);
  EXPECT_TRUE(CheatMenuOnTop());
  EXPECT_EQ(g_nCrtCheatIndex, 0);
  Frame(16);
  Frame(16);
  Lift(seq[5]);
  EXPECT_EQ(game->m_stateTop, 1) << "a held touch counts once";
}

TEST_F(CheatTaps, HeldTouchCountsOnceAndAWrongTapRestarts) {
  const int seq[6] = {1, 1, 2, 3, 3, 2};
  ASSERT_TRUE(game->SetCheatSequence(seq, 6));
  Press(1);
  for (int f = 0; f < 10; ++f) Frame(16);
  Lift(1);
  EXPECT_EQ(g_nCrtCheatIndex, 1);
  Tap(1);
  EXPECT_EQ(g_nCrtCheatIndex, 2);
  Tap(3);  // wrong: not the sequence's first area either
  EXPECT_EQ(g_nCrtCheatIndex, 0);
  Tap(1);
  Tap(1);
  Tap(2);
  // The index is 3 here and area 3 is due. Area 1 restarts the sequence and also fills its first
  // place, so the index becomes 1 and not 0.
  Tap(1);  // wrong, but it is the first area: counts as the first entry
  EXPECT_EQ(g_nCrtCheatIndex, 1);
  // Continues from index 1, so these four taps bring it to 5 and the final 2 completes the six.
  for (int area : {1, 2, 3, 3}) Tap(area);
  Tap(2);
  EXPECT_TRUE(CheatMenuOnTop());
}

TEST_F(CheatTaps, TwoFingersOrATouchOutsideTheAreasDoNotCount) {
  Press(g_pActivateCheats[0]);
  CTouchScreen::AddMouseEventToQueue(0, 400, 240, &m_finger1);
  Frame(16);
  // A second finger sets the hold count back to 0, even while the first one stays in its area.
  EXPECT_EQ(game->m_cheatHoldFrames, 0);
  Lift(g_pActivateCheats[0]);
  EXPECT_EQ(g_nCrtCheatIndex, 1) << "the first frame had one finger down";
  CTouchScreen::AddMouseEventToQueue(1, 400, 240, &m_finger1);
  Frame(16);
  CTouchScreen::AddMouseEventToQueue(0, 400, 240, &m_finger0);
  Frame(16);
  EXPECT_EQ(game->m_cheatHoldFrames, 0);
  EXPECT_EQ(g_nCrtCheatIndex, 1);
}

TEST_F(CheatTaps, SequenceIsASetting) {
  // The 4 lies outside the areas 1 to 3, which is enough to refuse it; the second call is refused
  // with only two entries.
  const int bad[6] = {1, 2, 4, 1, 2, 3};
  EXPECT_FALSE(game->SetCheatSequence(bad, 6));
  EXPECT_FALSE(game->SetCheatSequence(bad, 2));
  EXPECT_EQ(std::vector<int>(game->m_cheatSequence, game->m_cheatSequence + 6),
            std::vector<int>(g_pActivateCheats, g_pActivateCheats + 6))
      << "a refused sequence leaves the default";
  ASSERT_TRUE(game->SetCheatSequence(nullptr, 0));
  // Two full rounds of the default sequence, so a match that needed a second pass would show as
  // well.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 6; ++i) Tap(g_pActivateCheats[i]);
  EXPECT_FALSE(CheatMenuOnTop()) << "no sequence: the hidden menu is off";
}

}  // namespace
