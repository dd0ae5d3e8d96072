// The body-part paint screen: a free colour for one paint part of the garage car, mixed on
// three sliders (hue and saturation along the bottom, brightness up the left edge) while the
// 3D car is recoloured under the finger. The part tabs replace the screen by a fresh one for
// the other part; the back tab stores the look in both of the profile's aspect tables.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_SelectCarBodypartPaintMenu : public GS_MainMenu {
 public:
  static constexpr int kPartCount = 4;
  static constexpr int kStripTexture = 57;  // the saturation strip, tinted to the hue
  static constexpr int kStripSprite = 56;
  enum { kTitle = 1479, kActionPart0 = 1481 };
  enum { kFrameBrightTrack = 264, kFrameHueTrack = 265, kFrameSatTrack = 266, kFrameVKnob = 267, kFrameHKnob = 268 };

  // The part shown first (0-3; above 3 asserted, then clamped), and the fade.
  GS_SelectCarBodypartPaintMenu(int part, bool fade);

  int isKindOf(int id) override { return id == STATE_BODYPART_PAINT; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  virtual void UpdateColorSlider();
  virtual void RenderColorSlider();

  // The knobs' offsets from their track's centre (the hue and saturation knobs along x, the
  // brightness knob up from H / 2).
  static int HueKnob(float hue);
  static int SaturationKnob(float saturation);
  static int BrightnessKnob(float brightness);

  static MenuItem selCarColorsMenuBarItems[3];

  int m_part = 0;
  float m_lastHue = -1.0f;

 private:
  void TintStrip(float hue);
  void KeepStripPixels();
  void CarryOutAction();
};
