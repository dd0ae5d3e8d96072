// The language choice on the menu harness: which row picks which language, what a change
// reloads (the packs, and the fonts when the script family changes), the first start and
// the strings files of the two later languages.
#include <gtest/gtest.h>

#include <vector>

#include "CSingleton.h"
#include "Menu/GS_SelectLanguageMenu.h"
#include "ScreenTest.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

using menutest::ScreenTest;

constexpr int kFonts[7] = {63, 62, 13, 69, 66, 67, 65};

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

class LanguageMenu : public ScreenTest {
 protected:
  // The string manager, the profile and the packs in this language.
  void UseLanguage(int language) {
    game->m_stringManager->SetLanguage(language);
    Profile()->SetLanguage(language);
    ASSERT_EQ(game->m_stringManager->RefreshPacks(1), 0);
  }
  GS_SelectLanguageMenu* OpenTab() { return Open(new GS_SelectLanguageMenu(true, false)); }
  // The row choosing the language.
  static int RowFor(GS_SelectLanguageMenu* s, int language) {
    for (int i = 0; i < s->m_listCount; ++i)
      if (GS_SelectLanguageMenu::LanguageOfString(s->m_listItems[i].stringId) == language) return s->m_listItems[i].action;
    return -1;
  }
};

TEST_F(LanguageMenu, RowsChooseTheirLanguagesTheLastTwoCrossed) {
  EXPECT_EQ(GS_SelectLanguageMenu::LanguageOfString(135), 6);
  EXPECT_EQ(GS_SelectLanguageMenu::LanguageOfString(134), 7);
  for (int id = 5; id <= 10; ++id) EXPECT_EQ(GS_SelectLanguageMenu::LanguageOfString(id), id - 5);
  EXPECT_EQ(GS_SelectLanguageMenu::LanguageOfString(1213), -1);
  auto* screen = OpenTab();
  TapRect(screen, RowRect(screen, 135), 3);
  EXPECT_EQ(Profile()->GetLanguage(), 6);
  EXPECT_EQ(game->GetOwnerLanguage(), 6);
  TapRect(screen, RowRect(screen, 134), 3);
  EXPECT_EQ(Profile()->GetLanguage(), 7);
  EXPECT_EQ(game->GetOwnerLanguage(), 7);
  menu.Save("language");
}

TEST_F(LanguageMenu, TwoToThreeReloadsThePacksAndSavesTheProfileOnly) {
  UseLanguage(2);
  auto* screen = OpenTab();
  Sprite* before[7];
  for (int i = 0; i < 7; ++i) before[i] = Sprites()->GetSprite(kFonts[i], 0);
  RemoveProfile();
  TapRect(screen, RowFor(screen, 3), 3);
  EXPECT_EQ(game->GetOwnerLanguage(), 3);
  EXPECT_EQ(Profile()->GetLanguage(), 3);
  EXPECT_EQ(String(2), "LINGUA") << "language 3's pack";
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Sprites()->GetSprite(kFonts[i], 0), before[i]) << kFonts[i];
    EXPECT_TRUE(Sprites()->GetSpriteNeeded(kFonts[i], 0)) << kFonts[i];
  }
  EXPECT_EQ(static_cast<int>(SavedProfile().size()), CGameSettings::kFileSize) << "saved at the change";
  EXPECT_EQ(screen->GetMenuState(), 1);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
}

TEST_F(LanguageMenu, ThreeToFiveSwapsTheSevenFontsForTheWideOnes) {
  UseLanguage(3);
  auto* screen = OpenTab();
  TapRect(screen, RowFor(screen, 5), 3);
  EXPECT_EQ(game->GetOwnerLanguage(), 5);
  for (int wide : {39, 40, 41}) {
    EXPECT_TRUE(Sprites()->GetSpriteNeeded(wide, 0)) << wide;
    EXPECT_NE(Sprites()->GetSprite(wide, 0), nullptr) << wide;
  }
  for (int font : kFonts) EXPECT_FALSE(Sprites()->GetSpriteNeeded(font, 0)) << font;
  EXPECT_EQ(screen->m_pTitleFont, Sprites()->GetSprite(39, 0)) << "font 66 in its wide form";
  EXPECT_EQ(screen->m_pBarFont, Sprites()->GetSprite(41, 0)) << "the framework's fonts read again";

  // And back: the seven fonts again.
  TapRect(screen, RowFor(screen, 0), 3);
  EXPECT_EQ(game->GetOwnerLanguage(), 0);
  for (int font : kFonts) EXPECT_NE(Sprites()->GetSprite(font, 0), nullptr) << font;
}

TEST_F(LanguageMenu, TheCurrentLanguageAgainChangesNothingButTheClick) {
  UseLanguage(2);
  auto* screen = OpenTab();
  RemoveProfile();
  TapRect(screen, RowFor(screen, 2), 3);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
  EXPECT_TRUE(SavedProfile().empty()) << "not saved";
  EXPECT_EQ(game->GetOwnerLanguage(), 2);
  EXPECT_EQ(screen->GetSelectedItem(), -1);
  EXPECT_EQ(screen->GetMenuState(), 1);
}

TEST_F(LanguageMenu, FirstStartAppliesEvenTheCurrentLanguageAndOpensTheTitle) {
  UseLanguage(0);
  Profile()->SetLanguage(-1);
  Profile()->SetMasterVolume(-1);
  RemoveProfile();
  auto* screen = Open(new GS_SelectLanguageMenu(false, false));
  ASSERT_TRUE(screen->IsFirstStart());
  EXPECT_EQ(screen->m_listCount, 8) << "the languages alone";
  EXPECT_EQ(screen->m_titleId, -1);
  EXPECT_EQ(screen->m_barCount, 0);
  menu.Back();
  menu.Frames(2);
  EXPECT_EQ(menu.TopId(), STATE_LANGUAGE) << "the back key does nothing here";
  TapRect(screen, RowFor(screen, 0), 3);
  EXPECT_EQ(Profile()->GetLanguage(), 0);
  EXPECT_EQ(Profile()->GetMasterVolume(), 100);
  EXPECT_EQ(static_cast<int>(SavedProfile().size()), CGameSettings::kFileSize);
  EXPECT_EQ(menu.TopId(), STATE_SPLASH);
  EXPECT_EQ(game->m_stateTop, 0) << "in place of the language choice";
}

TEST_F(LanguageMenu, WithoutABarTheDoneRowAndTheBackKeyLeave) {
  auto* screen = Open(new GS_SelectLanguageMenu(false, false));
  EXPECT_FALSE(screen->IsFirstStart());
  EXPECT_EQ(screen->m_listCount, 9);
  EXPECT_EQ(screen->m_titleId, 2);
  menu.Back();
  menu.Frames(12);
  EXPECT_EQ(menu.TopId(), -1);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{148});
}

TEST_F(LanguageMenu, LanguagesSixAndSevenReadTheirOwnStringsFiles) {
  UseLanguage(7);
  EXPECT_EQ(String(2), "TAAL");
  EXPECT_EQ(String(1027), "OPTIES");
  UseLanguage(6);
  EXPECT_EQ(String(2), "IDIOMA");
  EXPECT_EQ(String(1209), "VOLTAR");
  EXPECT_EQ(String(1024), "RACE NOW") << "the rest as language 0";
}

}  // namespace
