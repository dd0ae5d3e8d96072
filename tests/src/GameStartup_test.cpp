#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <atomic>
#include <new>

#include "Game.h"
#include "GameFixture.h"
#include "GameStates/GamePad.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

// The non-throwing allocation of this test executable can be told to fail once, for a
// block of a given size (the n-th such block) or for the trail manager's array.
namespace {
std::atomic<std::size_t> g_failSize{0};
std::atomic<int> g_failSkip{0};
std::atomic<bool> g_failTrailArray{false};

bool ShouldFail(std::size_t n, bool array) {
  if (array) {
    const std::size_t t = sizeof(CTrailManager);
    return n >= t && n <= t + 16 && g_failTrailArray.exchange(false);
  }
  if (g_failSize.load() == 0 || n != g_failSize.load()) return false;
  if (g_failSkip.fetch_sub(1) > 0) return false;
  g_failSize = 0;
  return true;
}
}  // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (ShouldFail(n, false)) return nullptr;
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  if (ShouldFail(n, true)) return nullptr;
  try {
    return ::operator new[](n);
  } catch (...) {
    return nullptr;
  }
}

namespace {

TEST(GameStartup, EachFailedLibraryGivesItsCodeAndTheGameDeletesWhatItBuilt) {
  struct Case {
    std::size_t size;  // 0: the trail manager's array
    int code;
  };
  const Case cases[] = {{sizeof(Lib3D), -1}, {sizeof(TexturesLibrary), -2}, {sizeof(ObjectsLibrary), -3}, {0, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(g_pLib3D, nullptr);
    Game* game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    if (c.size) {
      // Earlier libraries of the same size are created first.
      int skip = 0;
      for (const Case& e : cases) {
        if (&e == &c) break;
        if (e.size == c.size) ++skip;
      }
      g_failSkip = skip;
      g_failSize = c.size;
    } else {
      g_failTrailArray = true;
    }
    EXPECT_EQ(game->InitAppData(nullptr), c.code);
    EXPECT_EQ(g_failSize.load(), 0u) << "the injected failure was used";
    EXPECT_FALSE(g_failTrailArray.load());
    EXPECT_EQ(g_pLib3D != nullptr, c.code != -1);
    EXPECT_EQ(g_pTexLib != nullptr, c.code < -2);
    EXPECT_EQ(g_pObjLib != nullptr, c.code < -3);
    EXPECT_EQ(game->m_errorState, nullptr) << "start-up stops at the failed step";
    delete game;
    EXPECT_EQ(g_pLib3D, nullptr);
    EXPECT_EQ(g_pTexLib, nullptr);
    EXPECT_EQ(g_pObjLib, nullptr);
    EXPECT_EQ(g_pTrailManager, nullptr);
  }
}

TEST(GameStartup, StartGamePushesTheLogo) {
  Game game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  g_pMainGameClass = &game;
  EXPECT_EQ(game.StartGame(), 0);
  ASSERT_EQ(game.m_stateTop, 0);
  EXPECT_TRUE(game.CurrentState()->isKindOf(STATE_BVLOGO));
  g_pMainGameClass = nullptr;
}

TEST(GameStartup, TeardownFreesTheStackWithResumesAndEveryOwnedObject) {
  kvtest::CallLog log;
  Game* game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  game->m_errorState = new GS_Error;
  game->m_padManager = GamePadManager::GetInstance();
  game->m_scene = new Scene;
  game->m_soundManager = new SoundManager;
  game->m_pointSystem = new PointSystem;
  game->m_unlockTreeA = new UnlockNode[2];
  game->m_scenes = new SceneInfo[3];
  g_pLib3D = new Lib3D;
  game->PushState(new kvtest::RecState("A", 0, &log));
  game->PushState(new kvtest::RecState("B", 0, &log));
  game->SetExitErrorMode();
  log.clear();
  delete game;
  EXPECT_EQ(log, (kvtest::CallLog{"B.resume", "B.release", "B.delete", "A.resume", "A.release", "A.delete"}));
  EXPECT_EQ(g_pLib3D, nullptr);
  EXPECT_EQ(GamePadManager::s_instance, nullptr);
}

}  // namespace
