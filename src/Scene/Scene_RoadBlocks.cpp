// Police road blocks of the road-block chase: thirty police cars, ten for each road-block
// waypoint type, placed across the road on the waypoints of the player's lap that lie near
// the player's car, moved by what the player's hits give them, drawn with their lights.
//
// A block's car follows the block's rank among the active blocks of its type: the k-th
// active block of group g, in list order, has car slot 10g + k. Releasing a block rotates
// the group's later cars down by one place (the released car becomes the group's next free
// one); a block entering the list takes the free car into the slot of its rank, moving the
// later ones up. So a block never shows another block's car.
#include <android/log.h>

#include <cmath>

#include "Assert.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MtxStack.h"
#include "Physics/CCar.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/TrafficCarRecord.h"

namespace {

constexpr const char* kTag = "RoadBlocks";
// 2048 units make a full turn, so 512 is 90 degrees.
constexpr float kRadiansPerUnit = 6.2831855f * (1.0f / 2048.0f);
constexpr int kDrawFlags = 0x8000;
constexpr int kLoadFailed = -7;
// Recorded as police slots after the seven of the race's police.
constexpr int kFirstRecordedSlot = Scene::kPoliceSlots;

float Rad(int v) { return static_cast<float>(v) * kRadiansPerUnit; }

bool IsRoadBlock(const WAYPOINT* w) {
  return w && w->type >= Scene::kFirstBlockType && w->type < Scene::kFirstBlockType + Scene::kBlockingGroups;
}

// Horizontal distance of a waypoint (drawing coordinates) from a car (physics ones).
int BlockDistance(const WAYPOINT& w, const CCar& car) {
  // Drawing y is physics z and drawing x is physics x negated, hence the plus in dx: waypoint
  // (-300, 400) and a car at x 300, z 0 are 400 apart.
  const float dy = w.position[1] - static_cast<float>(car.m_pos.z);
  const float dx = w.position[0] + static_cast<float>(car.m_pos.x);
  return static_cast<int>(std::sqrt(dy * dy + dx * dx));
}

Game* TheGame(Game* own) { return own ? own : g_pMainGameClass; }

bool RoadBlockRace(const Game* game) { return game && game->m_raceType == Scene::kRaceTypeRoadBlocks; }

}  // namespace

void Scene::InitBlockingCars() {
  Game* game = TheGame(m_game);
  if (!RoadBlockRace(game)) return;
  // Frees the cars of an earlier call, so starting again leaks nothing.
  DestroyBlockingCars();
  // 1.
  m_blockingObjects = new (std::nothrow) CarSceneObject*[kBlockingCars]();
  m_blockingMatrices = new (std::nothrow) CMatrix[kBlockingCars];
  // 2.
  for (int i = 0; i < kBlockingCars; ++i) {
    CCar* car = new (std::nothrow) CCar(i);
    m_blockingCars[i] = car;
    if (!car) continue;
    car->m_game = game;
    car->m_isBlockingCar = true;
    car->m_pos = Vector4s();
    // The map must be set before this call, or the cars get no road.
    car->m_road = m_map ? &m_map->m_roadData : nullptr;
    LoadBlockingCarMesh(i, i / kBlockingCarsPerGroup);
    car->m_strobes[0].Start(4, 30, 800, 0);
    car->m_strobes[1].Start(4, 30, 800, 160);
  }
  // 3.
  for (int& c : m_blockingCount) c = 0;
  // With the counts at 0 no block is active: the cars exist from here on, but the loops that move
  // and draw them stop at m_blockingCount.
  m_blockageCount = 0;
  for (WAYPOINT*& w : m_blockages) w = nullptr;
}

