// The in-race interface drawn over every race frame: wanted stars, position and lap panel,
// speedometer, nitro bar, the race type's counter, police arrows, minimap, point messages and
// the music-box strip; and the two full-screen effects, the lightning flash and the speed
// stripes. Sprite 3 is the interface sheet; every position is in 2D layout pixels.
#include <GLES/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Assert.h"
#include "CFG.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/RectEntry.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Lib3D/Vector.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/CMiniMap.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/Scene_HUD.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

// Draws the race interface in a fixed sequence led by RenderInterface, with the lightning flash
// and speed stripes as separate entry points. Several readouts keep display state between frames,
// such as the smoothed speed, needle, nitro width, rank flash and title scroll, and drawing itself
// advances that state, so its pace follows drawn frames. ResetRaceDisplayState puts the rank flash
// and nitro bar into a start state that the next draw recognises and fills in without an effect.
// Code that clips, recolours a font or forces a shader changes shared drawing state and restores
// it before leaving.
int nitroBarFlashTimer = 0;
int lastNitroLevel = 0;

namespace {

constexpr int kCfgShowInterface = 2;
constexpr float kPi = 3.14159265f;
// The interface sheet's frames and modules.
enum {
  kHudSprite = 3, kStripeSprite = 6, kArrowSprite = 50,
  kFrameLandscapeFlash = 12, kFrameLapPanel = 8, kFrameSpeedo = 9, kFramePortraitFlash = 17, kFramePanel = 18,
  kFrameLapIcon = 28, kFramePosIcon = 29, kFrameKmh = 30, kFrameMph = 31, kFrameStar = 32, kFrameMusicBox = 43,
  kFrameStars = 47, kFrameNitroFlash = 62, kFrameNitroBar = 63, kModuleNeedle = 5, kArrowDot = 8,
};
constexpr int kThunderShader = 24;
const char kMusicBoxTitle[] = "Super melodie de ascultat cand te plimbi cu masinuta !!!";

Sprite* HudSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }
Sprite* Font(int n) { return g_pMainGameClass ? g_pMainGameClass->getFontSpr(n) : nullptr; }
bool InterfaceShown() { return CFG::Get(kCfgShowInterface) == 1.0f; }

// A missing sheet gives offset 0, so text placed relative to a frame module can still be drawn
// from its fixed base position.
int Mx(const Sprite* s, int frame, int module) { return s ? s->GetFrameModuleX(frame, module) : 0; }
int My(const Sprite* s, int frame, int module) { return s ? s->GetFrameModuleY(frame, module) : 0; }

void Text(Sprite* font, const char* text, int x, int y, int anchor, int flags = 0) {
  if (font) font->DrawString(text, x, y, anchor, flags);
}

// Draws with the font's colour set, then puts the colour back.
void ColouredText(Sprite* font, const char* text, int x, int y, int anchor, int colour) {
  if (!font) return;
  // The colour belongs to the font sprite, not to the call. Without the restore, the next text
  // drawn with the same font would inherit the flash colour.
  const int kept = font->_color;
  font->_color = colour;
  font->DrawString(text, x, y, anchor, 0);
  font->_color = kept;
}

// Brings an angle into one positive turn. fmod keeps the sign of its input, so -90 degrees stays
// -90 and needs the added turn to become 270. NaN passes through unchanged, and the arrow code
// handles that itself.
float Wrap2Pi(float a) {
  const float t = 2.0f * kPi;
  a = std::fmod(a, t);
  return a < 0 ? a + t : a;
}

// Must be paired with ScissorOff on each path, otherwise later sprites stay cut to this rectangle.
void ScissorOn(int x, int y, int w, int h) {
  glEnable(GL_SCISSOR_TEST);
  if (g_pLib3D) g_pLib3D->SetClip(x, y, w, h);
}

void ScissorOff() {
  // The clip goes back to the whole screen as well, so a later use of the scissor test does not
  // start from this small rectangle.
  if (g_pLib3D) g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  glDisable(GL_SCISSOR_TEST);
}

