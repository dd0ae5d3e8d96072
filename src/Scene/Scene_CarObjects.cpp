// The racers' and police cars' drawable objects, the traffic's objects, the siren textures,
// the ghost car of a ghost race and the clean-up of the menus' textures, one loading step
// at a time; the ghost's shown lap, its lookup and its placement.
#include <android/log.h>

#include <climits>
#include <new>

#include "Game.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "app.h"

namespace {

constexpr const char* kTag = "Cars";
constexpr int kGhostRace = 4;
constexpr int kCarLoadFailed = -7;

// The first slot of the package-0 table whose id is `id` or above (the table ascends by id);
// the slot count when there is none.
int FirstSlotFrom(int id) {
  TexturePack* pack = g_pTexLib ? g_pTexLib->GetPack(0) : nullptr;
  if (!pack || pack->m_count <= 0) return 0;
  int s = g_pTexLib->GetTexIdSafe(id, 0);
  if (s < 0) s = 0;
  while (s < pack->m_count && pack->m_slots[s].m_id < id) ++s;
  while (s > 0 && pack->m_slots[s - 1].m_id >= id) --s;
  return s;
}

void LoadWantedTexture(int id) {
  if (!g_pTexLib) return;
  if (g_pTexLib->SetTexFlags(static_cast<unsigned short>(id), CTextureInfo::STATE_WANTED, 0) != 0) {
    __android_log_print(ANDROID_LOG_WARN, kTag, "texture %d is not in the package", id);
    return;
  }
  const int slot = g_pTexLib->GetTexIdx(id, 0);
  g_pTexLib->RefreshRange(slot, slot + 1, 0, false);
}

}  // namespace

CarSceneObject* Scene::NewCarObject(int model, int slot) { return new (std::nothrow) CarSceneObject(model, slot); }

TrafficSceneObject* Scene::NewTrafficObject(int model) { return new (std::nothrow) TrafficSceneObject(model, model); }

CarSceneObject* Scene::GetCarObject(int i) const {
  return i >= 0 && i < m_carObjectList.Count() ? const_cast<CMultiArray<CarSceneObject*>&>(m_carObjectList)[i] : nullptr;
}

bool Scene::IsGhostRace() const {
  const Game* game = m_game ? m_game : g_pMainGameClass;
  return (m_map ? m_map->m_raceType : (game ? game->m_raceType : 0)) == kGhostRace;
}

int Scene::LoadCars(int n) {
  m_carLoadSteps = n;
  Game* game = m_game ? m_game : g_pMainGameClass;
  if (!game) return kCarLoadFailed;

  if (n >= 0 && n < kRacerSlots) {
    const int id = game->m_racerCarIds[n];
    if (id >= game->GetCarCount() || !game->m_cars) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "racer %d: car %d is not in the car table", n, id);
      return kCarLoadFailed;
    }
    const CarInfo_Player& row = game->m_cars[id];
    CarSceneObject* object = NewCarObject(0, 0);
    if (!object) return kCarLoadFailed;
    m_racerObjects[n] = object;
    if (object->LoadCar(row.model, n, id, &game->m_raceAspects[n], row.package, false) < 0) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "racer %d: car %d (model %d) did not load", n, id, row.model);
      return kCarLoadFailed;
    }
    if (m_map && n == m_map->m_playerCarIndex) {
      // The player's wheels keep their own dust groups there.
      for (ParticleEmitterGroup*& dust : m_wheelDust) dust = nullptr;
    }
    return 0;
  }

  if (n >= kRacerSlots && n < kRacerSlots + kPoliceSlots) {
    if (game->m_noPolice) return 0;
    const int k = n - kRacerSlots;
    const CCar* car = m_cars[kRacerSlots + k];
    const int type = car ? car->m_copType : k % 3 + 1;
    const CarInfo_Generic* row = game->GetPoliceCarInfo(Game::GetModelForCopType(type));
    if (!row) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "police car %d: type %d has no row in the police table", k, type);
      return kCarLoadFailed;
    }
    CarSceneObject* object = NewCarObject(row->b, k);
    if (!object) return kCarLoadFailed;
    m_policeObjects[k] = object;
    if (object->LoadCopCar(row->b, k, false) < 0) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "police car %d: model %d did not load", k, row->b);
      return kCarLoadFailed;
    }
    return 0;
  }

  switch (n) {
    case 15:
      m_carObjectList.Set(m_racerObjects, m_racerCount, m_policeObjects, game->m_noPolice ? 0 : kPoliceSlots);
      return 0;
    case 16: {
      const int count = m_trafficCars.Size();
      if (count <= 0) return 0;
      for (int t = 0; t < count; ++t) {
        // More traffic cars than objects: the bound check logs and the rest go undrawn.
        GAME_ASSERT_AT(t < m_trafficArrayCount, "DebugBounds", 13);
        if (t >= m_trafficArrayCount) break;
        const TrafficInfo* info = m_trafficCars[t].m_trafficInfo;
        const int model = info ? info->model : 0;
        TrafficSceneObject* object = NewTrafficObject(model);
        if (!object) return kCarLoadFailed;
        delete m_trafficObjects[t];
        m_trafficObjects[t] = object;
        if (object->Load(model, 0) < 0) {
          __android_log_print(ANDROID_LOG_ERROR, kTag, "traffic car %d: model %d did not load", t, model);
          return kCarLoadFailed;
        }
      }
      return 0;
    }
    case 17:
      LoadWantedTexture(kSirenTexture0);
      LoadWantedTexture(kSirenTexture1);
      return 0;
    case 18: {
      if (!IsGhostRace()) return 0;
      const int id = game->m_racerCarIds[0];
      CarSceneObject* ghost = NewCarObject(0, 0);
      if (!ghost) return 0;
      delete m_ghostCar;
      m_ghostCar = ghost;
      m_ghostRun = false;
      // The ghost is drawn from package 0's copy of the car; without it the race has none.
      if (ghost->LoadCar(game->GetCarAnmObject(id), 0, id, &game->m_raceAspects[0], 0, false) < 0) {
        __android_log_print(ANDROID_LOG_ERROR, kTag, "the ghost car (car %d) did not load: no ghost in this race", id);
        delete m_ghostCar;
        m_ghostCar = nullptr;
        return 0;
      }
      ghost->IsVisible();
      ghost->m_renderFlags |= CarSceneObject::kRenderFullDetail;
      return 0;
    }
    case 19: {
      if (!g_pTexLib) return 0;
      const int paint = FirstSlotFrom(kFirstPaintTexture);
      g_pTexLib->CleanHSV(paint, paint + kPaintSlots, 0);
      const TexturePack* pack = g_pTexLib->GetPack(0);
      if (pack) g_pTexLib->CleanRange(FirstSlotFrom(kFirstMenuOnlyTexture), pack->m_count - 1, 0);
      return 0;
    }
    default:
      return 0;
  }
}

