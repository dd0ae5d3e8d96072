// Civilian traffic: the cars and their distribution along the main route at set-up, and
// the step that places every entry near the player's car on its lane and moves the others
// on. The display of the placed cars is Scene_TrafficDisplay.cpp.
#include <android/log.h>

#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "Assert.h"
#include "CFG.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CCarAnim.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CollideCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Random.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/TrafficCarRecord.h"
#include "Sound/SoundManager.h"

namespace {

constexpr const char* kTag = "Traffic";
constexpr int kTrafficCarMaxRow = 27;  // TRAFFIC_CAR_MAX
constexpr int kRaceTypeGhost = 4;
// Entry offsets count 4096 to a section: an offset of 6144 is one and a half sections from the
// entry's own place.
constexpr int kSectionUnits = 4096;
constexpr int kPassOffset = 512;
// A position this near the car in every coordinate is eased toward from where it stands.
constexpr int kEaseRange = 9999;
// An entry in either state does not move along its lane by itself.
constexpr uint8_t kCrashedOrPushed = TRAFFIC_DISTRIB::kCrashed | TRAFFIC_DISTRIB::kPushed;

// The remainder keeps the sign of s, so -1 on a route of 10 gives -1 and then 9. n must be above
// 0.
int Wrap(int s, int n) {
  s %= n;
  return s < 0 ? s + n : s;
}

// Sections between a and b round a route of n, both inside it.
int CircularDistance(int a, int b, int n) {
  // The shorter way round: on a route of 100, sections 5 and 95 are 90 apart by index, so the
  // result is 10.
  const int d = std::abs(a - b);
  return d >= n / 2 ? n - d : d;
}

int CentreDistance(const RoadStruct& road, int a, int b) {
  return Lib3D_NameSpace::GroundDistance(road.GetSection(a).Centre(), road.GetSection(b).Centre());
}

// CalculateTrafficPosition reads the result as an array of three, so x, y and z must lie one after
// another in the point.
const int* Coords(const RoadSection& s, int point) { return &s.m_points[point].x; }

// Ends of the lane through sections r0 and r1 for the direction mode and the car's half.
void LanePoints(int mode, bool secondHalf, const RoadSection& r0, const RoadSection& r1, const int* p[4]) {
  // The first two points are where the fraction is 0, the last two where it reaches 4096. A
  // backward lane lists r1 first, so a growing fraction moves the car from r1 to r0. The modes
  // here must match the row directions chosen in TraficGenerate.
  const RoadSection* q[4];
  int k[4];
  auto set = [&](const RoadSection& a, int ka, const RoadSection& b, int kb, const RoadSection& c, int kc,
                 const RoadSection& d, int kd) {
    q[0] = &a, q[1] = &b, q[2] = &c, q[3] = &d;
    k[0] = ka, k[1] = kb, k[2] = kc, k[3] = kd;
  };
  if (mode == 1)
    secondHalf ? set(r0, 4, r0, 5, r1, 4, r1, 5) : set(r0, 3, r0, 4, r1, 3, r1, 4);
  else if (mode == 2)
    secondHalf ? set(r1, 3, r1, 4, r0, 3, r0, 4) : set(r1, 4, r1, 5, r0, 4, r0, 5);
  else
    secondHalf ? set(r1, 4, r1, 5, r0, 4, r0, 5) : set(r0, 3, r0, 4, r1, 3, r1, 4);
  for (int i = 0; i < 4; ++i) p[i] = Coords(*q[i], k[i]);
}

// A negative sample means none was started yet, and the sound manager is not asked about it.
bool Playing(SoundManager* sounds, int sample) { return sample >= 0 && sounds->SamplePlaying(sample, 0, 0) >= 0; }

}  // namespace

// ------------------------------------------------------------------ set-up

int Scene::TrafficCarMax() const { return static_cast<int>(CFG::Get(kTrafficCarMaxRow)); }

