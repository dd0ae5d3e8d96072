// The title screen: the full-screen title picture with a blinking prompt, the menu music, and
// the first tap anywhere changing to the main menu. Built without fade and without rows; its
// phase stays 0 (it has no intro or outro of its own).
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_Splash : public GS_MainMenu {
 public:
  static constexpr int kPictureSprite = 1;
  static constexpr int kPrompt = 20;
  static constexpr int kFootnote = 119;

  // Releases the title picture.
  ~GS_Splash() override;

  int isKindOf(int id) override { return id == STATE_SPLASH; }
  // The base's, then the profile's volumes and the menu music.
  int Create() override;
  void Update() override;
  void Render() override;
  // No rows; the title picture wanted; a tap made before now forgotten.
  void ApplyMenuSettings() override;

  // The frames on which the prompt shows: 7 out of every 16.
  static bool PromptShown(int frameCount) { return frameCount % 16 <= 6; }
};
