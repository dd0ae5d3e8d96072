// The host's threads as on the phone: a UI thread sends touches, keys, sensor values and
// pause/resume at random intervals while the renderer thread runs frames, and the media
// player's thread reports music ends. Every event sent must be counted in once by the state
// or the Game that receives it. Run under ThreadSanitizer too (build/tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <random>
#include <thread>

#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "GameStates/gxGameState.h"
#include "Sound/SoundManager.h"
#include "app.h"
#include "support/EngineGlobals.h"

namespace {

// A pause menu as far as keys go: the menu key's release queues an action for it.
class CountingState : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_INGAME_MENU; }
  void Update() override {}
  void ProcessOnMouseButtonDown() override { ++presses; }
  void ProcessOnMouseButtonUp() override { ++releases; }
  void DoAction(int, int) override { ++actions; }
  // Renderer thread only: plain counters are enough.
  int presses = 0;
  int releases = 0;
  int actions = 0;
};

constexpr int kKeyMenu = 82;

int PendingActions(Game* game) {
  std::lock_guard<std::mutex> hold(game->m_actionLock);
  return game->m_delayedActionCount;
}

int PendingMusicEnds(Game* game) {
  std::lock_guard<std::mutex> hold(game->m_musicEndLock);
  return game->m_musicEndCount;
}

// Waits while the renderer catches up, so no event meets a full queue.
template <typename F>
void WaitBelow(F pending, int limit, const std::atomic<bool>& rendering) {
  while (pending() >= limit && rendering) std::this_thread::yield();
}

TEST(HostThreads, NoEventIsLostOrHandledTwiceAndEachMusicEndRunsOnceOnTheNextFrame) {
  kvtest::EngineGlobals globals;
  Game* game = new (std::nothrow) Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  ASSERT_NE(game, nullptr);
  g_pMainGameClass = game;
  game->m_padManager = GamePadManager::GetInstance();
  game->m_soundManager = new (std::nothrow) SoundManager();
  ASSERT_NE(game->m_soundManager, nullptr);
  auto* state = new CountingState;
  game->PushState(state);
  gAppAlive = 1;

  constexpr int kTouches = 3000, kKeys = 2000, kMusicEnds = 500, kPauses = 200;
  std::atomic<bool> rendering{true};
  std::atomic<int> frames{0};

  std::thread renderer([&] {
    while (rendering) {
      appRender();
      ++frames;
    }
  });
  std::thread media([&] {
    std::mt19937 rng(7);
    for (int i = 0; i < kMusicEnds; ++i) {
      WaitBelow([&] { return PendingMusicEnds(game); }, Game::kMaxMusicEnds - 2, rendering);
      setStopOnMusic(i % 3);
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200));
    }
  });
  std::thread ui([&] {
    std::mt19937 rng(11);
    int touches = 0, keys = 0, pauses = 0;
    while (touches < kTouches || keys < kKeys || pauses < kPauses) {
      switch (rng() % 4) {
        case 0:
          if (touches == kTouches) break;
          WaitBelow(CTouchScreen::PendingEvents, CTouchScreen::kQueueSize - 2, rendering);
          notifyTouchPress(100 + touches % 50, 200, 0);
          notifyTouchReleased(100 + touches % 50, 200, 0);
          ++touches;
          break;
        case 1:
          if (keys == kKeys) break;
          WaitBelow([&] { return PendingActions(game); }, Game::kMaxDelayedActions - 2, rendering);
          notifyKeyPressed(kKeyMenu);
          notifyKeyReleased(kKeyMenu);
          ++keys;
          break;
        case 2:
          mAccelerometerX = static_cast<float>(rng() % 100) / 100.0f;
          mOrientationY = -static_cast<float>(rng() % 100) / 100.0f;
          break;
        default:
          if (pauses == kPauses) break;
          mAppPaused = 1;
          appPause(1);
          mAppPaused = 0;
          appPause(0);
          ++pauses;
          break;
      }
      if (rng() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 100));
    }
  });

  ui.join();
  media.join();
  // Let the renderer drain what is still waiting (a resume costs one render call).
  while (CTouchScreen::PendingEvents() > 0 || PendingActions(game) > 0 || PendingMusicEnds(game) > 0 ||
         m_timerForResume > 0)
    std::this_thread::yield();
  const int seen = frames;
  while (frames < seen + 2) std::this_thread::yield();
  rendering = false;
  renderer.join();

  EXPECT_GT(frames.load(), 1000);
  EXPECT_EQ(state->presses, kTouches);
  EXPECT_EQ(state->releases, kTouches);
  EXPECT_EQ(state->actions, kKeys);
  EXPECT_EQ(game->m_musicEndsRun, kMusicEnds);

  delete game;
  g_pMainGameClass = nullptr;
}

// A report waits for the frame: nothing of it runs on the reporting thread.
TEST(HostThreads, AMusicEndIsCarriedOutByTheNextFrameOnly) {
  kvtest::EngineGlobals globals;
  Game* game = new (std::nothrow) Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  ASSERT_NE(game, nullptr);
  g_pMainGameClass = game;
  game->m_soundManager = new (std::nothrow) SoundManager();
  game->PushState(new CountingState);
  gAppAlive = 1;
  game->m_crtMusic = 4;

  setStopOnMusic(4);
  EXPECT_EQ(game->m_crtMusic, 4);
  EXPECT_EQ(game->m_musicEndsRun, 0);
  appRender();
  EXPECT_EQ(game->m_crtMusic, -1);
  EXPECT_EQ(game->m_musicEndsRun, 1);
  appRender();
  EXPECT_EQ(game->m_musicEndsRun, 1);

  delete game;
  g_pMainGameClass = nullptr;
}

}  // namespace

namespace {

// The media thread reports music ends while the renderer thread deletes the Game and makes
// a new one: a report reaches a whole Game or none (ThreadSanitizer and AddressSanitizer
// see any report that touches a Game being deleted).
TEST(HostThreads, MusicEndsDuringTeardownAndRestartTouchNoFreedGame) {
  kvtest::EngineGlobals globals;
  std::atomic<bool> running{true};
  std::atomic<int> sent{0};
  std::thread media([&] {
    while (running) {
      setStopOnMusic(sent % 18);
      ++sent;
      std::this_thread::yield();
    }
  });
  constexpr int kRounds = 60;
  int pendingSeen = 0;
  for (int round = 0; round < kRounds; ++round) {
    appSetGame(new (std::nothrow) Game(const_cast<char*>("Droid"), 854, 480, 0, 0));
    ASSERT_NE(g_pMainGameClass, nullptr);
    const int before = sent;
    while (sent < before + 5) std::this_thread::yield();
    pendingSeen += PendingMusicEnds(g_pMainGameClass) > 0;
    appDeinit();
  }
  running = false;
  media.join();
  EXPECT_EQ(g_pMainGameClass, nullptr);
  EXPECT_GT(pendingSeen, 0);
}

}  // namespace