// The counter indexes the table directly and must be 0 to 6, which RenderThunderEffect checks
// first. It counts down, so the flash reads the table from its end: 200, 100, 80, 100, 150, 100,
// 200.
int ThunderTransparency(int counter) {
  static const int kByCounter[7] = {200, 100, 150, 100, 80, 100, 200};
  return kByCounter[counter];
}

// The value falls as the nitro level rises, 120, 45, then 0. A level outside 1 to 3, including no
// nitro, gives 255.
int StripeTransparency(int nitroLevel) {
  switch (nitroLevel) {
    case 1: return 120;
    case 2: return 45;
    case 3: return 0;
    default: return 255;
  }
}

}  // namespace

// These fields live in Game and RenderInterface passes them to RenderMessageInterface on each
// draw, so a message in progress stops here rather than carrying on with its old phase and value.
void Scene::ClearPointMessages() {
  Game* g = m_game;
  if (!g) return;
  g->m_skillMessagePhase = -1;
  g->m_skillMessageCounter = 0;
  g->m_eventMessagePhase = -1;
  g->m_eventMessageFrame = 0;
  g->m_eventMessageValue = 0;
  g->m_eventMessageType = -1;
}

void Scene::ResetRaceDisplayState() {
  // A timer at its end value means no flash is running.
  m_rankFlashTimer = kRankFlashFrames;
  m_rankFlashColor = -1;
  // The first rank that differs from the one shown is taken over silently, so the starting grid
  // position does not count as a gain or loss.
  m_rankFlashSkip = true;
  // -1 tells DrawNitroBar to jump straight to the current width instead of moving there.
  m_nitroBarState = -1;
  m_resultText[0] = 0;
  m_trophyArmed = true;
}