void Scene::TraficInit(bool allocateArrays) {
  Game* game = m_game ? m_game : g_pMainGameClass;
  // 1.
  if ((m_map && m_map->m_raceType == kRaceTypeGhost) || (game && game->m_noTraffic)) {
    m_trafficEnabled = 0;
    return;
  }
  // 2.
  int n = TrafficCarMax();
  if (n < 0) n = 0;
  m_trafficCount = n;
  // Each direction gets half of the cars, so fewer than two would leave the directions empty.
  m_trafficEnabled = n >= 2 ? 1 : 0;
  // 3.
  if (allocateArrays) {
    // Uses the old array size, which is why m_trafficArrayCount changes only after the new arrays
    // exist.
    for (int i = 0; i < m_trafficArrayCount && m_trafficObjects; ++i) delete m_trafficObjects[i];
    delete[] m_trafficObjects;
    delete[] m_trafficMatrices;
    // The trailing brackets set the pointers to null, so deleting slots that were not filled later
    // does nothing.
    m_trafficObjects = new (std::nothrow) TrafficSceneObject*[n > 0 ? n : 1]();
    m_trafficMatrices = new (std::nothrow) CMatrix[n > 0 ? n : 1];
    m_trafficArrayCount = m_trafficObjects && m_trafficMatrices ? n : 0;
  }
  // 4. (The old cars go last first.)
  if (!m_trafficCars.Init(n)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "no room for %d traffic cars: no traffic", n);
    m_trafficEnabled = 0;
    return;
  }
  // 5.
  m_trafficSpacing = kTrafficSpacing;
  m_trafficSeed = getRandInGame();
  m_trafficMode = 0;
  // 6.
  const int sections = m_map ? m_map->m_roadData.m_mainSectionCount : 0;
  for (StaticArray<TRAFFIC_DISTRIB>& d : m_trafficDistrib) d.Init(sections);
  m_trafficAdvancesRoad = nullptr;  // measured again at the first step
  if (sections < 1 || m_trafficDistrib[0].Size() != sections || m_trafficDistrib[1].Size() != sections) {
    if (m_trafficEnabled) __android_log_print(ANDROID_LOG_ERROR, kTag, "no main route to spread traffic on: no traffic");
    m_trafficEnabled = 0;
  }
  // 7.
  const CarInfo_Generic* first = game ? game->GetTrafficCarInfo(0) : nullptr;
  const int rows = game ? game->GetTrafficCarCount() : 0;
  bool read = first != nullptr && rows > 0;
  if (!read && n > 0) __android_log_print(ANDROID_LOG_ERROR, kTag, "the traffic table is empty: no traffic");
  for (int i = 0; i < n; ++i) {
    CTrafficCar& car = m_trafficCars[i];
    car.m_road = m_map ? &m_map->m_roadData : nullptr;
    car.m_damageRecord = nullptr;
    car.m_entrySection = 0;
    car.m_entryDirection = 0;
    // The weight of the lane's first point, out of 4096: 1024 puts the car three quarters of the
    // way to the second point, 3072 one quarter.
    car.m_laneOffset = i < n / 2 ? 1024 : 3072;
    car.m_trafficFlags = i < n / 2 ? 0 : kTrafficBackward;
    if (read) {
      // Table rows are reused in turn: 7 cars on 3 rows take 0, 1, 2, 0, 1, 2, 0. The record
      // number counts on from the first row's value and does not come from row k.
      const int k = i % rows;
      const CarInfo_Generic* row = game->GetTrafficCarInfo(k);
      if (row && car.m_trafficInfo) car.m_trafficInfo->model = static_cast<uint16_t>(row->b & 0xFFFF);
      TrafficCarRecord record;
      if (record.Read(first->a + k, car) != TrafficCarRecord::kOk || record.presetCount < 1) {
        __android_log_print(ANDROID_LOG_ERROR, kTag, "traffic car %d: record %d unusable: no traffic", i, first->a + k);
        // One unusable record stops the reading for the remaining cars and turns traffic off as a
        // whole below; the loop still gives those cars their basic state.
        read = false;
      } else {
        car.m_mass = record.mass;
        car.m_class = record.carClass;
        car.m_presetCount = record.presetCount < CTrafficCar::kMaxPresets ? record.presetCount : CTrafficCar::kMaxPresets;
        for (int p = 0; p < car.m_presetCount; ++p)
          for (int c = 0; c < 3; ++c) car.m_presets[p][c] = record.presets[p][c];
        car.m_preset = static_cast<int>(lrand48() % car.m_presetCount);
      }
    }
    car.SetInitialVelocity(Vector4s());
    car.ResetFactors();
    // A car stays out of play until PlaceTrafficEntry puts it on the road.
    car.m_trafficFlags |= kTrafficOutOfPlay;
  }
  if (!read && n > 0) {
    m_trafficEnabled = 0;
    for (int i = 0; i < n; ++i) m_trafficCars[i].DeleteMesh();
  }
  // 8.
  InitializeTrafficState();
}

