// The career hub: the player's car, money and level, a button that starts the next career
// race at once, and tabs to the location choice, the garage, the pictures, the statistics
// and back.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_CareerMenu : public GS_MainMenu {
 public:
  static constexpr int kBackRect = 4;
  enum {
    kActionGarageTab = 1205,
    kActionLocations = 1206,
    kActionNextRace = 1210,
    kActionStatistics = 1339,
    kActionPictures = 1464,
  };

  explicit GS_CareerMenu(bool fade) : GS_MainMenu(fade) {}
  ~GS_CareerMenu() override;

  int isKindOf(int id) override { return id == STATE_CAREER; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  // As the base's, but every tab also fades out on a fading screen.
  void DoBarAction(int barIndex, int value) override;

 protected:
  void CarryOutAction();
  // The next event of the last unlocked city; false (nothing started) when it has none.
  bool StartNextCareerRace();
};

extern MenuItem careerMenuBarItems[5];
extern MenuItem careerMenuItems[1];
