// The language choice. (First form: its id and its two flags; it draws nothing yet.)
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_SelectLanguageMenu : public GS_MainMenu {
 public:
  GS_SelectLanguageMenu(bool a, bool b) : m_flagA(a), m_flagB(b) {}
  int isKindOf(int id) override { return id == STATE_LANGUAGE; }
  // No rows and no update of its own yet (not the main menu's).
  void ApplyMenuSettings() override { m_titleId = -1; }
  void Update() override {}
  // The language list draws its own page, not the framework's screen.
  void Render() override {}

  bool m_flagA;
  bool m_flagB;
};