// ------------------------------------------------------------------ ghost

void Scene::GhostLapCompleted(int lapMs, bool best) {
  if (!IsGhostRace()) return;
  const int recorded = m_ghostRecCount;
  m_ghostRecCount = 0;
  m_ghostIndex = 0;
  if (!best) return;
  m_ghostBestTime = lapMs;
  for (int i = 0; i < kGhostSamples; ++i) {
    m_ghostShownTimes[i] = m_ghostRecTimes[i];
    m_ghostShownPositions[i] = m_ghostRecPositions[i];
    m_ghostShownRotations[i] = m_ghostRecRotations[i];
  }
  m_ghostShownCount = recorded < 0 ? 0 : (recorded > kGhostSamples ? kGhostSamples : recorded);
}

int Scene::GhostSampleAt(int t, float& x) {
  // Only the shown lap's samples: a longer earlier lap's are stale.
  bool found = false;
  for (int j = 0; j < m_ghostShownCount && !found; ++j)
    if (m_ghostShownTimes[j] > t) {
      m_ghostIndex = j > 0 ? j - 1 : 0;
      found = true;
    }
  // Past the last sample, or between equal times, the ghost holds sample k.
  const int k = m_ghostIndex;
  x = 0.0f;
  if (found && k + 1 < m_ghostShownCount) {
    const int span = m_ghostShownTimes[k + 1] - m_ghostShownTimes[k];
    if (span > 0 && t > m_ghostShownTimes[k])
      x = static_cast<float>(t - m_ghostShownTimes[k]) / static_cast<float>(span);
  }
  return k;
}

void Scene::UpdateGhostCar() {
  CCar* first = m_carList.Count() > 0 ? m_carList[0] : nullptr;
  if (!m_ghostCar || !first || first->m_lapsDone < 1) return;
  // 1-3. The samples keep the lap's own time (the timer restarts at every lap line), so
  // the ghost shows the best lap where it was at this time of the lap.
  float x = 0.0f;
  const int k = GhostSampleAt(first->m_lapTime.GetTimeInMilliSeconds(), x);
  InterpolateGhostCar(k, x);
  // 4.
  m_ghostCar->IsVisible();
  m_ghostCar->m_renderFlags |= CarSceneObject::kRenderFullDetail;
}

void Scene::InterpolateGhostCar(int k, float x) {
  if (!m_ghostCar || k < 0 || k >= kGhostSamples) return;
  const int k1 = k + 1 < kGhostSamples ? k + 1 : k;
  // 1.
  const Quat& q0 = m_ghostShownRotations[k];
  const Quat& q1 = m_ghostShownRotations[k1];
  Quat q(q0.x + (q1.x - q0.x) * x, q0.y + (q1.y - q0.y) * x, q0.z + (q1.z - q0.z) * x, q0.w + (q1.w - q0.w) * x);
  const float norm = q.Module();
  if (norm > 0.0f) q /= norm;
  // 2.
  const Vector3d& p0 = m_ghostShownPositions[k];
  const Vector3d& p1 = m_ghostShownPositions[k1];
  const Vector3d p(p0.x + (p1.x - p0.x) * x, p0.y + (p1.y - p0.y) * x, p0.z + (p1.z - p0.z) * x);
  // 3.
  m_ghostCar->m_transform.LoadIdentity();
  m_ghostCar->m_transform.SetQuaternion(q.x, q.y, q.z, q.w);
  m_ghostCar->m_transform.SetTranslation(p.x, p.y, p.z);
}
