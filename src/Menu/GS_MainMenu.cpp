/*
 * Supplies what the menu screens share: placing tabs and rows, the three phases (0 intro, 1 input,
 * 2 outro), touch handling and row texts. Create loads sprites, lets the screen name its tables,
 * copies the rows into m_items and makes one rectangle for each, which Resume then sizes.
 * Rectangle ids count the tabs first, then the list rows, then any extra rectangles, so code going
 * from an id to a row subtracts m_barCount. A lifted finger queues its rectangle's id as a delayed
 * action; DoAction takes such an id, records the choice and starts phase 2, whose counters
 * UpdateOutro runs down.
 */
#include "Menu/GS_MainMenu.h"

#include <cstring>
#include <new>

#include "Assert.h"
#include "CFG.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Panel.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

int MENU_LEVEL_Y = OS_SCREEN_H - 10;

namespace {

constexpr int kCfgFadeFrames = 70;   // MENU_FADE_EFFECT_FRAME_DURATION
constexpr int kCfgEndAnimFrames = 72;  // MENU_END_ANIM_TIME

int FadeFrames() { return GS_MainMenu::FadeDuration(); }
int EndAnimFrames() { return GS_MainMenu::EndAnimDuration(); }

Sprite* GeneralSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }

Sprite* Font(Game* game, int n) { return game ? game->getFontSpr(n) : nullptr; }

void PlaySample(Game* game, int id) { GS_MainMenu::PlaySound(game, id); }

// States that reset the car view's orbit when they are on the stack below a resuming menu.
constexpr int kOrbitResetStates[3] = {STATE_LOCATION, STATE_STATISTICS, STATE_GALLERY};

}  // namespace

// ------------------------------------------------------------------ gxMainMenu

gxMainMenu::gxMainMenu() : gxMenu(1) { gxMainMenu::Resume(); }

void gxMainMenu::Resume() {
  m_menuState = 0;
  m_resumeIndex = -1;
}

void gxMainMenu::Update() {
  m_enabledCount = 0;
  // Counted afresh on each update, so a row whose flags changed in m_items is taken into account;
  // without items the count is 0.
  for (int i = 0; i < m_itemCount && m_items; ++i)
    if ((static_cast<unsigned>(m_items[i].flags) & kItemDisabled) == 0) ++m_enabledCount;
  gxMenu::Update();
}

void gxMainMenu::OnMouseAction(int id) {
  // Taps during the intro and the outro are dropped.
  if (m_menuState == 1) gxMenu::OnMouseAction(id);
}

// ------------------------------------------------------------------ what every screen shares

int GS_MainMenu::FadeDuration() { return static_cast<int>(CFG::Get(kCfgFadeFrames)); }

// The value counts updates, not time: UpdateOutro takes one off per call.
int GS_MainMenu::EndAnimDuration() { return static_cast<int>(CFG::Get(kCfgEndAnimFrames)); }

void GS_MainMenu::PlaySound(Game* game, int id) {
  if (game && game->m_soundManager) game->m_soundManager->SampleStart(id, false, 0, 0);
}

void GS_MainMenu::PlaySoundUnlessPlaying(Game* game, int id) {
  if (game && game->m_soundManager && game->m_soundManager->SamplePlaying(id, 0, 0) == -1) PlaySound(game, id);
}

void GS_MainMenu::KeepMenuMusic() {
  Game* game = m_game;
  if (!game) return;
  // Track 0 is created only when another track is current, so moving between menu screens does not
  // set it up again.
  if (game->m_crtMusic != 0) game->CreateMusic(0);
  game->PlayMusic(true, true);
}

// With both tables empty, Create builds just the rectangles the screen asks for in m_extraRects.
// The title id of -1 means that no room is kept for a title.
void GS_MainMenu::DescribeNoRows() {
  m_listItems = nullptr;
  m_listCount = 0;
  m_barItems = nullptr;
  m_barCount = 0;
  m_titleId = -1;
  m_selectedTab = -1;
}

// Returns true once the outro has run out, which tells the caller to carry out m_chosenAction. It
// stays true on later updates until the caller changes the phase or the counters.
bool GS_MainMenu::UpdatePhases(int backRect) {
  switch (GetMenuState()) {
    case 0:
      UpdateIntro();
      return false;
    case 1:
      CheckClearKey(backRect);
      return false;
    case 2:
      return UpdateOutro() == 1;
    default:
      return false;
  }
}

