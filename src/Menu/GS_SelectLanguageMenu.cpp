/*
 * Shows the language rows in the form the screen was opened in and carries out the row taken.
 * DoAction only records the row's string id and enters phase 2; the next Update then hands a
 * language straight to ChooseLanguage, while a done row or another tab waits for the outro and
 * goes to CarryOut. ChooseLanguage depends on its order: old fonts released, language switched,
 * then new fonts requested. It ends either back in the active phase or, on the first start, by
 * replacing this screen.
 */
#include "Menu/GS_SelectLanguageMenu.h"

#include <new>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_Splash.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kTitle = 2;
// The fonts a change of script family swaps, before their mapping for the language.
constexpr int kSwappedFonts[7] = {63, 62, 13, 69, 66, 67, 65};

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

// The mapping is looked up at the time of the call, so the same list names the old language's
// sprites before the switch and the new language's after it. That is why ChooseLanguage calls this
// on both sides of it.
void MarkFonts(Game* game, bool needed) {
  for (int font : kSwappedFonts) Sprites()->SetSpriteNeeded(game->GetLanguageFontIndex(font), needed, 0);
}

}  // namespace

MenuItem languageMenuItemsWithTabsBar[8] = {
    {5, 5, kTextRow, 184, 52, 3 | 4 << 8},       {6, 6, kTextRow, 184, 104, 5 | 6 << 8},
    {7, 7, kTextRow, 184, 156, 7 | 8 << 8},      {8, 8, kTextRow, 184, 208, 9 | 10 << 8},
    {9, 9, kTextRow, 184, 260, 11 | 12 << 8},    {10, 10, kTextRow, 184, 312, 13 | 14 << 8},
    {11, 134, kTextRow, 184, 364, 250 | 251 << 8}, {12, 135, kTextRow, 184, 416, 252 | 253 << 8},
};
// The done row has to stay last: a count of 8 leaves it out for the first start, a count of 9
// takes it in.
MenuItem languageMenuItemsNoTabsBar[9] = {
    {0, 5, kTextRow, -1, -1, 3 | 4 << 8},       {1, 6, kTextRow, -1, -1, 5 | 6 << 8},
    {2, 7, kTextRow, -1, -1, 7 | 8 << 8},       {3, 8, kTextRow, -1, -1, 9 | 10 << 8},
    {4, 9, kTextRow, -1, -1, 11 | 12 << 8},     {5, 10, kTextRow, -1, -1, 13 | 14 << 8},
    {6, 134, kTextRow, -1, -1, 250 | 251 << 8}, {7, 135, kTextRow, -1, -1, 252 | 253 << 8},
    {8, kActionDone, kTextRow, -1, -1, 0},
};

GS_SelectLanguageMenu::GS_SelectLanguageMenu(bool withTabBar, bool fade) : GS_MainMenu(fade) {
  m_bTabBar = withTabBar ? 1 : 0;
}

int GS_SelectLanguageMenu::LanguageOfString(int stringId) {
  if (stringId >= 5 && stringId <= 10) return stringId - 5;
  if (stringId == 134) return 7;
  if (stringId == 135) return 6;
  return -1;
}

int GS_SelectLanguageMenu::Create() {
  // Noted once, up front: ChooseLanguage writes a language to the profile and still asks
  // IsFirstStart afterwards, when the profile could no longer tell.
  m_firstStart = Profile()->GetLanguage() == -1 ? -1 : 1;
  return GS_MainMenu::Create();
}

void GS_SelectLanguageMenu::ApplyMenuSettings() {
  m_barItems = nullptr;
  m_barCount = 0;
  m_listItems = languageMenuItemsNoTabsBar;
  if (IsFirstStart()) {
    m_listCount = kLanguageCount;
    m_titleId = -1;
  } else {
    m_listCount = kLanguageCount + 1;
    m_titleId = kTitle;
  }
  // Overrides the list, count and title picked above, so it must stay after them and before the
  // positions are computed.
  if (m_bTabBar) {
    m_listItems = languageMenuItemsWithTabsBar;
    m_listCount = kLanguageCount;
    m_titleId = kActionOptions;
  }
  UpdateMenuListPositions(m_listItems, m_listCount, 3);
  if (m_bTabBar) {
    m_barItems = optionsMenuBarItems;
    m_barCount = 5;
    m_defaultTab = 3;
  }
  m_bCarDrag = 0;
}

