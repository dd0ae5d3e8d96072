/*
 * Edits three control settings directly in the profile and tells the game to lay out its controls
 * again when the mode or the auto-acceleration changes. A tap is turned into an action by
 * DoAction, which starts the outro; Update runs the outro and then calls CarryOut, which changes
 * the setting and returns to menu state 1 or leaves the screen. Whether a race is running decides
 * the item table, the rectangle numbers and the horizontal layout, so those three have to agree.
 */
#include "Menu/GS_CarOptionsControlMenu.h"

#include "Assert.h"
#include "CGameSettings.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"

namespace {

constexpr unsigned kTextRow = 0xC00021C2u;
constexpr int kTitle = 1272;
constexpr int kSteeringLabel = 1335;
constexpr int kLabelY = 319, kSlideY = 349;
constexpr int kMinSensitivity = 50, kMaxSensitivity = 150;
// The mode that steers by tilting: the only one with the auto-acceleration choice.
constexpr int kTiltMode = 1;

}  // namespace

// x from the width at library load, as the layout had it.
MenuItem carOptionsControlMenuItems[2] = {
    {5, GS_CarOptionsControlMenu::kRowAutoAcceleration, static_cast<int>(kTextRow), OS_SCREEN_W / 2 - 270, 114, 1 | 2 << 8},
    {6, GS_CarOptionsControlMenu::kRowControlMode, static_cast<int>(kTextRow), OS_SCREEN_W / 2 - 270, 209, 1 | 2 << 8},
};
// Without a tab bar the rectangle ids start at 0 instead of 5. The x positions are 60 further
// right than in the front end, and Render moves the steering label and slide bar by the same
// amount.
MenuItem carOptionsControlIngameMenuItems[3] = {
    {0, GS_CarOptionsControlMenu::kRowAutoAcceleration, static_cast<int>(kTextRow), OS_SCREEN_W / 2 - 210, 114, 1 | 2 << 8},
    {1, GS_CarOptionsControlMenu::kRowControlMode, static_cast<int>(kTextRow), OS_SCREEN_W / 2 - 210, 209, 1 | 2 << 8},
    {2, kActionDone, static_cast<int>(kTextRow), -1, -1, 0},
};

GS_CarOptionsControlMenu::GS_CarOptionsControlMenu(bool withTabBar) { m_bTabBar = withTabBar ? 1 : 0; }

// Leaving by any route that deletes the screen saves the profile, so the individual changes need
// no save of their own.
GS_CarOptionsControlMenu::~GS_CarOptionsControlMenu() {
  if (m_game) m_game->SaveData(true);
}

bool GS_CarOptionsControlMenu::InRace() const { return m_game && m_game->m_inRaceMenu; }

void GS_CarOptionsControlMenu::InitSprites() { MenuFamily::InitScreenSprites(*this); }

void GS_CarOptionsControlMenu::ApplyMenuSettings() {
  m_extraRects = 3;  // the steering slide bar
  if (InRace()) {
    m_listItems = carOptionsControlIngameMenuItems;
    m_listCount = 3;
    m_barItems = nullptr;
    m_barCount = 0;
  } else {
    m_listItems = carOptionsControlMenuItems;
    m_listCount = 2;
  }
  m_titleId = kTitle;
  if (m_bTabBar) {
    m_barItems = optionsMenuBarItems;
    m_barCount = 5;
    m_defaultTab = 0;
    m_titleId = kActionOptions;
  }
  m_selectedTab = -1;
  UpdateMenuListPositions(m_listItems, m_listCount, 0);
  m_bCarDrag = 0;
}

void GS_CarOptionsControlMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  MenuFamily::ResumeMenuMusic(game);
  const int mode = Profile()->GetControlMode();
  if (mode == kTiltMode)
    EnableRect(m_barCount);
  else
    DisableRect(m_barCount);
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 1:
      // In a race, 2 is the rectangle id of the done row; in the front end, 4 is the last id
      // before the list rows.
      CheckClearKey(InRace() ? 2 : 4);
      gxMenu::Update();
      break;
    case 2:
      if (UpdateOutro()) CarryOut();
      break;
    default: break;
  }
}

