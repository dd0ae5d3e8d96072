/*
 * Runs the music box screen: six picture rows and a song list that scrolls under the finger. The
 * touch handlers record whether and how long the finger is down, Update turns its movement into a
 * scroll position, and both the drawing and the hit test on release place the songs from that
 * position. The done row moves the screen from state 1 to state 2, where a short countdown ends in
 * the engine sounds restarting and the screen being popped.
 */
#include "Menu/GS_MusicBoxMenu.h"

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Menu/MenuFamilies.h"
#include "Physics/CCar.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

// No text, no blink, the picture from sprite 57 placed by its artwork.
constexpr int kPictureRow = 0x0C020000;
constexpr int kSheet = 57;
constexpr int kFrameBackground = 0;
constexpr int kFrameHighlight = 22;
constexpr int kFrameRowLeft = 24;
constexpr int kFrameRowRight = 23;
// The song list's window: clip box, and the release box that reaches the rows.
constexpr int kClipX = 160, kClipY = 60, kClipW = 305, kClipH = 183;
// Wider than the clip box, which spans 160 to 465, so a tap that passed the clip test passes this
// one too.
constexpr int kTapLeft = 140, kTapRight = 480;
// The pictures that shape the car view's orbit when they are below.
constexpr int kOrbitStates[] = {20, 17, 29};

// The low byte is the frame at rest and the next byte the highlighted one: 0x0807 is frame 7, or 8
// when lit.
constexpr unsigned kModeRest[4] = {0x00000807, 0x00000605, 0x00000403, 0x00000A09};

Sprite* Sheet() { return CSingleton<SpriteManager>::GetInstance()->GetSprite(kSheet, 0); }

}  // namespace

// This table is shared and writable: the icons of rows 1 to 5 are rewritten as the mode and the
// music change.
MenuItem musicBoxMenuItems[GS_MusicBoxMenu::kRowCount] = {
    {0, kActionDone, kPictureRow, 0, 0, 0x00000201},
    {1, GS_MusicBoxMenu::kRowMode1, kPictureRow, 0, 0, static_cast<int>(kModeRest[0])},
    {2, GS_MusicBoxMenu::kRowMode2, kPictureRow, 0, 0, static_cast<int>(kModeRest[1])},
    {3, GS_MusicBoxMenu::kRowMode3, kPictureRow, 0, 0, static_cast<int>(kModeRest[2])},
    {4, GS_MusicBoxMenu::kRowMode4, kPictureRow, 0, 0, static_cast<int>(kModeRest[3])},
    {5, GS_MusicBoxMenu::kRowPlayPause, kPictureRow, 0, 0, static_cast<int>(GS_MusicBoxMenu::kIconPaused)},
};

GS_MusicBoxMenu::GS_MusicBoxMenu() : GS_MainMenu() { m_defaultTab = -1; }

int GS_MusicBoxMenu::Create() {
  GS_MainMenu::Create();
  return 0;
}

// Lit, 0x0807 becomes 0x0808, so RenderItem shows the highlighted frame whether or not the row is
// being touched. Rows outside 1 to 4 have no mode and give 0.
unsigned GS_MusicBoxMenu::ModeIcon(int row, bool lit) {
  if (row < 1 || row > 4) return 0;
  const unsigned rest = kModeRest[row - 1];
  // Lit: the highlighted frame in both places.
  return lit ? (rest & 0xFF00u) | (rest >> 8 & 0xFFu) : rest;
}

// The lowest scroll position, zero or negative. Three songs more than fit give -3 * kRowHeight; a
// list that fits gives 0, which leaves it no room to scroll.
int GS_MusicBoxMenu::MinScroll() const {
  const int beyond = m_songCount - kVisibleRows;
  return -kRowHeight * (beyond > 0 ? beyond : 0);
}

bool GS_MusicBoxMenu::MusicPlaying() const {
  Game* game = m_game;
  if (!game || game->m_crtMusic == -1 || !game->m_soundManager) return false;
  return game->m_soundManager->SamplePlaying(game->m_crtMusic, 0, 0) != -1;
}

