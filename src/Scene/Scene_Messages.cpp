// What the race puts over the interface for a moment: the drift and event message boxes,
// the zone message, the script message, the takedown message, the skill-point text, the
// cut-scene caption, the start countdown and the end-of-race trophy with the reason of a
// lost race. Sprite 61 holds the message boxes (animation a + 3k is box width k of phase a),
// sprite 64 the countdown, sprite 71 the trophies, sprite 77 + language their texts.
#include <cstdio>

#include "Assert.h"
#include "CFG.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Physics/CCar.h"
#include "Scene/Scene.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

namespace {

constexpr int kCfgZoneMessageLifespan = 67;
enum {
  kHudSprite = 3, kBoxSprite = 61, kCountdownSprite = 64, kTrophySprite = 71, kTrophyTextSprite = 77,
  kFrameValueBox = 60,
};
constexpr int kBoxWidths = 5;
constexpr unsigned kEndOfRaceShade = 0x99003344;
constexpr int kDriftText = 1620;
constexpr int kTakedownText = 1503;
constexpr int kWrapLines = 41;  // a wrap table of 20 lines

Sprite* SheetSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }
// Gives null while there is no main game object, so callers test the font before drawing.
Sprite* Font(int n) { return g_pMainGameClass ? g_pMainGameClass->getFontSpr(n) : nullptr; }

// Animation frame i of an animation, held to the frames it has.
int HeldFrame(const Sprite* s, int anim, int i) {
  const int n = s->GetAnimFrameCount(anim);
  // With 5 frames, index 7 is held at 4; an animation without frames gives 0.
  return i < n ? i : (n > 0 ? n - 1 : 0);
}

// Draws a wrapped text, every line centred on x with the anchor.
void DrawWrapped(Sprite* font, const unsigned short* text, int width, int x, int y, int anchor, int flags) {
  short lines[kWrapLines];
  font->WrapText(text, lines, width);
  font->DrawWrap(text, lines, x, y, 0, -1, anchor, flags);
}

}  // namespace

// Maps an event type to a string number. Types 11 to 13 and 20 to 30 count up by one, so 12 gives
// 1506 and 25 gives 1525 + 1; types 17 to 19 go in steps of two, so 18 gives 1514.
int Scene::GetEventMessageString(int type) {
  if (type == 0) return 1497;
  if (type == 1) return 1498;
  if (type == 9 || type == 10 || type == 15 || type == 16) return 1503;
  if (type >= 11 && type <= 13) return 1505 + (type - 11);
  if (type == 14) return 1509;
  if (type >= 17 && type <= 19) return 1512 + 2 * (type - 17);
  if (type >= 20 && type <= 30) return 1521 + (type - 20);
  return kDriftText;  // 2-8, and anything outside the events
}