void Scene::RenderInterface() {
  Game* game = m_game;
  if (!game || !InterfaceShown() || (m_camera && m_camera->m_animating)) return;
  CCar* car = GetPlayerCar();
  if (!car) return;
  Sprite* hud = HudSprite(kHudSprite);
  const int W = OS_SCREEN_W;
  char text[32];

  // 1. Wanted level.
  if (hud && (game->GetCompletionPercent() > 2 || game->m_raceType == 8)) {
    hud->PaintFrame(kFrameStars, W - 325, 8, 0);
    // Modules 1 to 5 of the star frame serve as anchor points, so a higher crime level is capped
    // at 5.
    const int stars = car->m_crimeLevel < 5 ? car->m_crimeLevel : 5;
    for (int j = 1; j <= stars; ++j)
      hud->PaintFrame(kFrameStar, W - 325 + Mx(hud, kFrameStars, j), 8 + My(hud, kFrameStars, j), 0);
  }
  // 2. The position and lap panel.
  if (hud) hud->PaintFrame(kFramePanel, 0, 5, 0);
  Sprite* digits = Font(47);
  Sprite* totals = Font(49);
  // 3. Position, with its flash on a change of rank.
  if (game->m_opponentCount > 0) {
    const int rank = car->m_rank;
    if (rank != m_hudRankShown) {
      if (m_rankFlashSkip) {
        m_rankFlashSkip = false;
      } else {
        m_rankFlashTimer = 0;
        // A smaller rank is better: going from 4 to 3 takes the gain colour, from 3 to 4 the loss
        // colour. The comparison needs the old shown rank, so that is updated afterwards.
        m_rankFlashColor = rank < m_hudRankShown ? kRankGainColor : kRankLossColor;
      }
      m_hudRankShown = rank;
    }
    snprintf(text, sizeof text, "%d", rank);
    const int x = Mx(hud, kFrameLapPanel, 1) + 92, y = My(hud, kFrameLapPanel, 1) + 13;
    // Three blinks of five coloured and five plain frames: timer values 0-4, 10-14 and 20-24 are
    // coloured.
    if (m_rankFlashTimer <= 29 && m_rankFlashTimer % 10 <= 4)
      ColouredText(digits, text, x, y, 0x12, m_rankFlashColor);
    else
      Text(digits, text, x, y, 0x12);
    if (m_rankFlashTimer < kRankFlashFrames) ++m_rankFlashTimer;
    if (hud) hud->PaintFrame(kFramePosIcon, Mx(hud, kFrameLapPanel, 2) + 56, My(hud, kFrameLapPanel, 2) + 11, 0);
    // Race type 2 takes the total from the map's m_raceCarCount, the same number its counter in
    // RenderRaceTypeInterface is based on.
    const int racers = m_map && m_map->m_raceType == 2 ? m_map->m_raceCarCount : m_racerCount;
    snprintf(text, sizeof text, "/%d", racers);
    Text(totals, text, Mx(hud, kFrameLapPanel, 3) + 92, My(hud, kFrameLapPanel, 3) + 13, 0x20);
  }
  // 4. Lap.
  snprintf(text, sizeof text, "%d", car->m_lapsDone + 1);
  Text(digits, text, Mx(hud, kFrameLapPanel, 1) + 92, My(hud, kFrameLapPanel, 1) + 44, 0x12);
  if (hud) hud->PaintFrame(kFrameLapIcon, Mx(hud, kFrameLapPanel, 2) + 56, My(hud, kFrameLapPanel, 2) + 42, 0);
  snprintf(text, sizeof text, "/%d", game->m_lapCount);
  Text(totals, text, Mx(hud, kFrameLapPanel, 3) + 92, My(hud, kFrameLapPanel, 3) + 44, 0x20);
  // 5. Speedometer: smoothed digits, unit, needle and gear.
  if (hud) hud->PaintFrame(kFrameSpeedo, W - 146, 5, 0);
  // One tenth of the new speed is mixed with nine tenths of the old reading. With m_speed 1000 the
  // input is 1300, so a reading of 0 goes to 130, then 247. Integer division stops the climb at
  // 1291, slightly short of the input.
  car->m_hudSpeed = (static_cast<int>(car->m_speed * 1.3) + 9 * car->m_hudSpeed) / 10;
  // The product is formed in 64 bits so a large speed cannot overflow it. A reading of 100 at 20
  // steps per second gives 100 * 180 / 160 = 112. A negative speed is shown as positive.
  const int kmh = std::abs(static_cast<int>(static_cast<int64_t>(car->m_hudSpeed) * (game->m_stepsPerSecond * 9) / 160));
  snprintf(text, sizeof text, "%d", Game::GetSpeedValue(kmh));
  Text(Font(60), text, W - 126 + Mx(hud, kFrameSpeedo, 2), My(hud, kFrameSpeedo, 2) + 35, 2);
  // The record is compared in the unconverted value, so the displayed unit does not influence the
  // achievement.
  if (kmh > Game::GetSpeedDemonCrtValue()) Game::SetAchievementCrtStatus(4, kmh);
  if (hud) {
    hud->PaintFrame(game->GetSpeedMetricsIndex() == 1 ? kFrameKmh : kFrameMph, W - 146 + Mx(hud, kFrameSpeedo, 3),
                    My(hud, kFrameSpeedo, 3) + 5, 0);
    // Without active nitro the needle is held to 8000 of its 10000 range; nitro opens the rest.
    // The same nine-to-one smoothing as the speed then makes it glide.
    const int limit = car->m_nitroLevel > 0 ? 10000 : 8000;
    const int revs = static_cast<int>(car->m_engineRevs * 1.3);
    car->m_hudNeedle = (9 * car->m_hudNeedle + (revs < limit ? revs : limit)) / 10;
    // A needle value of 10000 sweeps three quarters of a turn from the rest angle of pi - 0.36. At
    // 5000 the sweep is 135 degrees.
    const float angle = static_cast<float>(car->m_hudNeedle) * (3.0f * kPi / 2.0f) / 10000.0f + kPi - 0.36f;
    hud->PaintRotatedModule(kModuleNeedle, W - 124 + Mx(hud, kFrameSpeedo, 1), My(hud, kFrameSpeedo, 1) + 27, angle);
  }
  if (car->m_flags & CarFlag::kReversing)
    snprintf(text, sizeof text, ":");
  else
    snprintf(text, sizeof text, "%d", car->m_gear);
  Text(digits, text, W - 103 + Mx(hud, kFrameSpeedo, 4), My(hud, kFrameSpeedo, 4) + 35, 0x11);
  // 6. Zone message.
  if (m_zoneMessage[ZONE_PHASE] != -1 && hud) {
    hud->PaintAFrame(m_zoneMessage[ZONE_ANIM], m_zoneMessage[ZONE_FRAME], W / 2, 100, 0, 0, 0);
    // A negative value means the zone message has no number, so only its animation is drawn.
    if (m_zoneMessage[ZONE_VALUE] >= 0)
      if (Sprite* f = Font(13)) {
        f->_color = -1;
        f->DrawString(m_zoneMessage[ZONE_VALUE], W / 2, 100, 0x11, 0);
      }
  }
  // 7.-9.
  DrawNitroBar(false);
  RenderMessageInterface(true, game->m_skillMessagePhase, game->m_skillMessageCounter, car->DriftPoints());
  RenderMessageInterface(false, game->m_eventMessagePhase, game->m_eventMessageFrame, game->m_eventMessageValue);
  RenderRaceTypeInterface();
  // 10. Arrows toward the police cars nearby that are off screen.
  if (!game->m_noPolice) {
    Sprite* arrows = HudSprite(kArrowSprite);
    if (!arrows) AssertFailed(__FILE__, "RenderInterface", 0);
    // Police cars follow the racers in m_cars, hence the kRacerSlots offset, whereas
    // m_policeObjects starts at index 0 for the same car.
    for (int i = 0; arrows && i < kPoliceSlots; ++i) {
      const CCar* cop = m_cars[kRacerSlots + i];
      const CarSceneObject* shown = m_policeObjects[i];
      if (!cop || (cop->m_flags & 0x100040) || cop->m_aiState == 6 || (shown && shown->m_visible)) continue;
      const int dx = (car->m_pos.x - cop->m_pos.x) / 1024, dz = (car->m_pos.z - cop->m_pos.z) / 1024;
      // Each delta is in steps of 1024 position units, so the squared limit of 1024 is a radius of
      // 32 steps, or 32768 units on the ground plane. The squares are 64-bit because distant cars
      // would overflow an int.
      if (static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dz) * dz > 1024) continue;
      const Vector4s f = car->GetCarForwardShifted12();
      Vector2d forward(static_cast<float>(f.x) / 4096.0f, static_cast<float>(f.z) / 4096.0f);
      Vector2d toward(static_cast<float>(cop->m_pos.x - car->m_pos.x), static_cast<float>(cop->m_pos.z - car->m_pos.z));
      toward.Normalize();
      float a = Wrap2Pi(Vector2d::AngleBetween(forward, toward));
      // The test is written as a negation because NaN fails both comparisons and must land here;
      // converting NaN to an int frame below would be undefined. It also catches a tiny negative
      // angle that rounds up to a full turn.
      if (!(a >= 0.0f && a < 2.0f * kPi)) a = 0.0f;  // a car without a heading
      // Adding half a sector rounds to the nearest of eight 45-degree directions: 90 degrees gives
      // 112.5 / 45, frame 2. From 337.5 degrees the result is 8, which is direction 0 again.
      int frame = static_cast<int>((a + kPi / 8) / (kPi / 4));
      if (frame >= 8) frame = 0;
      // Converts the heading angle to a screen ray of length 500. Angle 0 becomes straight up, (0,
      // -500), since screen y grows downward; 90 degrees becomes (500, 0), to the right.
      const float b = Wrap2Pi(kPi / 2 - a);
      const int rx = static_cast<int>(std::cos(b) * 500.0f), ry = static_cast<int>(std::sin(b) * -500.0f);
      // k is x per unit of y along the ray. For a level ray it takes rx instead, so dividing a
      // side edge by it gives under one pixel of height on an 800-pixel screen and the arrow sits
      // at mid-height.
      const float k = ry != 0 ? static_cast<float>(rx) / static_cast<float>(ry) : static_cast<float>(rx);
      const float H = static_cast<float>(OS_SCREEN_H), Wf = static_cast<float>(W);
      // The edges are measured from the screen centre, with 100 pixels kept free at the top, 10 at
      // the bottom and 5 at the sides. An 800 by 480 screen gives x from -395 to 395 and y from
      // -140 to 230.
      const float top = 100 - H / 2, bottom = H / 2 - 10, left = 5 - Wf / 2, right = Wf / 2 - 5;
      const Vector2d o(0, 0), ray(static_cast<float>(rx), static_cast<float>(ry));
      Vector2d hit, p = ray;
      // The first edge the ray crosses fixes the arrow's place. At 45 degrees the ray is (353,
      // -353) and k is -1, so on 800 by 480 the top edge gives (140, -140), painted at (540, 100).
      // A ray that meets no edge keeps its own end point.
      if (Vector2d::SegIntersect(o, ray, Vector2d(left, top), Vector2d(right, top), hit))
        p = Vector2d(k * top, top);
      else if (Vector2d::SegIntersect(o, ray, Vector2d(left, bottom), Vector2d(right, bottom), hit))
        p = Vector2d(k * bottom, bottom);
      else if (Vector2d::SegIntersect(o, ray, Vector2d(left, top), Vector2d(left, bottom), hit))
        p = Vector2d(left, k != 0 ? left / k : 0.0f);
      else if (Vector2d::SegIntersect(o, ray, Vector2d(right, top), Vector2d(right, bottom), hit))
        p = Vector2d(right, k != 0 ? right / k : 0.0f);
      arrows->PaintFrame(frame, static_cast<int>(p.x + Wf / 2), static_cast<int>(p.y + H / 2), 0);
      int t = 15;
      // Headings from 180 up to 270 degrees keep the full value 15. For the others it drops with
      // distance: 1000 units give 13 and 3000 give 5. Distance 0 would give 16, and far cars go
      // below 4, so both ends are clamped.
      if (!(a >= kPi && a < 3 * kPi / 2)) {
        const int d = Vector4s(cop->m_pos.x - car->m_pos.x, cop->m_pos.y - car->m_pos.y, cop->m_pos.z - car->m_pos.z).SafeLength();
        t = 15 - ((d * 15 - 3000) >> 12);
        t = t < 4 ? 4 : (t > 15 ? 15 : t);
      }
      // The dot sits 20 pixels from the arrow toward the screen centre, along the same ray.
      Vector2d back = p;
      back.Normalize();
      arrows->PaintFrame(kArrowDot, static_cast<int>(p.x - 20 * back.x + Wf / 2), static_cast<int>(p.y - 20 * back.y + H / 2),
                         static_cast<unsigned>(t) << 16);
    }
  }
  // 11.
  if (m_miniMap) m_miniMap->Render(car, m_cars, m_racerCount);
  // 12.
  if (game->m_pointSystem)
    game->m_pointSystem->DrawPointMessage();
  else
    AssertFailed(__FILE__, "RenderInterface", 0);
  // 13.
  RenderMusicBoxElements();
}

