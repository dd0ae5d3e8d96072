#include "Menu/GS_MenuSeam.h"

#include "Game.h"

void GS_MenuSeam::ApplyMenuSettings() {
  m_listItems = nullptr;
  m_listCount = 0;
  m_barItems = nullptr;
  m_barCount = 0;
  m_titleId = -1;
  m_selectedTab = -1;
}

void GS_MenuSeam::Update() {
  // Deletes this screen.
  if (m_game) m_game->PopState(true);
}
