// Race points and money. (First form: the tables the configuration fills.)
#pragma once

class CCar;

class PointSystem {
 public:
  static constexpr int kEventCount = 31;
  static constexpr int kPointTypeCount = 4;
  static constexpr int kCrimeLevelCount = 5;

  PointSystem();
  virtual ~PointSystem();
  virtual void ClearEvents();
  // The font of the point messages (not built yet: nothing is drawn).
  virtual void RefreshFont();
  // One step of the point messages (not built yet: none shows).
  virtual void UpdatePointMessage() {}

  int m_moneyPerPoint = 1;
  // Points of each race event (row) by point type (column), from "gamecfg.bar".
  int m_points[kEventCount][kPointTypeCount] = {};
  // Crime points of crime levels 0-4, each in the low half of a zeroed word.
  int m_crimeThresholds[kCrimeLevelCount] = {};

  // --- race events of the cars (PointSystem_Events.cpp) ---
  enum EEvent { EVENT_NEAR_MISS = 0, EVENT_DRIFT = 2, EVENT_DRIFT_END = 8, EVENT_TAKEDOWN = 9, EVENT_JUMP = 13,
                EVENT_OBJECT_SMASHED = 22, EVENT_OVERTAKE = 28, EVENT_LAST = 30 };
  // Scores a race event for a car (not built yet: nothing is scored).
  virtual void ManageEvent(EEvent event, CCar& car, int count);
  virtual void MarkTimeExpMultiplierCall(int event);
  virtual void ResetTimeExpMultipliers();
  // The near-miss chain multiplier of an event, read by the cars as a near miss's count (1
  // until the chains are built).
  virtual int GetTimeExpMultiplier(int) const { return 1; }
  // Money multiplier of the event being scored.
  int m_moneyMultiplier = 1;
};