void Scene::DrawNitroBar(bool) {
  Sprite* hud = HudSprite(kHudSprite);
  const CCar* car = GetPlayerCar();
  if (!hud || !car || !m_game) return;
  int w = 0, h = 0;
  hud->ComputeFrameSize(kFrameNitroBar, &w, &h);
  // A car without nitro has an empty bar.
  const int target = car->m_nitroCapacity > 0 ? static_cast<int>(static_cast<float>(w) * car->m_nitro / static_cast<float>(car->m_nitroCapacity)) : 0;
  // On the first draw after a reset both widths are set to the target, so nitro already on board
  // does not set off the gain flash.
  if (m_nitroBarState == -1) {
    m_nitroBarState = target;
    lastNitroLevel = target;
  } else {
    m_nitroBarState = increaseNr(m_nitroBarState, target, 5);
    // The gain is judged against the previous target, so this has to come before lastNitroLevel is
    // updated. Spending nitro starts no flash.
    if (target > lastNitroLevel) nitroBarFlashTimer = 2;
    if (target != lastNitroLevel) lastNitroLevel = target;
  }
  const int W = OS_SCREEN_W;
  // The whole bar frame is painted each time and the clip width cuts it to the filled part.
  ScissorOn(W - 88, 110, m_nitroBarState, h);
  unsigned flags = 0;
  if (m_nitroBarState < target) {
    const int c = m_game->m_frameCount;
    // While the bar lags behind a gain its value pulses over four frames: 15, 14, 13, 14, each
    // multiplied by 16.
    const int t = (c % 4 < 2) ? (15 - c % 2) : (13 + c % 2);
    flags = static_cast<unsigned>(t * 16) << 16;
  }
  hud->PaintFrame(kFrameNitroBar, W - 88, 110, flags);
  ScissorOff();
  // The flash is drawn and counted only on even frames, so a timer of 2 gives two blinks with a
  // gap between them.
  if (nitroBarFlashTimer != 0 && m_game->m_frameCount % 2 == 0) {
    hud->PaintFrame(kFrameNitroFlash, W - 88, 110, 0);
    --nitroBarFlashTimer;
  }
}

