#include "Menu/GS_SelectCarRimsMenu.h"

#include "Game.h"
#include "Lib3D/Lib3D.h"

namespace {

// The baseline of the money line (this screen shows none).
[[maybe_unused]] const int MENU_MONEY_Y = OS_SCREEN_H - 10;

}  // namespace

// The rows stand at half the screen's width from the top, as the table has them.
MenuItem GS_SelectCarRimsMenu::selCarGarageMenuItems[2] = {
    {1, 1352, 0x04000000, 30, OS_SCREEN_W / 2, 167 | 168 << 8},
    {2, 1353, 0x04000000, OS_SCREEN_W - 150, OS_SCREEN_W / 2, 170 | 171 << 8},
};
MenuItem GS_SelectCarRimsMenu::selCarRimsMenuBarItems[1] = {
    {0, 1209, 0, -1, -1, 56 | 57 << 8},
};

void GS_SelectCarRimsMenu::ApplyMenuSettings() {
  DescribeStepScreen(selCarGarageMenuItems, selCarRimsMenuBarItems);
  m_rims = -1;
  ComputeMenuViewportExtents();
}

void GS_SelectCarRimsMenu::StepChoice(int action) {
  Game* game = m_game;
  if (!game) return;
  // The lock table numbers rims from 0 for no rims.
  const auto locked = [game](int r) { return game->IsRimsLocked(r + 1); };
  m_rims = Step(m_rims, action == kActionPrevious ? -1 : 1, locked);
  StepDone();
}

void GS_SelectCarRimsMenu::Render() {
  RenderCar3D(738, 38);
  if (g_pLib3D) g_pLib3D->Flush2D();
  RenderGarageCarText(196, 59);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderBar();
  RenderTitle(0);
  RenderLockedCar();
}
