// The race's strategy above the cars' own AI: three phases by the player's progress, in
// the middle one each opponent waiting for, catching up with, following or driving beside
// the player by its distance and rank; and the roles of the chasing police cars within the
// quotas of the player's crime level.
#include <cstdint>
#include <cstdlib>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"

// Ram, alongside and cut-off quotas per crime level.
const int Scene::cop_behaviors[6][3] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 1}};

namespace {

int AiDistance(const Game* game, int index) { return game ? game->m_aiTiming[index] : 0; }

// Follow and escort share the one place behind or beside the player that UpdateAIGeneral hands
// out.
bool IsFollowing(const CCar& car) {
  return car.m_aiState == CCar::AI_STATE_FOLLOW || car.m_aiState == CCar::AI_STATE_ESCORT;
}

bool ChasingCop(const CCar* car) {
  return car && !(car->m_flags & CarFlag::kDisabled) && car->m_aiState == CCar::AI_STATE_COP_CHASE;
}

int FirstRole(const CCar& car) {
  // The lowest role index wins if several are set. The result -1 marks a car free for assignment
  // in UpdateAICopsStrategy.
  for (int r = 0; r < 3; ++r)
    if (car.m_copRoles[r]) return r;
  return -1;
}

}  // namespace

// Every existing car of racer slots 0 to the opponent count but the player's.
template <class F>
static void ForEachOpponent(Scene& scene, const CCar* player, F&& f) {
  const Game* game = scene.m_game ? scene.m_game : g_pMainGameClass;
  const int last = game ? game->m_opponentCount : 0;
  // The bound is inclusive because the player takes a slot too: 3 opponents mean slots 0 to 3, of
  // which the player's is skipped. With a null player no car is skipped.
  for (int slot = 0; slot <= last && slot < Scene::kRacerSlots; ++slot) {
    CCar* car = scene.m_cars[slot];
    if (car && car != player) f(*car);
  }
}

// Puts the opponents in the same state that InitAIPhase gives for phase 0, and clears their nitro
// requests.
void Scene::InitRaceAI() {
  ForEachOpponent(*this, GetPlayerCar(), [](CCar& car) {
    car.SwitchAIState(CCar::AI_STATE_RACE_BEGINING);
    car.m_nitroRequest = 0;
  });
}

void Scene::UpdateAIStrategy() {
  const CCar* player = GetPlayerCar();
  const Game* game = m_game ? m_game : g_pMainGameClass;
  if (!player || !m_map || !game) return;
  const int L = player->m_lapsDone, S = player->m_section, N = m_map->m_roadData.m_mainSectionCount;
  const int n = game->m_lapCount;
  // 1.
  int phase = 1;
  // With 50 main sections, phase 0 lasts through section 5 of the first lap and phase 2 starts at
  // section 46 of the last. In a one-lap race both tests look at the same lap, and the start is
  // tested first.
  if (L == 0 && (S <= N / 10 || player->m_prevLapQuarter == -1))
    phase = 0;
  else if (L >= n - 1 && S > 9 * N / 10)
    phase = 2;
  // 2.
  if (phase != m_aiPhase) {
    // States are reset on a change of phase alone; doing it on each update would undo what
    // UpdateAIGeneral has decided.
    m_aiPhase = phase;
    InitAIPhase();
  }
  // 3.
  switch (m_aiPhase) {
    case 0: UpdateAIPhaseBegin(); break;
    case 1: UpdateAIPhaseMidway(); break;
    case 2: UpdateAIPhaseEnd(); break;
    default: break;
  }
}

void Scene::InitAIPhase() {
  const int state = m_aiPhase == 0 ? CCar::AI_STATE_RACE_BEGINING : CCar::AI_STATE_NEUTRAL;
  ForEachOpponent(*this, GetPlayerCar(), [state](CCar& car) { car.SwitchAIState(state); });
}

// In the first and last phase this strategy switches no states; the cars go on from the one
// InitAIPhase set.
void Scene::UpdateAIPhaseBegin() {}
void Scene::UpdateAIPhaseMidway() { UpdateAIGeneral(); }
void Scene::UpdateAIPhaseEnd() {}

