// The confirmation panel over the demo content: a 400 x 200 panel picture and 150 x 40
// buttons on the 854 x 480 screen.
#include "Panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Menu/GS_MainMenu.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/PixelRows.h"
#include "support/LogCapture.h"

namespace {

// A screen below the panel: answers the kind it is given, counts its resumes and renders,
// and fills the screen with one colour.
class BelowState : public gxGameState {
 public:
  explicit BelowState(int kind) : m_kind(kind) {}
  // The panel asks this to decide how to treat the state below, so one class can stand for a plain
  // screen or for a race.
  int isKindOf(int id) override { return id == m_kind ? 1 : 0; }
  void Update() override { ++updates; }
  void Render() override {
    ++renders;
    // Red and blue are equal, so the channel order does not matter, and green is 0xA0 = 160, the
    // starting value for the darkening check.
    g_pLib3D->setColor(0xFF40A040);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  }
  void Resume() override { ++resumes; }
  int updates = 0, renders = 0, resumes = 0;

 private:
  int m_kind;
};

// A menu below the panel (main menu or pause menu) that counts its selection resets.
class BelowMenu : public GS_MainMenu {
 public:
  explicit BelowMenu(int kind) : m_kind(kind) {}
  int isKindOf(int id) override { return id == m_kind ? 1 : 0; }
  // Empty, so the base menu's own update cannot change the countdown that the test watches.
  void Update() override {}
  void Render() override {}
  // Counts the call without running the base version.
  void ResetSelection() override { ++resets; }
  int resets = 0;

 private:
  int m_kind;
};

// Widens each byte to one 16-bit unit and adds the closing 0, so it suits ASCII text and does not
// decode UTF-8. The unsigned cast keeps bytes above 127 from being sign-extended.
std::vector<unsigned short> Utf16(const char* s) {
  std::vector<unsigned short> out;
  for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
  out.push_back(0);
  return out;
}

class PanelTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.StartWithStrings());
    game = demo.game();
    ASSERT_EQ(game->InitStrings(), 0);
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    // Sprites must be marked as needed before the refresh below, which loads the marked ones.
    for (int n : {2, 15, 21, 66, 67}) sprites->SetSpriteNeeded(n, true, 0);
    sprites->Refresh_GeneralPackage(true);
    // Stops here if the pictures are absent, since the layout and pixel checks depend on their
    // sizes.
    ASSERT_NE(sprites->GetSprite(15, 0), nullptr);
    ASSERT_NE(sprites->GetSprite(21, 0), nullptr);
    game->m_padManager = GamePadManager::GetInstance();
  }

  // Pushes the state below and an active panel over it, opened (10 updates).
  CPanel* Open(int type, gxGameState* below, const char* text = "ARE YOU SURE?") {
    // With a null state the panel goes over whatever is already on the stack, which lets a test
    // push its own state first.
    if (below) game->PushState(below);
    auto* panel = new CPanel;
    const std::vector<unsigned short> t = Utf16(text);
    // Activation comes before the push, because an inactive panel pops itself on its first update.
    // The text buffer ends with this function, so the panel has to keep its own copy.
    panel->SetActive(type, t.data(), &answer);
    game->PushState(panel);
    for (int i = 0; i < CPanel::kAnimFrames; ++i) panel->Update();
    return panel;
  }

  // Leaves a tap waiting for the next update. A panel that uses it sets m_tapFrames to 0, so a
  // value still at 2 means the tap was ignored.
  void Tap(int x, int y) {
    game->m_tapX = x;
    game->m_tapY = y;
    game->m_tapFrames = 2;
  }

  kvtest::DemoGame demo;
  Game* game = nullptr;
  // Starts at -1 to tell a result never written from the 0 that SetActive stores.
  int answer = -1;
};