// Spreads entries along the route for both directions. An entry is a place in the traffic, not a
// car: the few cars serve many entries in turn, and TraficGenerate shows those near the player.
void Scene::InitializeTrafficState() {
  if (!m_trafficEnabled || !m_map) return;
  // 1.
  setRandTraffic(static_cast<unsigned>(m_trafficSeed));
  m_trafficAdvanceAll = true;
  const RoadStruct& road = m_map->m_roadData;
  const int N = road.m_mainSectionCount;
  const CCar* player = GetPlayerCar();
  const int p = player ? Wrap(road.ConvertIndexToMainTrack(player->m_section), N) : 0;
  const int n = m_trafficCount < m_trafficCars.Size() ? m_trafficCount : m_trafficCars.Size();
  const int h = n / 2;
  if (h < 1 || N < 1) return;
  // 2. forward, cars 0 to h - 1; 3. backward, cars h to n - 1.
  for (int dir = 0; dir < 2; ++dir) {
    StaticArray<TRAFFIC_DISTRIB>& entries = m_trafficDistrib[dir];
    const int firstCar = dir == 0 ? 0 : h;
    // The section last planned for each car of this direction; -1 means none yet.
    std::vector<int> last(h, -1);
    int slot = 0;
    int s = getRandTraffic(0, (dir == 0 ? 2 : 4) * m_trafficSpacing);
    const int first = s;
    while (s < N) {
      if (s < 0) {
        GAME_ASSERT_AT(s >= 0, "InitializeTrafficState", 844);
        break;
      }
      // Keeps the road around the player's start free by stepping on one section at a time,
      // without a new random draw.
      if (CircularDistance(s, p, N) < kTrafficClearance) {
        ++s;
        continue;
      }
      if (s != first) {
        TRAFFIC_DISTRIB& e = entries[s];
        // Stored plus one, so 0 can mean no car. The field is one byte, which limits the car
        // numbers to 255.
        e.car = static_cast<uint8_t>(firstCar + slot + 1);
        const int presets = m_trafficCars[firstCar + slot].m_presetCount;
        e.preset = static_cast<uint8_t>(presets > 0 ? lrand48() % presets : 0);
        slot = (slot + 1) % h;
      }
      // The sections until the centre points lie more than 15000 units apart.
      int g = m_trafficSpacing;
      // Without a next section there is nothing to measure, and the default spacing stands.
      if (s + 1 < N) {
        g = 1;
        while (CentreDistance(road, s, s + g) <= kTrafficGapLength && s + g + 1 < N) ++g;
      }
      s = s + 1 + (dir == 0 ? getRandTraffic(g, g + 10) : getRandTraffic(0, 4 * g));
      // The slot is already that of the car to be placed next. Its entries are kept
      // kTrafficCarSpacing apart because one car can stand at just one of them at a time.
      if (last[slot] != -1 && s - last[slot] < kTrafficCarSpacing) s = last[slot] + kTrafficCarSpacing;
      last[slot] = s;
    }
  }
}

void Scene::TraficDeinit() {
  if (!m_trafficEnabled) return;
  for (int i = 0; i < m_trafficCars.Size(); ++i) {
    m_trafficCars[i].DeleteMesh();
    // The pointer leads into the distribution rows, which are freed next, so it must be dropped
    // first.
    m_trafficCars[i].m_damageRecord = nullptr;
  }
  for (StaticArray<TRAFFIC_DISTRIB>& d : m_trafficDistrib) d.Free();
  m_trafficAdvances.Free();
  m_trafficAdvancesRoad = nullptr;
}

