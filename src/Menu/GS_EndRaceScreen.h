// The end-of-race screen: the short choice that closes every race. Race again, go on to the
// next career race, or leave for the front end; after an academy race only its text shows.
// A full-screen picture and one or two buttons placed in the middle; no fade, tab bar or car.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_EndRaceScreen : public GS_MainMenu {
 public:
  enum { kRaceAgain = 1408, kNextCareerRace = 1636, kMenus = 1637, kAcademyDone = 1638 };
  enum { kTitlePlacement = 1412, kTitle = 1346, kAcademyText = 1641 };
  static constexpr int kAcademyType = 12;

  // Mutes the player car's engine sounds.
  GS_EndRaceScreen();

  int isKindOf(int id) override { return id == STATE_END_RACE; }
  void InitSprites() override;
  void ApplyMenuSettings() override;
  void DoAction(int action, int value) override;
  void Update() override;
  void Render() override;
  // 1 when an unplayed unlocked career event is left (stored in the three members), else 0:
  // the lowest such slot of the highest-numbered city that has one.
  int GetNextCareerRace();
  // A dark veil over the whole screen (nothing on this screen calls it).
  void RenderBackground();

  int m_nextCity = 0;
  int m_nextSlot = 0;
  int m_nextType = 0;

 private:
  void CarryOut();
  void StartNextCareerRace();
};

// The fonts and sheets of the screens that close a race: fonts 66, 13, 63 and 62, the in-race
// sheet (sprite 2) as the icons and sprite 0.
void LoadEndOfRaceSprites(GS_MainMenu& screen);

extern MenuItem endRaceScreenItems[2];
extern MenuItem endRaceScreenItemsCareer[2];
extern MenuItem endRaceScreenItemsAcademy[1];