void Scene::RenderRaceTypeInterface() {
  Game* game = m_game;
  const CCar* car = GetPlayerCar();
  if (!game || !car) return;
  Sprite* font = Font(10);
  if (!font) return;
  const SceneInfo* record = game->GetScene(game->m_sceneNumber);
  // Maps a record byte offset to the objectives array, which begins at byte 60: offset 64 is index
  // 1 and 80 is index 5. Without a record the goal reads as 0.
  auto target = [record](int byteOffset) { return record ? record->objectives[byteOffset / 4 - 15] : 0; };
  int label = -1;
  char value[64] = {};
  // "a / b", both grouped (the formatter has one buffer).
  auto numbers = [&](int a, int b) {
    char first[24];
    snprintf(first, sizeof first, "%s", game->FormatNumber(a));
    snprintf(value, sizeof value, "%s / %s", first, game->FormatNumber(b));
  };
  int valueY = 105;
  switch (game->m_raceType) {
    case 2:
      label = 115;
      snprintf(value, sizeof value, "%d", (m_map ? m_map->m_raceCarCount : 0) - 1);
      break;
    case 6:
      label = 1396;
      numbers(car->m_skillTotal, target(64));
      break;
    case 7:
      label = 117;
      snprintf(value, sizeof value, "%d / %d", car->m_takedowns, target(76));
      break;
    case 8:
      label = 116;
      snprintf(value, sizeof value, "%d / %d", car->m_eventCounts[PointSystem::EVENT_BUSTED], target(80));
      break;
    case 9: {
      label = 113;
      // Milliseconds remaining, negative once the limit has passed. At -83450 the text is
      // "-01:23.4"; tenths are cut, not rounded. A blank takes the sign's place while time
      // remains.
      const int64_t left = static_cast<int64_t>(target(68)) * 1000 - car->m_raceTime.GetTimeInMilliSeconds();
      const int64_t a = left < 0 ? -left : left;
      snprintf(value, sizeof value, "%c%02d:%02d.%d", left < 0 ? '-' : ' ', static_cast<int>(a / 60000),
               static_cast<int>(a / 1000 % 60), static_cast<int>(a / 100 % 10));
      break;
    }
    case 10:
      label = 114;
      numbers(car->m_raceMoney, target(72));
      break;
    // The value text stays empty here because the precision time is formatted as 16-bit characters
    // and drawn by a separate branch below.
    case 12:
      label = 1390;
      valueY = 95;
      break;
    default:
      // Other race types have no counter. Leaving here happens before the font's case setting is
      // touched.
      return;
  }
  // The case setting is kept in the shared font sprite, so it is saved and put back after both
  // lines of text.
  const bool upper = font->_upperCase;
  font->_upperCase = true;
  font->DrawString(label, 15, 75, 0, 0);
  if (game->m_raceType == 12) {
    unsigned short time[Game::kMaxTimeChars];
    game->FormatPrecisionTime(static_cast<unsigned>(car->m_raceTime.GetTimeInMilliSeconds()), time, 1);
    font->DrawString(time, 15, valueY, 0, 0);
  } else {
    font->DrawString(value, 15, valueY, 0, 0);
  }
  font->_upperCase = upper;
}