// The stack is cleared first, so a screen that calls this should treat itself as gone afterwards
// and not touch its members.
void GS_MainMenu::StartRaceLoading(Game* game, bool resume) {
  if (!game) return;
  game->ClearStateStack(resume);
  GS_LoadGame* loading = new (std::nothrow) GS_LoadGame(0);
  if (loading) loading->SetGame(game);
  game->PushState(loading);
}

// Takes ownership of the screen: if there is no game to push it onto, it is deleted here and the
// caller has nothing to free.
void GS_MainMenu::PushOnto(Game* game, gxGameState* screen) {
  if (game && screen)
    game->PushState(screen);
  else
    delete screen;
}

namespace {

// The panel gets the pointer for a later answer, so it must point at something that outlives the
// panel, such as a field of the asking screen. Without a game or memory no panel opens and the
// answer keeps its value.
void PushPanel(Game* game, int type, int textId, int* answer) {
  if (!game) return;
  CPanel* panel = new (std::nothrow) CPanel;
  if (!panel) return;
  panel->SetGame(game);
  game->PushState(panel);
  // After the push, so that the panel finds the asking screen below it.
  panel->SetActive(type, GetStringShort(textId), answer);
}

}  // namespace

void GS_MainMenu::AskYesNo(Game* game, int questionId, int* answer) { PushPanel(game, 1, questionId, answer); }

void GS_MainMenu::ShowInformation(Game* game, int textId, int* answer) { PushPanel(game, 0, textId, answer); }

// As in PushOnto, a screen that has no game to go to is deleted here.
void GS_MainMenu::ChangeOnto(Game* game, gxGameState* screen) {
  if (game)
    game->ChangeState(screen);
  else
    delete screen;
}

// Records the choice and nothing more; the caller sets the phase, sound and counters. The tab
// already selected, an index outside the bar or a missing table gives false and changes nothing.
bool GS_MainMenu::ChooseTab(int barIndex) {
  if (barIndex == m_selectedTab || barIndex < 0 || barIndex >= m_barCount || !m_barItems) return false;
  m_selectedTab = barIndex;
  m_chosenAction = m_barItems[barIndex].stringId;
  return true;
}

// The back tab blinks and then fades, even on a screen built without a fade. Any other tab zeroes
// both counters, so UpdateOutro reports the end on its next call and the sibling screen follows
// without a pause.
bool GS_MainMenu::ChooseSiblingTab(int barIndex) {
  if (!ChooseTab(barIndex)) return false;
  SetMenuState(2);
  m_blinkFrames = EndAnimFrames();
  const bool back = m_chosenAction == kActionBack;
  PlaySample(m_game, back ? 148 : 150);
  if (back) {
    m_bFade = 1;
    m_fadeFrames = FadeFrames();
  } else {
    m_blinkFrames = 0;
    m_fadeFrames = 0;
  }
  return true;
}

// Sends tab ids to DoBarAction and returns the row index for the rest. With 3 tabs, id 1 goes to
// the bar and gives -1, while id 5 gives 2. Outside phase 1 it gives -1 as well. The index can lie
// past the list when the id belongs to an extra rectangle.
int GS_MainMenu::ActionAfterTabs(int action, int value) {
  if (GetMenuState() != 1) return -1;
  if (action < m_barCount) {
    DoBarAction(action, value);
    return -1;
  }
  const int k = action - m_barCount;
  return k < 0 ? -1 : k;
}

// Gives the row's string id, or the bare index for a rectangle past the list: with 2 tabs and 3
// rows, id 5 gives 3. When it returns false, chosen is left as it was.
bool GS_MainMenu::ListAction(int action, int value, int* chosen) {
  const int k = ActionAfterTabs(action, value);
  if (k < 0) return false;
  *chosen = k < m_listCount && m_listItems ? m_listItems[k].stringId : k;
  return true;
}