// Draws one step of a message box and advances it, so the speed depends on how often it is called.
// Phase and frame belong to the caller: phase 0 runs into 1, phase 1 repeats until the caller sets
// 2, and phase 2 ends at -1, which the check below treats as nothing to draw.
void Scene::RenderMessageInterface(bool drift, int& phase, int& frame, int value) {
  Game* game = m_game;
  if (!game || game->m_raceType == 12 || !GetPlayerCar() || phase < 0 || phase > 2) return;
  Sprite* boxes = SheetSprite(kBoxSprite);
  Sprite* font = Font(10);
  const int text = drift ? kDriftText : GetEventMessageString(game->m_eventMessageType);
  const int W = OS_SCREEN_W;
  // Starts from the widest box, which stays chosen if the search finds none: phase 1 gives
  // animation 13.
  int anim = phase + 3 * (kBoxWidths - 1);
  if (boxes) {
    int tw = 0;
    if (font) font->GetStringSize(text, &tw, nullptr);
    tw += 20;
    // The narrowest box the text fits in; the widest when none does.
    for (int k = 0; k < kBoxWidths; ++k) {
      const int a = phase + 3 * k;
      // Phase 0 tries animations 0, 3, 6, 9 and 12. The frame is held for each width because the
      // counter may lie past the end of a box with fewer frames.
      if (tw < boxes->GetAFrameWidth(a, HeldFrame(boxes, a, frame))) {
        anim = a;
        break;
      }
    }
    const int i = HeldFrame(boxes, anim, frame);
    int rect[4];
    boxes->ComputeAFrameRect(rect, anim, i, W - 10, 149);
    const int shown = boxes->GetAFrameFrame(anim, i);
    if (shown >= 0) boxes->PaintFrame(shown, rect[0] + static_cast<short>(boxes->GetAFrameX(anim, i)), rect[1], 0);
    if (font) {
      // The font sprite is shared, so its upper-case switch is put back after the text.
      const bool upper = font->_upperCase;
      font->_upperCase = true;
      // The text centre lies half a box width left of rect[0], so edges of 600 and 700 give 550.
      // RenderTakedownMessage keeps the same half width between its box and its text.
      font->DrawString(text, rect[0] - (rect[2] - rect[0]) / 2, rect[1] + (rect[3] - rect[1]) / 2, 0x11, 0);
      font->_upperCase = upper;
    }
  }
  if (phase == 1) {
    if (Sprite* hud = SheetSprite(kHudSprite)) hud->PaintFrame(kFrameValueBox, W - 10, 182, 0);
    if (Sprite* digits = Font(13)) {
      char number[16];
      snprintf(number, sizeof number, "%d", value);
      digits->_color = -1;
      digits->DrawString(number, W - 40, 180, 1, 0);
    }
  }
  // A counter that reaches or passes the frames of its box ends the phase (a wider box may
  // have fewer frames).
  ++frame;
  // Without the box sprite the count is 0 and the phase ends on this call, so a message can't get
  // stuck.
  if (frame >= (boxes ? boxes->GetAnimFrameCount(anim) : 0)) {
    if (phase == 0)
      phase = 1;
    else if (phase == 2)
      phase = -1;
    frame = 0;
  }
}

// Steps the zone message without drawing it: phase 0 plays the opening, 1 holds the message for
// the configured milliseconds, 2 plays the closing, and -1 means idle.
void Scene::Zone_Message_Update() {
  int* z = m_zoneMessage;
  if (z[ZONE_PHASE] == -1) return;
  Sprite* hud = SheetSprite(kHudSprite);
  if (!hud) {
    AssertFailed(__FILE__, "Zone_Message_Update", 0);
    return;
  }
  // An animation without frames ends at once.
  const int count = hud->GetAnimFrameCount(z[ZONE_ANIM]);
  const bool ended = ++z[ZONE_FRAME] >= count;
  if (ended) z[ZONE_FRAME] = 0;
  const int now = GetCurrentTimeMiliseconds();
  switch (z[ZONE_PHASE]) {
    case 0:
      if (ended) {
        z[ZONE_ANIM] = 1;
        z[ZONE_PHASE] = 1;
        z[ZONE_FRAME] = 0;
        // The lifespan runs from the end of the opening animation, not from the moment the message
        // was triggered.
        z[ZONE_START] = now;
      }
      break;
    case 1:
      z[ZONE_FRAME] = count > 0 ? (z[ZONE_FRAME] + 1) % count : 0;
      if (now - z[ZONE_START] >= static_cast<int>(CFG::Get(kCfgZoneMessageLifespan))) {
        z[ZONE_FRAME] = 0;
        z[ZONE_VALUE] = -1;
        z[ZONE_ANIM] = 2;
        z[ZONE_PHASE] = 2;
      }
      break;
    default:
      if (ended) z[ZONE_PHASE] = -1;
      break;
  }
}

// Frame -1 sets a message without a picture, which Message_Render skips. Any other frame must
// exist in the HUD sprite; a bad one returns before the members are touched, so the previous
// message stays as it was.
void Scene::Message_Set(int, int frame, int steps) {
  Sprite* hud = SheetSprite(kHudSprite);
  if (frame != -1 && (!hud || frame < 0 || frame >= hud->GetNumFrames())) {
    AssertFailed(__FILE__, "Message_Set", 0);
    return;
  }
  m_messageHasFrame = frame != -1;
  m_messageSteps = steps;
  m_messageShown = true;
  m_messageFrame = frame;
  int h = 0;
  if (frame != -1) hud->ComputeFrameSize(frame, nullptr, &h);
  m_messagePos[0] = OS_SCREEN_W / 2;
  // Centres the picture 70 pixels above the middle of the screen: height 480 and a picture 40 high
  // give 240 - 70 - 20 = 150. Without a picture h stays 0.
  m_messagePos[1] = OS_SCREEN_H / 2 - 70 - h / 2;
}

