/*
 * Checks how the game starts up and how it is taken down. Allocation is routed through a hook and
 * a replaced array operator, so that one chosen start-up library fails to allocate; InitAppData
 * must then return that library's code, and deleting the game must clear the library globals. The
 * other tests start the logo state and delete a game that still holds states and objects.
 */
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
#include "Win32/Game_Memory.h"

// The allocator hook (single objects) and this executable's non-throwing array allocation
// can be told to fail once: the allocation of one start-up library, told by its size and by
// the libraries made before it.
namespace {
// The code InitAppData should return for the injected failure; 0 means nothing fails.
std::atomic<int> g_failCode{0};

// Size alone could match an unrelated request, so the library globals also tell how far start-up
// has come. For -2, the request must have the size of TexturesLibrary while g_pLib3D exists and
// g_pTexLib does not. Code -7 has no size test: the first array requested after the object library
// is the one that fails.
bool ShouldFail(std::size_t n, bool array) {
  bool hit = false;
  switch (g_failCode.load()) {
    case -1: hit = !array && n == sizeof(Lib3D) && !g_pLib3D; break;
    case -2: hit = !array && n == sizeof(TexturesLibrary) && g_pLib3D && !g_pTexLib; break;
    case -3: hit = !array && n == sizeof(ObjectsLibrary) && g_pTexLib && !g_pObjLib; break;
    case -7: hit = array && g_pObjLib && !g_pTrailManager; break;
    default: break;
  }
  // Disarms itself on the first hit, so later allocations succeed and the test can see that the
  // failure took place.
  if (hit) g_failCode = 0;
  return hit;
}

void* FailingHook(std::size_t n) { return ShouldFail(n, false) ? nullptr : M_Alloc_Heap(n); }
}  // namespace

// Replaces the standard operator for the whole executable. It must not throw, so the exception of
// the ordinary version is turned into null.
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
  for (const int code : {-1, -2, -3, -7}) {
    SCOPED_TRACE(code);
    // ShouldFail reads the globals, so each row has to begin with no library left over from the
    // last.
    ASSERT_EQ(g_pLib3D, nullptr);
    Game* game = new (std::nothrow) Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    ASSERT_NE(game, nullptr);
    g_failCode = code;
    // Installed after the Game itself is allocated and removed right after the call, so only
    // start-up runs under it.
    g_fAllocator = FailingHook;
    EXPECT_EQ(game->InitAppData(nullptr), code);
    SetAllocator(nullptr);
    EXPECT_EQ(g_failCode.load(), 0) << "the injected failure was used";
    EXPECT_EQ(g_pLib3D != nullptr, code != -1);
    // Codes fall as start-up goes on: with -3 the 3D and texture libraries exist, but the object
    // library does not.
    EXPECT_EQ(g_pTexLib != nullptr, code < -2);
    EXPECT_EQ(g_pObjLib != nullptr, code < -3);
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
  // Kind 0, so the teardown cannot depend on what the states are.
  game->PushState(new kvtest::RecState("A", 0, &log));
  game->PushState(new kvtest::RecState("B", 0, &log));
  game->SetExitErrorMode();
  log.clear();
  delete game;
  // Here even the top state is resumed before its release, unlike in quitToMainMenu, where only
  // the state uncovered by a pop is.
  EXPECT_EQ(log, (kvtest::CallLog{"B.resume", "B.release", "B.delete", "A.resume", "A.release", "A.delete"}));
  EXPECT_EQ(g_pLib3D, nullptr);
  EXPECT_EQ(GamePadManager::s_instance, nullptr);
}

}  // namespace
