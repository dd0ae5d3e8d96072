/*
 * Recolours one part of the garage car with three touch sliders for hue, saturation and
 * brightness. In state 1 each update turns the touch position into the part's three values in the
 * game's m_editedAspect and applies the look to the loaded car; Render places the knobs from the
 * same values. A strip texture under the saturation knob is tinted to the current hue, which needs
 * its pixels kept in memory. Tabs lead to another part's screen or back, after the outro.
 */
#include "Menu/GS_SelectCarBodypartPaintMenu.h"

#include <cmath>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/GS_CarColorMenu.h"
#include "Scene/CarSceneObject.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

// The baseline of the money line (this screen shows none).
[[maybe_unused]] const int MENU_MONEY_Y = OS_SCREEN_H - 10;

constexpr float kMaxHue = 359.9f;

}  // namespace

MenuItem GS_SelectCarBodypartPaintMenu::selCarColorsMenuBarItems[3] = {
    {0, 1481, 0, -1, -1, 60 | 61 << 8},
    {1, 1482, 0, -1, -1, 62 | 63 << 8},
    {2, 1209, 0, -1, -1, 56 | 57 << 8},
};

GS_SelectCarBodypartPaintMenu::GS_SelectCarBodypartPaintMenu(int part, bool fade) : GS_MainMenu(fade) {
  m_bTabBar = 1;
  GAME_ASSERT(part >= 0 && part < kPartCount);
  // The part indexes the look's four colour groups and the change mask's low bits.
  m_part = part < 0 ? 0 : (part >= kPartCount ? kPartCount - 1 : part);
  // -1 lies outside the hue range of 0 to 359.9, so the first slider update is sure to tint the
  // strip.
  m_lastHue = -1.0f;
}

void GS_SelectCarBodypartPaintMenu::ApplyMenuSettings() {
  m_listItems = nullptr;
  m_listCount = 0;
  m_barItems = selCarColorsMenuBarItems;
  m_barCount = 3;
  m_titleId = kTitle;
  m_selectedTab = -1;
  m_defaultTab = m_part;
  if (m_game) m_game->m_garageCarIndex = m_game->m_currentCar;
  ComputeMenuViewportExtents();
  KeepStripPixels();
}

// ------------------------------------------------------------------ actions

void GS_SelectCarBodypartPaintMenu::DoAction(int action, int value) {
  if (GetMenuState() != 1) return;
  if (action < m_barCount) DoBarAction(action, value);
}

// Only going back saves, and it does so at the tap, before the outro. A change of part needs no
// save: the edited look belongs to the game and outlives this screen.
void GS_SelectCarBodypartPaintMenu::DoBarAction(int barIndex, int) {
  if (!ChooseSiblingTab(barIndex)) return;
  Game* game = m_game;
  if (m_chosenAction != kActionBack || !game) return;
  game->m_editedAspect.SaveTo(GS_CarColorMenu::GarageAspectSlot(game), true);
  game->SaveData(false);
}

void GS_SelectCarBodypartPaintMenu::Update() {
  switch (GetMenuState()) {
    case 0:
      UpdateIntro();
      break;
    case 1:
      UpdateColorSlider();
      // The main menu's own update: the garage car refreshed, the pad, and a back key that
      // looks for a fourth tab this screen lacks.
      GS_MainMenu::Update();
      break;
    case 2:
      // Must stay the last step of the update, as the call may delete this screen.
      if (UpdateOutro() == 1) CarryOutAction();
      break;
    default:
      break;
  }
}

void GS_SelectCarBodypartPaintMenu::CarryOutAction() {
  Game* game = m_game;
  if (!game) return;
  if (m_chosenAction == kActionBack) {
    game->PopState(true);  // deletes this screen
    return;
  }
  // An action outside the parts, or the part already open, leads nowhere, so the screen returns to
  // state 1 instead of staying in its finished outro.
  const int part = m_chosenAction - kActionPart0;
  if (part < 0 || part >= kPartCount || part == m_part) {
    SetMenuState(1);
    return;
  }
  ChangeScreen<GS_SelectCarBodypartPaintMenu>(game, part, false);  // deletes this screen
}

// ------------------------------------------------------------------ the sliders

void GS_SelectCarBodypartPaintMenu::KeepStripPixels() {
  // The sprite loader drops the strip's pixels once uploaded; tinting needs them kept.
  Texture* strip = g_pTexLib ? g_pTexLib->GetOwnTexture(kStripTexture, 0) : nullptr;
  // HSV data already present means the pixels were kept, so repeated calls do not load the strip
  // again. Otherwise the slot is cleaned, marked as wanted and refreshed; the new pixels are
  // untinted, hence the reset of m_lastHue at the end.
  if (!strip || strip->GetHSV(0)) return;
  const int slot = g_pTexLib->GetTexIdx(kStripTexture, 0);
  g_pTexLib->CleanRange(slot, slot, 0);
  g_pTexLib->SetTexFlags(kStripTexture, CTextureInfo::STATE_WANTED, 0);
  g_pTexLib->RefreshRange(slot, slot + 1, 0, true);
  m_lastHue = -1.0f;
}

void GS_SelectCarBodypartPaintMenu::TintStrip(float hue) {
  // Without the strip's texture the sliders work on untinted.
  if (Texture* strip = g_pTexLib ? g_pTexLib->GetOwnTexture(kStripTexture, 0) : nullptr)
    strip->AlterHSV(hue, 0.0f, 1.0f, 300.0f);
  // Stored even without a texture, so the tint is not tried again on each update.
  m_lastHue = hue;
}

