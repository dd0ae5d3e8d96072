// Standings and finish rules: the racers' ranks, distances along the road, the race type's
// finish rule for the player's car, and the player's skill-point awards as messages.
#include <android/log.h>

#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scripting/ScriptValues.h"

namespace {

// Race types whose rules read the race's targets, and the scene record's words of them.
enum { kTargetPointsWord = 16, kTimeLimitWord = 17, kTargetMoneyWord = 18, kTargetTakedownsWord = 19, kBustLimitWord = 20 };
// The scene's objectives array begins at word 15 of the record, so RaceTarget subtracts this: word
// 16 is objectives[1] and word 20 is objectives[5].
constexpr int kFirstObjectiveWord = 15;
// Events the race counters count.
constexpr int kTakedownEvent = 9;
constexpr int kBustEvent = 17;
// Loss texts by race type.
enum { kLostRank = 1686, kLostEliminated = 1687, kLostDuel = 1688, kLostPoints = 1689, kLostTakedowns = 1690,
       kLostMoney = 1691, kLostTime = 1692, kLostBusted = 1693 };
// Skill-message texts.
enum { kDriftText = 36, kBestLapText = 37 };
// The order is the priority in which UpdatePlayerSkillPoints pays them. Entry k pairs with text k
// below, whose ids do not rise in step (39, 41, 40), so both arrays must change together.
constexpr int kMessageKinds[3] = {CCar::SKILL_TOP_SPEED, CCar::SKILL_POSITION, CCar::SKILL_MESSAGE};
constexpr int kMessageTexts[3] = {39, 41, 40};

struct RankEntry {
  CCar* car;
  bool finished;
  // Holds a finish time in frames (less is better) or a road position (more is better).
  // ComputeRanks fills it and OutOfOrder reads it by the same test of finish and race type, so the
  // two must stay in step.
  int key;
  int slot;
};

// Whether neighbours a (first) and b must swap. Entries without a car go after every car.
bool OutOfOrder(const RankEntry& a, const RankEntry& b, int raceType) {
  // Two empty entries do not swap, and the comparisons below are strict: swapping equals would
  // keep the bubble sort running for ever.
  if (!a.car) return b.car != nullptr;
  if (!b.car) return false;
  // A finished car gives way just to one that finished in fewer frames: 3000 before 2900 swaps,
  // 2900 before an unfinished car stays. Race type 2 ignores finishing and compares positions
  // alone.
  if (raceType != 2 && a.finished) return b.finished && b.key < a.key;
  return (b.finished && raceType != 2) || a.key < b.key;
}

// The section after s on the main road.
int NextMain(const RoadStruct& road, int s) { return s + 1 == road.m_mainSectionCount ? 0 : s + 1; }

// Target `word` of the current scene's record; 0 without one.
int RaceTarget(Game* game, int word) {
  const SceneInfo* scene = game ? game->GetScene(game->m_sceneNumber) : nullptr;
  return scene ? scene->objectives[word - kFirstObjectiveWord] : 0;
}

// A number as the language writes it, in UTF-16.
struct NumberText {
  // Copies the text into its own buffer, so loseWith can hold two numbers at once. Longer text is
  // cut to fit the 32 units.
  NumberText(Game* game, int value) { strlcpy(text, kUnits, game->FormatNumber(value)); }
  static constexpr int kUnits = 32;
  unsigned short text[kUnits] = {};
};

}  // namespace

int Scene::GetCarsStillRacing() const {
  if (!m_map) return 0;
  const int racers = m_carList.FirstCount();
  return m_map->m_raceCarCount < racers ? m_map->m_raceCarCount : racers;
}

