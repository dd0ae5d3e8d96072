// Touches and keys as the host delivers them between frames, through Game's frame.
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "src/GameStates/TestGame.h"

namespace {

class FrameInput : public kvtest::GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    CSingleton<CGameSettings>::GetInstance()->SetControlMode(1);
    state = new kvtest::RecordingState;
    game->PushState(state);
    state->AddRectangle(9, 100, 100, 200, 80);
    state->onUpdate = [this] {
      seen.push_back(game->m_padManager->GetKeysPressed());
      seen.push_back(game->m_padManager->GetKeys());
      taps.push_back(game->m_tapFrames);
    };
  }
  void TearDown() override {
    kvtest::GameEnv::ResetTouches();
    GameFrameTest::TearDown();
  }
  std::vector<std::string> Callbacks() const {
    std::vector<std::string> out;
    for (const std::string& c : state->calls)
      if (c.rfind("enter", 0) == 0 || c.rfind("action", 0) == 0) out.push_back(c);
    return out;
  }

  kvtest::RecordingState* state = nullptr;
  std::vector<unsigned> seen;
  std::vector<int> taps;
  int finger = 0;
};

TEST_F(FrameInput, TapOnARectangleReachesItsCallbacksInTheNextFrame) {
  Frame(16);
  CTouchScreen::AddMouseEventToQueue(0, 150, 120, &finger);
  CTouchScreen::AddMouseEventToQueue(1, 151, 121, &finger);
  EXPECT_TRUE(state->calls.empty());
  Frame(16);
  EXPECT_EQ(Callbacks(), (std::vector<std::string>{"enter 9", "action 9"}));
  EXPECT_EQ(game->m_tapX, 151);
  EXPECT_EQ(game->m_tapY, 121);
  Frame(16);
  Frame(16);
  // The tap is visible to the update of the frame that drained it and of the next one.
  EXPECT_EQ(taps, (std::vector<int>{0, 2, 1, 0}));
  EXPECT_EQ(Callbacks().size(), 2u);
}

TEST_F(FrameInput, BackKeyPressAndReleaseReachPadZeroForOneFrame) {
  Frame(16);
  game->InputKeyBoard(4, false);
  game->InputKeyBoard(4, true);
  Frame(16);
  Frame(16);
  // Pressed and held in the frame after the key, gone in the one after that.
  EXPECT_EQ(seen, (std::vector<unsigned>{0, 0, 0x200000, 0x200000, 0, 0}));
}

}  // namespace