void GS_SelectCarBodypartPaintMenu::UpdateColorSlider() {
  Game* game = m_game;
  if (!game) return;
  CCarAspect& aspect = game->m_editedAspect;
  float* v = aspect.m_groups[m_part];
  const float hue0 = v[0], sat0 = v[1], bright0 = v[2];
  if (v[0] != m_lastHue) TintStrip(v[0]);
  if (CTouchScreen::s_mouseCount <= 0) return;

  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  bool moved = false;
  // After each touched slider: a move below the thresholds puts every value back.
  const auto settle = [&](bool hueSlider) {
    // The thresholds apply per pixel of drag: one pixel is about 1.41 of hue or 0.012 of
    // brightness and counts at once, while saturation moves 0.004 a pixel and needs three. Values
    // come from the absolute position, so a slow drag still gets there.
    const bool counts = std::fabs(v[0] - hue0) > 1.0f || std::fabs(v[1] - sat0) > 0.01f || std::fabs(v[2] - bright0) > 0.01f;
    if (counts) {
      moved = true;
      if (hueSlider) TintStrip(v[0]);
    } else {
      v[0] = hue0;
      v[1] = sat0;
      v[2] = bright0;
    }
    // The touch areas reach past the tracks, so raw values can leave their range: 19 pixels left
    // of the hue track gives about -26.7, which becomes 0.
    if (v[0] < 0.0f) v[0] = 0.0f;
    if (v[0] >= kMaxHue) v[0] = kMaxHue;
    if (v[1] < -1.0f) v[1] = -1.0f;
    if (v[1] > 0.0f) v[1] = 0.0f;
    if (v[2] < -1.0f) v[2] = -1.0f;
    if (v[2] > 1.0f) v[2] = 1.0f;
  };
  if (x > W / 2 - 148 && x < W / 2 + 148) {
    const int t = x - (W / 2 - 128);
    if (y > H - 45 && y < H - 15 && t < 256) {
      // The track is 256 pixels wide and centred: a touch at W / 2 gives t = 128 and a hue of 180.
      v[0] = static_cast<float>(t) * 360.0f * (1.0f / 256.0f);
      settle(true);
    }
    if (y > H - 95 && y < H - 65 && t < 256) {
      // Saturation runs from 0 at the left end to -1 at the right; the middle gives -0.5.
      v[1] = static_cast<float>(-t) / 256.0f;
      settle(false);
    }
  }
  if (x > 15 && x < 45 && y > H / 2 - 103 && y < H / 2 + 103) {
    const int t = y - (H / 2 - 83);
    if (t < 256) {
      // The track is 166 pixels high with the brightest end on top: t = 0 gives 1, t = 83 gives 0
      // and t = 166 gives -1.
      v[2] = 2.0f * static_cast<float>(166 - t) / 166.0f - 1.0f;
      settle(false);
    }
  }
  // While a change is pending, a touch anywhere applies the look again, even if no slider moved.
  // Each part sets its own bit, so part 1 adds 2 to the mask.
  if (moved || aspect.m_pending != 0) {
    aspect.m_pending |= static_cast<unsigned char>(1u << m_part);
    if (game->m_loadedCar) game->m_loadedCar->SetAspect(&aspect, false);
    game->m_raceAspects[0] = aspect;
  }
  // A pause of the application saves the garage look from now on.
  game->m_garageChangePending = 1;
}

// Inverse of the touch mapping, as an offset from the track's centre: 180 gives 0. The limits hold
// the knob inside the track's ends, so hue 0 gives -122 rather than -128.
int GS_SelectCarBodypartPaintMenu::HueKnob(float hue) {
  int k = static_cast<int>(hue * 256.0f / 360.0f - 128.0f);
  if (k < -122) k = -122;
  if (k > 119) k = 120;
  return k;
}

int GS_SelectCarBodypartPaintMenu::SaturationKnob(float saturation) {
  int k = static_cast<int>(-256.0f * saturation - 128.0f);
  if (k < -122) k = -122;
  if (k > 119) k = 120;
  return k;
}

// The offset counts upwards, so the drawing code subtracts it from the centre's y. Brightness 0
// gives 0, 1 gives 83 cut to 75, and -1 gives -83 cut to -77.
int GS_SelectCarBodypartPaintMenu::BrightnessKnob(float brightness) {
  int k = static_cast<int>((brightness + 1.0f) * 0.5f * 166.0f - 83.0f);
  if (k < -77) k = -77;
  if (k > 74) k = 75;
  return k;
}

void GS_SelectCarBodypartPaintMenu::RenderColorSlider() {
  Sprite* sheet = m_pIcons;
  if (!sheet || !m_game) return;
  const int W = OS_SCREEN_W, H = OS_SCREEN_H;
  const float* v = m_game->m_editedAspect.m_groups[m_part];
  sheet->PaintFrame(kFrameHueTrack, W / 2, H - 30, 0);
  sheet->PaintFrame(kFrameHKnob, W / 2 + HueKnob(v[0]), H - 30, 0);
  sheet->PaintFrame(kFrameSatTrack, W / 2, H - 80, 0);
  // Painted between track and knob so that the tint covers the track but not the knob.
  if (Sprite* strip = CSingleton<SpriteManager>::GetInstance()->GetSprite(kStripSprite, 0)) strip->PaintFrame(0, W / 2, H - 80, 0);
  sheet->PaintFrame(kFrameHKnob, W / 2 + SaturationKnob(v[1]), H - 80, 0);
  sheet->PaintFrame(kFrameBrightTrack, 30, H / 2, 0);
  sheet->PaintFrame(kFrameVKnob, 30, H / 2 - BrightnessKnob(v[2]), 0);
}

void GS_SelectCarBodypartPaintMenu::Render() {
  RenderCar3D(738, 38);
  RenderGarageCarText(OS_SCREEN_W / 2, OS_SCREEN_H / 8);
  RenderBar();
  RenderTitle(0);
  RenderColorSlider();
}