void Scene::Message_Disable() {
  m_messageShown = false;
  m_messageSteps = 0;
}

void Scene::Message_Render() {
  if (!m_messageShown || !m_messageHasFrame || (m_game && m_game->IsReplay())) return;
  if (Sprite* hud = SheetSprite(kHudSprite)) hud->PaintFrame(m_messageFrame, m_messagePos[0], m_messagePos[1], 0);
}

void Scene::RenderTakedownMessage() {
  Sprite* boxes = SheetSprite(kBoxSprite);
  Sprite* font = Font(10);
  if (!boxes) return;
  int tw = 0;
  if (font) font->GetStringSize(kTakedownText, &tw, nullptr);
  tw += 20;
  int anim = 13;
  // Animations 1, 4, 7, 10 and 13 are the five widths of phase 1. Frame 0 is used throughout, so
  // the box stands still and the method needs no counter.
  for (int a = 1; a <= 13; a += 3)
    if (boxes->GetAFrameWidth(a, 0) > tw) {
      anim = a;
      break;
    }
  const int bw = boxes->GetAFrameWidth(anim, 0), bh = boxes->GetAFrameHeight(anim, 0);
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  const int shown = boxes->GetAFrameFrame(anim, 0);
  if (shown >= 0)
    boxes->PaintFrame(shown, W / 2 + bw / 2 + static_cast<short>(boxes->GetAFrameX(anim, 0)), H / 2 - 100 - bh / 2, 0);
  if (font) font->DrawString(kTakedownText, W / 2, H / 2 - 100, 0x11, 0);
}

void Scene::RenderSkillPointsMessages() {
  Game* game = m_game;
  const CCar* car = GetPlayerCar();
  if (!game || !car) return;
  // The drift message starts while the car drifts with points to show.
  if (car->DriftPoints() > 0 && (car->m_flags & CarFlag::kDrifting) && game->m_skillMessagePhase == -1) {
    // The test for -1 keeps a running drift message from being restarted on each step of the
    // drift. It comes before the timer check because the drift message doesn't depend on the skill
    // text.
    game->m_skillMessagePhase = 0;
    game->m_skillMessageCounter = 0;
  }
  if (m_skillMessageTimer <= 0 || game->m_raceType == 12) return;
  Sprite* font = Font(10);
  if (font) {
    const int f2 = 2 * game->m_stepsPerSecond;
    // Rises from 0 to 255 over the last two seconds of the timer: at 30 steps per second f2 is 60,
    // and a timer of 45 gives 15 * 255 / 60 = 63. A longer timer gives a negative value, held at 0
    // when it is shifted into the flags.
    const int t = f2 > 0 ? (f2 - m_skillMessageTimer) * 255 / f2 : 0;
    const int spacing = font->_lineSpacing;
    font->_lineSpacing = spacing + 8;
    font->_color = -1;
    DrawWrapped(font, m_skillMessageText, game->IsPortrait() ? OS_SCREEN_W - 40 : 200, OS_SCREEN_W / 2, 110, 0x11,
                (t < 0 ? 0 : (t > 255 ? 255 : t)) << 16);
    font->_lineSpacing = spacing;
  }
  // Counts down even when the font is missing, so the message still expires.
  --m_skillMessageTimer;
}

void Scene::DrawGame_HUD_CutScene(int, int, const unsigned short* text, bool) {
  Sprite* font = Font(10);
  if (!GetPlayerCar() || !font) AssertFailed(__FILE__, "DrawGame_HUD_CutScene", 0);
  // A missing car raises the assert above but doesn't stop the caption; a missing font or text
  // does.
  if (!font || !text) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  DrawWrapped(font, text, W - 6, W / 2, H < W ? H - 17 : H - 25, 0x11, 0);
}