// Sorts the racer slots and writes both directions of the result: the rank into the car, and the
// slot into m_racerRanks, which the finish rule of race type 2 reads. The return value is 0 in all
// cases.
int Scene::ComputeRanks() {
  const int raceType = m_game ? m_game->m_raceType : 0;
  int n = m_map ? m_map->m_carCount : 0;
  n = n < 0 ? 0 : (n > kRacerSlots ? kRacerSlots : n);
  // 1. One entry per racer slot, rebuilt in slot order.
  RankEntry entries[kRacerSlots];
  for (int slot = 0; slot < n; ++slot) {
    CCar* car = m_cars[slot];
    RankEntry& e = entries[slot];
    e.car = car;
    e.slot = slot;
    e.finished = car && car->m_raceFinished;
    // Times and positions may share this field because OutOfOrder settles a finished car against
    // an unfinished one before it looks at the keys.
    e.key = !car ? 0 : (e.finished && raceType != 2 ? car->m_raceTime.frames : car->GetAbsoluteRacePosition());
  }
  // 2. A bubble sort that swaps only what is out of order: equal keys keep slot order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < n; ++i)
      if (OutOfOrder(entries[i], entries[i + 1], raceType)) {
        const RankEntry t = entries[i];
        entries[i] = entries[i + 1];
        entries[i + 1] = t;
        swapped = true;
      }
  }
  // 3. Ranks from 1.
  for (int k = 1; k <= n; ++k) {
    const RankEntry& e = entries[k - 1];
    // Empty slots have sorted to the end, so the cars' ranks run from 1 without gaps. The tail of
    // m_racerRanks keeps its earlier values.
    if (!e.car) continue;
    e.car->m_rank = k;
    m_racerRanks[k - 1] = e.slot;
  }
  return 0;
}

// Measures straight from this section's centre to the next one's; the last section measures back
// to section 0, which closes the lap.
int Scene::ComputeSectionLength(int section) {
  if (!m_map) return 0;
  const RoadStruct& road = m_map->m_roadData;
  if (section < 0 || section >= road.m_mainSectionCount) return 0;
  return (road.GetSection(NextMain(road, section)).Centre() - road.GetSection(section).Centre()).Length();
}

int Scene::ComputeSectionLengthFromCar(int section, Vector4s p, bool toNext) {
  if (!m_map) return 0;
  const RoadStruct& road = m_map->m_roadData;
  if (section < 0 || section >= road.m_mainSectionCount) return 0;
  return (road.GetSection(toNext ? NextMain(road, section) : section).Centre() - p).Length();
}

// Walks forward from a to b, so a must be the car behind. The sum is a to the next centre, the
// whole sections between, then b's own centre to b. With 10 sections, a in 8 and b in 1 a lap
// later, it adds a to 9, 9 to 0, 0 to 1, and 1 to b.
int Scene::ComputeDistanceOnRoadBetween(CCar* a, CCar* b) {
  if (!a || !b || !m_map) return 0;
  const RoadStruct& road = m_map->m_roadData;
  const int main = road.m_mainSectionCount;
  const int sa = road.ConvertIndexToMainTrack(a->m_section), sb = road.ConvertIndexToMainTrack(b->m_section);
  if (sa < 0 || sa >= main || sb < 0 || sb >= main) return 0;
  if (sa == sb && a->m_lapsDone == b->m_lapsDone) return (a->m_pos - b->m_pos).Length();
  int d = ComputeSectionLengthFromCar(sa, a->m_pos, true);
  int s = sa + 1, lap = a->m_lapsDone;
  while (s < sb || lap < b->m_lapsDone) {
    // The walk crosses the lap line here: section 0's length is added at once, so the walk goes on
    // from section 1 with the lap count raised.
    if (s == main) {
      d += ComputeSectionLength(0);
      s = 1;
      ++lap;
    } else {
      d += ComputeSectionLength(s);
      ++s;
    }
  }
  return d + ComputeSectionLengthFromCar(sb, b->m_pos, false);
}

void Scene::ComputeDistanceToCars() {
  CCar* player = GetPlayerCar();
  if (!player) return;
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (!car || car == player || (car->m_isPolice && !(car->m_flags & CarFlag::kHuman))) continue;
    // A larger rank means further back, and the car further back has to be the first argument.
    if (car->m_rank > player->m_rank)
      (void)ComputeDistanceOnRoadBetween(car, player);
    else
      (void)ComputeDistanceOnRoadBetween(player, car);
  }
}

// Skips the player and police cars without the kHuman flag. With no opponent left to check it
// returns 1.
int Scene::AllOpponentsHaveFinishedRace() {
  const CCar* player = GetPlayerCar();
  for (int i = 0; i < m_carList.Count(); ++i) {
    const CCar* car = m_carList[i];
    if (!car || car == player || (car->m_isPolice && !(car->m_flags & CarFlag::kHuman))) continue;
    if (!car->m_raceFinished) return 0;
  }
  return 1;
}