void Scene::RenderMusicBoxElements() {
  Game* game = m_game;
  gxGameState* top = game ? game->CurrentState() : nullptr;
  RectEntry* rect = top ? top->FindRect(10) : nullptr;
  if (!rect || top->isHiddenRectangle(10)) return;
  Sprite* hud = HudSprite(kHudSprite);
  Sprite* font = Font(67);
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  const int x = static_cast<int>(rect->m_left), target = static_cast<int>(rect->m_scrollTarget);
  // The strip is drawn at d + 165. When the target lies right of x that is x itself; otherwise it
  // is 165 plus the distance left to the target, so it rests at 165 when x arrives.
  const int d = target > x ? x - 165 : x - target;
  // The box clip normally ends at d + 396. Once d + 376 passes W - 100 it ends at W - 110 instead,
  // and a strip pushed further right than that gives a negative width and is skipped before the
  // scissor is enabled.
  const int width = d + 376 <= W - 100 ? 211 : W - 295 - d;
  if (width < 0) return;
  ScissorOn(d + 185, 0, width, H);
  if (hud) hud->PaintFrame(kFrameMusicBox, d + 165, 2, 0);
  int titleW = 0;
  if (font) font->GetStringSize(kMusicBoxTitle, &titleW, nullptr);
  if (titleW <= 160) {
    m_musicBoxState = 0;
  } else {
    m_musicBoxState -= 2;
    // Two copies of the title run titleW + 80 apart. For a width of 400, the second copy reaches
    // the first one's starting place at -480, so going from there back to 0 shows no visible jump.
    // A title of 160 or less stays still.
    if (m_musicBoxState < -80 - titleW) m_musicBoxState = 0;
  }
  // The title has its own clip, ending at d + 376, or at W - 100 near the limit. The width check
  // above keeps this at 10 or more.
  const int clipW = d + 406 > W - 100 ? 191 - (d + 376 - (W - 100)) : 191;
  if (g_pLib3D) g_pLib3D->SetClip(d + 185, 0, clipW, H);
  if (font) {
    font->DrawString(kMusicBoxTitle, d + 215 + m_musicBoxState, 19, 0x10, 0);
    if (m_musicBoxState != 0) font->DrawString(kMusicBoxTitle, d + 215 + m_musicBoxState + titleW + 80, 19, 0x10, 0);
  }
  ScissorOff();
}