// A row exists twice after Create, and both must agree: Resume and ListAction read the table,
// while IsRectDisabled reads the copy in m_items.
void GS_MainMenu::SetRowWord(int row, int MenuItem::*word, int value) {
  if (!m_listItems || row < 0 || row >= m_listCount) return;
  m_listItems[row].*word = value;
  if (MenuItem* copy = ItemCopy(m_barCount + row)) copy->*word = value;
}

// ------------------------------------------------------------------ GS_MainMenu

GS_MainMenu::GS_MainMenu() {}

GS_MainMenu::GS_MainMenu(bool fade) {
  m_bFade = fade ? 1 : 0;
  m_bGarageMode = 1;
  if (fade) m_fadeFrames = FadeFrames();
  std::memset(m_ticked, 0, sizeof m_ticked);
  m_exitAnswer = 0;
}

GS_MainMenu::~GS_MainMenu() = default;

int GS_MainMenu::Create() {
  // Zeroed before the two hooks below, so a screen that wants extra rectangles has to set the
  // number inside one of them.
  m_extraRects = 0;
  InitSprites();
  // Must follow InitSprites, because placing rows measures a frame of m_pIcons.
  ApplyMenuSettings();
  const int n = m_barCount + m_listCount + m_extraRects;
  if (CreateItems(n) != 0) return -1;
  // Exactly n rectangles, whatever the list held before.
  CreateRects(0);
  if (n > 0 && !CreateRects(n)) return -1;
  // Rows are copied by value. DisableRect and EnableRect change these copies, so the shared tables
  // keep their flags for the next Create.
  for (int i = 0; i < m_barCount && m_items && m_barItems; ++i) m_items[i] = m_barItems[i];
  for (int i = 0; i < m_listCount && m_items && m_listItems; ++i) m_items[m_barCount + i] = m_listItems[i];
  // Placeholders that give each id a rectangle; Resume below fits those of the tabs and rows to
  // their real boxes.
  for (int i = 0; i < n; ++i) AddRectangle(i, 0, 0, -1, -1);
  Resume();
  m_blinkFrames = 0;
  return 0;
}

void GS_MainMenu::Resume() {
  Game* game = m_game;
  if (game)
    for (int id : kOrbitResetStates)
      if (game->IsStateActive(id)) {
        ResetCarView();
        break;
      }
  m_rot_wait = -1;

  gxMainMenu::Resume();
  if (m_bFade) m_fadeFrames = FadeFrames();

  // The menu is recognised by its table: a list other than mainMenuItems leaves the current music
  // alone.
  if (game && m_listItems && m_listItems == mainMenuItems && game->m_crtMusic != 0) {
    game->CreateMusic(0);
    game->PlayMusic(true, true);
  }
  m_pTitleFont = Font(game, 66);

  const int W = OS_SCREEN_W, H5 = OS_SCREEN_H / 5;
  if (!(game && game->m_inRaceMenu) && m_barCount > 0 && m_barItems) {
    for (int i = 0; i < m_barCount; ++i) {
      MenuItem& row = m_barItems[i];
      const bool bottom = row.stringId == kActionBack || row.stringId == kActionExit;
      row.x = W - kBarWidth;
      // The bar is divided into fifths, with back and exit in the last one whatever their index.
      // At a height of 320 a fifth is 64: tab 2 gets its touch box at 128 and its item at 68, and
      // the back tab gets both at 256.
      row.y = bottom ? 4 * H5 : i * H5 - 60;
      AdjustRectangle(row.action, W - kBarWidth, bottom ? 4 * H5 : i * H5, kBarWidth, H5);
    }
  }

  for (int i = 0; i < m_listCount && m_listItems; ++i) {
    const MenuItem& row = m_listItems[i];
    const unsigned flags = static_cast<unsigned>(row.flags);
    Sprite* sheet = (flags & kFlagOwnFonts) ? m_pIcons : RowSprite(flags);
    int box[4] = {0, 0, 0, 0};
    if (sheet) sheet->ComputeFrameRect(box, static_cast<int>(static_cast<unsigned>(row.icon) & 0xFF), 0, 0, 0, 0, 0);
    // The touch box is the frame's own extent moved to the row's position; without a sheet it is
    // empty. The row's action serves as the rectangle id here, so it has to match the id Create
    // gave that row.
    AdjustRectangle(row.action, row.x + box[0], row.y + box[1], box[2] - box[0], box[3] - box[1]);
  }

  // Touches and choices from before the screen came back must not act on it.
  CTouchScreen::ClearEvents();
  m_chosenAction = -1;
  m_selected = -1;
  m_selectedTab = -1;
}

