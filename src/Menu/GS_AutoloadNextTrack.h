// A screen meant to sit over a finished race for one frame and leave for the front end: its
// first update stops the music and hands over to the front-end loader. It draws only a
// faint darkening. Nothing in the game opens it; it answers the framework's kind.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_AutoloadNextTrack : public GS_MainMenu {
 public:
  enum { kTitle = 1412 };

  // Mutes the player car's engine, when a race scene exists.
  GS_AutoloadNextTrack();

  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override { RenderBackground(); }
  void DoAction(int, int) override {}
  // A 0x55000000 rectangle over the whole screen.
  virtual void RenderBackground();
};
