// Game's state stack: push, pop, clear and change, with the fallback state.
#include <android/log.h>

#include "Assert.h"
#include "Game.h"
#include "GameStates/gxGameState.h"

// Ties the two size constants together at build time, since the bound in PushState uses kMaxStates
// alone.
static_assert(Game::kMaxStates == STATES_STACK_SIZE);

void Game::DeleteState(gxGameState* s) {
  // The error state is kept for reuse: PushState and ChangeState fall back on it when given null,
  // so popping it must not free it.
  if (!s || s == m_errorState) return;
  if (s == m_watched) m_watchedGone = true;
  if (s == m_storageErrorState) m_storageErrorState = nullptr;
  delete s;
}

int Game::IsStateActive(int id) {
  for (int i = 0; i <= m_stateTop; ++i)
    if (m_states[i]->isKindOf(id)) return 1;
  return 0;
}

void Game::PushState(gxGameState* s) {
  if (!s) {
    ClearStateStack(true);
    s = m_errorState;
    if (!s) return;
  }
  // m_stateTop is an index, so with 10 slots the stack is full at 9.
  if (m_stateTop >= kMaxStates - 1) {
    GAME_ASSERT_AT(m_stateTop < kMaxStates - 1, "PushState", 385);
    // Refused: the stack stays as it was and the state goes.
    DeleteState(s);
    return;
  }
  m_states[++m_stateTop] = s;
  ++m_stackChanges;
  // Create runs last, with s already on top, so a Create that changes the stack itself starts from
  // a finished one.
  s->Create();
}

void Game::PopState(bool resume) {
  if (m_stateTop < 0) {
    GAME_ASSERT_AT(m_stateTop >= 0, "PopState", 396);
    return;
  }
  gxGameState* s = m_states[m_stateTop];
  // The slot is emptied and the top lowered before Release, so Release already sees the stack
  // without this state.
  m_states[m_stateTop--] = nullptr;
  ++m_stackChanges;
  s->Release();
  DeleteState(s);
  if (resume && m_stateTop >= 0) m_states[m_stateTop]->Resume();
}

void Game::ClearStateStack(bool resume) {
  while (m_stateTop >= 0) PopState(resume);
}

// Replaces the top without resuming the state below, unlike PopState(true). The old state is
// deleted before s is used, so s must be another object unless it is the error state.
void Game::ChangeState(gxGameState* s) {
  if (m_stateTop < 0) {
    GAME_ASSERT_AT(m_stateTop >= 0, "ChangeState", 354);
  } else {
    gxGameState* old = m_states[m_stateTop];
    m_states[m_stateTop--] = nullptr;
    old->Release();
    DeleteState(old);
  }
  if (!s) {
    ClearStateStack(true);
    s = m_errorState;
    if (!s) return;
  }
  m_states[++m_stateTop] = s;
  ++m_stackChanges;
  s->Create();
}

void Game::SetExitErrorMode() {
  GAME_ASSERT(m_errorState != nullptr);
  if (m_errorState) PushState(m_errorState);
}

// Probes ids 0 to 127 and returns the first that the top state accepts: -1 means an empty stack, 0
// also a state that accepts none.
int Game::TopStateId() {
  gxGameState* top = CurrentState();
  if (!top) return -1;
  for (int id = 0; id < 128; ++id)
    if (top->isKindOf(id)) return id;
  return 0;
}

void Game::LogStateChange() {
  // Compares change counts, not ids, so several changes between two calls give one line, and
  // replacing a state by one of the same kind is still logged.
  if (m_stackChanges == m_stackChangesLogged) return;
  m_stackChangesLogged = m_stackChanges;
  __android_log_print(ANDROID_LOG_INFO, "States", "state %d", TopStateId());
}
