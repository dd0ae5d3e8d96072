// The race summary after a won career race. On creation it works out the race's earnings,
// credits money and points, records the city event's best results, advances the career and
// tallies what the race unlocked (girls, cars, events, tuning kits, decals). It then shows an
// earnings page whose rows count up one after another and a page of the new items; a tap on
// the last page saves the profile and shows the new cars, or the end-of-race screen.
// Pages: 0 not chosen yet, 1 race lost, 2 earnings, 3 unlocked items.
#pragma once
#include "Menu/GS_MainMenu.h"
#include "Physics/CCar.h"

class GS_RaceSummary : public GS_MainMenu {
 public:
  enum { kPageNone = 0, kPageLost = 1, kPageEarnings = 2, kPageUnlocked = 3 };
  enum { kLeave = 1406, kTitle = 1346 };
  static constexpr int kMaxRows = 12;
  static constexpr int kRowUnits = 64;
  static constexpr int kEventTypes = 13;  // index = race type; 0 unused
  static constexpr int kTuningTypes = 10;
  static constexpr int kMaxDecals = 50;
  // Frames a row takes to count up: twice the logic step rate, or this for a row of 0.
  static constexpr int kZeroRowFrames = 10;
  static constexpr int kMusicTrack = 3;

  struct Row {
    unsigned short label[kRowUnits];
    int count;  // -1: none shown
    int value;
  };

  // Mutes the player car's engine sounds.
  GS_RaceSummary(CCarTiming timing, int rank);

  int isKindOf(int id) override { return id == STATE_RACE_SUMMARY; }
  void InitSprites() override;
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;

  // The earnings rows of a won race (page 1 and no rows for a lost one).
  void Populate();
  // Credits the race and tallies what it unlocked (nothing for a lost race).
  void RewardPlayer();
  // A counter moving from `from` to `to` over `frames` calls; (-1, -1, -1) resets it. Each
  // call moves the one shared countdown on.
  int increaseNr(int from, int to, int frames);
  // A tap: 1 when the screen may leave.
  int UpdatePageNav();
  void DrawPageStats();
  void DrawPageUnlocked();
  void DrawPageLose() {}
  // The current race type's win condition in one line (nothing on this screen calls it).
  void DrawPageWin();

  // The page-timer value by which every row has counted up (0 without rows).
  int LastRevealFrame() const { return m_rowCount > 0 ? m_revealFrames[m_rowCount - 1] : 0; }

  CCarTiming m_timing;
  int m_rank;
  int m_pageTimer = 0;
  int m_page = kPageNone;
  int m_earned = 0;
  int m_pointsBefore = 0;
  int m_moneyBefore = 0;
  int m_lastRowValue = 0;
  bool m_hasUnlocks = false;
  bool m_movieShown = false;
  Row m_rows[kMaxRows] = {};
  int m_rowCount = 0;
  int m_newGirls = 0;
  int m_newCars = 0;
  int m_levelBefore = 0;
  int m_wonBefore = 0;
  int m_newCities = 0;
  int m_newEventTypes[kEventTypes] = {};
  int m_newEvents = 0;
  unsigned m_newTuning[kTuningTypes] = {};
  int m_newTuningCount = 0;
  int m_newDecals[kMaxDecals] = {};
  int m_newDecalCount = 0;
  short m_revealFrames[kMaxRows] = {};
  int m_countFrom = -1, m_countTo = -1, m_countdown = -1;

 private:
  void AddRow(int labelId, int count, int value);
  void AddRow(const unsigned short* label, int count, int value);
  // Whether a tree value was reached by this race (level before < v <= now).
  bool NewlyReached(int value, int before, int now) const { return before < value && value <= now; }
  void TallyEvents(int level, int won);
  void TallyTuning(int level, int won);
  void DrawHeader();
  void DrawFooter();
};