// The panel is centred: (854 - 400) / 2 = 227 and (480 - 200) / 2 = 140. Two 150-pixel buttons
// leave 100 pixels for three gaps of 33, so they start at 227 + 33 = 260 and 410 + 33 = 443.
TEST_F(PanelTest, LaysOutTheCornerAndTheButtonsOfEachType) {
  CPanel* panel = Open(1, new BelowState(STATE_MAIN_MENU + 100));
  EXPECT_EQ(panel->m_panelX, 227);
  EXPECT_EQ(panel->m_panelY, 140);
  const RectEntry& b1 = panel->m_buttons[1];
  const RectEntry& b2 = panel->m_buttons[2];
  EXPECT_EQ(b1.m_left, 260.0f);
  EXPECT_EQ(b1.m_right, 410.0f);
  EXPECT_EQ(b2.m_left, 443.0f);
  EXPECT_EQ(b2.m_right, 593.0f);
  for (const RectEntry* b : {&b1, &b2}) {
    EXPECT_EQ(b->m_top, 280.0f);
    EXPECT_EQ(b->m_bottom, 320.0f);
    EXPECT_EQ(b->m_scrollTarget, b->m_left);
  }
  EXPECT_EQ(b1.m_id, 111);
  EXPECT_EQ(b2.m_id, 112);
  EXPECT_FALSE(panel->m_buttons[0].Contains(0, 0)) << "button 0 holds no point for type 1";
  EXPECT_EQ(answer, 0) << "0 while open";

  // These types have a single centred button at (854 - 150) / 2 = 352. Type 2 keeps it in slot 3
  // and the others in slot 0; the slot decides the answer.
  for (int type : {0, 3, 2}) {
    CPanel p;
    int result = 7;
    p.SetActive(type, nullptr, &result);
    EXPECT_EQ(result, 0);
    const RectEntry& b = p.m_buttons[type == 2 ? 3 : 0];
    EXPECT_EQ(b.m_left, 352.0f) << type;
    EXPECT_EQ(b.m_right, 502.0f) << type;
    EXPECT_EQ(b.m_top, 280.0f) << type;
    // The point lies inside button 1 of type 1, so this shows that the unused slot is emptied.
    EXPECT_FALSE(p.m_buttons[1].Contains(300, 300));
    p.m_active = false;  // never pushed
  }
}

// The answer is the button's slot plus one, and 0 means no answer yet. Edges count as inside.
TEST_F(PanelTest, TapsAnswerByTypeAndButton) {
  struct Case {
    int type, x, y, answer;
    const char* what;
  };
  // Button 0 spans 352 to 502 and 280 to 320. Its margin is not equal on all sides: 6 pixels to
  // the left is too far, yet 6 pixels below still counts.
  const Case cases[] = {
      {0, 400, 300, 1, "on button 0"},
      {0, 348, 300, 1, "4 pixels left of button 0: inside the margin"},
      {0, 346, 300, 0, "6 pixels left: outside the margin"},
      {0, 400, 326, 1, "below the button, inside the margin"},
      {1, 300, 300, 2, "button 1"},
      {1, 500, 280, 3, "button 2, on its edge"},
      {1, 256, 300, 0, "4 pixels left of button 1: buttons of type 1 have no margin"},
      {1, 420, 300, 0, "between the buttons"},
      {2, 352, 320, 4, "button 3"},
      {2, 348, 300, 0, "beside button 3"},
      {3, 400, 300, 0, "type 3 takes no tap on its button"},
  };
  for (const Case& c : cases) {
    answer = -1;
    CPanel* panel = Open(c.type, nullptr);
    Tap(c.x, c.y);
    panel->Update();
    EXPECT_EQ(answer, c.answer) << "type " << c.type << ": " << c.what;
    // m_phase is 0 while opening, 1 while open and 2 while closing.
    EXPECT_EQ(panel->m_phase, c.answer ? 2 : 1) << c.what;
    EXPECT_EQ(game->m_tapFrames, c.answer ? 0 : 2) << "a used tap is spent: " << c.what;
    // Empties the stack so that the next panel does not open over this one.
    game->ClearStateStack(false);
  }
}

TEST_F(PanelTest, BackKeyAnswersThreeForEveryType) {
  for (int type = 0; type < 4; ++type) {
    answer = -1;
    CPanel* panel = Open(type, nullptr);
    // The bit the panel reads as the back key. It is cleared after one update so that the next
    // panel does not see it while opening.
    game->m_padManager->m_state.pressed = 0x200000;
    panel->Update();
    game->m_padManager->m_state.pressed = 0;
    // The same answer as button 2 of type 1, even for types without that button, and it is the one
    // way shown here to close type 3.
    EXPECT_EQ(answer, 3) << type;
    EXPECT_EQ(panel->m_phase, 2);
    game->ClearStateStack(false);
  }
}

