/*
 * Turns the replay list into a login page: it supplies its own rows and labels, and its CarryOut
 * opens the submit page, watches the replay or goes back.
 */
#include "Menu/GS_ReplayMenuLogin.h"

#include "Game.h"
#include "Menu/GS_ReplayMenuLoginSubmit.h"

namespace {

// The page's rows, placed from the layout height.
GS_ReplayMenu::RowTable replayMenuLoginItems = GS_ReplayMenu::LoginPageRows(GS_ReplayMenuLogin::kSubmit);

}  // namespace

GS_ReplayMenuLogin::~GS_ReplayMenuLogin() { RemoveTextFields(); }

MenuItem* GS_ReplayMenuLogin::Rows() const { return replayMenuLoginItems.rows; }

void GS_ReplayMenuLogin::ApplyMenuSettings() {
  GS_ReplayMenu::ApplyMenuSettings();
  InitTextFields();
}

void GS_ReplayMenuLogin::Resume() {
  GS_MainMenu::Resume();
  InitTextFields();
}

// Replaces the base version without calling it, so these actions play no sound here and the base's
// kLogin is refused. The submit page hands its actions on to this method, except kSubmit.
bool GS_ReplayMenuLogin::CarryOut(int action) {
  Game* game = m_game;
  if (!game) return false;
  switch (action) {
    case kSubmit:
      RemoveTextFields();
      PushScreen<GS_ReplayMenuLoginSubmit>(game);
      return true;
    case kWatch:
      WatchReplay();
      return true;
    case kBack:
      game->PopState(true);
      return true;
    default:
      return false;
  }
}

void GS_ReplayMenuLogin::RenderLabels() {
  static const Label kLabels[] = {{10, 30, 0, 1626}, {10, 90, 0, 1627}, {250, 30, 0, 1629}, {250, 90, 0, 1628}};
  DrawLabels(kLabels, 4);
}