// Moves the opponents between neutral, waiting, catching up and following. The number of followers
// is counted first, then kept up to date during the pass, so once one car takes the place, cars in
// later slots are no longer eligible.
void Scene::UpdateAIGeneral() {
  const CCar* player = GetPlayerCar();
  if (!player) return;
  const Game* game = m_game ? m_game : g_pMainGameClass;
  const int Dw = AiDistance(game, kAiWaitDistance), Dc = AiDistance(game, kAiCatchUpDistance);
  const int Dn = AiDistance(game, kAiNeutralDistance);
  // 1.
  int f = 0;
  ForEachOpponent(*this, player, [&f](CCar& car) { f += IsFollowing(car); });
  // 2.
  ForEachOpponent(*this, player, [&](CCar& car) {
    const int d = car.m_playerDistance;
    const bool eligible = car.m_followAllowed && f <= 0 && !(car.m_flags & CarFlag::kBike);
    // Shared way out of waiting and catching up: follow if the place is free and the car may take
    // it, otherwise neutral.
    auto leave = [&]() {
      if (eligible) {
        car.SwitchAIState(CCar::AI_STATE_FOLLOW);
        ++f;
      } else {
        car.SwitchAIState(CCar::AI_STATE_NEUTRAL);
      }
    };
    switch (car.m_aiState) {
      case CCar::AI_STATE_WAIT_FOR_PLAYER:
        // A higher rank number means farther back, so a waiting car stops once the player has
        // passed it or is near enough. Catching up below is the mirror case.
        if (car.m_rank > player->m_rank || d < Dw) leave();
        break;
      case CCar::AI_STATE_CATCHUP_WITH_PLAYER:
        if (car.m_rank < player->m_rank || d < Dc) leave();
        break;
      case CCar::AI_STATE_NEUTRAL:
        if (d >= Dn) {
          // Permission is given at a distance of Dn or more, and used when the car is neutral and
          // closer than that.
          car.m_followAllowed = 1;
        } else if (eligible) {
          car.SwitchAIState(CCar::AI_STATE_FOLLOW);
          ++f;
        }
        if (car.m_rank >= player->m_rank && d > Dc)
          car.SwitchAIState(CCar::AI_STATE_CATCHUP_WITH_PLAYER);
        else if (car.m_rank < player->m_rank && d > Dw)
          car.SwitchAIState(CCar::AI_STATE_WAIT_FOR_PLAYER);
        break;
      case CCar::AI_STATE_FOLLOW:
      case CCar::AI_STATE_ESCORT:
        // The extra 1000 keeps a car from flipping between states at the limit: with Dn at 3000 it
        // may start to follow below 3000 and gives up above 4000.
        if (d > Dn + 1000) car.SwitchAIState(CCar::AI_STATE_NEUTRAL);
        break;
      default:
        break;
    }
  });
}

// Hands out the police roles in four passes: clear the chaser list, check the roles already held,
// fill free places, then thin out cars crowding one side. The arrays of chasers, gaps and offsets
// share the index k, which is the police slot without the racer slots.
void Scene::UpdateAICopsStrategy() {
  const CCar* player = GetPlayerCar();
  if (!player) return;
  // Levels past the table's last row (the HUD draws up to 7) use that row.
  int level = player->m_crimeLevel;
  level = level < 0 ? 0 : (level > 5 ? 5 : level);
  const int* quota = cop_behaviors[level];
  int taken[3] = {};
  // 1.
  for (CCar*& c : m_copChasers) c = nullptr;
  // 2. Revalidation.
  for (int k = 0; k < kPoliceSlots; ++k) {
    CCar* cop = m_cars[kRacerSlots + k];
    if (!ChasingCop(cop)) continue;
    m_copChasers[k] = cop;
    const CCar* target = cop->m_copTarget;
    m_copGaps[k] = target ? -cop->GetDistanceAheadOfCar(target) : 0;
    if (std::abs(m_copGaps[k]) <= kCopRoleGap) {
      const int r = FirstRole(*cop);
      if (r >= 0) {
        // Roles are counted in slot order, so when the level falls from 5 to 3 the ram quota drops
        // from 2 to 1 and the second rammer loses its role. It can get another one in the next
        // pass.
        if (taken[r] < quota[r])
          ++taken[r];
        else
          cop->m_copRoles[r] = false;
      }
    } else {
      for (bool& role : cop->m_copRoles) role = false;
    }
    const Vector4s offset = target ? target->m_pos - cop->m_pos : Vector4s();
    m_copOffsets[k][0] = offset.x;
    m_copOffsets[k][1] = offset.y;
    m_copOffsets[k][2] = offset.z;
  }
  // 3. Assignment.
  for (int k = 0; k < kPoliceSlots; ++k) {
    CCar* cop = m_cars[kRacerSlots + k];
    if (!ChasingCop(cop) || cop->m_copChaseState == CCar::COP_CHASE_BUSTED ||
        cop->m_copChaseState == CCar::COP_CHASE_GOTAWAY || FirstRole(*cop) >= 0)
      continue;
    for (int r = 0; r < 3; ++r) {
      // Takes the first role with a free place: at level 4, with none held, the first three
      // eligible cars get roles 0, 1 and 2.
      if (taken[r] < quota[r]) {
        cop->m_copRoles[r] = true;
        ++taken[r];
        break;
      }
    }
  }
  // 4. Crowding: of two cars coming at their targets from one side, the farther stops ramming.
  auto near = [this](int k) { return m_copChasers[k] && std::abs(m_copGaps[k]) <= kCopCrowdGap; };
  for (int l = 0; l < kPoliceSlots; ++l) {
    for (int m = 0; m < kPoliceSlots; ++m) {
      // Tested again for each pair because a car dropped below is set to null and must not push
      // out others. The chaser test also keeps gaps left from earlier calls out of the comparison.
      if (m == l || !near(l) || !near(m)) continue;
      const int* a = m_copOffsets[l];
      const int* b = m_copOffsets[m];
      // Squares of int coordinates pass the 32-bit limit from 46341 on, hence the 64-bit sums.
      int64_t dot = 0, la = 0, lb = 0;
      for (int i = 0; i < 3; ++i) {
        dot += static_cast<int64_t>(a[i]) * b[i];
        la += static_cast<int64_t>(a[i]) * a[i];
        lb += static_cast<int64_t>(b[i]) * b[i];
      }
      // A positive dot product means less than 90 degrees between the offsets. With (100, 0, 0)
      // and (300, 50, 0) it is 30000, the squared lengths are 10000 and 92500, and car m is
      // dropped. Equal lengths drop neither, and a car without a target has a zero offset and so a
      // product of 0.
      if (dot > 0 && la < lb) {
        m_copChasers[m]->m_copRoles[kCopRoleRam] = false;
        m_copChasers[m] = nullptr;
      }
    }
  }
}