void Scene::TraficReInitForReplay() {
  for (int i = 0; i < m_trafficCars.Size(); ++i) {
    CTrafficCar& car = m_trafficCars[i];
    car.m_trafficFlags &= ~kTrafficHidden;
    // Makes the previous flags equal to the current ones, so the replay does not start with a
    // change of flags.
    car.m_prevTrafficFlags = car.m_trafficFlags;
  }
}

void Scene::FreeTraffic() {
  for (int i = 0; i < m_trafficArrayCount && m_trafficObjects; ++i) delete m_trafficObjects[i];
  delete[] m_trafficObjects;
  // Pointers and count are reset, so a repeated call or a later TraficInit finds no old array to
  // delete.
  m_trafficObjects = nullptr;
  delete[] m_trafficMatrices;
  m_trafficMatrices = nullptr;
  m_trafficArrayCount = 0;
  m_trafficCars.Free();
  for (StaticArray<TRAFFIC_DISTRIB>& d : m_trafficDistrib) d.Free();
  m_trafficAdvances.Free();
  m_trafficAdvancesRoad = nullptr;
}

// ------------------------------------------------------------------ the step

void Scene::TraficGenerate(int section, const RoadStruct& road) {
  // 1.
  for (int i = 0; i < m_trafficCars.Size(); ++i) {
    CTrafficCar& car = m_trafficCars[i];
    car.m_prevTrafficFlags = car.m_trafficFlags;
    // Takes the cars out of play first; placement clears the flag again for those it reaches.
    // After the early return below they stay out.
    car.m_trafficFlags |= kTrafficOutOfPlay;
  }
  if (!m_trafficEnabled || m_startCountdown > 1 || m_raceOver != 0) return;
  // 2.
  CCar* player = GetPlayerCar();
  GAME_ASSERT_AT(player != nullptr, "TraficGenerate", 102);
  const int N = road.m_mainSectionCount;
  if (!player || N < 1 || m_trafficDistrib[0].Size() != N || m_trafficDistrib[1].Size() != N) return;
  const int P = Wrap(section, N);
  const int n = m_trafficCount < m_trafficCars.Size() ? m_trafficCount : m_trafficCars.Size();
  // The advances are measured once per road and used again until the road or its section count
  // changes. If there is no room for them, the pointer stays null and the advance is measured at
  // each use.
  if (m_trafficAdvancesRoad != &road || m_trafficAdvances.Size() != N) {
    m_trafficAdvancesRoad = m_trafficAdvances.Init(N) ? &road : nullptr;
    for (int s = 0; m_trafficAdvancesRoad && s < N; ++s) {
      // Dividing by the length keeps the speed over the ground about even: a section twice as long
      // gives half the offset per step.
      const int L = CentreDistance(road, s, s + 1 == N ? 0 : s + 1);
      // A section of no length is crossed in one step.
      m_trafficAdvances[s] = L > 0 ? kTrafficAdvance / L : kSectionUnits;
    }
  }
  // 3. (Both rows hold N entries, checked above: the walk indexes them directly.) The mode,
  // the advance flag and the measured advances are read once: a placement changes none.
  TRAFFIC_DISTRIB* const rows[2] = {&m_trafficDistrib[0][0], &m_trafficDistrib[1][0]};
  const int* const advances = m_trafficAdvancesRoad == &road ? &m_trafficAdvances[0] : nullptr;
  const unsigned cars = n > 0 ? static_cast<unsigned>(n) : 0u;
  bool crashedPlaced = false;
  // Most entries stand for no car and are neither crashed nor pushed: for them nearness
  // changes nothing (they only advance), so the distance to the reference section is worked
  // out for the others alone. The direction of each row and how the entries advance (not at
  // all after a step that placed a crashed car, by the measured advances, or measured each
  // time) are fixed for the walk.
  enum { kNoAdvance, kMeasuredAdvance, kOwnAdvance };
  // Handles one entry: placed if it has a car and is near, otherwise advanced or held. The
  // direction and the way of advancing come in as types, so their values are known at compile time
  // inside the walk.
  auto visit = [&](TRAFFIC_DISTRIB& e, int s, int dir, auto forward, auto advance) {
    // An entry that has gone round more than once is measured on the lap it is on.
    int S = forward ? s + e.offset / kSectionUnits : s - e.offset / kSectionUnits;
    // As unsigned, a negative S becomes huge, so one comparison catches both ends: on 100
    // sections, -1 fails it and wraps to 99.
    if (static_cast<unsigned>(S) >= static_cast<unsigned>(N)) S = Wrap(S, N);
    uint8_t state = e.state;
    // A car number of 0 wraps to the largest unsigned value here and so counts as no car.
    const bool hasCar = static_cast<unsigned>(e.car) - 1u < cars;
    if (hasCar || (state & kCrashedOrPushed)) {
      const bool near = CircularDistance(P, S, N) < kTrafficWindow;
      if (near && hasCar) {
        // PlaceTrafficEntry advances the entry itself, so the return keeps it from moving twice in
        // one step.
        PlaceTrafficEntry(e, dir, s, S, S + 1 == N ? 0 : S + 1, forward, road, *player, crashedPlaced);
        return;
      }
      if (!near && (state & TRAFFIC_DISTRIB::kCrashed)) {
        // Once a crashed entry is out of the window its animation restarts at 0 and its clearable
        // bits go. The local state is reloaded so that the next test sees the new bits.
        e.frame = 0;
        state = e.state &= ~TRAFFIC_DISTRIB::kClearable;
      }
      if (state & kCrashedOrPushed) return;
    }
    if constexpr (advance == kMeasuredAdvance) {
      e.prevOffset = e.offset;
      e.offset += advances[S];
    } else if constexpr (advance == kOwnAdvance) {
      AdvanceTrafficEntry(e, road, S, S + 1 == N ? 0 : S + 1);
    }
  };
  auto walk = [&](auto forward0, auto forward1, auto advance) {
    for (int s = 0; s < N; ++s) {
      visit(rows[0][s], s, 0, forward0, advance);
      visit(rows[1][s], s, 1, forward1, advance);
    }
  };
  // Mode 0 (and any other but 1 and 2) drives row 0 forward and row 1 backward.
  auto run = [&](auto advance) {
    if (m_trafficMode == 2)
      walk(std::false_type(), std::false_type(), advance);
    else if (m_trafficMode == 1)
      walk(std::true_type(), std::true_type(), advance);
    else
      walk(std::true_type(), std::false_type(), advance);
  };
  // The flag comes from the step before: after a crashed car was placed, entries without a placed
  // car hold still, while placed cars still advance in PlaceTrafficEntry.
  if (!m_trafficAdvanceAll)
    run(std::integral_constant<int, kNoAdvance>());
  else if (advances)
    run(std::integral_constant<int, kMeasuredAdvance>());
  else
    run(std::integral_constant<int, kOwnAdvance>());
  // 4.
  m_trafficAdvanceAll = !crashedPlaced;
}

