// The one-screen quick race setup: steps through the unlocked cars the player owns and the
// unlocked cities, and starts a race of type 1 with 5 opponents and 3 laps. Opened by no
// screen of the game.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_QuickRaceMenu : public GS_MainMenu {
 public:
  enum {
    kActionRace = 1210,
    kRowPreviousCar = 1348,
    kRowNextCar = 1349,
    kRowPreviousCity = 1350,
    kRowNextCity = 1351,
    kActionPreviousSlot = 1352,
    kActionNextSlot = 1353,
  };
  struct EventSlot {
    int type;
    unsigned char locked;
  };

  GS_QuickRaceMenu();
  explicit GS_QuickRaceMenu(bool fade);

  int isKindOf(int id) override { return id == STATE_QUICK_RACE; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;

  void RefreshAvailableEvents();

  EventSlot m_events[4];
  int m_eventSlot = 0;

 private:
  void ResetSlots();
  // One full cycle at most: with nothing that qualifies the choice stays where it was.
  void StepCar(int delta);
  void StepCity(int delta);
  void StepSlot(int delta);
};

extern MenuItem quickRaceMenuItems[5];
