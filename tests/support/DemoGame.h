// A Game started on the demo content as the bridge starts it (the game's objects and tables,
// then the drawing layer and its shaders), on the virtual clock; deleted with the fixture.
#pragma once
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <string>

#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Packages/GamePackageMgr.h"
#include "support/DemoContent.h"
#include "support/EngineGlobals.h"
#include "support/GLFixture.h"
#include "support/TestDirs.h"

namespace kvtest {

class DemoGame {
 public:
  DemoGame() = default;
  DemoGame(const DemoGame&) = delete;
  DemoGame& operator=(const DemoGame&) = delete;
  ~DemoGame() {
    delete m_game;
    EngineGlobals::Reset();
  }

  // Builds the demo content and starts the game on it; a failure says which step.
  ::testing::AssertionResult Start() {
    if (!HaveContentTool()) return ::testing::AssertionFailure() << "content builder not built: " << ContentTool();
    const std::string dir = MakeTempDir("kvdemo");
    if (BuildDemoContent(dir) != 0) return ::testing::AssertionFailure() << "the content builder failed";
    return StartOn(dir, false);
  }

  // Starts the game on demo content already built in dir (with the string manager when
  // asked).
  ::testing::AssertionResult StartOn(const std::string& dir, bool withStrings) {
    m_dir = dir;
    ServeFolder(m_assets, m_dir);
    EngineGlobals::Reset();
    platform_SetVirtualClock(33, 1000000);
    m_game = new (std::nothrow) Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game;
    if (m_game->InitAppData(nullptr) != 0) return ::testing::AssertionFailure() << "InitAppData failed";
    if (!g_pLib3D || g_pLib3D->Init3D() != 0) return ::testing::AssertionFailure() << "Init3D failed";
    if (g_pLib3D->Init3DShaders() != 0) return ::testing::AssertionFailure() << "Init3DShaders failed";
    if (withStrings) {
      m_game->m_stringManager = new (std::nothrow) StringManager;
      if (!m_game->m_stringManager) return ::testing::AssertionFailure() << "no string manager";
    }
    return ::testing::AssertionSuccess();
  }

  // Start, then the string manager the bridge makes before the game starts.
  ::testing::AssertionResult StartWithStrings() {
    ::testing::AssertionResult started = Start();
    if (!started) return started;
    m_game->m_stringManager = new (std::nothrow) StringManager;
    if (!m_game->m_stringManager) return ::testing::AssertionFailure() << "no string manager";
    return ::testing::AssertionSuccess();
  }

  // StartWithStrings, then the game's strings and its own start (the tables a race needs).
  ::testing::AssertionResult StartGame() {
    ::testing::AssertionResult started = StartWithStrings();
    if (!started) return started;
    if (m_game->InitStrings() != 0) return ::testing::AssertionFailure() << "InitStrings failed";
    if (m_game->InitGame() != 0) return ::testing::AssertionFailure() << "InitGame failed";
    return ::testing::AssertionSuccess();
  }

  // One frame of the game, 33 ms after the last, ended as the host ends it: the driver's
  // queued work is finished (a software driver would otherwise keep every deleted texture).
  void Frame() {
    platform_AdvanceClockBy(33);
    m_game->TimerCallback();
    glFinish();
  }

  Game* game() const { return m_game; }
  const std::string& dir() const { return m_dir; }
  // The assets served to the game: the content folder, and what a test adds by name.
  MemoryAssets& assets() { return m_assets; }

 private:
  MemoryAssets m_assets;
  std::string m_dir;
  Game* m_game = nullptr;
};

}  // namespace kvtest
