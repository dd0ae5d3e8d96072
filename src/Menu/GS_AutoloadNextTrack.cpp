/*
 * Leaves for the main menu on the first update that finds a game.
 */
#include "Menu/GS_AutoloadNextTrack.h"

#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Scene/Scene.h"

namespace {

constexpr unsigned kBackgroundColour = 0x55000000u;

}  // namespace

GS_AutoloadNextTrack::GS_AutoloadNextTrack() {
  if (m_game && m_game->m_scene) m_game->m_scene->MuteEngineSound(m_game->m_muteEngineFlag);
}

void GS_AutoloadNextTrack::ApplyMenuSettings() {
  DescribeNoRows();
  // With no rows, nothing can be selected.
  m_selected = -1;
  m_titleId = kTitle;
}

void GS_AutoloadNextTrack::Update() {
  Game* game = m_game;
  if (!game) return;
  // The music is stopped first, because quitToMainMenu ends this screen and no member may be used
  // after it.
  game->StopMusic(true);
  // The screen is gone afterwards.
  game->quitToMainMenu(false, false, true);
}

void GS_AutoloadNextTrack::RenderBackground() {
  if (!g_pLib3D) return;
  g_pLib3D->setColor(kBackgroundColour);
  g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}
