/*
 * Keeps the four volumes in the profile and plays them back while the player moves the bars.
 * Render hands each bar the profile's own field, so a bar moved during drawing changes the profile
 * directly, and Update passes the values on to the game on each frame of state 1. A tab or the
 * done row moves the screen to state 2, and once the outro has ended CarryOut leaves.
 */
#include "Menu/GS_SoundOptionsControlMenu.h"

#include "BaseSoundManager_Android.h"
#include "CGameSettings.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"

namespace {

constexpr unsigned kTextRow = 0xC00021C2u;
constexpr int kTitle = 1242;
constexpr int kMaster = 0, kEffects = 1, kMusic = 2, kEngine = 3;

struct VolumeBar {
  int label;
  int labelY;
  int barY;
};
// In the order of the bar numbers above, which Render and VolumeOf share. Each bar lies 25 pixels
// below its label and the pairs are 69 apart.
constexpr VolumeBar kBars[4] = {{1245, 115, 140}, {1243, 184, 209}, {1244, 253, 278}, {1247, 322, 347}};

// A reference, so that the slide bar can write the new value; a number other than 0 to 2 gives the
// engine volume.
int& VolumeOf(CGameSettings* profile, int bar) {
  switch (bar) {
    case kMaster: return profile->m_masterVolume;
    case kEffects: return profile->m_soundVolume;
    case kMusic: return profile->m_musicVolume;
    default: return profile->m_engineVolume;
  }
}

// Percent to factor: 50 gives 0.5. Without the cast the integer division would give 0 for
// everything below 100.
void SetGlobalGain(int master) { BaseSoundManager::s_globalVolumeGain = static_cast<float>(master) / 100.0f; }

}  // namespace

// The done row sits in the top-left corner.
MenuItem soundOptionsControlMenuItemsNoTabsBar[1] = {
    {0, kActionDone, static_cast<int>(kTextRow), 0, 0, 0},
};

GS_SoundOptionsControlMenu::GS_SoundOptionsControlMenu(bool withTabBar) { m_bTabBar = withTabBar ? 1 : 0; }

GS_SoundOptionsControlMenu::~GS_SoundOptionsControlMenu() {
  if (m_game) m_game->SaveData(true);
}

bool GS_SoundOptionsControlMenu::InRace() const { return m_game && m_game->m_inRaceMenu; }

void GS_SoundOptionsControlMenu::InitSprites() { MenuFamily::InitScreenSprites(*this); }

void GS_SoundOptionsControlMenu::ApplyMenuSettings() {
  if (m_bTabBar) {
    m_barItems = optionsMenuBarItems;
    m_barCount = 5;
    m_listItems = nullptr;
    m_listCount = 0;
    m_defaultTab = 2;
    m_titleId = kActionOptions;
  } else {
    m_listItems = soundOptionsControlMenuItemsNoTabsBar;
    m_listCount = 1;
    m_barItems = nullptr;
    m_barCount = 0;
    m_titleId = kTitle;
  }
  m_extraRects = 12;  // four slide bars
  m_bCarDrag = 0;
}

// A master volume of 0 turns the sound off and returns early, leaving the music, effects and gain
// as they were; the next frame with 1 or more sets them again.
void GS_SoundOptionsControlMenu::ApplyVolumes() {
  Game* game = m_game;
  CGameSettings* profile = Profile();
  const int master = profile->GetMasterVolume();
  game->SetMasterVolume(master);
  if (master < 1) {
    game->SetSoundStatus(false);
    return;
  }
  game->SetSoundStatus(true);
  if (!InRace()) {
    game->CreateMusic(0);
    game->PlayMusic(true, true);
  }
  Game::SetMusicVolume(profile->GetMusicVolume());
  // While the engine preview plays, the effects keep the preview's volume.
  if (!m_bEnginePreview) Game::SetSfxVolume(profile->GetSoundVolume());
  SetGlobalGain(master);
}

void GS_SoundOptionsControlMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  MenuFamily::ResumeMenuMusic(game);
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 1:
      // 0 is the id of the done row, 4 that of the back tab.
      CheckClearKey(InRace() ? 0 : 4);
      ApplyVolumes();
      break;
    case 2:
      if (UpdateOutro()) CarryOut();
      break;
    default: break;
  }
}

void GS_SoundOptionsControlMenu::CarryOut() {
  Game* game = m_game;
  const int action = m_chosenAction;
  // True means the action is dealt with and this screen may already be deleted, so no member may
  // be touched after it.
  if (MenuFamily::LeaveOptions(*this, action)) return;
  if (action == kActionDone) {
    CGameSettings* profile = Profile();
    PlaySound(game, 148);
    const int master = profile->GetMasterVolume();
    game->SetMasterVolume(master);
    if (master > 0) {
      game->SetSoundStatus(true);
      Game::SetMusicVolume(profile->GetMusicVolume());
      Game::SetSfxVolume(profile->GetSoundVolume());
    }
    game->PopState(true);
    return;
  }
  // Taps are accepted only in state 1, so an action nobody handled has to return there.
  SetMenuState(1);
}

void GS_SoundOptionsControlMenu::DoAction(int action, int value) {
  // With the five tabs, action 7 comes back as 7 - 5 = 2, a slide bar number. A tab press has
  // already stored its own action and comes back as kNoAction, so it must not be overwritten here.
  const int chosen = MenuFamily::ChosenAction(*this, action, value, true);
  if (chosen == MenuFamily::kNoAction) return;
  m_chosenAction = chosen;
  // Only done leaves; the arrows' numbers are taken by the slide bars as they draw.
  if (m_chosenAction == kActionDone) SetMenuState(2);
}

void GS_SoundOptionsControlMenu::DoBarAction(int barIndex, int) { MenuFamily::BarAction(*this, barIndex); }

void GS_SoundOptionsControlMenu::ProcessOnMouseButtonDown() { MenuFamily::PressKeepingSpin(*this); }

void GS_SoundOptionsControlMenu::Render() {
  // Beside the tab bar the centre moves left by half the bar's width.
  const int x = m_bTabBar ? OS_SCREEN_W / 2 - GetRenderBarWidth() / 2 : OS_SCREEN_W / 2;
  if (!RenderTransparentBG()) return;
  if (g_pLib3D) g_pLib3D->setColor(0xAA000000u);
  Sprite* font = m_game ? m_game->getFontSpr(67) : nullptr;
  // The font belongs to the game, so its upper-case flag is put back after the bars.
  const bool upper = font && font->_upperCase;
  if (font) font->_upperCase = true;
  CGameSettings* profile = Profile();
  for (int bar = 0; bar < 4; ++bar) {
    // The other three bars are disabled while the master volume is 0.
    const bool enabled = bar == kMaster || profile->GetMasterVolume() > 0;
    if (font) font->DrawString(GetMenuString(kBars[bar].label), x, kBars[bar].labelY, 0x11, 0);
    RenderSlideBar(bar, enabled, x, kBars[bar].barY, 0, 100, VolumeOf(profile, bar));
    // The master bar may just have moved: the gain follows it before the others draw.
    if (bar == kMaster) SetGlobalGain(profile->GetMasterVolume());
  }
  if (font) {
    font->_color = -1;
    font->_upperCase = upper;
  }
  if (m_listCount > 0) RenderItem(0, 0);
  if (!InRace()) RenderBar();
  RenderTitle(0);
}
