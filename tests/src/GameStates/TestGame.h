// A Game without start-up, set as the global one, with a recording state on its stack.
#pragma once
#include "support/EngineGlobals.h"

#include <platform/Platform.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "GameStates/gxGameState.h"

namespace kvtest {

// Logs every touch handler and rectangle callback it gets, with the dispatched point.
class RecordingState : public gxGameState {
 public:
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void ProcessOnMouseButtonDown() override {
    Log("down");
    gxGameState::ProcessOnMouseButtonDown();
  }
  void ProcessOnMouseButtonUp() override {
    Log("up");
    gxGameState::ProcessOnMouseButtonUp();
  }
  void ProcessOnMouseDrag() override {
    Log("drag");
    gxGameState::ProcessOnMouseDrag();
  }
  void ProcessOnMousePinch() override { calls.push_back("pinch " + std::to_string(CTouchScreen::s_tMousePinch)); }
  void OnMouseEnter(int id, bool) override {
    calls.push_back("enter " + std::to_string(id));
    if (onEnter) onEnter(this, id);
  }
  void OnMouseAction(int id) override {
    calls.push_back("action " + std::to_string(id));
    if (onAction) onAction(this, id);
  }

  std::vector<std::string> calls;
  std::function<void()> onUpdate;
  void (*onEnter)(RecordingState*, int) = nullptr;
  void (*onAction)(RecordingState*, int) = nullptr;

 private:
  void Log(const char* what) {
    calls.push_back(std::string(what) + " " + std::to_string(CTouchScreen::s_tMouseX) + "," +
                    std::to_string(CTouchScreen::s_tMouseY));
  }
};

// Resets the touch statics, makes the global Game with pad 0 and the virtual clock.
class GameEnv {
 public:
  GameEnv() {
    platform_SetVirtualClock(16, 100000);
    char device[] = "test";
    game = std::make_unique<Game>(device, 854, 480, 0, 0);
    g_pMainGameClass = game.get();
    game->m_padManager = GamePadManager::GetInstance();
  }
  ~GameEnv() {
    game.reset();
    EngineGlobals::Reset();
  }
  // Pushes a new recording state and answers it (the stack owns it).
  RecordingState* PushRecorder() {
    auto* s = new RecordingState;
    game->PushState(s);
    return s;
  }
  static void ResetTouches() { EngineGlobals::ResetTouches(); }

  EngineGlobals globals;  // first: reset before the game is made
  std::unique_ptr<Game> game;
};

}  // namespace kvtest
