// The host's input script reaching a state through the bridge: script lines become host
// calls before their render call, and the frame of that call hands them to the top state.
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "InputScript.h"
#include "Lib3D/Lib3D.h"
#include "Packages/GamePackageMgr.h"
#include "Session.h"
#include "app.h"
#include "content/ByteWriter.h"
#include "jni/StaticEngine.h"
#include "src/GameStates/TestGame.h"
#include "support/GLFixture.h"
#include "support/TestDirs.h"

namespace {

class ScriptedInput : public kvtest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    kvtest::ResetBridge();
    platform_SetVirtualClock(16, 1000000);
    m_content = kvtest::MakeTempDir("script");
    ASSERT_TRUE(kvtest::WriteEmptyShaderTable(m_content));
    m_session = std::make_unique<host::Session>(kvtest::StaticEngineApi(), m_content);
    if (!g_pLib3D) g_pLib3D = new Lib3D();
    m_session->Start(host::SessionConfig{});
    ASSERT_NE(g_pMainGameClass, nullptr);
    // The folder has no general package; the storage-error screen it asks for would cover
    // the test state.
    mErrorOnSDCard = 0;
    // The test state goes over whatever start-up put on top.
    m_state = new kvtest::RecordingState;
    g_pMainGameClass->PushState(m_state);
    m_state->AddRectangle(9, 100, 100, 200, 80);
    m_state->onUpdate = [this] {
      pressed.push_back(g_pMainGameClass->m_padManager->GetKeysPressed());
      held.push_back(g_pMainGameClass->m_padManager->GetKeys());
    };
  }

  void TearDown() override {
    kvtest::EndSession(m_session);
    platform_SetVirtualClock(0, 0);
    GLTest::TearDown();
  }

  // Runs render calls 0..frames-1, delivering each frame's events first, as the headless
  // host does; calls[n] is what the state had seen after render call n.
  void Run(const std::string& script, int frames) {
    std::vector<host::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(host::ParseInputScript(script, &events, &error)) << error;
    size_t next = 0;
    for (int frame = 0; frame < frames; ++frame) {
      while (next < events.size() && events[next].frame == frame) m_session->Deliver(events[next++]);
      platform_AdvanceFrameClock();
      m_session->Render();
      calls.push_back(m_state->calls);
    }
  }

  std::string m_content;
  std::unique_ptr<host::Session> m_session;
  kvtest::RecordingState* m_state = nullptr;
  std::vector<std::vector<std::string>> calls;
  std::vector<unsigned> pressed, held;
};

bool Has(const std::vector<std::string>& calls, const std::string& what) {
  for (const auto& c : calls)
    if (c == what) return true;
  return false;
}

TEST_F(ScriptedInput, TapReachesTheRectangleInTheFrameAfterItArrives) {
  Run("2 touch down 150 120 0\n2 touch up 151 121 0\n", 4);
  EXPECT_TRUE(calls[1].empty());
  EXPECT_TRUE(Has(calls[2], "enter 9"));
  EXPECT_TRUE(Has(calls[2], "action 9"));
  EXPECT_EQ(g_pMainGameClass->m_tapX, 151);
  EXPECT_EQ(g_pMainGameClass->m_tapY, 121);
}

TEST_F(ScriptedInput, BackKeyPressAndReleaseReachPadZero) {
  Run("3 key down 4\n3 key up 4\n", 6);
  ASSERT_EQ(pressed.size(), 6u);
  // Delivered before render call 3: pressed and held for that frame's update only.
  EXPECT_EQ(pressed[2] & 0x200000u, 0u);
  EXPECT_NE(pressed[3] & 0x200000u, 0u);
  EXPECT_NE(held[3] & 0x200000u, 0u);
  EXPECT_EQ(pressed[4] & 0x200000u, 0u);
  EXPECT_EQ(held[4] & 0x200000u, 0u);
}

}  // namespace
