/*
 * Shows a message box with buttons over another state and reports the answer through the caller's
 * pointer. SetActive has to run first: it copies the text and lays out the buttons. Update then
 * goes through phase 0 (opening), 1 (waiting for an answer) and 2 (closing), after which the panel
 * pops itself. One frame counter rises and falls with these phases and drives both the panel's
 * scale and the darkening behind it. The state below is still drawn, and a race directly below
 * keeps being updated.
 */
#include "Panel.h"

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_MainMenu.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kPanelSprite = 15;
constexpr int kInRaceButtonSprite = 2;
constexpr int kButtonSprite = 21;
constexpr int kButtonFrame = 219;
constexpr int kPressedFrame = 220;
constexpr int kMessageFont = 66;
constexpr int kLabelFont = 67;
constexpr int kSoundOk = 148;
constexpr int kSoundYes = 150;
constexpr unsigned kBackKey = 0x200000;

Sprite* GeneralSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }

void FrameSize(Sprite* s, int frame, int& w, int& h) {
  w = h = 0;
  if (s) s->ComputeFrameSize(frame, &w, &h);
}

void Place(RectEntry& r, int left, int top, int right, int bottom) {
  r.m_left = static_cast<float>(left);
  r.m_top = static_cast<float>(top);
  r.m_right = static_cast<float>(right);
  r.m_bottom = static_cast<float>(bottom);
  r.m_scrollTarget = r.m_left;
}

int TapX() { return g_pMainGameClass ? g_pMainGameClass->m_tapX : 0; }
int TapY() { return g_pMainGameClass ? g_pMainGameClass->m_tapY : 0; }

}  // namespace

CPanel::CPanel() {
  for (RectEntry& b : m_buttons) b.Init(0, 0, 0, -1, -1);
}

CPanel::~CPanel() = default;

gxGameState* CPanel::StateBelow() const {
  if (!m_game) return nullptr;
  // The state under this panel on the stack; before it is pushed, the top one.
  for (int i = m_game->m_stateTop; i >= 0; --i)
    if (m_game->m_states[i] == this) return i > 0 ? m_game->m_states[i - 1] : nullptr;
  return m_game->CurrentState();
}

bool CPanel::RaceOnStack() const { return m_game && m_game->IsStateActive(STATE_RUN); }

Sprite* CPanel::ButtonSprite() const { return GeneralSprite(RaceOnStack() ? kInRaceButtonSprite : kButtonSprite); }

// The result pointer is kept and Close writes through it later, so it has to stay valid until the
// panel is answered. It reads kOpen until then; null is accepted and means no answer is reported.
void CPanel::SetActive(int type, const unsigned short* text, int* result) {
  m_result = result;
  m_type = type;
  m_phase = 0;
  m_frames = 0;
  if (result) *result = kOpen;
  // The message is the caller's: keep the last unit for the terminator.
  int n = 0;
  if (text)
    for (; n < kTextUnits - 1 && text[n]; ++n) m_text[n] = text[n];
  m_text[n] = 0;
  // Both margins have to be set before ResumeMe, which computes the viewport from them.
  SetVpDiffPortrait(0, 0);
  SetVpDiffLandscape(0, 0);
  m_buttons[0].Init(110, 0, 0, -1, -1);
  m_buttons[1].Init(111, 0, 0, -1, -1);
  m_buttons[2].Init(112, 0, 0, -1, -1);
  m_active = true;
  gxGameState* below = StateBelow();
  if (below && (below->isKindOf(STATE_MAIN_MENU) || below->isKindOf(STATE_INGAME_MENU))) {
    if (GS_MainMenu* menu = dynamic_cast<GS_MainMenu*>(below)) {
      menu->ResetSelection();
      menu->m_blinkFrames = 0;
    }
  }
  ResumeMe();
}

