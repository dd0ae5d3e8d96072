// The language choice, in three forms: the first start (the eight languages alone, no title,
// then the title screen), the fourth tab of the options bar, and without a bar with a done
// row. A choice switches the string packs at once, swaps the fonts when the script family
// changes (language 5 has fonts of its own) and saves the profile.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_SelectLanguageMenu : public GS_MainMenu {
 public:
  static constexpr int kLanguageCount = 8;
  // The language with fonts of its own.
  static constexpr int kOwnFontsLanguage = 5;

  GS_SelectLanguageMenu(bool withTabBar, bool fade);

  int isKindOf(int id) override { return id == STATE_LANGUAGE; }
  // Notes whether the profile has a language yet, then the framework's create.
  int Create() override;
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  void ProcessOnMouseButtonDown() override;

  // The language a row's string id chooses (5-10 give 0-5, 134 gives 7, 135 gives 6), or -1.
  static int LanguageOfString(int stringId);
  bool IsFirstStart() const { return m_firstStart == -1; }

  // -1 when the profile had no language when the screen was created, else 1.
  int m_firstStart = 1;

 private:
  // Switches to the language: packs, fonts, profile. The screen may be gone afterwards.
  void ChooseLanguage(int language);
  void CarryOut();
};

extern MenuItem languageMenuItemsWithTabsBar[8];
extern MenuItem languageMenuItemsNoTabsBar[9];
