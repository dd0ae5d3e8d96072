// The race grid: the racers' car models, the physics cars of the racers and of the seven
// police cars on their starting places, the opponents' personalities and paint, and the
// police cars sent into the chase behind the player.
#include <android/log.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "Assert.h"
#include "Game.h"
#include "Lib3D/AlterHSV.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Scripting/ScriptValues.h"

namespace {

constexpr const char* kTag = "Grid";
constexpr int kPlayerNameString = 74;
constexpr int kFirstOpponentNameString = 58;
// Opponents of personality 0, 1 and 2 the draw of slots 4-7 lets in.
constexpr int kPersonalityQuota[3] = {2, 3, 4};
// The speed bonus each personality draws (and gives back: the AI never uses it).
constexpr int kSpeedBonusRange[3][2] = {{10, 15}, {5, 10}, {0, 5}};
constexpr const char* kPoliceNames[3] = {"POLICE_NORMAL", "POLICE_SUV", "POLICE_HATCH"};

// Police slot k's type: 1, 2, 3 by k mod 3.
CCar::CopType PoliceType(int k) { return static_cast<CCar::CopType>(k % 3 + 1); }

// Where a car stands at the start and which way it faces.
struct StartPlace {
  int section = 0;
  Vector4s position;
  Vector4s rotation;
  WAYPOINT* waypoint = nullptr;
};

// Facing from the section toward the next one, on the ground plane.
Vector4s HeadingFrom(const RoadStruct& road, int section) {
  const int next = section + 1 == road.m_sectionCount ? 0 : section + 1;
  Vector4s from = road.GetSection(section).Centre(), to = road.GetSection(next).Centre();
  from.y = 0;
  to.y = 0;
  return Vector4s(0, Lib3D_NameSpace::GetYOrient(from, to) + 1024, 0);
}

StartPlace OnSection(const RoadStruct& road, int section) {
  StartPlace p;
  p.section = section;
  p.position = road.GetSection(section).Centre();
  p.rotation = HeadingFrom(road, section);
  return p;
}

}  // namespace

void Scene::InitCarModels() {
  Game* game = m_game;
  if (!game) return;
  // 1, 2. The player's class and the cars of that class.
  const int first = game->GetPresetCarId(0);
  const CarInfo_Player* firstRow = first >= 0 && first < game->GetCarCount() ? &game->m_cars[first] : nullptr;
  int candidates[256];
  int candidateCount = 0;
  if (firstRow)
    for (int j = 0; j < game->GetCarCount() && candidateCount < 256; ++j)
      if (game->m_cars[j].carClass == firstRow->carClass) candidates[candidateCount++] = j;
  // 3. Presets first, then drawn cars of the class. Without a candidate (the first preset
  // is no car of the table) a draw would take a modulo of 0: every slot takes the player's.
  const int presets = game->m_paintKeepingRacers;
  for (int k = 0; k < kRacerSlots; ++k) {
    int id;
    if (k < presets)
      id = game->GetPresetCarId(k);
    else if (candidateCount > 0)
      id = candidates[getRandInGame(0, candidateCount - 1)];
    else
      id = first;
    game->m_racerCarIds[k] = static_cast<unsigned char>(id);
  }
  if (candidateCount == 0) __android_log_print(ANDROID_LOG_ERROR, kTag, "no car of the player's class: car %d for all", first);
  // 4. A replay's racers keep their recorded cars.
  const int racers = m_racerCount < kRacerSlots ? m_racerCount : kRacerSlots;
  for (int k = 0; k < racers; ++k) game->m_racerCarIds[k] = game->Recorder().m_carIds[k];
}