void CPanel::ResumeMe() {
  int w, h, bw, bh;
  FrameSize(GeneralSprite(kPanelSprite), 0, w, h);
  FrameSize(ButtonSprite(), kButtonFrame, bw, bh);
  m_panelX = (OS_SCREEN_W - w) >> 1;
  m_panelY = (OS_SCREEN_H - h) >> 1;
  const int top = m_panelY + h - 60, bottom = top + bh;
  switch (m_type) {
    case 0:
    case 3:
    case 2: {
      const int left = m_panelX + ((w - bw) >> 1);
      Place(m_buttons[m_type == 2 ? 3 : 0], left, top, left + bw, bottom);
      break;
    }
    case 1: {
      // Equal gaps left, between and right. With w 320 and bw 100 the gap is 40, so the buttons
      // span 40 to 140 and 180 to 280 from the panel's left edge.
      const int gap = (w - 2 * bw) / 3;
      Place(m_buttons[1], m_panelX + gap, top, m_panelX + gap + bw, bottom);
      Place(m_buttons[2], m_panelX + bw + 2 * gap, top, m_panelX + 2 * bw + 2 * gap, bottom);
      break;
    }
    default: break;
  }
  const int* diff = m_game && m_game->IsPortrait() ? m_vpDiffPortrait : m_vpDiffLandscape;
  m_viewport[0] = diff[0];
  m_viewport[1] = diff[1];
  m_viewport[2] = OS_SCREEN_W - 2 * diff[0];
  m_viewport[3] = OS_SCREEN_H - 2 * diff[1];
}

// The state below resumes first, then the panel is laid out again from the current screen and
// sprite sizes.
void CPanel::Resume() {
  if (!m_active) return;
  if (gxGameState* below = StateBelow()) below->Resume();
  ResumeMe();
}

void CPanel::SetReturnValue(int n) {
  if (m_result) *m_result = n;
}

void CPanel::PopSelf() {
  if (m_game) m_game->PopState(true);
}

// Clearing the tap count uses up the tap, so it is not handled a second time. The answer is
// written here, before the closing animation has run. With unlessPlaying set, a sound already
// playing is not started again.
void CPanel::Close(int answer, int sound, bool unlessPlaying) {
  m_phase = 2;
  if (m_game) m_game->m_tapFrames = 0;
  if (SoundManager* snd = m_game ? m_game->m_soundManager : nullptr) {
    if (!unlessPlaying || snd->SamplePlaying(sound, 0, 0) == -1) snd->SampleStart(sound, false, 0, 0);
  }
  SetReturnValue(answer);
}

void CPanel::Update() {
  if (!m_active) {
    GAME_ASSERT_AT(m_active, "Update", 107);
    PopSelf();  // deletes this panel
    return;
  }
  gxGameState* below = StateBelow();
  // The race is no longer the top state, so the panel updates its scene and camera itself. A state
  // below also means that m_game is set.
  if (below && below->isKindOf(STATE_RUN) && m_game->m_scene) {
    m_game->m_scene->Update();
    if (g_pLib3D && g_pLib3D->m_camera) g_pLib3D->m_camera->update();
  }
  for (int i = 1; i < 4; ++i) m_buttons[i].m_pressed = 0;

  if (m_phase == 0) {
    // The counter stops at kAnimFrames, which is where phase 2 starts counting down, so closing
    // takes as many updates as opening.
    if (++m_frames >= kAnimFrames) m_phase = 1;
    return;
  }
  if (m_phase == 2) {
    if (--m_frames <= 0) {
      m_active = false;
      PopSelf();
    }
    return;
  }
  if (m_phase != 1) return;

  // The back key answers kButton2 whatever the panel type, and is handled before any tap.
  if (GamePadManager::s_instance && (GamePadManager::s_instance->GetKeysPressed() & kBackKey)) {
    Close(kButton2, kSoundOk, false);
    return;
  }
  if (m_touchDown) {
    for (int i = 1; i < 4; ++i)
      if (m_buttons[i].Contains(CTouchScreen::s_tMouseX, CTouchScreen::s_tMouseY)) m_buttons[i].m_pressed = 1;
  }
  if (!m_game || m_game->m_tapFrames == 0) return;
  const float x = static_cast<float>(TapX()), y = static_cast<float>(TapY());
  if (m_type == 0) {
    // Button 0 of the single-button panel takes taps a little beside it.
    const RectEntry& b = m_buttons[0];
    // Widens the box by 5 at the left and top and slightly more at the right and bottom. A button
    // from 100 to 200 takes taps from 95 to 95 + 10 + 101 = 206.
    const int x0 = static_cast<int>(b.m_left - 5), y0 = static_cast<int>(b.m_top - 5);
    const int x1 = x0 + 10 + static_cast<int>(b.m_right - b.m_left + 1);
    const int y1 = y0 + 10 + static_cast<int>(b.m_bottom - b.m_top + 1);
    if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
      Close(kButton0, kSoundOk, true);
      return;
    }
  } else if (m_type == 2 && m_buttons[3].Contains(x, y)) {
    Close(kButton3, kSoundOk, true);
    return;
  }
  if (m_buttons[1].Contains(x, y))
    Close(kButton1, kSoundYes, false);
  else if (m_buttons[2].Contains(x, y))
    Close(kButton2, kSoundOk, false);
}