void Scene::AdvanceTrafficEntry(TRAFFIC_DISTRIB& e, const RoadStruct& road, int s0, int s1) {
  // PlaceTrafficEntry needs the old offset to work out where the car stood a step ago.
  e.prevOffset = e.offset;
  const int measured = m_trafficAdvancesRoad == &road ? m_trafficAdvances.Size() : 0;
  // The table covers a section and its direct successor, with the last one followed by 0; another
  // pair is measured afresh.
  if (s0 >= 0 && s0 < measured && s1 == (s0 + 1 == measured ? 0 : s0 + 1)) {
    e.offset += m_trafficAdvances[s0];
    return;
  }
  const int L = CentreDistance(road, s0, s1);
  // A section of no length is crossed in one step.
  e.offset += L > 0 ? kTrafficAdvance / L : kSectionUnits;
}

// Puts the entry's car on the road for this step. s is the entry's own index, S the section it has
// reached and S1 the one after S. The caller has checked that the entry has a valid car.
void Scene::PlaceTrafficEntry(TRAFFIC_DISTRIB& e, int dir, int s, int S, int S1, bool forward, const RoadStruct& road,
                              CCar& player, bool& crashedPlaced) {
  Game* game = m_game ? m_game : g_pMainGameClass;
  const bool replay = game && game->IsReplay();
  const int N = road.m_mainSectionCount;
  CTrafficCar& car = m_trafficCars[e.car - 1];
  // 1.
  if (car.m_crashFrame == -1 && car.m_pushFrame != -1) car.UpdatePush();
  // 2. (A car standing still on its lane starts each step at rest; a crashing one keeps its
  // motion to slide with.)
  car.m_damageRecord = reinterpret_cast<uint8_t*>(&e);
  car.m_trafficFlags &= ~kTrafficOutOfPlay;
  car.m_entrySection = s;
  car.m_entryDirection = dir;
  if (e.frame == 0 && !(e.state & TRAFFIC_DISTRIB::kCrashed)) {
    car.m_crashFrame = -1;
    car.ResetFactors();
  }
  if (e.state & TRAFFIC_DISTRIB::kPushed) {
    // 3.
    if (car.PushBegin(&player)) {
      // Remembers the place in the section and the section itself at the start of the push, so the
      // offset can be worked out again from where the car ends up.
      e.pushOffset = std::abs(e.offset) % kSectionUnits;
      e.frame = 0;
      int at = car.m_section;
      CCollideCar::UpdateSection(car, road, car.m_displayPosInt, at, false);
      e.pushSection = at;
    }
    ++e.frame;
    car.m_pushFrame = e.frame;
    if (e.frame >= CCarAnim::GetAnim(car.m_pushAnim).frameCount) {
      car.m_pushFrame = -1;
      e.frame = 0;
      e.state &= ~TRAFFIC_DISTRIB::kClearable;
      int at = car.m_section;
      const int o = GetSectionOffsetByPosition(&car, car.m_displayPosInt, at, forward);
      if (at == e.pushSection) {
        e.offset = e.prevOffset = e.offset - e.pushOffset + kSectionUnits - o;
      } else {
        int k = at - e.pushSection;
        // The partial sections at both ends are added on their own, so the whole ones between are
        // one fewer than the difference: pushed from section 10 to 13, k becomes 2.
        k += k > 0 ? -1 : 1;
        k = std::abs(k);
        // Both offsets get the same value, so the move to the new place does not count as motion
        // in this step.
        e.offset = e.prevOffset = e.offset + (kSectionUnits - e.pushOffset) + o + kSectionUnits * k;
      }
    }
  } else if (e.state & TRAFFIC_DISTRIB::kCrashed) {
    // 4.
    if (car.m_crashFrame != -1) {
      car.m_pushFrame = -1;
      car.m_crashAnim = static_cast<ECarAnim>(e.anim & TRAFFIC_DISTRIB::kAnimKind);
      ++e.frame;
      car.m_crashFrame = e.frame;
      if (e.frame >= CCarAnim::GetAnim(car.m_crashAnim).frameCount) {
        car.m_crashing = false;
        car.m_stepsSinceCarHit = -1;
        // Keeps the heading the crash gave the car, since the following steps take the yaw from
        // m_trafficYaw.
        car.m_trafficYaw = car.m_crashYaw;
        car.m_crashFrame = -1;
      }
    }
    // The order matters: the yaw gives the direction, the velocity is updated after it, and the
    // position moves before wheels, section and ground are worked out from it.
    car.m_yaw = car.m_trafficYaw;
    car.UpdateDirectionVector();
    car.UpdateVelocity();
    if (!replay) car.m_pos += car.m_velocity;
    car.ComputeWheelPositionAndLanes(&road);
    car.UpdateSectionAndGroundY(&road, true);
    car.m_bodyValid = false;
    if (!replay && car.m_pos.y < car.m_groundY) car.m_pos.y = car.m_groundY;
    crashedPlaced = true;
    // After its animation the car slides on by itself, off its lane.
    if (car.m_crashFrame == -1) return;
  } else {
    e.state &= ~TRAFFIC_DISTRIB::kClearable;
  }
  // 5.
  if (e.state & TRAFFIC_DISTRIB::kHidden) {
    // A hidden entry returns before the advance at the end, so it also keeps its offset.
    car.m_trafficFlags |= kTrafficOutOfPlay;
    return;
  }
  // 6.
  const int fraction = e.offset % kSectionUnits;
  car.m_section = S;
  // Here the next section is the lower index and the previous one the higher, whichever way the
  // car drives; at section 0 the lower one wraps to N - 1.
  car.m_nextSection = S == 0 ? N - 1 : S - 1;
  car.m_prevSection = S1;
  car.m_roadFactor = fraction;
  // Must come before the positions below, which pass m_trafficYaw to the push and crash
  // adjustments.
  SetTrafficRotation(&car, S, fraction);
  // 7.
  const int* p[4];
  LanePoints(m_trafficMode, (car.m_trafficFlags & kTrafficSecondLane) != 0, road.GetSection(S), road.GetSection(S1), p);
  // 8.
  const Vector4s before = CalculateTrafficPosition(&car, true, e.prevOffset % kSectionUnits, e.state,
                                                   e.frame > 0 ? e.frame - 1 : 0, p[0], p[1], p[2], p[3], e.anim >> 5);
  const Vector4s now =
      CalculateTrafficPosition(&car, true, fraction, e.state, e.frame, p[0], p[1], p[2], p[3], e.anim >> 5);
  car.AdvanceAccumulators();
  // 9. (The step's motion is measured from where the car stood on its lane a step ago.)
  if (!replay) {
    car.m_prevPos = before;
    car.m_pos = now;
  }
  car.m_bodyValid = false;
  car.UpdateSectionAndGroundY(&road, true);
  car.ComputeWheelPositionAndLanes(&road);
  car.UpdateVelocity();
  // 10.
  PlayTrafficPassSounds(car, dir, player);
  // 11.
  if (!replay && now.y < car.m_groundY) car.m_pos = Vector4s(now.x, car.m_groundY, now.z);
  // 12.
  if (!(e.state & kCrashedOrPushed)) AdvanceTrafficEntry(e, road, S, S1);
}

