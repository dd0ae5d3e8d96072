// The scene's side of the race loading: the level (scene file, lightmap, emitters), the road
// map with everything that hangs on it, and the sky box with the road reflection.
#include <android/log.h>

#include <new>

#include "CFG.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/ParticlesOptimized/CParticle3D.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "PointsSystem/money_queue.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CMiniMap.h"
#include "Scene/CWeatherManager.h"
#include "Scene/LevelItem.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"

namespace {

constexpr int kTakedownRow = 26;  // MINIM_IMPACT_TO_TAKEDOWN

}  // namespace

// Brings up the race in a fixed order: road map first, then scene file, lightmap, emitters and the
// counters of the start. A failed scene lookup returns before anything is deleted; a later failure
// passes on its code and leaves what was built so far in the members, which the next load deletes
// before it allocates again.
int Scene::LoadScene(int scene) {
  // 1.
  int package = 0, itemNumber = 0;
  if (!LevelItem::SceneItem(scene, package, itemNumber)) return -1;
  // 2.
  delete m_cutsceneLib;
  m_cutsceneLib = new (std::nothrow) CGameObjectAnimLib;
  if (!m_cutsceneLib) return -1;
  if (const int rc = m_cutsceneLib->Init(package); rc < 0) return rc;
  // 3.
  if (const int rc = LoadPhysicsMap(scene); rc != 0) return rc;
  // 4, 6: the scene's item of sub-file 9, checked against the entry count and the sub-file.
  LevelItem item;
  if (item.Open(package, LIB_SCENE, itemNumber) != LevelItem::kOk) {
    __android_log_print(ANDROID_LOG_ERROR, "Level", "scene %d: no scene file item %d in package %d", scene,
                        itemNumber, package);
    return -1;
  }
  // 5.
  m_cameraValues[0] = m_cameraValues[1] = 0;
  // Counts and pointers of the previous scene must be gone before LoadSceneFromFile runs, or its
  // animations would mix with the old ones.
  m_texAnim.Clean();
  m_camAnimCount = 0;
  m_cutscene = nullptr;
  // 7.
  m_sceneItemBytes = item.m_size;
  if (const int rc = LoadSceneFromFile(scene, item.m_file); rc != 0) return rc;
  item.Close();
  // 8.
  if (const int rc = LoadLightmap(scene); rc != 0) return rc;
  if (const int rc = LoadParticleEmitters(scene); rc != 0) return rc;
  // 9.
  InitCheckPoints();
  // 10.
  delete m_weather;
  // Weather is optional: a failed allocation leaves the pointer null and the load goes on, unlike
  // the cut-scene library above.
  m_weather = new (std::nothrow) CWeatherManager;
  if (m_weather) {
    m_weather->Init(500, 75, 0, 3);
    m_weather->SetWeatherType(1);
  }
  // 11.
  m_raceOver = 0;
  // Zeroed a second time, so that nothing written while the level loaded reaches the start of the
  // race.
  m_cameraValues[0] = m_cameraValues[1] = 0;
  // Without a game object the countdown is worked out for 25 steps per second.
  m_startCountdown = StartCountdownSteps(m_game ? m_game->m_stepsPerSecond : 25);
  m_startPhase = 0;
  m_startPhasePlayed = false;
  // 12.
  delete m_moneyQueue;
  m_moneyQueue = new (std::nothrow) CMoneyQueue;
  if (m_game && m_game->m_pointSystem) m_game->m_pointSystem->m_moneyMultiplier = 1;
  if (g_pTrailManager) libTrails(0)->Reset();
  if (m_particlePool) m_particlePool->Init();
  m_minTakedownImpact = static_cast<int>(CFG::Get(kTakedownRow));
  ClearPointMessages();
  __android_log_print(ANDROID_LOG_INFO, "Level", "scene %d: %d objects (%d animated), %d lights, %d emitters, %d power-ups",
                      scene, m_staticObjectCount, m_sceneAnimatedObjectCount, m_lightCount, m_levelEmitterCount,
                      m_powerupCount);
  // 13.
  return 0;
}

int Scene::LoadPhysicsMap(int scene) {
  Game* game = m_game;
  // 1. The car slots hold at most eight racers.
  const int opponents = game ? game->m_opponentCount : 0;
  // The player counts as one racer: 3 opponents give 4, while 9 would give 10 and are cut to the
  // slot count. The result is at least 1, even without a game.
  m_racerCount = opponents + 1 < 1 ? 1 : (opponents + 1 > kRacerSlots ? kRacerSlots : opponents + 1);
  // 2.
  CMap* map = new (std::nothrow) CMap;
  if (!map) return -1;
  Vector4s offset;
  const Vector4s* start = nullptr;
  if (m_mapOffsets) {
    // Reads the floats that follow extentX by index, so their order in the struct matters: the
    // first is negated, the other two change places. The casts cut toward zero, so 12.7 becomes
    // -12.
    const float* f = &m_mapOffsets->extentX;
    offset = Vector4s(static_cast<int>(-f[1]), static_cast<int>(f[3]), static_cast<int>(f[2]));
    start = &offset;
  }
  m_mapStart = start ? offset : Vector4s();
  // Kept apart from the vector because a zero offset is also a valid start.
  m_hasMapStart = start != nullptr;
  // Until SetRoadMap takes the map it belongs to this method, hence the delete on failure. The
  // later steps reach it through m_map and have to stay below that call.
  if (const int rc = map->Init(scene, m_cars, m_racerCount, 0, 0, start); rc < 0) {
    delete map;
    return rc;
  }
  SetRoadMap(map);
  // 3.
  m_viewedCar = 0;
  if (game) m_map->SetupRace(game->m_raceType, game->m_lapCount, game->m_opponentCount);
  // 4. Racers first, then the police part unless the race has no police.
  const int police = game && game->m_noPolice ? 0 : kPoliceSlots;
  // Racers and police share one matrix array, the police part starting right after the racer
  // slots. A race without police gets a length of 0 there.
  m_displayListA.Set(m_displayMatricesA, kRacerSlots, m_displayMatricesA + kRacerSlots, police);
  m_displayListB.Set(m_displayMatricesB, kRacerSlots, m_displayMatricesB + kRacerSlots, police);
  // 5.
  InitCarPhysiscs();
  TraficInit(true);
  // 6.
  delete m_miniMap;
  m_miniMap = new (std::nothrow) CMiniMap;
  if (m_miniMap)
    m_miniMap->Init(&m_map->m_roadData, 0, scene, CSingleton<CGameSettings>::GetInstance()->GetMinimapStyle());
  // 7.
  PointSystem* points = game ? game->m_pointSystem : nullptr;
  GAME_ASSERT_AT(points != nullptr, "LoadPhysicsMap", 0);
  if (points) points->RefreshFont();
  return 0;
}

int Scene::InitSkyboxAndRoadReflection() {
  delete m_skyBox;
  delete m_roadReflection;
  // Both pointers are cleared before the first allocation, so a return at the sky box can't leave
  // the reflection pointing at a deleted object.
  m_skyBox = m_roadReflection = nullptr;
  m_skyBox = new (std::nothrow) StaticSceneObject(m_skyBoxModel, -1);
  if (!m_skyBox || m_skyBox->Load(m_skyBoxModel, 0) < 0) return -212;
  m_roadReflection = new (std::nothrow) StaticSceneObject(kRoadReflectionModel, -1);
  if (!m_roadReflection || m_roadReflection->Load(kRoadReflectionModel, 0) < 0) return -212;
  return 0;
}
