// The menu screens' test bench: a Game on the demo content (string packs, the fonts, the
// menu sheet 21 of tools/demo/MenuSheet with its known frame boxes, sprites 0, 57 and 59),
// on the virtual clock, with a fresh profile and the career fixture's tables
// (support/CareerTables.h: four cities, six cars, whose types are made cars, row 5 a
// motorbike), the real sound manager over the host fake (every sound loaded), and the
// host's activity calls recorded. Requires the headless GL context (derive the fixture
// from kvtest::GLTest) and the content builder.
//
// Screens are pushed onto the Game's stack (which owns them). Input goes the way the host
// sends it: touches into the touch queue, the back key through Game::InputKeyBoard; each
// takes effect in the next Frame(), which runs one whole frame of the Game (touches,
// delayed actions, the top state's Update and Render). Capture() reads what was drawn.
//
//   kvtest::MenuHarness menu;                    // a member of a GLTest fixture
//   ASSERT_TRUE(menu.Start());
//   auto* screen = new MyScreen;                 // a GS_MainMenu screen
//   menu.Push(screen);
//   menu.Tap(760, 130);                          // down and up at one point
//   menu.Frames(2);                              // the release, then the delayed action
//   EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
//   EXPECT_EQ(menu.HostCount("sendAppToBackground"), 0);
//   menu.Save("my_screen");                      // PNG of the last frame
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameStates/gxGameState.h"
#include "support/SoundHostFake.h"

class Game;
class Sprite;

namespace kvtest {

class DemoGame;

class MenuHarness {
 public:
  // Car rows of the career tables: rows 0-4 cars, row 5 a motorbike.
  static constexpr int kBikeRow = 5;
  static constexpr int kFrameMs = 33;

  MenuHarness();
  ~MenuHarness();
  MenuHarness(const MenuHarness&) = delete;
  MenuHarness& operator=(const MenuHarness&) = delete;

  // Builds the demo content (once per test process) and starts the Game on it; a failure
  // says which step. With `demoTables` the Game keeps the demo's own tables (its scenes and
  // cars, so a demo level can be loaded for a race under the menus) and runs its own start.
  ::testing::AssertionResult Start(bool demoTables = false);
  Game* game() const;

  // Pushes a screen onto the Game's stack (its Create runs now).
  void Push(gxGameState* screen);
  gxGameState* Top() const;
  // Pushes a menu screen and runs its intro until it is active (at most `frames` frames),
  // then clears the records; the screen.
  template <class T>
  T* Open(T* screen, int frames = 30) {
    Push(screen);
    for (int i = 0; i < frames && screen->GetMenuState() != 1; ++i) Frames(1);
    ClearRecords();
    return screen;
  }
  // The state id the top state answers (the first of 0-127), -1 for none or an empty stack.
  int TopId() const;

  // ---- input for the next frame, in layout pixels; one finger unless said otherwise
  void Press(int x, int y, int finger = 0);
  void Move(int x, int y, int finger = 0);
  void Release(int x, int y, int finger = 0);
  void Tap(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // A tap at the middle of the state's rectangle; false when it has none or an empty box.
  bool TapRect(gxGameState* state, int id);
  // Press at the start, `steps` moves towards the end, release there: all in one frame's
  // queue.
  void Drag(int x0, int y0, int x1, int y1, int steps = 4);
  // A pinch of the given change in finger distance, handed to the top state at once.
  void Pinch(int amount);
  // The phone's back key, pressed and released.
  void Back();

  // ---- time
  // n whole frames of the Game, each ms after the last on the virtual clock.
  void Frames(int n = 1, int ms = kFrameMs);
  // Moves the virtual clock without a frame.
  void AdvanceClock(int ms);

  // ---- what the screens did
  // Sample ids whose play reached the host, in order (since the last Clear).
  std::vector<int> SoundsStarted() const;
  // Sample ids stopped.
  std::vector<int> SoundsStopped() const;
  // Calls of the host's activity: "sendAppToBackground", "Exit", "launchGetGames".
  int HostCount(const std::string& call) const;
  const SoundHostFake& host() const { return *m_host; }
  void ClearRecords();

  // ---- strings
  // Replaces string pack `pack` (ids pack x 1024 + i) of the current language by these
  // texts (UTF-16, index i = the text's place); false when the pack does not load.
  bool SetPackStrings(int pack, const std::vector<std::u16string>& texts);

  // ---- pixels
  std::vector<uint8_t> Capture() const;
  // The framebuffer as <test output>/<name>.png; the path.
  std::string Save(const std::string& name) const;

  // A general sprite (loaded by Start: fonts, 0, 21, 57, 59).
  static Sprite* GeneralSprite(int n);
  // The box (x0, y0, x1, y1) of a frame of a general sprite.
  static void FrameBox(int sprite, int frame, int box[4]);

 private:
  std::unique_ptr<SoundHostFake> m_host;
  std::unique_ptr<DemoGame> m_demo;
  int m_pressed[4] = {};
};

}  // namespace kvtest
