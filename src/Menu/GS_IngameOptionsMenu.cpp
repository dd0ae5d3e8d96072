/*
 * Runs the options list that lies over the pause menu, with a shorter table for replays. A tap
 * stores the row's string id and sets phase 2, and the following update runs CarryOut, which opens
 * another screen, goes back or steps the camera view. The camera row has no text of its own:
 * GetMenuString catches its id and returns the name of the view in the profile, so a step shows up
 * the next time the row's text is fetched.
 */
#include "Menu/GS_IngameOptionsMenu.h"

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Menu/GS_CarOptionsControlMenu.h"
#include "Menu/GS_IngameMenu.h"
#include "Menu/GS_PageMenu.h"
#include "Menu/GS_SoundOptionsControlMenu.h"
#include "Menu/GS_VisualOptionsMenu.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kRowIcon = 1 | 2 << 8;
constexpr int kFirstView = 4, kLastView = 6;

CGameSettings* Settings() { return CSingleton<CGameSettings>::GetInstance(); }

}  // namespace

// The done row's position is 0, 0 instead of -1, so the placement neither moves it nor counts it:
// five rows are centred here and four in the replay table.
MenuItem ingameOptionsMenuItems[GS_IngameOptionsMenu::kRaceRows] = {
    {0, kActionControlsTab, kTextRow, -1, -1, kRowIcon},
    {1, kActionVisualTab, kTextRow, -1, -1, kRowIcon},
    {2, kActionSoundTab, kTextRow, -1, -1, kRowIcon},
    {3, GS_IngameOptionsMenu::kRowCameraView, kTextRow, -1, -1, kRowIcon},
    {4, GS_IngameOptionsMenu::kRowHelp, kTextRow, -1, -1, kRowIcon},
    {5, kActionDone, kTextRow, 0, 0, 0},
};
MenuItem ingameOptionsMenuItemsReplay[GS_IngameOptionsMenu::kReplayRows] = {
    {0, kActionControlsTab, kTextRow, -1, -1, kRowIcon},
    {1, kActionVisualTab, kTextRow, -1, -1, kRowIcon},
    {2, kActionSoundTab, kTextRow, -1, -1, kRowIcon},
    {3, GS_IngameOptionsMenu::kRowHelp, kTextRow, -1, -1, kRowIcon},
    {4, kActionDone, kTextRow, 0, 0, 0},
};

GS_IngameOptionsMenu::~GS_IngameOptionsMenu() {
  // A changed camera view is kept.
  if (m_game) m_game->SaveData(true);
}

void GS_IngameOptionsMenu::InitSprites() { GS_IngameMenu::InitInRaceSprites(*this); }

void GS_IngameOptionsMenu::ApplyMenuSettings() {
  const bool replay = m_game && m_game->IsReplay();
  m_barCount = 0;
  m_barItems = nullptr;
  m_listItems = replay ? ingameOptionsMenuItemsReplay : ingameOptionsMenuItems;
  m_listCount = replay ? kReplayRows : kRaceRows;
  UpdateMenuListPositions(m_listItems, m_listCount, 0);
  m_titleId = kTitle;
  m_selectedTab = -1;
}

int GS_IngameOptionsMenu::NextCameraView(int view) {
  const int next = view + 1;
  // Anything above 6 falls back to 4, while a view below 4 climbs into the range one step at a
  // time: 2 gives 3, then 4.
  return next > kLastView ? kFirstView : next;
}

int GS_IngameOptionsMenu::CameraViewName(int view) {
  // The profile's setter takes any view: a non-negative index whatever it holds.
  const int span = kLastView - kFirstView + 1;
  // The remainder of a negative number is negative in C++, hence the added span and the second
  // remainder. View 2 gives -2, then 1, and so the name of view 5; view 7 gives 0 and the name of
  // view 4.
  const int index = ((view - kFirstView) % span + span) % span;
  return GS_VisualOptionsMenu::CameraViewNameId(kFirstView + index);
}

unsigned short* GS_IngameOptionsMenu::GetMenuString(int stringId) {
  if (stringId == kRowCameraView) return GS_MainMenu::GetMenuString(CameraViewName(Settings()->GetIngameCameraView()));
  return GS_MainMenu::GetMenuString(stringId);
}

void GS_IngameOptionsMenu::DoAction(int action, int value) {
  int chosen = 0;
  if (!ListAction(action, value, &chosen)) return;
  // The tapped row stays highlighted; no blink.
  SetSelectedItem(action);
  m_chosenAction = chosen;
  SetMenuState(2);
  // Zero lets the next update go straight to CarryOut.
  m_blinkFrames = 0;
}

void GS_IngameOptionsMenu::Update() {
  switch (GetMenuState()) {
    case 0:
      SetMenuState(1);
      break;
    case 1:
      // The back key is a tap on the done row, the last of both tables; rows are chosen by
      // touch only.
      gxMenu::CheckClearKey(m_listCount - 1);
      break;
    case 2:
      if (m_blinkFrames > 0)
        --m_blinkFrames;
      else
        CarryOut();
      break;
    default:
      break;
  }
}

// Rows that open or close a screen return at once. The camera row and unknown ids break out of the
// switch instead and reach the lines at the end, which reopen the menu for input.
void GS_IngameOptionsMenu::CarryOut() {
  Game* game = m_game;
  if (!game) return;
  switch (m_chosenAction) {
    case kActionDone:
      PlaySound(game, 148);
      game->PopState(true);
      return;
    case kActionVisualTab:
      PlaySound(game, 150);
      PushScreen<GS_VisualOptionsMenu>(game, false);
      return;
    case kActionControlsTab:
      PlaySound(game, 150);
      PushScreen<GS_CarOptionsControlMenu>(game, false);
      return;
    case kActionSoundTab:
      PlaySound(game, 150);
      PushScreen<GS_SoundOptionsControlMenu>(game, false);
      return;
    case kRowHelp:
      PlaySound(game, 150);
      PushScreen<GS_PageMenu>(game, static_cast<int>(kRowHelp), kFirstHelpPage, kEndHelpPage);
      return;
    case kRowCameraView: {
      PlaySound(game, 150);
      CGameSettings* profile = Settings();
      // Changes the profile and leaves the running camera alone; GS_IngameMenu::ResumeRace applies
      // the view later.
      profile->SetIngameCameraView(NextCameraView(profile->GetIngameCameraView()));
      break;
    }
    default:
      break;
  }
  // The row's text changes in place.
  SetMenuState(1);
  // Takes back the highlight that DoAction gave the tapped row.
  m_selected = -1;
  m_chosenAction = -1;
}

void GS_IngameOptionsMenu::Render() {
  if (!RenderTransparentBG()) return;
  // Painted before the title text, which then lies on top of it.
  if (m_pIcons) m_pIcons->PaintFrame(kFrameTitle, OS_SCREEN_W / 2, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderTitle(0);
}