void GS_CarOptionsControlMenu::CarryOut() {
  Game* game = m_game;
  CGameSettings* profile = Profile();
  const int action = m_chosenAction;
  // The language tab's number is also slide-bar arrow 0's action here.
  if (MenuFamily::LeaveOptions(*this, action, m_actionFromBar)) return;
  switch (action) {
    case kRowControlMode: {
      int mode = profile->GetControlMode() + 1;
      profile->SetControlCount(2);
      // The count set above acts as the highest mode, not as the number of modes, so the choice
      // runs 0, 1, 2 and back to 0: from 2 the next value is 3, which exceeds 2.
      if (mode > profile->GetControlCount()) mode = 0;
      profile->SetControlMode(mode);
      // Outside the tilt mode the auto-acceleration choice is fixed at 1, and it is still 1 when
      // the player comes back to tilting.
      if (mode != kTiltMode) profile->m_buttonVariant = 1;
      game->m_layOutControls = 1;
      m_selected = -1;
      m_chosenAction = -1;
      PlaySound(game, 150);
      break;
    }
    case kRowAutoAcceleration:
      // Tested again although Update disables the row's rectangle outside the tilt mode; the
      // action then changes nothing.
      if (profile->GetControlMode() == kTiltMode) {
        profile->m_buttonVariant = profile->m_buttonVariant ? 0 : 1;
        PlaySound(game, 150);
        game->m_layOutControls = 1;
      }
      break;
    case kActionDone:
      PlaySound(game, 148);
      profile->ApplyPerformanceSettings();
      game->PopState(true);
      // Returns without setting the menu state, because the screen has been popped and its members
      // must not be touched.
      return;
    default: break;
  }
  SetMenuState(1);
}

void GS_CarOptionsControlMenu::DoAction(int action, int value) {
  if (GetMenuState() != 1) return;
  // In the front end numbers 0 to 4 count as coming from the bar. In a race the bar count is 0, so
  // a row number such as 0 is not mistaken for a tab.
  m_actionFromBar = action < m_barCount;
  const int chosen = MenuFamily::ChosenAction(*this, action, value, true);
  if (chosen == MenuFamily::kNoAction) return;
  m_chosenAction = chosen;
  SetMenuState(2);
  m_blinkFrames = 0;
}

void GS_CarOptionsControlMenu::DoBarAction(int barIndex, int) { MenuFamily::BarAction(*this, barIndex); }

int GS_CarOptionsControlMenu::ControlModeNameId(int mode) {
  static const int kNames[4] = {1257, 1258, 1259, 1696};
  GAME_ASSERT(mode >= 0 && mode < 4);
  // Checked again after the assertion, so a bad mode still gives -1 and never reads outside the
  // table where assertions do not stop the program.
  return mode >= 0 && mode < 4 ? kNames[mode] : -1;
}

unsigned short* GS_CarOptionsControlMenu::GetMenuString(int stringId) {
  CGameSettings* profile = Profile();
  if (stringId == kRowAutoAcceleration) return GetMenuString(stringId, profile->m_buttonVariant != 0);
  if (stringId != kRowControlMode) return GS_MainMenu::GetMenuString(stringId);
  const int name = ControlModeNameId(profile->GetControlMode());
  // A mode without a name shows the label alone.
  if (name < 0) return GS_MainMenu::GetMenuString(stringId);
  static const unsigned short kEmpty[1] = {0};
  const unsigned short* label = GetStringShort(stringId);
  const unsigned short* value = GetStringShort(name);
  // The text is built in the screen's m_text buffer, so the returned pointer holds this row's
  // words only until the buffer is written again.
  snprintf(m_text, kTextUnits, "%s: %s", label ? label : kEmpty, value ? value : kEmpty);
  return m_text;
}

void GS_CarOptionsControlMenu::ProcessOnMouseButtonDown() { MenuFamily::PressKeepingSpin(*this); }

void GS_CarOptionsControlMenu::Render() {
  if (!RenderTransparentBG()) return;
  const int mode = Profile()->GetControlMode();
  for (int i = 0; i < m_listCount; ++i) {
    // The auto-acceleration row shows faded outside the tilt mode.
    if (i == 0 && mode != kTiltMode) {
      m_itemPaint = 0x990000;
      RenderItem(i, 0x990000);
      // Reset at once, so the faded paint does not carry over to the next row.
      m_itemPaint = 0;
    } else {
      RenderItem(i, 0);
    }
  }
  const bool inRace = InRace();
  // With a screen 960 wide the centre is 480 in a race and 420 in the front end, the same 60 that
  // separates the two item tables.
  const int x = inRace ? OS_SCREEN_W / 2 : OS_SCREEN_W / 2 - 60;
  if (Sprite* font = m_game ? m_game->getFontSpr(67) : nullptr) {
    font->_color = -1;
    font->DrawString(GetMenuString(kSteeringLabel), x, kLabelY, 0x11, 0);
  }
  RenderSlideBar(0, mode == 0 || mode == 1, x, kSlideY, kMinSensitivity, kMaxSensitivity,
                 Profile()->m_steeringSensitivity);
  if (!inRace) RenderBar();
  RenderTitle(0);
}