int Scene::LoadBlockingCarMesh(int index, int group) {
  Game* game = TheGame(m_game);
  // 1.
  CCar* car = index >= 0 && index < kBlockingCars && m_blockingCars[index] ? m_blockingCars[index]->CastToCCar() : nullptr;
  GAME_ASSERT_AT(car != nullptr, "LoadBlockingCarMesh", 65);
  if (!car || !m_blockingObjects) return kLoadFailed;
  // 2.
  const CarInfo_Generic* police = game ? game->GetPoliceCarInfo(0) : nullptr;
  const CarInfo_Generic* traffic = game ? game->GetTrafficCarInfo(0) : nullptr;
  if (!police || !traffic) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "road-block car %d: no police or traffic table", index);
    return kLoadFailed;
  }
  // Each group has its own model and its own record, both found by adding the group to a base
  // number from the tables; car 14 is in group 1.
  const int model = police->b + group;
  delete m_blockingObjects[index];
  CarSceneObject* object = new (std::nothrow) CarSceneObject(model, model);
  // Stored before Load, so an object whose model fails still belongs to the array and is freed
  // with it.
  m_blockingObjects[index] = object;
  if (!object || object->Load(model, 0) < 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "road-block car %d: model %d does not load", index, model);
    return kLoadFailed;
  }
  // 3.
  TrafficCarRecord record;
  const int rc = record.Read(traffic->a + group, *car);
  GAME_ASSERT_AT(rc != TrafficCarRecord::kNoLib, "LoadBlockingCarMesh", 75);
  if (rc != TrafficCarRecord::kOk) return kLoadFailed;
  car->m_mass = record.mass;
  car->m_class = record.carClass;
  return 0;
}

void Scene::UpdateBlockages() {
  Game* game = TheGame(m_game);
  CCar* player = GetPlayerCar();
  if (!RoadBlockRace(game) || !player || !m_map) return;
  const RoadStruct& road = m_map->m_roadData;
  // 1.
  for (int i = 0; i < m_missionResource.GetWpCount(); ++i) {
    WAYPOINT* w = m_missionResource.GetWp(i);
    if (!IsRoadBlock(w)) continue;
    // A block needs its lap and its heading.
    if (w->paramCount < 2 || !w->params) continue;
    // Searched anew for each waypoint, because a removal shifts the list.
    int j = -1;
    for (int k = 0; k < kMaxBlockages; ++k)
      if (m_blockages[k] == w) j = k;
    const int d = BlockDistance(*w, *player);
    // params[0] is compared with the laps done, so a block for lap 1 leaves the list when the
    // player completes another lap, however near it is.
    const bool qualifies = d <= kBlockRange && w->params[0] == player->m_lapsDone;
    if (!qualifies && j != -1) RemoveBlockingCarByWaypointIndex(j, false);
    if (qualifies && j == -1) ActivateBlockage(w, d, *player, road);
  }
  // 2.
  for (int g = 0; g < kBlockingGroups; ++g) {
    for (int k = 0; k < m_blockingCount[g]; ++k) {
      CCar* car = m_blockingCars[kBlockingCarsPerGroup * g + k];
      if (!car) continue;
      car->UpdateSectionAndGroundY(&road, true);
      car->UpdateRotationByCollisions();
      car->m_pos += car->m_velocity;
      car->m_prevPos = car->m_pos;
      car->UpdateVelocity();
      car->UpdateDirectionVector();
      car->m_collisionFlags = 0;
    }
  }
}

void Scene::ActivateBlockage(WAYPOINT* w, int distance, const CCar& player, const RoadStruct& road) {
  const int g = w->type - kFirstBlockType;
  GAME_ASSERT_AT(m_blockingCount[g] < kBlockingCarsPerGroup, "UpdateBlockages", 346);
  if (m_blockingCount[g] >= kBlockingCarsPerGroup) return;
  // A car without its model or record would stand there without a body: the block waits.
  const CCar* spare = m_blockingCars[kBlockingCarsPerGroup * g + m_blockingCount[g]];
  if (!spare || !spare->GetMesh()) return;
  GAME_ASSERT_AT(m_blockageCount <= kMaxBlockages, "UpdateBlockages", 339);
  int place;
  if (m_blockageCount < kMaxBlockages) {
    place = m_blockageCount++;
  } else if (m_blockageCount == kMaxBlockages) {
    int farthest = 0, far = -1;
    for (int k = 0; k < kMaxBlockages; ++k) {
      const int dk = m_blockages[k] ? BlockDistance(*m_blockages[k], player) : -1;
      if (dk > far) far = dk, farthest = k;
    }
    // The list is full, so the new block must be strictly nearer than the farthest one. At equal
    // distances nothing changes, which keeps two blocks from taking turns update after update.
    if (distance >= far) return;
    // True keeps the list entry, which is overwritten below; otherwise the entries after it would
    // shift and place would name another block.
    RemoveBlockingCarByWaypointIndex(farthest, true);
    place = farthest;
  } else {
    return;
  }
  m_blockages[place] = w;
  // The block takes the car of its rank among the active blocks of its type.
  int rank = 0;
  for (int k = 0; k < place; ++k) rank += m_blockages[k] && m_blockages[k]->type == w->type;
  const int first = kBlockingCarsPerGroup * g;
  // Brings the free car, which stands at the group's count, to its rank before the count grows.
  // For group 1 with 3 active and rank 1, car 13 goes to 11, and cars 11 and 12 move to 12 and 13.
  RotateBlockingCars(first + rank, first + m_blockingCount[g], false);
  ++m_blockingCount[g];
  CCar* car = m_blockingCars[first + rank];
  if (!car) return;
  // Back to physics axes, x negated. The height starts at 0; UpdateSectionAndGroundY runs for this
  // car later in the same UpdateBlockages.
  car->m_pos = Vector4s(static_cast<int>(-w->position[0]), 0, static_cast<int>(w->position[1]));
  // Degrees to 2048ths of a turn: 90 gives about 512.
  car->m_yaw = static_cast<int>(static_cast<float>(w->params[1]) * 0.017453292f * 2048.0f / 6.2831855f);
  CCollideCar::RecomputeSection(*car, road, car->m_pos, car->m_section, true);
  car->m_bodyValid = false;
  // Without this the jump to the waypoint would count as movement.
  car->m_prevPos = car->m_pos;
}