void Scene::PlayTrafficPassSounds(const CTrafficCar& car, int dir, const CCar& player) {
  Game* game = m_game ? m_game : g_pMainGameClass;
  SoundManager* sounds = game ? game->m_soundManager : nullptr;
  // Sounds need the player uncrashed, in the car's section and less than an eighth of a section
  // (512 of 4096) away from it.
  if (!sounds || player.m_crashFrame != -1 || player.m_crashHold != 0 || player.m_section != car.m_section ||
      std::abs(player.m_roadFactor - car.m_roadFactor) >= kPassOffset)
    return;
  const bool wrongWay = (player.m_flags & CarFlag::kWrongWay) != 0;
  // Remembers the sample in its slot so it is not started again while it plays, and notes it in
  // the recording so a replay can sound it.
  auto start = [&](int& slot, int sample) {
    sounds->SampleStart(sample, false, 0, 0);
    slot = sample;
    if (game->IsRecordingRace()) game->AddEventToFrame(kReplaySoundEvent, sample);
  };
  if (!Playing(sounds, game->m_trafficPassSound))
    start(game->m_trafficPassSound, wrongWay ? kTrafficPassWrongWaySample : kTrafficPassSample);
  if (Playing(sounds, game->m_trafficHornSound)) return;
  const int side = player.m_roadSide;
  // The horn belongs to row 1 when the player drives the right way and to row 0 when the player
  // drives the wrong way; in mode 0 these are the cars coming toward the player.
  const bool horn = dir == 1 ? (!wrongWay && (side == 0 || side == -1)) : (wrongWay && (side == 0 || side == 1));
  if (horn) start(game->m_trafficHornSound, getRand(kTrafficHornFirst, kTrafficHornLast));
}

