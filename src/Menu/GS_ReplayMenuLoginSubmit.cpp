#include "Menu/GS_ReplayMenuLoginSubmit.h"

#include "Game.h"

namespace {

// The page's rows, placed from the layout height.
GS_ReplayMenu::RowTable replayMenuLoginItems = GS_ReplayMenu::LoginPageRows(GS_ReplayMenuLoginSubmit::kSend);

}  // namespace

MenuItem* GS_ReplayMenuLoginSubmit::Rows() const { return replayMenuLoginItems.rows; }

bool GS_ReplayMenuLoginSubmit::CarryOut(int action) {
  // No submit page over this one.
  return action != kSubmit && GS_ReplayMenuLogin::CarryOut(action);
}

void GS_ReplayMenuLoginSubmit::RenderLabels() {
  const Label labels[] = {{OS_SCREEN_W / 2, 30, 1, 1630}, {OS_SCREEN_W / 2, 90, 1, 1631}};
  DrawLabels(labels, 2);
}