// Frees the block's car and, unless keepSlot is true, closes the gap in the list. With keepSlot
// the entry still points to the old waypoint and m_blockageCount stays, so the caller must
// overwrite the entry at once.
void Scene::RemoveBlockingCarByWaypointIndex(int index, bool keepSlot) {
  if (index < 0 || index >= kMaxBlockages || !IsRoadBlock(m_blockages[index])) return;
  const WAYPOINT* w = m_blockages[index];
  const int g = w->type - kFirstBlockType;
  // 1.
  if (m_blockingCount[g] > 0) {
    int d = 0;
    for (int k = 0; k < index; ++k) d += m_blockages[k] && m_blockages[k]->type == w->type;
    const int first = kBlockingCarsPerGroup * g;
    // The released car goes to the last active place, which the smaller count then makes the first
    // free one: with 4 active in group 0 and rank 1, car 1 moves to 3, and cars 2 and 3 move to 1
    // and 2.
    RotateBlockingCars(first + d, first + m_blockingCount[g] - 1, true);
    --m_blockingCount[g];
  }
  // 2.
  if (keepSlot) return;
  // 3.
  GAME_ASSERT_AT(m_blockageCount > 0, "RemoveBlockingCarByWaypointIndex", 439);
  if (m_blockageCount <= 0) return;
  // Shifted one by one instead of filling the gap with the last entry, because the cars' ranks
  // follow the list order.
  for (int k = index; k + 1 < m_blockageCount; ++k) m_blockages[k] = m_blockages[k + 1];
  m_blockages[m_blockageCount - 1] = nullptr;
  --m_blockageCount;
}

// Turns the places first to last, both included, by one. Car, scene object and matrix must travel
// together, since drawing and matrix updates pair them by place. A range of one place needs no
// work.
void Scene::RotateBlockingCars(int first, int last, bool down) {
  if (first < 0 || last >= kBlockingCars || first >= last) return;
  auto move = [&](int to, int from) {
    m_blockingCars[to] = m_blockingCars[from];
    if (m_blockingObjects) m_blockingObjects[to] = m_blockingObjects[from];
    if (m_blockingMatrices) m_blockingMatrices[to].Load(m_blockingMatrices[from]);
  };
  // The end that is overwritten first is set aside here and put back at the other end.
  CCar* car = m_blockingCars[down ? first : last];
  CarSceneObject* object = m_blockingObjects ? m_blockingObjects[down ? first : last] : nullptr;
  CMatrix matrix;
  if (m_blockingMatrices) matrix.Load(m_blockingMatrices[down ? first : last]);
  if (down)
    for (int s = first; s < last; ++s) move(s, s + 1);
  else
    for (int s = last; s > first; --s) move(s, s - 1);
  const int end = down ? last : first;
  m_blockingCars[end] = car;
  if (m_blockingObjects) m_blockingObjects[end] = object;
  if (m_blockingMatrices) m_blockingMatrices[end].Load(matrix);
  for (int s = first; s <= last; ++s)
    if (m_blockingCars[s]) m_blockingCars[s]->m_bodyValid = false;
}