bool Scene::IsRaceOver() {
  const CCar* player = GetPlayerCar();
  return player && player->m_raceFinished;
}

// Runs the full check, side effects included: it moves the lap tracking on and may write
// m_resultText. A lap change seen by this call is therefore gone for the next one, unless a target
// was reached.
int Scene::isGameFinished() {
  bool finished = false, won = false;
  int result = 0;
  isGameFinished(finished, won, result);
  return finished;
}

void Scene::isGameFinished(bool& finished, bool& won, int& result) {
  finished = false;
  won = false;
  CCar* player = GetPlayerCar();
  Game* game = m_game;
  if (!player || !game) {
    result = 0;
    return;
  }
  // These are references into m_finishValues, so the lap tracking lasts from call to call.
  int& lastLap = m_finishValues[ScriptValues::kRememberedLap];
  int& lapChanged = m_finishValues[ScriptValues::kLapChanged];
  int& targetReached = m_finishValues[kFinishTargetReached];
  const int laps = player->m_lapsDone;
  // 1. Lap tracking until a target was reached.
  if (!targetReached) {
    // -1 means no lap has been remembered yet. The first call takes the current lap as its base
    // and so reports no lap change.
    if (lastLap == -1) lastLap = laps;
    lapChanged = 0;
    if (laps != lastLap) {
      lastLap = laps;
      lapChanged = 1;
    }
  }
  // 2. The race type's rule.
  const bool lapsDone = laps >= game->m_lapCount;
  const int rank = player->m_rank;
  const auto win = [&](int value) {
    finished = true;
    won = true;
    result = value;
  };
  const auto lose = [&](int value, int text) {
    finished = true;
    won = false;
    result = value;
    strlcpy(m_resultText, kTextUnits, GetStringShort(text));
  };
  // A loss whose text takes numbers into its placeholders, in order.
  const auto loseWith = [&](int text, int first, int second, int count) {
    finished = true;
    won = false;
    result = 4;
    const NumberText a(game, first);
    const NumberText b(game, second);
    if (count == 1)
      snprintf(m_resultText, kTextUnits, GetStringShort(text), a.text);
    else
      snprintf(m_resultText, kTextUnits, GetStringShort(text), a.text, b.text);
  };
  const int* events = player->m_eventCounts;
  switch (game->m_raceType) {
    case 1:
      // Places 1 to 3 win with the rank as the result; a lower place loses, also with its rank as
      // the result.
      if (lapsDone && rank <= 3)
        win(rank);
      else if (lapsDone)
        lose(rank, kLostRank);
      break;
    case 2: {
      const int n = GetCarsStillRacing();
      const CCar* last = n >= 1 ? m_cars[m_racerRanks[n - 1] & 7] : nullptr;
      // The player is out when last in the running and the car one place ahead has more laps done.
      // With 4 cars racing, these are entries 3 and 2 of m_racerRanks. With one car there is
      // nobody ahead and no elimination.
      const CCar* before = n >= 2 ? m_cars[m_racerRanks[n - 2] & 7] : nullptr;
      if (rank == 1 && lapsDone)
        win(1);
      else if (last == player && before && before->m_lapsDone > player->m_lapsDone)
        lose(4, kLostEliminated);
      break;
    }
    case 5:
      if (rank == 1 && lapsDone)
        win(1);
      else if (rank >= 2 && lapsDone)
        lose(4, kLostDuel);
      break;
    case 6: {
      const int target = RaceTarget(game, kTargetPointsWord);
      // The points count just when a lap has been completed, so reaching the target in mid-lap
      // wins at the next line. The win is tested first, so enough points at the last line still
      // win.
      if (m_totalSkillPoints >= target && lapChanged) {
        win(1);
        // Freezes the lap tracking with lapChanged at 1, so later calls keep reporting the win
        // while the points stay at the target or above.
        targetReached = 1;
      } else if (lapsDone) {
        loseWith(kLostPoints, m_totalSkillPoints, target, 2);
      }
      break;
    }
    case 7: {
      const int target = RaceTarget(game, kTargetTakedownsWord);
      // Reaching the target wins at once, in mid-lap too. Falling short loses when the laps are
      // done or the opponents have all finished.
      if (events[kTakedownEvent] >= target)
        win(1);
      else if (lapsDone || AllOpponentsHaveFinishedRace())
        loseWith(kLostTakedowns, events[kTakedownEvent], target, 2);
      break;
    }
    case 8: {
      const int limit = RaceTarget(game, kBustLimitWord);
      // The limit itself already loses: with a limit of 3, two busts at the end of the laps win
      // and the third loses at once.
      if (events[kBustEvent] < limit && lapsDone)
        win(1);
      else if (events[kBustEvent] >= limit)
        loseWith(kLostBusted, limit, 0, 1);
      break;
    }
    case 9: {
      // Whole seconds, rounded down: with a limit of 90, a finish at 90999 ms still wins and the
      // loss comes at 91000 ms.
      const int seconds = player->m_raceTime.GetTimeInMilliSeconds() / 1000;
      const int limit = RaceTarget(game, kTimeLimitWord);
      if (seconds <= limit && lapsDone)
        win(1);
      else if (seconds > limit)
        lose(4, kLostTime);
      break;
    }
    case 10: {
      const int target = RaceTarget(game, kTargetMoneyWord);
      if (player->m_raceMoney >= target && lapChanged) {
        win(1);
        targetReached = 1;
      } else if (lapsDone) {
        loseWith(kLostMoney, player->m_raceMoney, target, 2);
      }
      break;
    }
    case 12:
      if (lapsDone) win(1);
      break;
    default:  // 3, 4 and 11 never finish here
      break;
  }
  // 3. Neither.
  if (!finished) result = rank;
}

