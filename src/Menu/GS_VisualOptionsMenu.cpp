/*
 * Lets the player step each setting through its values, with the profile as the only store.
 * DoAction notes the chosen row and starts the outro; when that ends, CarryOut changes the setting
 * and returns to state 1, or leaves the screen. GetMenuString builds the text from the profile on
 * each call, so a changed value needs no refresh.
 */
#include "Menu/GS_VisualOptionsMenu.h"

#include "Assert.h"
#include "CGameSettings.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/MenuFamilies.h"
#include "Scene/CMiniMap.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kTitle = 1248;
// Styles 0 to 2 take the ids 1253 to 1255.
constexpr int kMinimapNames = 1253;  // + style
constexpr int kKmh = 24, kMph = 25;
constexpr int kFirstView = 4, kLastView = 6;

}  // namespace

// Ids 5 to 8 come after the five tabs. DoAction's number is looked up by position, so the order of
// the rows matters.
MenuItem visualOptionsMenuItems[4] = {
    {5, GS_VisualOptionsMenu::kRowMinimap, kTextRow, -1, -1, 1 | 2 << 8},
    {6, GS_VisualOptionsMenu::kRowSpeedUnit, kTextRow, -1, -1, 1 | 2 << 8},
    {7, GS_VisualOptionsMenu::kRowCameraView, kTextRow, -1, -1, 1 | 2 << 8},
    {8, GS_VisualOptionsMenu::kRowRankMarkers, kTextRow, -1, -1, 1 | 2 << 8},
};
// Without tabs the ids start at 0, and the done row takes the fourth place.
MenuItem visualOptionsMenuItems2[4] = {
    {0, GS_VisualOptionsMenu::kRowMinimap, kTextRow, -1, -1, 1 | 2 << 8},
    {1, GS_VisualOptionsMenu::kRowSpeedUnit, kTextRow, -1, -1, 1 | 2 << 8},
    {2, GS_VisualOptionsMenu::kRowRankMarkers, kTextRow, -1, -1, 1 | 2 << 8},
    {3, kActionDone, kTextRow, -1, -1, 0},
};

GS_VisualOptionsMenu::GS_VisualOptionsMenu(bool withTabBar) { m_bTabBar = withTabBar ? 1 : 0; }

GS_VisualOptionsMenu::~GS_VisualOptionsMenu() {
  if (m_game) m_game->SaveData(true);
}

bool GS_VisualOptionsMenu::InRace() const { return m_game && m_game->m_inRaceMenu; }

void GS_VisualOptionsMenu::InitSprites() { MenuFamily::InitScreenSprites(*this); }

void GS_VisualOptionsMenu::ApplyMenuSettings() {
  m_listCount = 4;
  if (m_bTabBar) {
    m_listItems = visualOptionsMenuItems;
    m_barItems = optionsMenuBarItems;
    m_barCount = 5;
    m_defaultTab = 1;
    m_titleId = kActionOptions;
  } else {
    m_listItems = visualOptionsMenuItems2;
    m_barItems = nullptr;
    m_barCount = 0;
    m_selectedTab = 0;
    m_titleId = kTitle;
  }
  // Comes after the choice of list, because the rows hold -1 for both coordinates until they are
  // placed.
  UpdateMenuListPositions(m_listItems, m_listCount, 0);
  m_bCarDrag = 0;
}

void GS_VisualOptionsMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  MenuFamily::ResumeMenuMusic(game);
  // 3 is the done row's id over a race, 4 the back tab's in the front end.
  if (UpdatePhases(InRace() ? 3 : 4)) CarryOut();
}

