/*
 * Checks how a pad folds pending presses and releases into its edge and held masks, and how the
 * manager copies pad zero. Key calls leave pending bits, and an update turns them into masks. The
 * manager refreshes its copy in its own Update, so the copy and the pad can differ in between. The
 * manager is a single shared instance that the test deletes itself.
 */
#include "GameStates/GamePad.h"

#include <gtest/gtest.h>

namespace {

TEST(GamePad, FoldsPendingBitsIntoEdgeAndHeld) {
  // Bit 1 and bit 2 are two keys; E and H are the masks before the update.
  struct Case {
    const char* what;
    unsigned e, h, p, r;               // before
    unsigned wantE, wantH, wantR;      // after
  } cases[] = {
      {"new press", 0, 0, 1, 0, 1, 1, 0},
      {"still held", 1, 1, 0, 0, 0, 1, 0},
      {"pressed again while held", 0, 1, 1, 0, 0, 1, 0},
      {"pressed again right after its edge", 1, 0, 1, 0, 0, 1, 0},
      {"released", 0, 1, 0, 1, 0, 0, 0},
      {"pressed and released between updates", 0, 0, 1, 1, 1, 1, 1},
      {"the carried release", 1, 1, 0, 1, 0, 0, 0},
      {"release of a key never held", 0, 0, 0, 2, 0, 0, 0},
      {"one key held, another new", 0, 1, 2, 0, 2, 3, 0},
      {"one released, another pressed", 0, 1, 2, 1, 2, 2, 0},
  };
  // When a press and a release are pending together, the press is folded in and the release stays
  // pending (wantR is 1), so a quick tap is still held for one update. The row after that one
  // continues from the state it leaves.
  for (const Case& c : cases) {
    GamePad pad;
    pad.m_keysPressed = c.e;
    pad.m_keys = c.h;
    pad.KeyboardKeyPressed(c.p);
    pad.KeyboardKeyReleased(c.r);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeysPressed(), c.wantE) << c.what;
    EXPECT_EQ(pad.GetKeys(), c.wantH) << c.what;
    EXPECT_EQ(pad.m_keyboardReleased, c.wantR) << c.what;
    EXPECT_EQ(pad.m_keyboardPressed, 0u) << c.what;
    EXPECT_EQ(pad.GetKeysReleased(), 0u) << c.what;
  }
}

TEST(GamePad, ManagerCopyFollowsPadZeroAndIsFreshAfterDelete) {
  // Holds only if earlier tests in the same process deleted their manager.
  ASSERT_EQ(GamePadManager::s_instance, nullptr);
  GamePadManager* m = GamePadManager::GetInstance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GamePadManager::GetInstance(), m);
  EXPECT_EQ(m->GetGamePad(1), nullptr);
  GamePad* pad = m->GetGamePad(0);
  ASSERT_NE(pad, nullptr);

  // The back key as the host sends it: press and release together.
  pad->KeyboardKeyPressed(0x200000);
  pad->KeyboardKeyReleased(0x200000);
  EXPECT_EQ(m->GetKeys(), 0u);  // not before the update
  std::vector<unsigned> pressed, held, released;
  for (int frame = 0; frame < 3; ++frame) {
    m->Update();
    pressed.push_back(m->m_state.pressed);
    held.push_back(m->m_state.keys);
    released.push_back(m->m_state.released);
  }
  // The first update takes the press and carries the release, and the second one applies it.
  EXPECT_EQ(pressed, (std::vector<unsigned>{0x200000, 0, 0}));
  EXPECT_EQ(held, (std::vector<unsigned>{0x200000, 0, 0}));
  EXPECT_EQ(released, (std::vector<unsigned>{0, 0, 0}));

  pad->KeyboardKeyPressed(4);
  m->Update();
  // Clears the manager's copy only.
  m->ResetKeys();
  EXPECT_EQ(m->GetKeysPressed(), 0u);
  EXPECT_EQ(m->GetKeys(), 0u);
  EXPECT_EQ(pad->GetKeys(), 4u);  // the pad itself keeps its keys

  // Deleting also clears the instance pointer, so the next request builds a new manager with no
  // keys held.
  delete m;
  EXPECT_EQ(GamePadManager::s_instance, nullptr);
  GamePadManager* fresh = GamePadManager::GetInstance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetGamePad(0)->GetKeys(), 0u);
  delete fresh;
}

}  // namespace
