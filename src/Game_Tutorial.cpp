// The interface tutorial: a stack of tutorial string ids shown one after another as a box
// over the darkened race, each closed by its button and remembered in the profile.
#include <android/log.h>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Game_Tutorial.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

constexpr int kTutorialSprite = 64;
constexpr int kBoxFrame = 3;
constexpr int kButtonFrame = 4;
constexpr int kBodyFont = 67;
constexpr int kTitleFont = 66;
constexpr int kWrapEntries = 64;


// The right and bottom edges lie outside, so a tap on the row where the box ends and the button
// begins belongs to the button alone.
struct Box {
  int x, y, w, h;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

}  // namespace

TutorialTextLayout LayoutTutorialText(int language, int lines, int hA, int hB, int sB, int cx, int cy) {
  TutorialTextLayout at;
  // Long texts in language 5 close up their lines to stay inside the box.
  at.spacing = language == 5 && lines >= 6 ? 1 : 6;
  at.textTop = cy - ((hA + at.spacing) * lines - (hB + sB)) / 2;
  at.x = cx - 4;
  at.titleY = at.textTop - (hB + sB);
  if (language == 2) at.titleY = at.textTop - 2 * (hB + sB);
  if (language == 5) {
    at.x = cx + 8;
    at.titleY = at.textTop - (hB + sB) / 2;
  }
  return at;
}

// The newest id goes on top and is shown at once; the one beneath it comes back when this one
// closes. m_tutorialId mirrors the top entry.
void Game::StartInterfaceTutorial(int id) {
  if (Profile()->wasTutorialSeen(id)) return;
  if (m_tutorialCount < 0 || m_tutorialCount >= kTutorialQueueSize) {
    GAME_ASSERT(m_tutorialCount < kTutorialQueueSize);
    __android_log_print(ANDROID_LOG_ERROR, "Game", "tutorial %d refused: the queue is full", id);
    return;
  }
  m_tutorialQueue[m_tutorialCount++] = id;
  m_tutorialId = id;
  m_tutorialZoom = 0;
  m_tutorialPhase = 0;
  m_tutorialFrames = 0;
  m_tutorialClosed = 0;
  Profile()->m_oneTimeFlags[4] = 1;
  CTouchScreen::ClearEvents();
}

// Each call draws one frame and also advances the state: phase 0 zooms the box in, phase 1 waits
// for the button, phase 2 removes the entry. The result is 1 only on the call that closes the last
// tutorial.
int Game::PaintAndUpdateInterfaceTutorial() {
  if (m_tutorialCount <= 0) return 0;
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  Sprite* panel = sprites->GetSprite(kTutorialSprite, 0);
  Sprite* body = getFontSpr(kBodyFont);
  Sprite* title = getFontSpr(kTitleFont);
  // The font's spacing is changed below, so the old value is kept and put back before returning.
  const int savedSpacing = body ? body->_lineSpacing : 0;
  if (body) body->SetLineSpacing(6);

  int boxRect[4] = {}, buttonRect[4] = {};
  if (panel) {
    panel->ComputeFrameRect(boxRect, kBoxFrame, 0, 0, 0, 0, 0);
    panel->ComputeFrameRect(buttonRect, kButtonFrame, 0, 0, 0, 0, 0);
  }
  const int boxW = boxRect[2] - boxRect[0], boxH = boxRect[3] - boxRect[1];
  const int btnW = buttonRect[2] - buttonRect[0], btnH = buttonRect[3] - buttonRect[1];
  // Box and button are centred as one block: on a screen 480 high, a box of 200 and a button of 40
  // start at 120 and 320.
  const Box box{(OS_SCREEN_W - boxW) / 2, (OS_SCREEN_H - (boxH + btnH)) / 2, boxW, boxH};
  const Box button{(OS_SCREEN_W - btnW) / 2, box.y + boxH, btnW, btnH};
  const int cx = box.x + boxW / 2, cy = box.y + boxH / 2;

  if (g_pLib3D) {
    // The zoom is the alpha of a black fill, rising by 20 a frame to 200 at zoom 10.
    g_pLib3D->setColor(static_cast<unsigned>(20 * m_tutorialZoom) << 24);
    g_pLib3D->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  }
  if (panel && m_tutorialZoom > 0) {
    const float s = static_cast<float>(m_tutorialZoom) / 10.0f;
    // Subtracting the scaled centre of the frame keeps the growing box centred on (cx, cy).
    const int x = cx - static_cast<int>((static_cast<float>(boxRect[0]) + boxW / 2.0f) * s);
    const int y = cy - static_cast<int>((static_cast<float>(boxRect[1]) + boxH / 2.0f) * s);
    panel->PaintScaledFrame(kBoxFrame, x, y, 0x190000, s);
  }

  int result = 0;
  if (m_tutorialPhase == 0) {
    if (m_tutorialZoom >= 10)
      m_tutorialPhase = 1;
    else
      ++m_tutorialZoom;
  } else if (m_tutorialPhase == 1) {
    ++m_tutorialFrames;
    if (panel) panel->PaintFrame(kButtonFrame, button.x - buttonRect[0], button.y - buttonRect[1], 0);
    if (body) body->DrawString(GetStringShort(m_tutorialCount == 1 ? 1154 : 1045), button.x + btnW / 2,
                               button.y + btnH / 2, 17, 0);
    if (body && title) {
      const unsigned short* text = GetStringShort(m_tutorialId);
      // A title is the string just before its text, so the two ids must stay adjacent.
      const unsigned short* heading = GetStringShort(m_tutorialId - 1);
      short lines[kWrapEntries] = {}, headingLines[kWrapEntries] = {};
      const int language = GetOwnerLanguage();
      const int n = text ? body->WrapText(text, lines, kWrapEntries, boxW - 40) : 0;
      const TutorialTextLayout at =
          LayoutTutorialText(language, n, body->getModuleH(0), title->getModuleH(0), title->_lineSpacing, cx, cy);
      body->SetLineSpacing(at.spacing);
      const int x = at.x, titleY = at.titleY, top = at.textTop;
      if (heading) {
        title->WrapText(heading, headingLines, kWrapEntries, boxW - 40);
        title->DrawWrap(heading, headingLines, x, titleY, 0, -1, 17, 0);
      }
      if (text) {
        body->_color = 0xFFFFFF;
        body->DrawWrap(text, lines, x, top, 0, -1, 1, 0);
      }
    }
    if (m_tapFrames > 0 && button.Holds(m_tapX, m_tapY)) {
      m_tutorialPhase = 2;
      // The tap is used up here. The next tutorial keeps the full zoom and reaches phase 1
      // quickly, where a tap still counted could close it too.
      m_tapFrames = 0;
      if (m_soundManager) m_soundManager->SampleStart(150, false, 0, 0);
    }
  } else if (m_tutorialPhase == 2) {
    Profile()->markTutorialAsSeen(m_tutorialId);
    --m_tutorialCount;
    if (m_tutorialCount <= 0) {
      m_tutorialCount = 0;
      // Saved once the stack is empty, not after each tutorial.
      SaveData(true);
      m_tutorialPhase = -1;
      m_tutorialClosed = 1;
      result = 1;
    } else {
      // The zoom stays at 10, so the next text appears without the box growing again.
      m_tutorialId = m_tutorialQueue[m_tutorialCount - 1];
      m_tutorialPhase = 0;
      m_tutorialFrames = 0;
    }
  }
  if (body) {
    body->SetLineSpacing(savedSpacing);
    body->_color = -1;
    body->_prevColor = 0xFFFFFF;
  }
  return result;
}