void Scene::UpdateBlockingCarsMatrices(unsigned char) {
  Game* game = TheGame(m_game);
  if (!RoadBlockRace(game)) return;
  const bool recording = game->IsRecordingRace();
  const bool replay = game->IsReplay();
  CMatrix& M = m_scratchMatrices[1];
  CMatrix& X = m_scratchMatrices[4];
  for (int g = 0; g < kBlockingGroups; ++g) {
    for (int k = 0; k < m_blockingCount[g]; ++k) {
      const int s = kBlockingCarsPerGroup * g + k;
      CCar* car = m_blockingCars[s];
      if (!car) continue;
      // 1. The bounce turns the body.
      int e1 = 0, e2 = 0, e3 = 0;
      if (car->m_bounceAnimState != -1) car->UpdateBounceAnim(e1, e2, e3);
      X.LoadIdentity();
      X.RotateX(Rad(e1));
      X.RotateY(Rad(e3));
      X.RotateZ(Rad(e2));
      // 2.
      int pitch = 0, heading = car->m_yaw, roll = 0, extra = 0;
      Vector4s offset;
      const Vector4s P = car->m_displayPosInt;
      car->ComputeDisplayCarAngle(pitch, heading, roll, offset, extra, true);
      const int h = offset.y;
      // 3.
      const int slot = m_racerCount + kFirstRecordedSlot + s;
      // The slot matches the index updateReplay uses for positions: with 6 racers and 7 police
      // slots, place 12 is 25.
      if (recording) game->RecordRotation(slot, pitch, heading, roll, 0, false);
      // A replay replaces all three angles but keeps the height offset computed above.
      if (replay) {
        const Vector4s r = game->GetReplayRotation(slot, 0, false);
        pitch = r.x, heading = r.y, roll = r.z;
      }
      // 4.
      M.LoadIdentity();
      M.Mult(X);
      M.RotateZ(Rad(heading));
      M.RotateX(Rad(-pitch));
      M.RotateY(Rad(roll));
      // Physics (x, y, z) is drawn at (-x, z, y): position (100, 5, 300) with h 2 gives (-100,
      // 300, 7).
      M.SetTranslation(static_cast<float>(-P.x), static_cast<float>(P.z), static_cast<float>(P.y + h));
      if (m_blockingMatrices) m_blockingMatrices[s].Load(M);
      // 5.
      if (game->m_slowMotionDivisor == 0) {
        // Without slow motion the display simply follows the physics; during it these fields are
        // left alone here.
        car->m_displayPos = Vector3d(static_cast<float>(car->m_pos.x), static_cast<float>(car->m_pos.y),
                                     static_cast<float>(car->m_pos.z));
        car->m_displayStart = car->m_displayPos;
        car->m_displayPosInt = car->m_pos;
      }
    }
  }
}

void Scene::RenderBlockingCars() {
  if (!RoadBlockRace(TheGame(m_game)) || !m_blockingObjects || !g_pLib3D) return;
  for (int g = 0; g < kBlockingGroups; ++g) {
    for (int k = 0; k < m_blockingCount[g]; ++k) {
      const int s = kBlockingCarsPerGroup * g + k;
      CarSceneObject* o = m_blockingObjects[s];
      if (!o || !o->m_visible) continue;
      // The matrix is saved and restored around each car, so one car's transform can't carry over
      // to the next.
      g_pLib3D->m_crtStack->PushMatrix();
      o->RenderCop(kDrawFlags, m_blockingCars[s]);
      g_pLib3D->m_crtStack->PopMatrix();
    }
  }
}

// Can run twice, as each pointer is nulled once freed. The block counts stay as they are; the
// loops that use them test for null cars or objects.
void Scene::DestroyBlockingCars() {
  for (int i = 0; i < kBlockingCars; ++i) {
    delete m_blockingCars[i];
    m_blockingCars[i] = nullptr;
    if (m_blockingObjects) {
      delete m_blockingObjects[i];
      m_blockingObjects[i] = nullptr;
    }
  }
  delete[] m_blockingObjects;
  m_blockingObjects = nullptr;
  delete[] m_blockingMatrices;
  m_blockingMatrices = nullptr;
}