int Scene::InitCarPhysiscs() {
  Game* game = m_game;
  if (!m_map || !game) return 0;
  const RoadStruct& road = m_map->m_roadData;
  if (road.m_sectionCount < 1) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "a road without sections: no grid");
    return 0;
  }
  for (int& n : m_personalityCounts) n = 0;
  DeleteCars();
  InitBlockingCars();

  // Racers.
  int racers = m_map->m_carCount;
  racers = racers < 0 ? 0 : (racers > kRacerSlots ? kRacerSlots : racers);
  const bool spawnGrid = m_spawnWaypointCount == kGridSpawnWaypoints;
  for (int i = 0; i < racers; ++i) {
    const bool player = i == m_map->m_playerCarIndex;
    if (!player && game->m_noOpponents) continue;
    // 1, 2. The start place: a spawn waypoint of the six (slots 6 and 7 have none and start
    // on their sections), else the racer's own section.
    StartPlace place = OnSection(road, player ? 0 : i % road.m_sectionCount);
    if (spawnGrid && i < kGridSpawnWaypoints) {
      WAYPOINT* w = m_spawnWaypoints[game->m_raceType == 4 ? kGridSpawnWaypoints - 1 : i];
      const Vector4s at = w ? ScriptValues::PhysicsPosition(*w) : Vector4s();
      const int section = w ? m_map->GetRoadSectionForPosition(at, -1, true) : -1;
      if (section >= 0) {
        place.section = section;
        place.position = at;
        place.rotation = HeadingFrom(road, section);
        place.waypoint = w;
      } else {
        __android_log_print(ANDROID_LOG_ERROR, kTag, "racer %d: its spawn waypoint is off the road, on section %d", i,
                            place.section);
      }
    }
    const int carId = game->m_racerCarIds[i];
    if (carId >= game->GetCarCount()) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "racer %d: car %d is not in the car table", i, carId);
      continue;
    }
    const CarInfo_Player& row = game->m_cars[carId];
    CCarSettings s;
    s.unused0 = 0;
    s.recordIndex = row.model;
    s.packageId = row.package;
    s.startSection = place.section;
    s.position = &place.position;
    s.rotation = &place.rotation;
    s.isAI = player ? 0 : 1;
    s.grid = player ? -1 : racers - i;
    s.unused1 = 0;
    s.active = 1;
    s.unused2 = player ? 0 : -1;
    s.name = GetStringShort(player ? kPlayerNameString : kFirstOpponentNameString + i);
    s.human = player ? 1 : 0;
    s.unused3 = 0;
    if (player) {
      s.personality = -1;
    } else if (i < 4) {
      s.personality = (i - 1) % 3;
    } else {
      int r;
      do r = getRandInGame() % 3;
      while (m_personalityCounts[r] >= kPersonalityQuota[r]);
      ++m_personalityCounts[r];
      s.personality = r;
    }
    s.group = player ? -1 : i % 5;
    CCar* car = new (std::nothrow) CCar(i);
    if (!car) continue;
    m_cars[i] = car;
    if (car->InitCar(s, carId, player, false) != 0) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "racer %d: car %d (record %d) refused", i, carId, row.model);
      delete car;
      m_cars[i] = nullptr;
      continue;
    }
    car->m_startWaypoint = place.waypoint;
    if (player) {
      car->m_flags |= CarFlag::kHuman;
      car->AddPlayerCarFeatures();
    } else {
      car->m_aiState = CCar::AI_STATE_WAIT_FOR_PLAYER;
      if (s.personality >= 0 && s.personality < 3) {
        const int* range = kSpeedBonusRange[s.personality];
        car->m_aiSpeedBonus = getRandInGame(range[0], range[1]);
        car->m_aiSpeedBonus = 0;
      }
    }
  }

  // 5. Police cars, disabled at the centre of section 0 until the chase calls them. An empty
  // police table gives none (as a race without police).
  const bool policeTable = game->GetPoliceCarCount() > 0;
  if (policeTable) {
    const StartPlace place = OnSection(road, 0);
    for (int k = 0; k < kPoliceSlots; ++k) {
      const CCar::CopType type = PoliceType(k);
      const CarInfo_Generic* row = game->GetPoliceCarInfo(type - 1);
      if (!row) {
        __android_log_print(ANDROID_LOG_ERROR, kTag, "police type %d has no row in the police table", type);
        continue;
      }
      StartPlace at = place;
      CCarSettings s;
      s.recordIndex = row->a;
      s.packageId = row->package;
      s.startSection = 0;
      s.position = &at.position;
      s.rotation = &at.rotation;
      s.isAI = 0;
      s.grid = -1;
      s.active = 0;
      strlcpy(m_policeNames[k], kDriverNameSize, kPoliceNames[type - 1]);
      s.name = m_policeNames[k];
      s.human = 0;
      s.personality = -1;
      s.group = -1;
      CCar* car = new (std::nothrow) CCar(k);
      if (!car) continue;
      m_cars[kRacerSlots + k] = car;
      if (car->InitCar(s, type - 1, false, false) != 0) {
        __android_log_print(ANDROID_LOG_ERROR, kTag, "police car %d (record %d) refused", k, row->a);
        delete car;
        m_cars[kRacerSlots + k] = nullptr;
        continue;
      }
      car->m_copType = type;
      car->m_isPolice = true;
    }
  }

  // 6. The car list: the racers, then the police unless the race has none.
  SetCarList(racers, game->m_noPolice || !policeTable ? 0 : kPoliceSlots);
  InitRaceAI();
  return 1;
}