void GS_VisualOptionsMenu::CarryOut() {
  Game* game = m_game;
  CGameSettings* profile = Profile();
  const int action = m_chosenAction;
  // After true the screen may be gone, so the function returns without touching it.
  if (MenuFamily::LeaveOptions(*this, action)) return;
  bool changed = true;
  switch (action) {
    case kRowMinimap: {
      int style = profile->GetMinimapStyle() + 1;
      // The styles run 0, 1, 2 and back to 0.
      if (style > 2) style = 0;
      profile->SetMinimapStyle(style);
      // The minimap has a static copy of the style, which must change together with the profile.
      CMiniMap::m_MinimapStyle = style;
      break;
    }
    case kRowSpeedUnit: profile->SetUserMetrics(profile->GetUserMetrics() ? 0 : 1); break;
    case kRowCameraView: {
      int view = profile->GetIngameCameraView() + 1;
      // The views run 4, 5, 6 and back to 4.
      if (view > kLastView) view = kFirstView;
      profile->SetIngameCameraView(view);
      break;
    }
    case kRowRankMarkers: profile->m_showRankBadges = profile->m_showRankBadges ? 0 : 1; break;
    case kActionDone:
      PlaySound(game, 148);
      game->PopState(true);
      return;
    default: changed = false; break;
  }
  // Clears the row just carried out, so that it is neither selected nor pending when state 1
  // begins again.
  if (changed) {
    PlaySound(game, 150);
    m_selected = -1;
    m_chosenAction = -1;
  }
  SetMenuState(1);
}

void GS_VisualOptionsMenu::DoAction(int action, int value) {
  const int chosen = MenuFamily::ChosenAction(*this, action, value, true);
  // A tab press also ends here: BarAction has already set the action, state and frame counters,
  // which the lines below would overwrite.
  if (chosen == MenuFamily::kNoAction) return;
  m_chosenAction = chosen;
  SetMenuState(2);
  m_blinkFrames = 0;
  m_selected = action;
}

void GS_VisualOptionsMenu::DoBarAction(int barIndex, int) { MenuFamily::BarAction(*this, barIndex); }

int GS_VisualOptionsMenu::CameraViewNameId(int view) {
  // The ids skip 1282, so a table is needed instead of an offset from the view.
  static const int kNames[3] = {1280, 1281, 1283};
  GAME_ASSERT(view >= kFirstView && view <= kLastView);
  return view >= kFirstView && view <= kLastView ? kNames[view - kFirstView] : -1;
}

unsigned short* GS_VisualOptionsMenu::GetMenuString(int stringId) {
  static const unsigned short kEmpty[1] = {0};
  CGameSettings* profile = Profile();
  const unsigned short* label = GetStringShort(stringId);
  if (!label) label = kEmpty;
  // Writes into the screen's one text buffer, so the result holds only until the next labelled row
  // is built.
  const auto labelled = [&](int valueId) {
    const unsigned short* value = GetStringShort(valueId);
    snprintf(m_text, kTextUnits, "%s %s", label, value ? value : kEmpty);
    return m_text;
  };
  switch (stringId) {
    // For style 2 the label is followed by string 1255.
    case kRowMinimap: return labelled(kMinimapNames + profile->GetMinimapStyle());
    case kRowSpeedUnit: return labelled(profile->GetUserMetrics() == 1 ? kMph : kKmh);
    case kRowCameraView: {
      // A view without a name shows the label alone.
      const int name = CameraViewNameId(profile->GetIngameCameraView());
      // The view's name replaces the label instead of following it. The call names the base class,
      // as a plain one would come back to this override.
      return GS_MainMenu::GetMenuString(name < 0 ? stringId : name);
    }
    // The base's two-argument form, visible here through the using declaration in the class.
    case kRowRankMarkers: return GetMenuString(stringId, profile->m_showRankBadges != 0);
    default: return GS_MainMenu::GetMenuString(stringId);
  }
}

void GS_VisualOptionsMenu::ProcessOnMouseButtonDown() { MenuFamily::PressKeepingSpin(*this); }

void GS_VisualOptionsMenu::Render() {
  if (!RenderTransparentBG()) return;
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  if (!InRace()) RenderBar();
  RenderTitle(0);
}