void GS_MusicBoxMenu::LightModeRows() {
  for (int row = 1; row <= 4; ++row)
    musicBoxMenuItems[row].icon = static_cast<int>(ModeIcon(row, row == m_defaultTab));
}

void GS_MusicBoxMenu::InitSprites() {
  Game* game = m_game;
  m_pTitleFont = game ? game->getFontSpr(66) : nullptr;
  m_pBarFont = game ? game->getFontSpr(13) : nullptr;
  m_pFont63 = game ? game->getFontSpr(63) : nullptr;
  m_pFont62 = game ? game->getFontSpr(62) : nullptr;
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  m_pIcons = sprites->GetSprite(2, 0);
  m_pIcons0 = sprites->GetSprite(0, 0);
  // The rows' pictures: their touch boxes are the frames' boxes, so the sheet is needed
  // before the rectangles are made.
  m_pIcons57 = Sheet();
}

void GS_MusicBoxMenu::ApplyMenuSettings() {
  m_listItems = musicBoxMenuItems;
  m_listCount = kRowCount;
  m_barItems = nullptr;
  m_barCount = 0;
  UpdateMenuListPositions(musicBoxMenuItems, kRowCount, 0);
  if (m_game) m_game->m_inRaceMenu = 1;
  musicBoxMenuItems[5].icon = static_cast<int>(MusicPlaying() ? kIconPlaying : kIconPaused);
  CTouchScreen::ClearEvents();
}

void GS_MusicBoxMenu::Resume() {
  Game* game = m_game;
  GS_MainMenu::Resume();
  // Silences the effects while the box is open; Update starts the engine sounds again on the way
  // out.
  if (game && game->m_soundManager) game->m_soundManager->stopAllSfx(-1);
  if (game)
    for (int id : kOrbitStates)
      if (game->IsStateActive(id)) {
        m_rot_h = 4.0f;
        m_rot_v = -0.1f;
        m_dist = m_Target_dist = 300.0f;
        break;
      }
  m_rot_wait = -1;
  gxMainMenu::Resume();
  if (m_bFade) m_fadeFrames = FadeDuration();
  m_pTitleFont = game ? game->getFontSpr(66) : nullptr;
  CTouchScreen::ClearEvents();
  m_selected = -1;
  m_selectedTab = -1;
  for (int row = 1; row <= 4; ++row) musicBoxMenuItems[row].icon = static_cast<int>(ModeIcon(row, false));
}

// Turns an action into a row index, then into that row's string id; an index outside the list is
// kept as it is. Input is ignored outside state 1, so a tap during the exit cannot restart the
// countdown.
void GS_MusicBoxMenu::DoAction(int action, int value) {
  (void)value;
  if (GetMenuState() != 1) return;
  const int k = action - m_barCount;
  if (k >= 1 && k <= 4) m_defaultTab = k;
  m_chosenAction = k >= 0 && k < m_listCount ? m_listItems[k].stringId : k;
  LightModeRows();
  // The done row leaves: without it nothing takes the box off the race, which stays frozen.
  if (m_chosenAction == kActionDone) {
    m_blinkFrames = EndAnimDuration();
    SetMenuState(2);
  }
}