void Scene::InitCarColors() {
  Game* game = m_game;
  if (!game) return;
  for (int i = game->m_paintKeepingRacers < 0 ? 0 : game->m_paintKeepingRacers; i < kRacerSlots; ++i) {
    CCar* car = m_cars[i];
    if (!car) continue;
    GAME_ASSERT_AT(car->m_presetCount > 0, "InitCarColors", 1394);
    if (car->m_presetCount < 1) continue;
    const int c = GetAvailableUnusedColor(i);
    game->m_raceAspects[i].LoadFrom(car->m_presets[c]);
  }
  if (game->IsReplay()) {
    const int racers = m_racerCount < kRacerSlots ? m_racerCount : kRacerSlots;
    for (int i = 0; i < racers; ++i) game->m_raceAspects[i] = game->Recorder().m_aspects[i];
  }
}

namespace {

// The colour a look's first hue, saturation and value shifts are compared by.
TRgba ComparisonColour(const float* hsv) {
  THsv in = {hsv[0], hsv[1] + 1.0f, 1.0f + (hsv[2] * 0.5f - 0.5f) * 0.8f};
  TRgba out = {0, 0, 0, 255};
  CAlterHSV::HSVtoRGBA(&in, &out);
  return out;
}

int ColourDistance(const TRgba& a, const TRgba& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace

int Scene::GetAvailableUnusedColor(int slot) {
  const CCar* car = slot >= 0 && slot < kRacerSlots ? m_cars[slot] : nullptr;
  Game* game = m_game;
  if (!car || !game || car->m_presetCount < 1) return 0;
  const int m = car->m_presetCount;
  int available[CCar::kMaxPresets];
  int count = 0;
  for (int j = 0; j < m; ++j) {
    const TRgba colour = ComparisonColour(car->m_presets[j]);
    bool free = true;
    for (int k = 0; k < slot && free; ++k)
      free = ColourDistance(colour, ComparisonColour(game->m_raceAspects[k].m_groups[0])) >= kMinColourDistance;
    if (free) available[count++] = j;
  }
  if (count > 0) return available[getRand(0, count - 1)];
  return getRand(0, m - 1);
}

int Scene::SpawnCopBehind(CCar* car, int a, int b, CCar::CopType type) {
  // 1, 2. Only for the player's car, not crashing nor busted.
  if (!car || !(car->m_flags & CarFlag::kHuman) || car->m_isPolice) return 0;
  if (car->m_crashFrame != -1 || (car->m_flags & CarFlag::kBusted)) return 0;
  // 3. The last free police car of the type, else the last free normal one.
  CCar* chosen = nullptr;
  CCar* normal = nullptr;
  for (int s = kRacerSlots; s < kCarSlots; ++s) {
    CCar* cop = m_cars[s];
    if (!cop || !(cop->m_flags & CarFlag::kDisabled) || cop->m_crashFrame != -1 || cop->m_crashHold != 0) continue;
    if (cop->m_copType == type) chosen = cop;
    if (cop->m_copType == CCar::POLICE_NORMAL) normal = cop;
  }
  if (!chosen) chosen = normal;
  if (!chosen || !m_map) return 0;
  // 4. Behind the car, chasing.
  chosen->RespawnBehindCar(car, a, b, &m_map->m_roadData, m_carList);
  chosen->m_aiState = CCar::AI_STATE_COP_CHASE;
  chosen->m_copInRange = false;
  for (bool& role : chosen->m_copRoles) role = false;
  chosen->m_copChaseState = CCar::COP_CHASE_START;
  chosen->m_strobes[0].Start(4, 30, 800, 0);
  chosen->m_strobes[1].Start(4, 30, 800, 160);
  __android_log_print(ANDROID_LOG_INFO, kTag, "police car %d (type %d) called behind the player at crime level %d",
                      chosen->m_slot, type, car->m_crimeLevel);
  return 1;
}

int Scene::GetActiveCopsByType(int type) {
  int n = 0;
  for (int s = kRacerSlots; s < kCarSlots; ++s) {
    const CCar* cop = m_cars[s];
    if (cop && !(cop->m_flags & CarFlag::kDisabled) && cop->m_copType == type) ++n;
  }
  return n;
}
