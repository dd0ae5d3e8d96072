// The race summary of a won career race: money, points and unlocks credited to the profile.
// (First form: its constructor with the race time and rank, and its id; it returns at once
// to the screen below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_RaceSummary : public GS_MenuSeam {
 public:
  GS_RaceSummary(int timing, int rank) : m_timing(timing), m_rank(rank) {}
  int isKindOf(int id) override { return id == STATE_RACE_SUMMARY; }

  int m_timing;  // the player's race time, ms
  int m_rank;
};