void Scene::RenderRaceStart() {
  int module;
  // Phases outside these four draw no number.
  switch (m_startPhase) {
    case 2: module = 3; break;
    case 3: module = 4; break;
    case 4: module = 5; break;
    case 6: module = 6; break;
    default: return;
  }
  Sprite* numbers = SheetSprite(kCountdownSprite);
  if (!numbers) return;
  const int elapsed = static_cast<int>(static_cast<unsigned>(GetCurrentTimeMiliseconds() - m_lastTickTime));
  const int left = 1000 - elapsed;
  // Scale falls from 1 to 0 within a second of the last tick. After 250 ms x is 0.75 and t is 63;
  // a module 100 wide then starts 37 pixels left of the middle, so the shrinking number stays
  // centred. Past 1000 ms x is held at 0.
  const float x = static_cast<float>(left > 0 ? left : 0) / 1000.0f;
  const int w = numbers->getModuleW(module), h = numbers->getModuleH(module);
  const int t = static_cast<int>((1.0f - x) * 255.0f);
  numbers->PaintStretchedModule(module, OS_SCREEN_W / 2 - static_cast<int>(static_cast<float>(w) * x / 2),
                                OS_SCREEN_H / 2 - static_cast<int>(static_cast<float>(h) * x / 2), x, x,
                                static_cast<unsigned>(t) << 16, 0, 0);
}

void Scene::RenderRaceEnd() {
  if (m_raceOver == 1) RenderRankTrofee();
}

void Scene::RenderRankTrofee() {
  Game* game = m_game;
  const CCar* car = GetPlayerCar();
  Sprite* trophy = SheetSprite(kTrophySprite);
  if (!game) return;
  // The trophy is chosen once, when armed, so a later change of rank can't swap it. A winner
  // ranked 2 gets animation 1, a lost race 3, and race type 12 gets 4.
  if (m_trophyArmed) {
    const int rank = car ? car->m_rank : 0;
    if (game->m_raceType == 12)
      m_trophyAnim = 4;
    else
      m_trophyAnim = rank >= 1 && rank <= 3 && game->GameWonByType() ? rank - 1 : 3;
    Sprite::SetCurrentAnimation(0, m_trophyAnim, 1);
    m_trophyArmed = false;
  }
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  if (Lib3D* lib = g_pLib3D) {
    // The shade covers the whole screen and has to be drawn before the trophy and texts, or it
    // would darken them too.
    lib->setColor(kEndOfRaceShade);
    lib->fillRect(0, 0, W, H);
  }
  const int x = m_trophyAnim == 3 ? 374 : 0;
  if (trophy) {
    trophy->PaintAndUpdateCurrentAnimation(0, x, 0, 0);
    // The words wait until the trophy animation is done; their sprite number depends on the
    // language.
    if (trophy->IsAnimationDone(0))
      if (Sprite* words = SheetSprite(kTrophyTextSprite + game->GetOwnerLanguage()))
        words->PaintFrame(game->m_raceType == 12 ? 4 : m_trophyAnim, x, 0, 0);
  }
  if (game->m_raceType == 12) {
    Sprite* font = Font(10);
    if (font && car) {
      unsigned short time[Game::kMaxTimeChars];
      game->FormatPrecisionTime(static_cast<unsigned>(car->m_raceTime.GetTimeInMilliSeconds()), time, 1);
      font->DrawString(time, W / 2, 250, 0x11, 0);
    }
  } else {
    // Returns without drawing when the race was won.
    RenderEndRaceLooseReasonTextLOL();
  }
}

void Scene::RenderEndRaceLooseReasonTextLOL() {
  Game* game = m_game;
  Sprite* font = Font(10);
  if (!game || !font || game->GameWonByType()) return;
  const int W = OS_SCREEN_W;
  // Leaves an eighth of the screen free: 800 pixels wrap at 700, centred on 400.
  DrawWrapped(font, m_resultText, W - W / 8, W / 2, 25, 1, 0);
}