// The flag for sprite 0 wins if both are set; a row with neither uses the common sheet.
Sprite* GS_MainMenu::RowSprite(unsigned flags) const {
  if (flags & kFlagSprite0) return m_pIcons0;
  if (flags & kFlagSprite57) return m_pIcons57;
  return m_pIcons;
}

MenuItem* GS_MainMenu::ItemCopy(int rectId) {
  if (!m_items || rectId < 0 || rectId >= m_itemCount) return nullptr;
  return &m_items[rectId];
}

// Places just the rows whose x is still -1, so a second call on a shared table moves nothing. With
// three such rows, a frame 40 high, no spacing given and a height of 320, the step is 60 and the
// total 180. The first row lands at 70 without a title, or at (320 - 38 - 180) / 2 + 38 = 89 with
// one. A tab bar shifts the centre to the width left beside it.
void GS_MainMenu::UpdateMenuListPositions(MenuItem* rows, int count, int spacing) {
  if (!rows || count <= 0) return;
  int box[4] = {0, 0, 0, 0};
  if (m_pIcons) m_pIcons->ComputeFrameRect(box, kFrameListButton, 0, 0, 0, 0, 0);
  const int fw = box[2] - box[0], fh = box[3] - box[1];
  const int step = (spacing ? spacing : 20) + fh;
  int n = 0;
  for (int i = 0; i < count; ++i) n += rows[i].x == -1;
  const int total = n * step;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  const int x = m_bTabBar ? (W - fw - kBarWidth) / 2 : (W - fw) / 2;
  const int top = m_titleId == -1 ? (H - total) / 2 : (H - 38 - total) / 2 + 38;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    if (rows[i].x != -1) continue;
    rows[i].x = x;
    rows[i].y = top + k * step;
    ++k;
  }
}

// ------------------------------------------------------------------ phases and actions

int GS_MainMenu::UpdateIntro() {
  refreshFonts();
  // A fade of 2 makes two calls return 0; the third opens phase 1 and returns 1.
  if (m_fadeFrames > 0) {
    --m_fadeFrames;
    return 0;
  }
  SetMenuState(1);
  return 1;
}

// The blink runs out before the fade begins: with 3 blink and 2 fade frames, five calls return 0
// and the sixth returns 1.
int GS_MainMenu::UpdateOutro() {
  if (m_blinkFrames > 0) {
    --m_blinkFrames;
    return 0;
  }
  if (m_fadeFrames > 0) {
    --m_fadeFrames;
    return 0;
  }
  if (!m_bTabBar) m_selectedTab = -1;
  return 1;
}

// Each list choice enters phase 2, even an id the switch does not know; the switch merely adds the
// sound, blink and fade.
void GS_MainMenu::DoAction(int action, int value) {
  if (GetMenuState() != 1) return;
  if (action < m_barCount) {
    DoBarAction(action, value);
    return;
  }
  const int k = action - m_barCount;
  const int chosen = (k < m_listCount && k >= 0 && m_listItems) ? m_listItems[k].stringId : k;
  SetMenuState(2);
  m_chosenAction = chosen;
  switch (chosen) {
    case kActionInfo:
      m_blinkFrames = EndAnimFrames();
      if (m_bFade) m_fadeFrames = FadeFrames();
      PlaySample(m_game, 150);
      break;
    case 136:
    case kActionQuickRace:
    case kActionMoreGames:
    case 1699:
      m_selected = -1;
      PlaySample(m_game, 150);
      break;
    default: break;
  }
}

// Does not check the phase itself, which DoAction and ActionAfterTabs have done before calling it.
// A tap on the selected tab is ignored.
void GS_MainMenu::DoBarAction(int barIndex, int) {
  if (barIndex == m_selectedTab) return;
  if (barIndex < 0 || barIndex >= m_barCount || !m_barItems) return;
  m_selectedTab = barIndex;
  m_chosenAction = m_barItems[barIndex].stringId;
  PlaySample(m_game, m_chosenAction == kActionBack ? 148 : 150);
  SetMenuState(2);
  m_blinkFrames = EndAnimFrames();
  switch (m_chosenAction) {
    case kActionCareer:
    case kActionOptions:
    case kActionGarage:
    case kActionBack:
      // These four tabs add a fade after the blink if the screen has one; the others start no fade
      // of their own.
      if (m_bFade) m_fadeFrames = FadeFrames();
      break;
    default: break;
  }
}

