#include "GameStates/CKeyQueue.h"

#include <gtest/gtest.h>

#include "GameStates/GamePad.h"

namespace {

class KeyQueue : public ::testing::Test {
 protected:
  void SetUp() override { pads = GamePadManager::GetInstance(); }
  void TearDown() override { delete pads; }

  // What the frame does around the states' update: pad update first, key queue last.
  void FrameStart() { pads->Update(); }
  void FrameEnd() { queue.UpdateKeys(); }
  unsigned Held() const { return pads->GetKeys(); }
  unsigned Edge() const { return pads->GetKeysPressed(); }

  GamePadManager* pads = nullptr;
  CKeyQueue queue;
};

TEST_F(KeyQueue, KeyIsHeldFromTheCallUntilTheNextFramesUpdateKeys) {
  const unsigned k = 0x40;
  FrameStart();  // frame N
  queue.AddKeyToQueue(k);
  EXPECT_EQ(Held(), k);
  EXPECT_EQ(Edge(), k);
  EXPECT_EQ(queue.GetKeyPressedMask(), k);
  FrameEnd();
  EXPECT_EQ(Held(), k);
  EXPECT_EQ(queue.GetKeyPressedMask(), 0u);

  FrameStart();  // frame N + 1: held through its update and render
  EXPECT_EQ(Held(), k);
  EXPECT_EQ(Edge(), 0u);
  FrameEnd();
  EXPECT_EQ(Held(), 0u);

  FrameStart();
  FrameEnd();
  EXPECT_EQ(Held(), 0u);
  EXPECT_EQ(queue.PressRing().count, 0);
  EXPECT_EQ(queue.ReleaseRing().count, 0);
}

TEST_F(KeyQueue, KeyQueuedEveryFrameShowsAnEdgeEveryFrame) {
  std::vector<unsigned> edges, held;
  for (int frame = 0; frame < 4; ++frame) {
    FrameStart();
    queue.AddKeyToQueue(2);
    edges.push_back(Edge());
    held.push_back(Held());
    FrameEnd();
  }
  // The second frame still holds the first frame's key (released only at its end); from
  // then on each frame's key is released before the next one presses it again.
  EXPECT_EQ(edges, (std::vector<unsigned>{2, 0, 2, 2}));
  EXPECT_EQ(held, (std::vector<unsigned>{2, 2, 2, 2}));
}

TEST_F(KeyQueue, SeveralKeysInOneFrameAreAllHeldWithTheLastEdge) {
  FrameStart();
  queue.AddKeyToQueue(1);
  queue.AddKeyToQueue(2);
  queue.AddKeyToQueue(4);
  EXPECT_EQ(Held(), 7u);
  EXPECT_EQ(Edge(), 4u);
  EXPECT_EQ(queue.GetKeyPressedMask(), 7u);
  FrameEnd();
  FrameStart();
  FrameEnd();
  EXPECT_EQ(Held(), 0u);
}

TEST_F(KeyQueue, ARingAcceptsFiftyAndAKeyItCannotTakeIsNotPressed) {
  FrameStart();
  for (int i = 0; i < 50; ++i) queue.AddKeyToQueue(1);
  EXPECT_EQ(queue.PressRing().count, 50);
  EXPECT_FALSE(queue.PressRing().failed);
  queue.AddKeyToQueue(8);
  EXPECT_TRUE(queue.PressRing().failed);
  EXPECT_EQ(Held(), 1u);  // 8 would never be released
  FrameEnd();
  EXPECT_EQ(queue.ReleaseRing().count, 50);
  FrameStart();
  FrameEnd();
  EXPECT_EQ(Held(), 0u);
  EXPECT_EQ(queue.ReleaseRing().count, 0);

  // The ring wraps: after emptying, the next key lands at the new head.
  KeyRing ring;
  int key = 0;
  EXPECT_FALSE(ring.Take(key));
  EXPECT_TRUE(ring.failed);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(ring.Add(round * 100 + i));
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(ring.Take(key));
      EXPECT_EQ(key, round * 100 + i);
    }
    EXPECT_EQ(ring.tail + 1, ring.head);
  }
}

TEST_F(KeyQueue, PressedMaskCanBeAppliedAgainAndReset) {
  FrameStart();
  queue.AddKeyToQueue(0x10);
  pads->GetGamePad(0)->KeyboardKeyReleased(0x10);
  pads->Update();
  EXPECT_EQ(Held(), 0u);
  queue.ApplyKeyPressedMask();
  EXPECT_EQ(Held(), 0x10u);
  queue.ResetKeyPressedMask();
  EXPECT_EQ(queue.GetKeyPressedMask(), 0u);
}

}  // namespace
