#include "Menu/GS_ReplayMenuLoginSubmit.h"

#include "Game.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kRowIcon = 1 | 2 << 8;

// The page's rows, placed from the layout height.
MenuItem replayMenuLoginItems[GS_ReplayMenu::kRows] = {
    {0, GS_ReplayMenu::kBack, kTextRow, 101, OS_SCREEN_H - 95, kRowIcon},
    {1, GS_ReplayMenuLoginSubmit::kSend, kTextRow, 101, OS_SCREEN_H - 50, kRowIcon},
};

}  // namespace

MenuItem* GS_ReplayMenuLoginSubmit::Rows() const { return replayMenuLoginItems; }

bool GS_ReplayMenuLoginSubmit::CarryOut(int action) {
  // No submit page over this one.
  return action != kSubmit && GS_ReplayMenuLogin::CarryOut(action);
}

void GS_ReplayMenuLoginSubmit::RenderLabels() {
  const Label labels[] = {{OS_SCREEN_W / 2, 30, 1, 1630}, {OS_SCREEN_W / 2, 90, 1, 1631}};
  DrawLabels(labels, 2);
}
