/*
 * Runs a rising column of credits: Update moves m_columnY, and Render lays the texts and logos out
 * downwards from it on each frame. The column's height is known only after that layout, so it is
 * Render, not Update, that sends the column back to StartY. The touch handlers set m_touching,
 * which keeps the finger's push in m_offset from fading while the finger is down. A chosen row
 * goes through DoAction into state 2, and Update pops the screen once the outro has ended.
 */
#include "Menu/GS_AboutMenu.h"

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/MenuFamilies.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr const char* kVersion = "3.3.3";
constexpr int kClipTop = 65;
constexpr int kSpacing = 4;
// The upper block's lines close up after this string.
constexpr int kCloseUpAfter = 1456;
constexpr int kLogoSprite = 8;
constexpr int kFirstLogoText = 1652;
constexpr int kClosingLine = 1697;
constexpr int kMaxSpeed = 10;
constexpr int kWrapEntries = 2 * 32 + 1;

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

}  // namespace

// The done row sits in the top-left corner.
MenuItem aboutMenuItems[1] = {{0, kActionDone, kTextRow, 0, 0, 0}};

GS_AboutMenu::GS_AboutMenu(int title, int firstString, int lastString)
    : m_firstString(firstString), m_lastString(lastString), m_title(title) {}

int GS_AboutMenu::StartY() { return OS_SCREEN_H - 25; }

void GS_AboutMenu::FormatVersionLine(const unsigned short* format, const char* version, unsigned short* out,
                                     int capacity) {
  if (!out || capacity <= 0) return;
  out[0] = 0;
  if (!format) return;
  int n = 0;
  bool replaced = false;
  // One unit stays free for the terminator, so the output is cut at capacity - 1 units: "v%s" with
  // version "3.3.3" and capacity 5 gives "v3.3".
  for (const unsigned short* p = format; *p && n < capacity - 1; ++p) {
    if (!replaced && p[0] == '%' && p[1] == 's') {
      for (const char* v = version; v && *v && n < capacity - 1; ++v) out[n++] = static_cast<unsigned char>(*v);
      replaced = true;
      // Steps over the '%'; the loop's own increment then passes the 's'. A second "%s" is copied
      // literally.
      ++p;
      continue;
    }
    out[n++] = *p;
  }
  out[n] = 0;
}

void GS_AboutMenu::ApplyMenuSettings() {
  m_listItems = aboutMenuItems;
  m_listCount = 1;
  m_barItems = nullptr;
  m_barCount = 0;
  m_columnY = StartY();
  m_titleId = m_title;
  // 67 is the number Render passes to getFontSpr. It is marked as needed before the refresh of the
  // package that follows.
  Sprites()->SetSpriteNeeded(67, true, 0);
  Sprites()->Refresh_GeneralPackage(true);
  ComputeMenuViewportExtents();
}

void GS_AboutMenu::DoAction(int action, int value) {
  // Only the rows there are: the main menu's update, which this screen runs, queues its
  // own back item's number too.
  const int chosen = MenuFamily::ChosenAction(*this, action, value, false);
  if (chosen == MenuFamily::kNoAction) return;
  m_chosenAction = chosen;
  SetMenuState(2);
  m_blinkFrames = EndAnimDuration();
}

void GS_AboutMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  switch (GetMenuState()) {
    case 0: UpdateIntro(); break;
    case 1: {
      CheckClearKey(0);
      // Uses the offset left by the previous frame. At offset 0 the column rises one pixel; an
      // offset of 4 moves it down by 3.
      m_columnY += m_offset - 1;
      GS_MainMenu::Update();
      const int dy = CTouchScreen::s_tMouseDY;
      // Without finger movement the integer division takes at least 1 off the speed, so it really
      // reaches 0: 10, 9, 8 and so on.
      m_velocity = dy != 0 ? dy : m_velocity * 19 / 20;
      if (m_velocity > kMaxSpeed - 1) m_velocity = kMaxSpeed;
      if (m_velocity < -(kMaxSpeed - 1)) m_velocity = -kMaxSpeed;
      m_offset += m_velocity;
      if (!m_touching) m_offset = m_offset * 7 / 10;
      break;
    }
    case 2:
      if (UpdateOutro()) {
        if (m_chosenAction == kActionDone) {
          PlaySound(game, 148);
          // PopState deletes this screen, so no member may be touched after it.
          game->PopState(true);
          return;
        }
        SetMenuState(1);
      }
      break;
    default: break;
  }
}