// Two frames on and two off while the counter falls: 8 is on, 7 and 6 are off, 5 and 4 on again,
// and 0 is off.
bool GS_MainMenu::MustBlink() const { return m_blinkFrames > 0 && (m_blinkFrames % 4 == 0 || m_blinkFrames % 4 == 1); }

bool GS_MainMenu::CanBlink() {
  const Game* game = g_pMainGameClass;
  // Follows the game's frame count instead of this screen's counters: frames 1 to 9 are on, 10 to
  // 19 off, and 20 is on again.
  return game && game->m_frameCount > 0 && game->m_frameCount % 20 < 10;
}

bool GS_MainMenu::IsFadeEffectActive() const {
  if (!m_bFade) return false;
  // In the outro a counter of 0 still counts as fading, so the effect holds between the last step
  // and the change of screen. In the other phases 0 means the fade is over.
  if (m_menuState == 2) return m_blinkFrames == 0 && m_fadeFrames >= 0;
  return m_blinkFrames == 0 && m_fadeFrames > 0;
}

// Starts the outro without choosing anything, so m_chosenAction has to be set separately.
void GS_MainMenu::ActivateDefaultMenuExit() {
  m_blinkFrames = EndAnimFrames();
  SetMenuState(2);
  if (m_bFade) m_fadeFrames = FadeFrames();
}

void GS_MainMenu::ResetSelection() {
  m_selected = -1;
  m_selectedTab = -1;
  ClearRectMarks();
}

// ------------------------------------------------------------------ touch

void GS_MainMenu::ClearRectMarks() {
  for (int i = 0; i < RectCount(); ++i) {
    RectEntry* r = RectAt(i);
    if (!r) continue;
    r->m_pressed = 0;
    r->m_held = 0;
    r->m_released = 0;
  }
}

// Only adds marks, so callers clear the old ones first. One finger inside is enough to mark a
// rectangle, hence the break.
void GS_MainMenu::MarkTouchedRects(bool trackDrag) {
  const int now = GetCurrentTimeMiliseconds();
  const int count = CTouchScreen::s_mouseCount;
  for (int i = 0; i < RectCount(); ++i) {
    RectEntry* r = RectAt(i);
    if (!r) continue;
    for (int t = 0; t < count && t < CTouchScreen::kMaxTouches; ++t) {
      const MouseItem& touch = CTouchScreen::s_mouseItems[t];
      if (!r->Contains(static_cast<float>(touch.x), static_cast<float>(touch.y))) continue;
      r->m_pressed = 1;
      r->m_held = 1;
      if (trackDrag) r->MotionSample(touch.x, touch.y, now);
      break;
    }
  }
}

void GS_MainMenu::ProcessOnMouseButtonDown() {
  if (GetMenuState() != 1) return;
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  // A touch on this area stops the turn that an earlier flick left running.
  if (x >= 46 && x < 394 && y <= 233) m_rot_h_add = 0.0f;
  ClearRectMarks();
  // Set by a drag and cleared on release: a finger that comes down during a drag grabs nothing.
  if (m_touchFlag) return;
  const int now = GetCurrentTimeMiliseconds();
  for (int i = 0; i < RectCount(); ++i) {
    RectEntry* r = RectAt(i);
    if (!r) continue;
    int tx = 0, ty = 0;
    if (!r->IsSelected(tx, ty)) continue;
    r->m_pressed = 1;
    r->m_held = 1;
    // Where the finger took the box (the slide bar's knob follows it from there).
    r->m_lastX = tx;
    r->m_lastY = ty;
    // The distance from the box's left edge to the finger: a touch at 120 on a box starting at 100
    // keeps 20.
    r->m_grabX = tx - static_cast<int>(r->m_left);
    r->m_grabY = ty - static_cast<int>(r->m_top);
    r->ResetMotion(now);
  }
}

