// The location and event choice: a city's picture and map, its name, arrows to the previous
// and next unlocked city, in the career its four event buttons with their race-type icons,
// medals and the chosen event's tip, and the race button that writes the race setup and
// starts the race loading.
#pragma once
#include "Menu/GS_MainMenu.h"

struct SceneInfo;

class GS_SelectLocationMenu : public GS_MainMenu {
 public:
  static constexpr int kRows = 7;
  // Rows of the list (rectangle id = row + 1, after the back tab).
  enum { kRowFirstEvent = 0, kRowPrevious = 4, kRowNext = 5, kRowRace = 6 };
  enum {
    kActionFirstEvent = 1542,
    kActionPreviousCity = 1352,
    kActionNextCity = 1353,
    kActionRace = 1210,
    kActionLockedRace = 1273,
    kActionDemoCar = 1042,
  };
  enum {
    kFrameLockedEvent = 110,
    kFrameLock = 82,
    kFrameNamePlate = 177,
    kFrameEventButton = 165,
    kFrameRaceButton = 180,
    kFirstMedal = 112,
  };

  struct EventRecord {
    int type;
    unsigned char locked;
  };

  // Two unused numbers, fade, the layout flag, the title, the race button's string and the
  // career flag.
  GS_SelectLocationMenu(int, int, bool fade, bool layout, int title, int raceString, bool career);

  int isKindOf(int id) override { return id == STATE_LOCATION; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;

  int ShownCity() const { return m_city; }
  int ChosenSlot() const { return m_chosenSlot; }
  const EventRecord& Event(int slot) const { return m_events[slot & 3]; }
  // The text under the chosen event: its race type's name and short tip, or 1273 when locked.
  void EventTipText(int slot, unsigned short* out, int capacity) const;

  // The last event button a tap chose, for a tap on a locked one to fall back to.
  static int lastValidSelection;

  unsigned char m_layout;
  unsigned char m_refresh = 0;
  int m_city = 0;
  int m_raceString;
  unsigned char m_career;
  EventRecord m_events[4];
  int m_chosenSlot = -1;
  int m_cityCount;
  int m_cheatRefreshes = 0;
  int m_title;

 protected:
  // The city's record, or null outside the table.
  SceneInfo* CityRecord(int city) const;
  bool CityLocked(int city) const;
  // Steps to the previous (-1) or next (1) unlocked city, one round at most.
  void StepCity(int direction);
  void RefreshEvents();
  void UpdateRaceButton();
  // The race from the shown city and the chosen event; the screen is gone afterwards.
  void StartRace();
  // Writes a row's icon word into the table and into the screen's copy.
  void SetRowIcon(int row, unsigned icon);
  void SetRowString(int row, int stringId);
  void RenderEventMedal(int slot);
};

extern MenuItem citySelectionMenuItems[GS_SelectLocationMenu::kRows];
extern MenuItem locationMenuBarItems[1];
