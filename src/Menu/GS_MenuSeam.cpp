/*
 * Sets up no rows, then pops the state when updated.
 */
#include "Menu/GS_MenuSeam.h"

#include "Game.h"

void GS_MenuSeam::ApplyMenuSettings() { DescribeNoRows(); }

void GS_MenuSeam::Update() {
  // Deletes this screen.
  if (m_game) m_game->PopState(true);
}