void GS_MainMenu::ProcessOnMouseDrag() {
  gxGameState::ProcessOnMouseDrag();
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  const int dx = CTouchScreen::s_tMouseDX, dy = CTouchScreen::s_tMouseDY;
  if (x > 45 && x <= OS_SCREEN_W - 150 && y <= OS_SCREEN_H - 87 && m_bCarDrag) {
    // A hundred pixels make one unit of rotation, so a step of 25 turns by 0.25. This last step is
    // kept apart because the release may turn it into a continuing spin.
    m_rot_h_tmp = static_cast<float>(dx) / 100.0f;
    m_rot_h += static_cast<float>(dx) / 100.0f;
    m_rot_v += static_cast<float>(dy) / -100.0f;
    m_rot_time = GetCurrentTimeMiliseconds();
  }
  // A finger that left every rectangle keeps holding what it held (a slide bar's knob
  // follows it off its box).
  const int count = RectCount();
  bool anyUnder = false;
  for (int i = 0; i < count && !anyUnder; ++i) {
    const RectEntry* r = RectAt(i);
    int tx = 0, ty = 0;
    anyUnder = r && r->IsSelected(tx, ty);
  }
  if (anyUnder) {
    ClearRectMarks();
    MarkTouchedRects(false);
  } else {
    // m_held is deliberately not cleared in this branch, unlike in ClearRectMarks.
    for (int i = 0; i < count; ++i)
      if (RectEntry* r = RectAt(i)) r->m_pressed = r->m_released = 0;
  }
  m_touchFlag = 1;
  // Adds up the path, not the distance from the start: 5 pixels right and 5 back count as 10.
  m_dragDistance += (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

void GS_MainMenu::ProcessOnMouseButtonUp() {
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  const int now = GetCurrentTimeMiliseconds();
  // A release within 199 ms of the last turning step lets the car keep spinning at that step;
  // after a longer rest it does not.
  if (now - m_rot_time <= 199) m_rot_h_add = m_rot_h_tmp;
  ClearRectMarks();
  MarkTouchedRects(!m_touchFlag);
  // Only the fingers still down stay held.
  for (int i = 0; i < RectCount(); ++i)
    if (RectEntry* r = RectAt(i)) r->m_held = 0;
  m_touchFlag = 0;
  m_dragDistance = 0;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // What counts is where the finger lifts, not where it came down. The first enabled rectangle
  // containing that point gets the action, and the return keeps it to one action per release.
  for (int i = 0; i < RectCount(); ++i) {
    RectEntry* r = RectAt(i);
    if (!r || !r->Contains(fx, fy) || IsRectDisabled(r->m_id)) continue;
    const int id = r->m_id;
    ClearRectMarks();
    OnMouseAction(id);
    return;
  }
}

void GS_MainMenu::OnMouseAction(int id) {
  // m_selected holds a rectangle id, not a row index: with 2 tabs the first row is 2. Tabs and
  // extra rectangles leave it unchanged, but their ids are queued all the same.
  if (id >= m_barCount && id < m_barCount + m_listCount && GetMenuState() == 1) m_selected = id;
  if (m_game) m_game->PushDelayedAction(id, 0);
}

// ------------------------------------------------------------------ rows

void GS_MainMenu::DisableRect(int rectId) {
  // Changes the copy in m_items alone, so the mark lasts until the next Create copies the table
  // again. Ids past the list are ignored.
  if (rectId < m_barCount + m_listCount && m_items)
    if (MenuItem* item = ItemCopy(rectId)) item->flags = static_cast<int>(static_cast<unsigned>(item->flags) | kFlagDisabled);
}

void GS_MainMenu::EnableRect(int rectId) {
  if (rectId < m_barCount + m_listCount && m_items)
    if (MenuItem* item = ItemCopy(rectId)) item->flags = static_cast<int>(static_cast<unsigned>(item->flags) & ~kFlagDisabled);
}

// Without items everything counts as disabled, whereas an extra rectangle past the list counts as
// enabled because it has no flags.
int GS_MainMenu::IsRectDisabled(int rectId) {
  if (!m_items) return 1;
  if (rectId >= m_barCount + m_listCount) return 0;
  const MenuItem* item = ItemCopy(rectId);
  // A negative id names no row either.
  if (!item) return 0;
  return (static_cast<unsigned>(item->flags) & kFlagDisabled) ? 1 : 0;
}

// The result says whether the row is a check box, not whether it is now ticked. Ticks are indexed
// by the row's action, not by its place in the list.
int GS_MainMenu::UpdateCheckBoxes(int rectId) {
  const int k = rectId - m_barCount;
  // Rectangle ids outside the list name no row.
  if (k < 0 || k >= m_listCount || !m_listItems) return 0;
  const MenuItem& row = m_listItems[k];
  if (!(static_cast<unsigned>(row.flags) & kFlagCheckBox)) return 0;
  // A row index outside the tick table toggles nothing.
  if (row.action >= 0 && row.action < kTickedCount) m_ticked[row.action] = m_ticked[row.action] ? 0 : 1;
  return 1;
}

// ------------------------------------------------------------------ texts, sprites, icons

unsigned short* GS_MainMenu::GetMenuString(int stringId) {
  static const unsigned short kEmpty[1] = {0};
  const unsigned short* text = GetStringShort(stringId);
  // The text lives in m_text, which both overloads share, so a result has to be used before the
  // next call overwrites it. A missing string gives an empty text.
  strlcpy(m_text, kTextUnits, text ? text : kEmpty);
  return m_text;
}

unsigned short* GS_MainMenu::GetMenuString(int stringId, bool on) {
  const unsigned short* label = GetStringShort(stringId);
  const unsigned short* state = GetStringShort(on ? kStringOn : kStringOff);
  const bool spaced = m_game && m_game->GetOwnerLanguage() == 1;
  // Emptied first, since the calls below append. A label "Music" becomes "Music: " plus the state,
  // or "Music : " plus the state in owner language 1.
  m_text[0] = 0;
  if (label) strlcat(m_text, kTextUnits, label);
  strlcat(m_text, kTextUnits, spaced ? " : " : ": ");
  if (state) strlcat(m_text, kTextUnits, state);
  return m_text;
}

int GS_MainMenu::GetIconForEventType(int raceType) {
  GAME_ASSERT(raceType >= 1 && raceType <= 12);
  // Frames are two apart: type 1 gives 88 and type 12 gives 110.
  return 86 + 2 * raceType;
}

// RenderAlphaMask fills up to this width, so it has to be computed before the mask is drawn.
void GS_MainMenu::ComputeMenuViewportExtents() {
  m_viewportW = m_bTabBar ? OS_SCREEN_W - GetRenderBarWidth() : OS_SCREEN_W;
  m_viewportH = OS_SCREEN_H;
}

// The money font is not fetched here; refreshFonts does that during the intro.
void GS_MainMenu::InitSprites() {
  Game* game = m_game;
  m_pTitleFont = Font(game, 66);
  m_pBarFont = Font(game, 13);
  m_pFont63 = Font(game, 63);
  m_pFont62 = Font(game, 62);
  m_pIcons = GeneralSprite(21);
  m_pIcons0 = GeneralSprite(0);
  m_pIcons57 = GeneralSprite(57);
}

// UpdateIntro calls this on every intro update, so the fonts are fetched anew each time a screen
// comes back, before it takes input.
void GS_MainMenu::refreshFonts() {
  Game* game = m_game;
  m_pMoneyFont = Font(game, 69);
  m_pTitleFont = Font(game, 66);
  m_pBarFont = Font(game, 13);
  m_pFont63 = Font(game, 63);
  m_pFont62 = Font(game, 62);
  m_pMoneyFont = Font(game, 69);
}

void GS_MainMenu::RenderAlphaMask(int y, unsigned argb) {
  if (!g_pLib3D) return;
  g_pLib3D->setColor(argb);
  g_pLib3D->fillRect(0, y, m_viewportW, 219);
}

// The output needs room for the text and its closing zero, and must not overlap the input:
// reversing "abc" in place would give "cbc", as the first letter is overwritten before it is read.
void StringReverse(const char* in, char* out) {
  if (!in || !out) return;
  const size_t n = std::strlen(in);
  for (size_t i = 0; i < n; ++i) out[i] = in[n - 1 - i];
  out[n] = 0;
}
