// After a career race that unlocked cars: a white flash, then each new car turning full
// screen in the garage set, two arrows to browse them when there are several, and a continue
// button that tidies the garage objects away and goes on to the end-of-race screen. On
// creation it marks the cars as new in the profile and saves.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_NewUnlockedCarsMenu : public GS_MainMenu {
 public:
  enum { kPrevious = 1348, kNext = 1349, kContinue = 1406, kTitleOne = 1565, kTitleSeveral = 1566 };
  static constexpr int kMaxCars = 100;

  // The profile's completion level and events won before the race.
  GS_NewUnlockedCarsMenu(int levelBefore, int wonBefore);
  ~GS_NewUnlockedCarsMenu() override;

  int isKindOf(int id) override { return id == STATE_NEW_CARS; }
  void InitSprites() override;
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  // The fixed material and light 0 of the colours screen; nothing calls it.
  void SetLights();

  int m_levelBefore;
  int m_wonBefore;
  int* m_newCars;  // model ids, kMaxCars entries
  int m_newCarCount = 0;
  int m_current = 0;
  int m_entryCar = 0;
  int m_flash = 255;

 private:
  // Restores the garage car, frees the garage objects and shows the end-of-race screen.
  void Continue();
};

extern MenuItem nucMenuItems[3];
extern MenuItem nucMenuItems1[1];
