// A screen on the menu framework for its tests: five tabs (garage, career, options, more
// games and back in the bottom slot), two automatic list rows, a title and one slide bar,
// with the update every screen runs over the three phases. What it carries out is
// recorded, and actions that only act in place (the slide bar's arrows) return to phase 1.
#pragma once
#include <utility>
#include <vector>

#include "Menu/GS_MainMenu.h"

namespace menutest {

struct ScreenOptions {
  bool fade = false;
  int kind = 100;          // the state id it answers
  bool tabBar = false;     // a family with one tab bar
  int defaultTab = -1;
  int titleId = 1027;      // -1 none
  bool bar = true;         // false: no tab rows
  int bottomTab = 1209;    // string id of the bottom tab
  bool slideBar = true;
  int slideX = 300, slideY = 400;
};

class TestScreen : public GS_MainMenu {
 public:
  static constexpr int kBackRect = 4;

  explicit TestScreen(const ScreenOptions& o = ScreenOptions()) : GS_MainMenu(o.fade), m_o(o) {
    const MenuItem bar[5] = {{0, 1203, 0, -1, -1, 30 | 31 << 8},
                             {1, 1025, 0, -1, -1, 36 | 37 << 8},
                             {2, 1027, 0, -1, -1, 32 | 33 << 8},
                             {3, 1033, 0, -1, -1, 34 | 35 << 8},
                             {4, o.bottomTab, 0, -1, -1, 40 | 41 << 8}};
    const MenuItem list[2] = {{5, 1024, 0, -1, -1, 1 | 2 << 8}, {6, 1028, 0, -1, -1, 1 | 2 << 8}};
    for (int i = 0; i < 5; ++i) m_bar[i] = bar[i];
    for (int i = 0; i < 2; ++i) m_list[i] = list[i];
  }
  int isKindOf(int id) override { return id == m_o.kind; }

  void ApplyMenuSettings() override {
    m_listItems = m_list;
    m_listCount = 2;
    m_barItems = m_o.bar ? m_bar : nullptr;
    m_barCount = m_o.bar ? 5 : 0;
    m_titleId = m_o.titleId;
    m_selectedTab = -1;
    m_bTabBar = m_o.tabBar ? 1 : 0;
    m_defaultTab = m_o.defaultTab;
    m_extraRects = m_o.slideBar ? 3 : 0;
    ComputeMenuViewportExtents();
    UpdateMenuListPositions(m_list, 2, 0);
  }

  void Update() override {
    switch (GetMenuState()) {
      case 0: UpdateIntro(); break;
      case 1:
        gxMainMenu::Update();
        CheckClearKey(kBackRect);
        break;
      case 2:
        ++outroUpdates;
        if (UpdateOutro()) {
          carried.push_back(m_chosenAction);
          carriedAfter.push_back(outroUpdates);
          outroUpdates = 0;
          SetMenuState(1);
        }
        break;
    }
  }

  // The menu background picture (no race behind), then the framework's screen.
  void Render() override {
    RenderTransparentBG();
    GS_MainMenu::Render();
    if (m_o.slideBar) RenderSlideBar(0, true, m_o.slideX, m_o.slideY, 0, 10, slideValue);
  }

  void DoAction(int action, int value) override {
    actions.emplace_back(action, value);
    GS_MainMenu::DoAction(action, value);
  }

  MenuItem m_bar[5];
  MenuItem m_list[2];
  ScreenOptions m_o;
  int slideValue = 5;
  int outroUpdates = 0;
  std::vector<int> carried;       // chosen actions carried out
  std::vector<int> carriedAfter;  // outro updates each took
  std::vector<std::pair<int, int>> actions;
};

}  // namespace menutest
