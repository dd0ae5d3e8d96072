// Menu base: item records, pad navigation that wraps past items that cannot be selected,
// tap-to-select then tap-to-activate, and the back key.
#pragma once

#include "GameStates/gxGameState.h"

// One menu item: six 32-bit words. The action id is also the id of the item's rectangle;
// the flags word is handed to the action as its value. The other words belong to the screens.
struct MenuItem {
  int action;
  int stringId;
  int flags;
  int x;
  int y;
  int icon;
};

class gxMenu : public gxGameState {
 public:
  static constexpr int kItemDisabled = 0x2000000;  // flag: cannot be selected
  static constexpr int kActionFromTouch = 0x4000;  // added to the value of a tapped action
  static constexpr unsigned kBackKey = 0x200000;

  explicit gxMenu(int layoutFlags);
  ~gxMenu() override;

  virtual void OnMenuUp();
  virtual void OnMenuDown();
  virtual void OnMenuLeft();
  virtual void OnMenuRight();
  virtual void OnBack();

  void Update() override;
  void DoAction(int action, int value) override;
  void OnMouseEnter(int id, bool) override;
  void OnMouseLeave(int id) override;
  void OnMouseAction(int id) override;

  // n rectangle slots and n item records (zeroed). 0, -1 when the rectangles cannot be made,
  // -2 when the records cannot; the count changes only on success.
  int CreateItems(int n);
  void SetSelectedItem(int i) {
    m_selected = i;
    m_touched = -1;
  }
  void PaintSoftButtons() {}
  // The back key: to the background on the main menu and the title screen, else the action.
  void CheckClearKey(int action);

  int GetSelectedItem() const { return m_selected; }
  int GetSelectedTab() const { return m_selectedTab; }
  void SetSelectedTab(int tab) { m_selectedTab = tab; }
  int GetTouchedItem() const { return m_touched; }
  int GetItemCount() const { return m_itemCount; }
  MenuItem* GetItems() { return m_items; }
  bool IsSelectable(int i) const;

 protected:
  int m_selected = 0;
  // The selected tab of the menu screens (-1 none).
  int m_selectedTab = -1;
  int m_touched = -1;
  int m_itemCount = 0;
  MenuItem* m_items = nullptr;
  int m_screenWord = 0;
  int m_layoutFlags;
};