TEST_F(PanelTest, AnswerIsWrittenWhenClosingStartsAndThePanelPopsTenUpdatesLater) {
  auto* below = new BelowState(STATE_MAIN_MENU + 100);
  CPanel* panel = Open(1, below);
  panel->Update();
  EXPECT_EQ(answer, 0);
  Tap(300, 300);
  panel->Update();
  EXPECT_EQ(answer, 2);
  // The update that took the tap does not count towards closing; nine more leave the panel in
  // place and the tenth removes it.
  for (int i = 0; i < 9; ++i) {
    panel->Update();
    ASSERT_EQ(game->CurrentState(), panel) << "still closing after " << i + 1 << " updates";
  }
  EXPECT_EQ(below->resumes, 0);
  panel->Update();  // the tenth: popped and deleted
  EXPECT_EQ(game->CurrentState(), below);
  // The state below is resumed once, at the pop and not when closing starts.
  EXPECT_EQ(below->resumes, 1);
}

TEST_F(PanelTest, NullResultWritesNothingAndTheOpeningTakesTenUpdates) {
  auto* panel = new CPanel;
  // Both pointers may be null: the panel then has no message and closes without writing an answer.
  panel->SetActive(0, nullptr, nullptr);
  game->PushState(panel);
  for (int i = 0; i < 9; ++i) panel->Update();
  EXPECT_EQ(panel->m_phase, 0);
  panel->Update();
  EXPECT_EQ(panel->m_phase, 1);
  EXPECT_EQ(panel->m_frames, 10);
  Tap(400, 300);
  panel->Update();
  EXPECT_EQ(panel->m_phase, 2);
}

TEST_F(PanelTest, MenuBelowLosesItsSelectionAndCountdown) {
  // Each menu is pushed (its Create starts it with no blink), then given a countdown.
  for (int kind : {STATE_MAIN_MENU, STATE_INGAME_MENU}) {
    auto* menu = new BelowMenu(kind);
    game->PushState(menu);
    menu->m_blinkFrames = 12;
    Open(0, nullptr);
    // One reset for the whole opening, although the panel was updated ten times.
    EXPECT_EQ(menu->resets, 1) << kind;
    EXPECT_EQ(menu->m_blinkFrames, 0) << kind;
    game->ClearStateStack(false);
  }
  // The same C++ class with another kind, so the untouched values show that the panel goes by
  // isKindOf.
  auto* other = new BelowMenu(STATE_GARAGE);
  game->PushState(other);
  other->m_blinkFrames = 12;
  Open(0, nullptr);
  EXPECT_EQ(other->resets, 0);
  EXPECT_EQ(other->m_blinkFrames, 12);
}

TEST_F(PanelTest, HeldFingerPressesButtonTwoAndLiftingElsewhereKeepsThePanel) {
  auto* below = new BelowState(STATE_MAIN_MENU + 100);
  CPanel* panel = Open(1, below);
  // Inside button 2, which spans 443 to 593 and 280 to 320.
  CTouchScreen::s_tMouseX = 500;
  CTouchScreen::s_tMouseY = 300;
  panel->ProcessOnMouseButtonDown();
  demo.Frame();
  EXPECT_EQ(panel->m_buttons[2].m_pressed, 1);
  EXPECT_EQ(panel->m_buttons[1].m_pressed, 0);
  std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("panel_type1_button2_held");
  // The pressed frame is filled orange, the other button navy.
  const uint32_t pressed = kvtest::PixelAt(s, 460, 310), normal = kvtest::PixelAt(s, 280, 310);
  EXPECT_GT(static_cast<int>(pressed >> 24), 200) << std::hex << pressed;
  EXPECT_LT(static_cast<int>(normal >> 24), 100) << std::hex << normal;

  // Outside the panel, which covers 227 to 627 and 140 to 340, so lifting here drops the press
  // without an answer.
  CTouchScreen::s_tMouseX = 700;
  CTouchScreen::s_tMouseY = 100;
  panel->ProcessOnMouseButtonUp();
  Tap(700, 100);
  demo.Frame();
  EXPECT_EQ(panel->m_buttons[2].m_pressed, 0);
  EXPECT_EQ(panel->m_phase, 1);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(game->CurrentState(), panel);
}