void GS_MusicBoxMenu::Update() {
  Game* game = m_game;
  // 1-2. The kinetic scroll.
  const int dy = CTouchScreen::s_tMouseDY;
  // A drag sets the speed directly. Without one it loses a twentieth per update, and integer
  // division brings it to a full stop: 20, 19, 18 and so on down to 0.
  m_scrollSpeed = dy != 0 ? dy : m_scrollSpeed * 19 / 20;
  if (m_scrollSpeed > kMaxSpeed - 1) m_scrollSpeed = kMaxSpeed;
  if (m_scrollSpeed < -(kMaxSpeed - 1)) m_scrollSpeed = -kMaxSpeed;
  m_scrollPos += m_scrollSpeed;
  if (m_scrollSpeed != 0) m_scrollTarget = m_scrollPos;
  // 3-5. The spring at either end.
  const int min = MinScroll();
  if (m_bHeld) {
    m_scrollTarget = m_scrollPos;
  } else if (m_scrollTarget == min || m_scrollTarget == 0) {
    // Closes three tenths of the gap per update: from 100 towards 0 the list goes to 70, then 49.
    // This runs only when released and aimed at an end, so a list resting in between stays where
    // it is.
    m_scrollPos = (m_scrollPos * 7 + m_scrollTarget * 3) / 10;
  }
  // Past either end the speed is dropped and that end becomes the target, which the spring above
  // picks up on the next update.
  if (m_scrollPos < min) {
    m_scrollTarget = min;
    m_scrollSpeed = 0;
  } else if (m_scrollPos > 0) {
    m_scrollSpeed = 0;
    m_scrollTarget = 0;
  }
  // Counts updates since the last press or drag, which lets the release tell a tap from a scroll.
  ++m_touchFrames;
  // 7. The phases.
  switch (GetMenuState()) {
    case 0: SetMenuState(1); break;
    case 1:
      // The back key works as the done row.
      CheckClearKey(0);
      gxMainMenu::Update();
      break;
    case 2:
      if (m_blinkFrames > 0) {
        --m_blinkFrames;
        break;
      }
      if (!game) return;
      PlaySoundUnlessPlaying(game, kLeaveSample);
      // The engine sounds are started before the pop, because popping can delete this screen;
      // nothing may touch its members afterwards.
      if (Scene* scene = game->m_scene)
        if (CCar* car = scene->GetPlayerCar()) car->StartEngineSounds();
      game->PopState(true);
      return;
    default: break;
  }
}

void GS_MusicBoxMenu::ProcessOnMouseButtonDown() {
  GS_MainMenu::ProcessOnMouseButtonDown();
  m_bHeld = 1;
  m_touchFrames = 0;
}

void GS_MusicBoxMenu::ProcessOnMouseDrag() {
  GS_MainMenu::ProcessOnMouseDrag();
  m_touchFrames = 0;
}

void GS_MusicBoxMenu::ProcessOnMouseButtonUp() {
  m_bHeld = 0;
  GS_MainMenu::ProcessOnMouseButtonUp();
  // Checked after the base handler, so a release that has just started the exit does not also pick
  // a song.
  if (GetMenuState() != 1) return;
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  if (x < kClipX || x > kClipX + kClipW || y < kClipY || y > kClipY + kClipH) return;
  // A song counts only for a touch held two updates without a drag.
  for (int r = 0; r < m_songCount; ++r)
    if (x >= kTapLeft && x <= kTapRight && y >= m_scrollPos + 55 + kRowHeight * r &&
        y <= m_scrollPos + 105 + kRowHeight * r && m_touchFrames > 1)
      ProcessTouched(m_firstSong + r);
}

void GS_MusicBoxMenu::Render() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  if (Sprite* sheet = Sheet()) sheet->PaintFrame(kFrameBackground, 0, 0, 0);
  lib->Flush2D();
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  DrawSongsList(false);
}

void GS_MusicBoxMenu::DrawSongsList(bool) {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->Flush2D();
  lib->SetClip(kClipX, kClipY, kClipW, kClipH);
  // The first row comes from the scroll target, limited to the last full window. Drawing starts
  // one row earlier and stops before first + 5: with first = 3 and ten songs, rows 2 to 7 are
  // drawn and the clip box trims them.
  int first = (m_scrollTarget < 0 ? -m_scrollTarget : m_scrollTarget) / kRowHeight;
  if (m_songCount >= kVisibleRows && first > m_songCount - kVisibleRows) first = m_songCount - kVisibleRows;
  const int from = first - 1 > 0 ? first - 1 : 0;
  const int to = first + 5 < m_songCount ? first + 5 : m_songCount;
  if (Sprite* sheet = Sheet())
    for (int i = from; i < to; ++i) {
      const int y0 = m_scrollPos + kRowHeight * i;
      // Painted before the row's own pictures so that it lies beneath them.
      if (i == m_selectedSong) sheet->PaintFrame(kFrameHighlight, 160, y0 + 95, 2);
      sheet->PaintFrame(kFrameRowLeft, 228, y0 + 104, 0x10);
      sheet->PaintFrame(kFrameRowRight, 450, y0 + 72, 0x10);
    }
  // Flushed before the clip box is widened again, or rows still queued could spill outside the
  // window.
  lib->Flush2D();
  lib->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}
