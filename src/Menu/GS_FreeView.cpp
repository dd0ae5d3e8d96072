/*
 * Shows the garage car across the full width with a back tab as its one control. DoBarAction
 * records the tab's action and starts the exit. Update acts once UpdatePhases returns true: back
 * pops the screen, and any other action returns it to state 1 so that it stays usable.
 */
#include "Menu/GS_FreeView.h"

#include "Game.h"

namespace {

constexpr int kTitle = 1205;
constexpr int kActionTuning = 1480;
constexpr int kActionFreeView = 1642;

}  // namespace

MenuItem GS_FreeView::carGarageMenuBarItems[1] = {
    {0, 1209, 0, -1, -1, 56 | 57 << 8},
};

GS_FreeView::GS_FreeView(bool fade) : GS_MainMenu(fade) { m_bTabBar = 1; }

void GS_FreeView::ApplyMenuSettings() {
  m_listItems = nullptr;
  m_listCount = 0;
  m_barItems = carGarageMenuBarItems;
  m_barCount = 1;
  m_titleId = kTitle;
  m_selectedTab = -1;
  ComputeMenuViewportExtents();
}

void GS_FreeView::Update() {
  if (!m_game || !UpdatePhases(kBackRect)) return;
  if (m_chosenAction == kActionBack)
    m_game->PopState(true);  // deletes this screen
  else
    SetMenuState(1);
}

void GS_FreeView::Render() {
  RenderCar3D(OS_SCREEN_W, 0);
  RenderBar(true);
}

void GS_FreeView::DoAction(int action, int value) {
  // A negative result means there is nothing left to handle here, so the earlier action is kept.
  const int k = ActionAfterTabs(action, value);
  // No list: the action is only recorded.
  if (k >= 0) m_chosenAction = k;
}

void GS_FreeView::DoBarAction(int barIndex, int) {
  if (!ChooseTab(barIndex)) return;
  PlaySound(m_game, m_chosenAction == kActionBack ? 148 : 150);
  if (m_chosenAction == kActionBack || m_chosenAction == kActionTuning || m_chosenAction == kActionFreeView)
    ActivateDefaultMenuExit();
}
