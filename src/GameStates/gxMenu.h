// Menu base: selected item, item records and pad navigation. (First form.)
#pragma once
#include "GameStates/gxGameState.h"

class gxMenu : public gxGameState {
 public:
  explicit gxMenu(int layoutFlags);

  virtual void OnMenuUp();
  virtual void OnMenuDown();
  virtual void OnMenuLeft();
  virtual void OnMenuRight();
  virtual void OnBack();

 protected:
  int m_selected = 0;
  int m_spare = -1;
  int m_touched = -1;
  int m_itemCount = 0;
  int* m_items = nullptr;
  int m_screenWord = 0;
  int m_layoutFlags;
};