void GS_AboutMenu::ProcessOnMouseButtonDown() {
  m_touching = true;
  GS_MainMenu::ProcessOnMouseButtonDown();
}

void GS_AboutMenu::ProcessOnMouseButtonUp() {
  // No flick spin of the menu car from here.
  MenuFamily::ReleaseKeepingSpin(*this);
  m_touching = false;
}

void GS_AboutMenu::ProcessOnMouseDrag() {
  m_touchFlag = 1;
  GS_MainMenu::ProcessOnMouseDrag();
}

void GS_AboutMenu::Render() {
  Game* game = m_game;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  const bool language5 = game && game->GetOwnerLanguage() == 5;
  if (Sprite* back = Sprites()->GetSprite(59, 0)) back->PaintFrame(0, 0, 0, 0);
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderTitle(language5 ? -5 : 0, true);

  Sprite* font = game ? game->getFontSpr(67) : nullptr;
  if (!font) return;
  const int spacing = font->_lineSpacing;
  // The font belongs to the game, so its old spacing is put back after the last text.
  font->SetLineSpacing(kSpacing);
  font->_color = -1;
  if (g_pLib3D) g_pLib3D->SetClip(0, kClipTop, W, H - 90);
  const int lineStep = font->getModuleH(0) + 2 * kSpacing;
  short table[kWrapEntries] = {};
  // Wraps and draws one text centred at y; its line count.
  const auto centred = [&](const unsigned short* text, int y) {
    // A missing string counts as 0 lines and takes no height in the column.
    if (!text) return 0;
    const int lines = font->WrapText(text, table, kWrapEntries, W - 20);
    font->DrawWrap(text, table, W / 2, y, 0, -1, 1, 0);
    return lines;
  };

  int y = m_columnY;
  for (int id = m_firstString; id <= m_lastString; ++id) {
    const unsigned short* text = GetStringShort(id);
    if (id == kVersionString) {
      if (language5)
        snprintf(m_text, kTextUnits, "VERSION %s", "333");
      else
        FormatVersionLine(text, kVersion, m_text, kTextUnits);
      text = m_text;
    }
    const int lines = centred(text, y);
    y += lines * lineStep;
    // Five lines are the neutral case: a text wrapped to 7 lines pulls what follows up by 8
    // pixels, one of 3 lines pushes it down by 8.
    if (id == kCloseUpAfter) y -= kSpacing * (lines - 5);
  }
  Sprite* logos = Sprites()->GetSprite(kLogoSprite, 0);
  for (int k = 0; k < kLogoCount; ++k) {
    int w = 0, h = 0;
    if (logos) {
      logos->ComputeFrameSize(k, &w, &h);
      logos->PaintFrame(k, (W - w) / 2, y, 0);
    }
    y += h + kSpacing + font->getModuleH(0);
    // Logo texts use every second string id, from 1652 for the first logo to 1682 for the
    // sixteenth.
    const int lines = centred(GetStringShort(kFirstLogoText + 2 * k), y);
    y += (lines + 2) * lineStep;
  }
  // The closing text's height counts too, so y ends as the bottom of the column, and the restart
  // below waits until that has risen above kClipTop.
  const int closing = centred(GetStringShort(kClosingLine), y);
  y += closing * lineStep;

  font->SetLineSpacing(spacing);
  if (g_pLib3D) g_pLib3D->SetClip(0, 0, W, H);
  // Run out past the top, or pushed down below its start: again from the bottom.
  if (y < kClipTop || m_columnY > StartY()) m_columnY = StartY();
}