void Scene::RenderThunderEffect() {
  if (m_thunderStep >= 0 && m_thunderStep <= 6) {
    Sprite* hud = HudSprite(kHudSprite);
    Lib3D* lib = g_pLib3D;
    if (hud && lib) {
      const int kept = lib->m_forcedShader;
      // The forced shader applies to what is drawn while it is set, so the 2D queue is flushed
      // before the old value returns. Otherwise the flash could be drawn without it, or other
      // sprites with it.
      lib->m_forcedShader = kThunderShader;
      const bool portrait = m_game && m_game->IsPortrait();
      hud->PaintFrame(portrait ? kFramePortraitFlash : kFrameLandscapeFlash, 0, 0,
                      static_cast<unsigned>(ThunderTransparency(m_thunderStep)) << 16);
      lib->Flush2D();
      lib->m_forcedShader = kept;
    }
  }
  // Counts down even when the sheet is missing. A value above 6 acts as a delay before the flash,
  // and -1 is the idle state.
  if (m_thunderStep >= 0) --m_thunderStep;
}

void Scene::RenderHighSpeedEffect() {
  const Game* game = m_game;
  if (!game || game->m_slowMotionDivisor > 0 || !InterfaceShown() || (m_camera && m_camera->m_animating)) return;
  Sprite* stripe = HudSprite(kStripeSprite);
  const CCar* car = GetPlayerCar();
  if (!stripe) return;
  const unsigned flags = static_cast<unsigned>(StripeTransparency(car ? car->m_nitroLevel : 0)) << 16;
  for (int i = 0; i < kSpeedStripes; ++i) {
    // -2 marks a stripe that is not running.
    if (m_stripeProgress[i] == -2) continue;
    if (short* corners = GetBoostStripeCoords(i, m_stripeProgress[i], 10, false)) stripe->PaintModuleSkewed(0, corners, flags);
  }
}