// ------------------------------------------------------------------ lanes, sections, headings

Vector4s Scene::CalculateTrafficPosition(CTrafficCar* car, bool immediate, int fraction, int state, int frame,
                                         const int* a, const int* b, const int* c, const int* d, int) {
  // 64-bit products: a coordinate times 4096 leaves 32 bits on a large level.
  const int64_t w = car->m_laneOffset, f = fraction;
  int v[3];
  for (int k = 0; k < 3; ++k) {
    // Blends across the lane first, then along it below. With w 1024, points at 0 and 800 give
    // 600; if the far end gives 1000, a fraction of 2048 lands on 800.
    const int64_t p0 = (a[k] * w + b[k] * (kSectionUnits - w)) / kSectionUnits;
    const int64_t p1 = (c[k] * w + d[k] * (kSectionUnits - w)) / kSectionUnits;
    v[k] = static_cast<int>((p0 * (kSectionUnits - f) + p1 * f) / kSectionUnits);
  }
  Vector4s position(v[0], v[1], v[2]);
  if (state & TRAFFIC_DISTRIB::kPushed) {
    car->CarPushAdjustPosition(frame, car->m_trafficYaw, position);
  } else if (state & TRAFFIC_DISTRIB::kCrashed) {
    car->CarCrashAdjustPosition(frame, car->m_trafficYaw, position);
  } else if (!immediate) {
    // Moves a twentieth of the way per call: from 1000 toward 3000 gives 1100. Beyond kEaseRange
    // in a coordinate the car takes the new position at once.
    const Vector4s& at = car->m_pos;
    if (std::abs(position.x - at.x) <= kEaseRange && std::abs(position.y - at.y) <= kEaseRange &&
        std::abs(position.z - at.z) <= kEaseRange)
      position = Vector4s((position.x + 19 * at.x) / 20, (position.y + 19 * at.y) / 20, (position.z + 19 * at.z) / 20);
  }
  return position;
}

