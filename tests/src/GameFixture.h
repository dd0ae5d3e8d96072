// A Game driven on the virtual clock, and states that record what is called on them.
#pragma once
#include "support/EngineGlobals.h"
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <functional>
#include <string>
#include <vector>

#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GS_Error.h"
#include "GameStates/GamePad.h"
#include "GameStates/gxGameState.h"
#include "Packages/GamePackageMgr.h"
#include "support/LogCapture.h"

namespace kvtest {

using CallLog = std::vector<std::string>;

// Records every operation as "name.op"; kind 0 answers no id.
class RecState : public gxGameState {
 public:
  // The log is borrowed and may be null. A kind of 0 makes a state that no query recognises.
  RecState(std::string name, int kind, CallLog* log) : m_name(std::move(name)), m_kind(kind), m_log(log) {}
  ~RecState() override { Note("delete"); }

  // Kind 0 matches nothing, not even a query for id 0. Queries are logged only with m_logKinds
  // set, since they would otherwise mix into logs that tests compare entry by entry.
  int isKindOf(int id) override {
    if (m_logKinds) Note("kind" + std::to_string(id));
    return m_kind != 0 && id == m_kind;
  }
  int Create() override { Note("create"); return 0; }
  void Release() override { Note("release"); }
  // The note is written before the hook runs, so whatever the hook causes, such as a push, is
  // logged after "name.update".
  void Update() override {
    Note("update");
    if (onUpdate) onUpdate();
  }
  void Render() override { Note("render"); }
  void Resume() override { Note("resume"); }
  void UpdateSlowMotion() override { Note("slowmo"); }
  void ResetSlowMotion() override { Note("resetslowmo"); }
  void UpdateCarsConstFPS() override { Note("interp"); }
  void SavePositionConstFPS() override { Note("savepos"); }
  void updateReplay(bool after) override { Note(after ? "replay1" : "replay0"); }
  void SwitchOrientation() override { Note("orient"); }
  void DoAction(int action, int value) override {
    Note("action" + std::to_string(action) + ":" + std::to_string(value));
    if (onAction) onAction(action, value);
  }
  void ProcessOnMouseButtonDown() override { Note("down"); }
  void ProcessOnMouseButtonUp() override { Note("up"); }

  // A log that is given must outlive the state, because the destructor writes to it as well.
  void Note(const std::string& op) {
    if (m_log) m_log->push_back(m_name + "." + op);
  }

  std::function<void()> onUpdate;
  std::function<void(int, int)> onAction;
  bool m_logKinds = false;

 private:
  std::string m_name;
  int m_kind;
  CallLog* m_log;
};

inline int Count(const CallLog& log, const std::string& entry) {
  int n = 0;
  for (const auto& e : log) n += (e == entry);
  return n;
}

class GameFrameTest : public ::testing::Test {
 protected:
  static constexpr int64_t kStartMs = 1000000;

  void SetUp() override {
    // Globals are reset and the virtual clock is set before the Game is built, so its constructor
    // meets neither a previous test's state nor real time.
    EngineGlobals::Reset();
    platform_SetVirtualClock(16, kStartMs);
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = game;
    // InitAppData is not run by this fixture, so the fallback state and the pad manager that it
    // would make are supplied by hand.
    game->m_errorState = new GS_Error;
    game->m_padManager = GamePadManager::GetInstance();
  }

  void TearDown() override {
    delete game;
    EngineGlobals::Reset();
  }

  // The game owns the state once it is pushed and deletes it when it leaves the stack, so the
  // returned pointer must not be used after that.
  RecState* Push(const std::string& name, int kind) {
    auto* s = new RecState(name, kind, &log);
    game->PushState(s);
    return s;
  }

  // One render call after ms of real time.
  void Frame(int ms) {
    // The clock moves first, so that the callback finds these ms already elapsed.
    platform_AdvanceClockBy(ms);
    game->TimerCallback();
  }

  int StepsOf(const std::string& name) const { return Count(log, name + ".update"); }

  Game* game = nullptr;
  CallLog log;
};

}  // namespace kvtest
