// Race points and money: turns the cars' race events into money, nitro, crime points,
// achievement progress and the short messages of the race's interface. The Game owns the one
// point system and fills its tables from "gamecfg.bar".
#pragma once

#include <cstdint>

class CCar;
class Sprite;

class PointSystem {
 public:
  static constexpr int kEventCount = 31;
  static constexpr int kPointTypeCount = 4;
  static constexpr int kCrimeLevelCount = 5;
  static constexpr int kRingSize = 50;
  // Messages are shown two at a time; an entry leaves once its counter passes this.
  static constexpr int kMessageFrames = 30;
  // A near-miss chain ends when no near miss follows within this.
  static constexpr int kChainMs = 5000;

  // Race events, as the cars report them.
  enum EEvent {
    EVENT_NEAR_MISS = 0,
    EVENT_UNUSED_1 = 1,
    EVENT_DRIFT = 2,
    EVENT_DRIFT_SHORT = 3,
    EVENT_DRIFT_MEDIUM = 4,
    EVENT_DRIFT_LONG = 5,
    EVENT_DRIFT_EDGES = 6,
    EVENT_DRIFT_EDGE = 7,
    EVENT_DRIFT_END = 8,
    EVENT_TAKEDOWN = 9,
    EVENT_TAKEDOWN_SERIES = 10,
    EVENT_TRAFFIC_HIT = 11,
    EVENT_TRAFFIC_DESTROYED = 12,
    EVENT_JUMP = 13,
    EVENT_POLICE = 14,
    EVENT_COP_TAKEDOWN = 15,
    EVENT_COP_TAKEDOWN_MORE = 16,
    EVENT_BUSTED = 17,
    EVENT_UNUSED_18 = 18,
    EVENT_CRASH = 19,
    EVENT_UNUSED_20 = 20,
    EVENT_SKILL_POINTS = 21,
    EVENT_OBJECT_SMASHED = 22,
    EVENT_LEADING = 23,
    EVENT_LAP = 24,
    EVENT_NITRO_SMASH = 25,
    EVENT_NEW_SECTION = 26,
    EVENT_CAROM = 27,
    EVENT_OVERTAKE = 28,
    EVENT_POWERUP = 29,
    EVENT_POWERUP_2 = 30,
    EVENT_LAST = 30
  };
  // Categories of the race summary; the title of category c is string 1619 + c.
  enum EEventType { TYPE_NEAR_MISS = 0, TYPE_DRIFT = 1, TYPE_JUMP = 2, TYPE_SMASH = 3, TYPE_TAKEDOWN = 4,
                    TYPE_NONE = 5, TYPE_OTHER = 6, TYPE_COUNT = 7 };
  // Columns of the point table.
  enum EType { POINTS_BASE = 0, POINTS_NITRO = 1, POINTS_CRIME = 2, POINTS_FOURTH = 3 };

  struct SActionMessage {
    int32_t text;      // string id, -1 for no message
    int32_t category;  // EEventType
    uint8_t flag;      // set for events 17 and 19; nothing reads it
  };
  static const SActionMessage k_ActionMessages[kEventCount];

  PointSystem();
  virtual ~PointSystem();
  PointSystem(const PointSystem&) = delete;
  PointSystem& operator=(const PointSystem&) = delete;

  // The font of the messages, fetched again after a language change.
  virtual void RefreshFont();
  // Empties the message ring and resets every chain.
  virtual void ClearEvents();

  // Near-miss chains.
  void ResetTimeExpMultiplier(int event);
  virtual void ResetTimeExpMultipliers();
  void UpdateTimeExpMultipliers();
  virtual void MarkTimeExpMultiplierCall(int event);
  // The chain multiplier of an event (1 for an event outside 0-30).
  virtual int GetTimeExpMultiplier(int event) const;

  // A column of the point table; base points follow the Game's overrides for the road
  // map's race type. 0 outside the table.
  int GetPoints(int event, EType kind) const;
  // Scores one event of a car; count is 1, a near miss's chain multiplier or the lap logic's value.
  virtual void ManageEvent(EEvent event, CCar& car, int count);
  // The money one event pays, as shown and as counted in the statistics.
  int GetMoneyReward(EEvent event) const;

  // The message queue: one step per logic step, drawn once per frame by the HUD.
  virtual void UpdatePointMessage();
  void DrawPointMessage();

  // Add the player car's money and count of a category, or of one event.
  void GetEventStatistics(EEventType category, int& money, int& count) const;
  void GetEventStatistics(EEvent event, int& money, int& count) const;
  // 1619 + category for 0-6, else 0.
  static int GetEventMessageText(EEventType category);
  // The event's string id (-1 without a message, and outside 0-30).
  static int GetActionMessageText(EEvent event);
  int GetCrimePointsInCurrentLevel(const CCar& car) const;
  int GetMaxCrimePointsInCurrentLevel(const CCar& car) const;
  // Kept for the interface: it changes nothing.
  void ChangeEventText(SActionMessage message, EEvent event);

  // ------------------------------------------------------------------ data
  // Per event: base points, nitro reward, crime points and a fourth value (from the file's
  // 16-bit values, sign-extended).
  int m_points[kEventCount][kPointTypeCount] = {};
  // Crime points of crime levels 1-5 (16-bit values taken unsigned).
  int m_crimeThresholds[kCrimeLevelCount] = {};
  // Factor of positive money amounts; the cars set it to 2 around events 7 and 16.
  int m_moneyMultiplier = 1;
  struct Chain {
    uint8_t multiplier;  // wraps after 255
    int32_t expiry;      // ms, -1 for an event without a chain
    int32_t lastCall;    // ms
  };
  Chain m_chains[kEventCount] = {};
  struct Message {
    int32_t event;
    int32_t counter;
  };
  Message m_ring[kRingSize] = {};
  int m_readIndex = 0;
  int m_lastIndex = -1;
  int m_count = 0;
  Sprite* m_font = nullptr;

 private:
  bool IsQueued(int event) const;
  // The car's count of an event times the event's money.
  int Counted(const CCar& car, int event) const;
  void AddTakedownStatistics(const CCar& car, int& money, int& count) const;
  void HideEventMessage();
};
