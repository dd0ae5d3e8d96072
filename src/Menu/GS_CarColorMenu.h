// The colours screen: up to five buttons with the garage car's own paint presets and, for a
// car whose parts can be painted, a sixth with the colour last saved for it; a tap repaints
// the car's body at once. Its tabs lead to the body-part paint screen or back.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_CarColorMenu : public GS_MainMenu {
 public:
  static constexpr int kBackRect = 1;
  static constexpr int kMaxPresetButtons = 5;
  enum { kActionPartPaint = 1635 };
  enum { kFrameButton = 221, kFrameSwatch = 222 };

  explicit GS_CarColorMenu(bool fade);

  int isKindOf(int id) override { return id == STATE_GARAGE; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void Resume() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  void UpdateColorButtons();
  void RenderColorButtons();
  // A fixed material and light 0 (the new-cars screen shares it); nothing calls it.
  static void SetLights();

  // The buttons of the garage car: min(presets, 5), and the custom one when the car's parts
  // can be painted (none without the garage car).
  int PresetButtons() const;
  bool HasCustomButton() const;
  // Button b's box, inclusive (presets first, then the custom one).
  void ButtonBox(int b, int box[4]) const;
  // Button b's hue, saturation and brightness shifts; false when it has none.
  bool ButtonColour(int b, float out[3]) const;
  // The profile slot of the garage car's look: its object's animated-object id.
  int AspectSlot() const { return GarageAspectSlot(m_game); }
  // The same for any screen of the garage family (-1 without a game).
  static int GarageAspectSlot(const Game* game);

  // This screen's own bar (the body-part paint tab and back).
  static MenuItem carGarageMenuBarItems[2];

  unsigned char m_bCarLocked = 0;
  unsigned char m_bCarOwned = 0;
  int m_entryCar = 0;

 protected:
  void CarryOutAction();
};
