// A Game with no start-up done, its assets served from memory and its log captured, for the
// configuration readers.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Game.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace kvtest {

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = game;
  }
  void TearDown() override {
    delete game;
    g_pMainGameClass = nullptr;
  }

  int Asserts(const std::string& function, int line) const {
    return log.Count("ASSERT", "src/Game: " + function + ": " + std::to_string(line));
  }
  int AllAsserts() const { return log.Count("ASSERT"); }

  EngineGlobals globals;
  MemoryAssets assets;
  LogCapture log;
  Game* game = nullptr;
};

}  // namespace kvtest