int Scene::GetSectionOffsetByPosition(CCarBase* car, Vector4s position, int& section, bool forward) {
  if (!m_map || !car) return 0;
  const RoadStruct& road = m_map->m_roadData;
  const int N = road.m_sectionCount;
  if (N < 1) return 0;
  // The search starts from the car's own section, and the section found goes back to the caller
  // through this reference. The early returns above leave it unchanged.
  section = car->m_section;
  CCollideCar::UpdateSection(*car, road, position, section, false);
  const int other = forward ? (section + 1 >= N ? 0 : section + 1) : (section <= 0 ? N - 1 : section - 1);
  const Vector4s& centre = road.GetSection(section).Centre();
  const int along = (centre - road.GetSection(other).Centre()).Length();
  // Two sections on one point measure nothing.
  if (along == 0) return 0;
  // The distance from the section's centre as a share of the way to its neighbour: 50 of 200 units
  // gives 1024. It has no sign and can pass 4096.
  return static_cast<int>(static_cast<float>((centre - position).Length()) / static_cast<float>(along) * 4096.0f);
}

void Scene::SetTrafficRotation(CTrafficCar* car, int section, int fraction) {
  if (!m_map || !car) return;
  const RoadStruct& road = m_map->m_roadData;
  const int N = road.m_mainSectionCount;
  if (N < 1) return;
  const int y0 = road.GetSection(section).m_heading;
  // The loops below choose the shorter turn on a circle of 2048: from 2000 to 40 the second
  // heading becomes 2088, so halfway is 2044 and not 1020.
  int y1 = road.GetSection(section + 1 >= N ? 0 : section + 1).m_heading;
  while (y1 - y0 > 1024) y1 -= 2048;
  while (y0 - y1 > 1024) y1 += 2048;
  const int f = static_cast<int>(fraction * 2048.0 / 4096);
  // Cars with this flag run from the next section back to this one, so the weights are swapped.
  // The others get half a turn added, and the yaw is not brought back below 2048.
  if (car->m_trafficFlags & 0x02)
    car->m_trafficYaw = (y0 * f + y1 * (2048 - f)) / 2048;
  else
    car->m_trafficYaw = (y0 * (2048 - f) + y1 * f) / 2048 + 1024;
  car->m_dir = Vector2s(0, -4096).GetRotated(car->m_trafficYaw);
}