void Scene::RenderAchievementsInterface() { (void)Font(10); }

// Every 500 updates, for 150 updates: the racers one place ahead of and behind the player.
void Scene::DrawIngameRankList() {
  Game* game = m_game;
  const CCar* car = GetPlayerCar();
  if (!game || !car || game->m_stepCount % 500 >= 150) return;
  Sprite* icons = HudSprite(2);
  Sprite* font = Font(13);
  if (icons) icons->PaintFrame(266, 181, 8, 0);
  if (!font) return;
  // The leader looks for place 0 and the last car for one place too many. Neither matches a racer,
  // so that line stays empty.
  const int places[2] = {car->m_rank - 1, car->m_rank + 1};
  for (int k = 0; k < 2; ++k) {
    for (int s = 0; s < m_racerCount && s < kRacerSlots; ++s) {
      const CCar* other = m_cars[s];
      if (!other || other->m_rank != places[k]) continue;
      char line[96];
      char name[64] = {};
      for (int c = 0; other->m_driverName && other->m_driverName[c] && c < 63; ++c)
        name[c] = static_cast<char>(other->m_driverName[c]);
      snprintf(line, sizeof line, "%d. %s", places[k], name);
      font->DrawString(line, 191, 12 + 16 * k, 0, 0);
      font->DrawString("wio ", 355, 12 + 16 * k, 2, 0);
    }
  }
}

// While its counter runs down: the name and string 1041, wrapped and centred.
void Scene::DrawIngamePlayerQuit() {
  if (m_playerQuit <= 0) return;
  // The counter drops before the font is checked, so the message still expires when it cannot be
  // drawn.
  --m_playerQuit;
  Sprite* font = Font(13);
  if (!font) return;
  unsigned short text[2 * kTextUnits] = {};
  int n = 0;
  // The name is limited to half the buffer, which leaves room for the string after it. The last
  // unit stays zero as the terminator.
  for (int i = 0; i < kTextUnits && m_playerQuitName[i] && n < 2 * kTextUnits - 1; ++i) text[n++] = m_playerQuitName[i];
  const unsigned short* quit = GetStringShort(1041);
  for (int i = 0; quit && quit[i] && n < 2 * kTextUnits - 1; ++i) text[n++] = quit[i];
  short lines[33];
  // The wrap width leaves 90 pixels on either side of the centred text.
  font->WrapText(text, lines, OS_SCREEN_W - 180);
  font->DrawWrap(text, lines, OS_SCREEN_W / 2, 60, 0, -1, 1, 0);
}