// Pays at most one kind of pending award per call and clears it, so it is not paid twice. While a
// message timer runs nothing is taken and the amounts wait in m_skillPending.
void Scene::UpdatePlayerSkillPoints() {
  if (m_skillMessageTimer > 0) return;
  CCar* car = m_viewedCar >= 0 && m_viewedCar < kCarSlots ? m_cars[m_viewedCar] : nullptr;
  if (!car || !m_game) return;
  int* pending = car->m_skillPending;
  const int messageSteps = 2 * m_game->m_stepsPerSecond;
  const auto grow = [car](int points) {
    // Pending points may be negative; the total stops at 0.
    car->m_skillTotal += points;
    if (car->m_skillTotal < 0) car->m_skillTotal = 0;
  };
  // 1. Drift points once the drift is over.
  if (!(car->m_flags & CarFlag::kDriftingBoth) && pending[CCar::SKILL_DRIFT] != 0) {
    const int points = pending[CCar::SKILL_DRIFT];
    m_skillMessageTimer = 0;
    snprintf(m_skillMessageText, kTextUnits, "%s %d", GetStringShort(kDriftText), points);
    grow(points);
    // Drift points alone also go into the scene's total here, and that total is what race type 6
    // compares with its target.
    m_totalSkillPoints += points;
    if (m_totalSkillPoints < 0) m_totalSkillPoints = 0;
    pending[CCar::SKILL_DRIFT] = 0;
    return;
  }
  // 2. Held back.
  if (pending[CCar::SKILL_LOCK] != 0) return;
  // 3. Silent points.
  if (pending[CCar::SKILL_SILENT] != 0) {
    m_skillMessageTimer = 0;
    grow(pending[CCar::SKILL_SILENT]);
    pending[CCar::SKILL_SILENT] = 0;
    return;
  }
  // 4. The best-lap bonus with the lap's time.
  if (pending[CCar::SKILL_LAP] != 0) {
    unsigned short time[32] = {};
    m_game->FormatPrecisionTime(static_cast<unsigned>(car->m_bestLapTime.GetTimeInMilliSeconds()), time, 0);
    m_skillMessageTimer = messageSteps;
    snprintf(m_skillMessageText, kTextUnits, "%s %s", GetStringShort(kBestLapText), time);
    grow(pending[CCar::SKILL_LAP]);
    pending[CCar::SKILL_LAP] = 0;
    return;
  }
  // 5. The first of the three message kinds.
  for (int k = 0; k < 3; ++k) {
    // A reference, so setting it to 0 below clears the car's own pending amount.
    int& points = pending[kMessageKinds[k]];
    if (points == 0) continue;
    m_skillMessageTimer = messageSteps;
    snprintf(m_skillMessageText, kTextUnits, "%s %d", GetStringShort(kMessageTexts[k]), points);
    grow(points);
    points = 0;
    return;
  }
}
