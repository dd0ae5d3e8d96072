// Decisions of the frame loop that tests check on their own.
#include "Game.h"

#include "GameStates/gxGameState.h"

// Not while held or over the movie, only with a main menu on the stack or the title screen
// on top, and never for tracks 1 and 2.
bool Game::MusicMayResume() {
  gxGameState* top = CurrentState();
  return !m_musicHold && top && !top->isKindOf(STATE_TRAILER_MOVIE) &&
         (IsStateActive(STATE_MAIN_MENU) || top->isKindOf(STATE_SPLASH)) && m_crtMusic != 1 && m_crtMusic != 2;
}