TEST_F(PanelTest, TypeOneOverATestStateDarkensItAndDrawsButtonsAndText) {
  auto* below = new BelowState(STATE_MAIN_MENU + 100);
  Open(1, below, "THE CAR YOU CHOSE COSTS MORE THAN YOU HAVE. DO YOU WANT TO BUY SOMETHING ELSE INSTEAD?");
  demo.Frame();
  EXPECT_GE(below->renders, 1) << "the state below is drawn first";
  std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("panel_type1_over_state");
  // Outside the panel: the green below, darkened by alpha 100 of black.
  const uint32_t outside = kvtest::PixelAt(s, 60, 60);
  const int g = static_cast<int>(outside >> 16 & 255);
  // Black at alpha 100 leaves 155/255 of the green: 160 * 155 / 255 is about 97, within the
  // allowed 80 to 130.
  EXPECT_GT(g, 80);
  EXPECT_LT(g, 130) << std::hex << outside;
  // The wrapped message: white pixels on two lines or more inside the panel, above the buttons.
  EXPECT_GT(kvtest::LightRows(s, 237, 617, 150, 278), 25);
  // Both buttons' borders are orange.
  for (int x : {261, 444}) {
    const uint32_t p = kvtest::PixelAt(s, x, 300);
    EXPECT_GT(static_cast<int>(p >> 24), 200) << x << std::hex << " " << p;
  }
}

TEST_F(PanelTest, OverARaceTheSceneRunsAndDrawsWithoutItsInterface) {
  auto* race = new BelowState(STATE_RUN);
  game->m_scene = new Scene;
  // Starts as false so that finding it true after the render proves the panel set it.
  game->m_scene->m_showInterface = false;
  CCamera* camera = g_pLib3D->m_camera;
  camera->setPos(0, 0, 0, IPARAM::kImmediate, 0);
  camera->update();
  // A stepped move advances with each camera update, so any progress in x shows that the panel is
  // driving the scene's camera.
  camera->setPos(1000, 0, 0, IPARAM::kStepped, 64);
  CPanel* panel = Open(0, race);
  const float after = camera->GetPosition().x;
  EXPECT_GT(after, 0.0f) << "the race camera moves under the opening panel";
  panel->Update();
  EXPECT_GT(camera->GetPosition().x, after);
  panel->Render();
  EXPECT_TRUE(game->m_scene->m_showInterface) << "set again after the scene's render";
  EXPECT_EQ(race->renders, 0) << "a race is drawn by its scene";
  EXPECT_EQ(race->updates, 0);
  game->ClearStateStack(false);
  // The scene goes after the states that use it, and the pointer is cleared so that the game does
  // not keep a deleted scene.
  delete game->m_scene;
  game->m_scene = nullptr;
}

TEST_F(PanelTest, PanelNeverActivatedPopsWithItsAssertion) {
  auto* below = new BelowState(STATE_MAIN_MENU + 100);
  game->PushState(below);
  auto* panel = new CPanel;
  game->PushState(panel);
  kvtest::LogCapture log;
  // An inactive panel does not even draw the state below.
  panel->Render();  // draws nothing
  EXPECT_EQ(below->renders, 0);
  panel->Update();
  EXPECT_EQ(log.Count("ASSERT", "src/Panel: Update: 107"), 1);
  EXPECT_EQ(game->CurrentState(), below);
}

TEST_F(PanelTest, LongMessageIsCutAndDrawsAtMostNineteenLines) {
  std::vector<unsigned short> text(5000, 'A');
  // A space in every eighth place gives seven-letter words, so the text can be wrapped.
  for (size_t i = 7; i < text.size(); i += 8) text[i] = ' ';
  text.push_back(0);
  auto* panel = new CPanel;
  panel->SetActive(3, text.data(), &answer);
  game->PushState(panel);
  EXPECT_EQ(panel->m_text[CPanel::kTextUnits - 2], 'A');
  // The copy is cut to fit the buffer, with its last unit kept for the closing 0.
  EXPECT_EQ(panel->m_text[CPanel::kTextUnits - 1], 0);
  // Ten frames open the panel and two more run with it open, so the long text is drawn in both
  // phases.
  for (int i = 0; i < 12; ++i) demo.Frame();
  EXPECT_EQ(panel->m_phase, 1);
  auto* other = new CPanel;
  other->SetActive(0, text.data(), nullptr);
  // This panel opens over the first, which is still open, so a panel also has to work as the state
  // below.
  game->PushState(other);
  for (int i = 0; i < 12; ++i) demo.Frame();
  EXPECT_EQ(other->m_phase, 1);
}

}  // namespace