void GS_SelectLanguageMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  MenuFamily::ResumeMenuMusic(game);
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 1:
      // Without a bar the key is given index 8, the done row. The first start passes no key on, as
      // its list ends before that row.
      if (m_bTabBar)
        CheckClearKey(4);
      else if (!IsFirstStart())
        CheckClearKey(kLanguageCount);
      break;
    case 2:
      // A language is taken at once; anything else waits for the outro.
      if (LanguageOfString(m_chosenAction) >= 0) {
        m_selectedTab = -1;
        m_blinkFrames = 0;
        // Stays the last step of this phase, since on the first start the call replaces the
        // screen.
        ChooseLanguage(LanguageOfString(m_chosenAction));
      } else if (UpdateOutro()) {
        CarryOut();
      }
      break;
    default: break;
  }
}

void GS_SelectLanguageMenu::CarryOut() {
  const int action = m_chosenAction;
  if (action == kActionDone) {
    PlaySound(m_game, 148);
    m_game->PopState(true);
    return;
  }
  if (MenuFamily::LeaveOptions(*this, action)) return;
  SetMenuState(1);
}

void GS_SelectLanguageMenu::ChooseLanguage(int language) {
  Game* game = m_game;
  StringManager* strings = game->m_stringManager;
  CGameSettings* profile = Profile();
  m_selected = -1;
  PlaySound(game, 150);
  const int current = game->GetOwnerLanguage();
  // Taking the language already in use skips all the work and just reactivates the screen. The
  // first start goes through even then, as the profile still has to receive its language.
  if (IsFirstStart() || language != current) {
    // Both directions count: 0 to 5 and 5 to 0 swap the fonts, 0 to 1 does not.
    const bool swapFonts = language == kOwnFontsLanguage || current == kOwnFontsLanguage;
    if (swapFonts) MarkFonts(game, false);
    if (strings) strings->SetLanguage(language);
    profile->SetLanguage(language);
    game->SaveData(true);
    if (strings) strings->RefreshPacks(1);
    if (swapFonts) {
      // Now mapped for the new language.
      MarkFonts(game, true);
      Sprites()->Refresh_GeneralPackage(true);
      // The pointer held the font mapped for the old language, which was marked as not needed
      // above, so it is fetched again.
      m_pTitleFont = game->getFontSpr(66);
    }
    if (IsFirstStart()) {
      // A volume of -1 is replaced by 100; one already set is kept.
      if (profile->GetMasterVolume() == -1) profile->SetMasterVolume(100);
      ChangeScreen<GS_Splash>(game);
      return;
    }
    refreshFonts();
  }
  SetMenuState(1);
}

void GS_SelectLanguageMenu::DoAction(int action, int value) {
  const int chosen = MenuFamily::ChosenAction(*this, action, value, false);
  if (chosen == MenuFamily::kNoAction) return;
  m_selected = action;
  m_chosenAction = chosen;
  SetMenuState(2);
  m_blinkFrames = EndAnimDuration();
}

void GS_SelectLanguageMenu::DoBarAction(int barIndex, int) { MenuFamily::BarAction(*this, barIndex); }

void GS_SelectLanguageMenu::ProcessOnMouseButtonDown() { MenuFamily::PressKeepingSpin(*this); }

void GS_SelectLanguageMenu::Render() {
  if (Sprite* back = Sprites()->GetSprite(59, 0)) back->PaintFrame(0, 0, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  if (m_bTabBar) RenderBar();
  RenderTitle(0);
}
