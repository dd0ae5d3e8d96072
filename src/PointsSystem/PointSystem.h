// Race points and money. (First form: the tables the configuration fills.)
#pragma once

class PointSystem {
 public:
  static constexpr int kEventCount = 31;
  static constexpr int kPointTypeCount = 4;
  static constexpr int kCrimeLevelCount = 5;

  PointSystem();
  ~PointSystem();
  void ClearEvents();

  int m_moneyPerPoint = 1;
  // Points of each race event (row) by point type (column), from "gamecfg.bar".
  int m_points[kEventCount][kPointTypeCount] = {};
  // Crime points of crime levels 0-4, each in the low half of a zeroed word.
  int m_crimeThresholds[kCrimeLevelCount] = {};
};