// Centres the text on the box, counting both edges as inside: left 100 and right 200 give 100 +
// 101 / 2 = 150. Top and bottom are passed separately so that the two-button row can share one
// height.
void CPanel::DrawLabel(Sprite* font, int stringId, const RectEntry& box, float top, float bottom) {
  if (!font) return;
  const int cx = static_cast<int>(box.m_left) + static_cast<int>(box.m_right - box.m_left + 1) / 2;
  const int cy = static_cast<int>(top) + static_cast<int>(bottom - top + 1) / 2;
  font->DrawString(GetStringShort(stringId), cx, cy, 0x11, 0);
}

void CPanel::Render() {
  if (!m_active) return;
  gxGameState* below = StateBelow();
  if (below) {
    if (below->isKindOf(STATE_RUN)) {
      if (Scene* scene = m_game ? m_game->m_scene : nullptr) {
        // The race interface is hidden for this draw only, so it does not appear behind the panel.
        scene->m_showInterface = false;
        scene->Render();
        scene->m_showInterface = true;
      }
    } else {
      below->Render();
    }
  }
  if (!g_pLib3D) return;
  // The alpha sits in the top byte and grows by 10 a step, so step 5 gives 50. More than 25 steps
  // would overflow the byte.
  g_pLib3D->setColor(static_cast<unsigned>(10 * m_frames) << 24);
  g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);

  Sprite* panel = GeneralSprite(kPanelSprite);
  int w, h;
  FrameSize(panel, 0, w, h);
  // At step 0 the picture has no size: nothing to draw (and no division by 0).
  if (panel && m_frames > 0) {
    const float s = static_cast<float>(m_frames) / kAnimFrames;
    // The x term shifts with the scale: at full scale it is m_panelX, and with w 320 and s 0.5 it
    // is m_panelX + 320 - 640.
    panel->PaintScaledFrame(0, m_panelX + w - static_cast<int>(static_cast<float>(w) / s), m_panelY, 0x190000, s);
  }
  if (m_phase != 1) return;

  Sprite* message = m_game ? m_game->getFontSpr(kMessageFont) : nullptr;
  Sprite* label = m_game ? m_game->getFontSpr(kLabelFont) : nullptr;
  Sprite* button = ButtonSprite();
  short table[kWrapEntries] = {};
  if (message) {
    message->SetLineSpacing(6);
    if (m_type == 3) {
      // Wrapped to the panel's own width less the margins, whatever the screen's width.
      message->WrapText(m_text, table, kWrapEntries, w - 50);
      message->DrawWrap(m_text, table, m_panelX + 25, m_panelY + h / 2, 0, -1, 0x10, 0);
    } else {
      message->WrapText(m_text, table, kWrapEntries, w - 20);
      // Takes the top of the button in use, so the message is centred in the space above it. With
      // m_panelY 100 and a top of 300 the text is placed at y 100 + 8 + 100 = 208.
      float t = m_buttons[1].m_top;
      if (!(t > 0)) t = m_buttons[0].m_top > 0 ? m_buttons[0].m_top : m_buttons[3].m_top;
      const int top = static_cast<int>(t);
      message->DrawWrap(m_text, table, m_panelX + w / 2, m_panelY + 8 + (top - m_panelY) / 2, 0, -1, 0x11, 0);
    }
  }
  if (m_type == 0 || m_type == 3 || m_type == 2) {
    const RectEntry& b = m_buttons[m_type == 2 ? 3 : 0];
    if (button) button->PaintFrame(kButtonFrame, static_cast<int>(b.m_left), static_cast<int>(b.m_top), 0);
    DrawLabel(label, m_type == 2 ? 1155 : 1154, b, b.m_top, b.m_bottom);
  } else if (m_type == 1) {
    const RectEntry& row = m_buttons[1];
    for (int i = 1; i <= 2; ++i) {
      const RectEntry& b = m_buttons[i];
      const bool pressed = b.m_pressed != 0;
      if (button)
        button->PaintFrame(pressed ? kPressedFrame : kButtonFrame, static_cast<int>(b.m_left),
                           static_cast<int>(row.m_top), 0);
      Sprite* font = pressed ? message : label;
      if (!font) continue;
      // Font sprites are shared with other screens, so the upper-case setting is put back after
      // the label. A pressed button uses the message font for its label.
      const bool upper = font->_upperCase;
      font->_upperCase = true;
      DrawLabel(font, i == 1 ? 14 : 15, b, row.m_top, row.m_bottom);
      font->_upperCase = upper;
    }
  }
}
