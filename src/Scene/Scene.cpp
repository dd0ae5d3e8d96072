// The scene's life: construction, the reset before every start and the teardown, each in
// the order the race relies on. Everything is null-safe, so a scene whose loading stopped
// half-way is torn down like a whole one.
#include "Scene/Scene.h"

#include <GLES/gl.h>

#include <new>

#include "CFG.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Light.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/CParticle3D.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CollisionBody.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "PointsSystem/money_queue.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CMiniMap.h"
#include "Scene/CWeatherManager.h"
#include "Scene/CarSceneObject.h"
#include "Scene/NavLine.h"
#include "Scene/PowerUp.h"
#include "Scene/StaticSceneObject.h"
#include "Sound/SoundManager.h"

namespace {

// One engine sample for each racer slot. Slots may share a sample, as slots 1, 2, 5, 6 and 7 do,
// because the instance is kept separately in m_aiSoundInstance.
constexpr int kAiSoundSamples[Scene::kRacerSlots] = {108, 109, 109, 107, 108, 109, 109, 109};
// A quarter turn in radians, the same value as kWheelCentre in the header; the two have to stay
// equal.
constexpr float kWheelCentred = 1.5707964f;
constexpr int kSirenSample = 139;
constexpr int kLogicRate = 25;

}  // namespace

// The divisions are on whole numbers, so the middle term rounds down: at 25 steps a second it is
// 50 + 50 / 3 + 2 = 50 + 16 + 2 = 68.
int Scene::StartCountdownSteps(int fps) { return 2 * fps + (2 * fps) / 3 + 2; }

// The order matters: the Game, the camera and the sound arrays are set before ResetScene, which
// works on them. Virtual calls made from here reach Scene's own versions, even when a derived
// class overrides them.
Scene::Scene() {
  // 1-2: lists, counts, pointers, ghost tracks and matrices start empty (the members'
  // own initialisers).
  // 3. The opponents' engine sounds, the interface flag, the reload step.
  for (int i = 0; i < kRacerSlots; ++i) {
    m_aiSoundSample[i] = kAiSoundSamples[i];
    m_aiSoundInstance[i] = -1;
  }
  m_aiSoundGain = 0.7f;
  m_aiSoundMix[0] = 0.0f;
  m_aiSoundMix[1] = 1.0f;
  m_aiSoundMix[2] = 0.0f;
  m_aiSoundDistance = 50.0f;
  m_showInterface = true;
  m_reloadStep = -1;
  // 4. Particles, object sounds, the Game, the race camera.
  m_particleManager = new (std::nothrow) ParticleManager;
  // The trailing parentheses zero the playing bytes. The distances below start unset and get their
  // first values, -1, in ResetScene. Either array may be null when memory runs out, so the reset
  // tests both.
  m_objectSoundPlaying = new (std::nothrow) uint8_t[kObjectSounds]();
  m_objectSoundDistance = new (std::nothrow) float[kObjectSounds];
  // Borrowed, not owned: the destructor reads the Game but does not delete it, so the Game must
  // outlive the scene.
  m_game = g_pMainGameClass;
  m_camera = new (std::nothrow) CGameCamera;
  // 5.
  Scene::ResetScene();
  // 6. The display matrices, police slots first.
  for (int s = kRacerSlots; s < kCarSlots; ++s) MakeDisplayMatrices(s);
  for (int s = 0; s < kRacerSlots; ++s) MakeDisplayMatrices(s);
  // 7.
  m_trafficEnabled = 1;
  m_trafficAdvanceAll = true;
  for (CMatrix& m : m_scratchMatrices) m.Transpose();
  m_lightmapData = nullptr;
  m_lightmapRows = nullptr;
  m_visCounts = nullptr;
  m_visLists = nullptr;
  m_precomputedVisibility = CFG::Get(68) != 0.0f;
  if (!m_spawnedObjects.IsAllocated()) m_spawnedObjects.Reserve(kMaxAnimatedObjects);
  m_postProcessRecord = nullptr;
  m_carLightsOn = 0;
}

// Makes one slot's matrix in both sets. It overwrites the pointers without freeing them, so call
// it once per slot. A failed allocation leaves null in the slot.
void Scene::MakeDisplayMatrices(int slot) {
  for (CMatrix** set : {m_displayMatricesA, m_displayMatricesB}) {
    set[slot] = new (std::nothrow) CMatrix;
    if (set[slot]) set[slot]->Zero();
  }
}

// Runs first from the constructor, when no level is loaded, and again for restarts. That is why
// the steps test pointers and counts. The old cars go early, and InitCarPhysiscs sets up the grid
// only after the map's bodies, the particles and the trails have been reset.
void Scene::ResetScene() {
  Game* game = m_game;
  // 1.
  if (game && game->m_soundManager) game->m_soundManager->stopAllMusics(-1);
  // 2.
  m_shadowColor[0] = m_shadowColor[1] = m_shadowColor[2] = 128.0f;
  m_shadowColor[3] = 170.0f;
  m_wheelAngle = kWheelCentred;
  m_sirenSample = kSirenSample;
  m_fadeRequest = 2;
  m_thunderStep = -1;
  m_thunderValue = -1;
  m_cameraFollowsPlayerView = 1;
  m_startSamplePending = 1;
  m_skyBoxModel = kDefaultSkyBox;
  if (game) {
    game->m_raceTimerLast = -1;
    game->m_drivingSwitch = 1;
  }
  if (m_camera) m_camera->m_view = CSingleton<CGameSettings>::GetInstance()->GetIngameCameraView();
  // 3.
  if (!m_particlePool) {
    m_particlePool = new (std::nothrow) CParticlePool;
    if (m_particlePool) m_particlePool->Init();
  } else {
    // The pool object is kept between resets and only emptied and set up again; the destructor
    // deletes it.
    m_particlePool->Cleanup();
    m_particlePool->Init();
  }
  // 4.
  DeleteCars();
  DestroyBlockingCars();
  InitGhost();
  InitSpeedEffectStrips();
  // 5.
  m_raceValues[0] = -1;
  m_raceValues[1] = 30000;
  m_raceValues[2] = m_raceValues[3] = 0;
  ClearPointMessages();
  for (int c = 0; c < 3; ++c) {
    m_fogColor[c] = 200;
    m_fogColorFull[c] = 80;
  }
  for (int i = 0; i < kObjectSounds; ++i) {
    if (m_objectSoundPlaying) m_objectSoundPlaying[i] = 0;
    if (m_objectSoundDistance) m_objectSoundDistance[i] = -1.0f;
  }
  // 6.
  m_fovOverride = -1.0f;
  m_logicalFpsTargets[0] = m_logicalFpsTargets[1] = -1.0f;
  m_slowMotionAmount = 0.0f;
  m_logicalFpsStep = 0.0f;
  // The crash slow motion's car was one of the cars just deleted.
  m_slowMoCar = nullptr;
  m_slowMoCarCounter = 0;
  for (float& f : m_fogTransition) f = -1.0f;
  m_fogDensity = 1.0f;
  m_steerPercentAtRest = 80.0f;
  m_steerPercentAtSpeed = 68.0f;
  m_aiShortcutMode = 3;
  m_aiShortcutLaps = 0;
  // The count is 0 until a road map is set, so this loop does not touch the null array during
  // construction.
  for (int i = 0; i < m_playerVisitedCount; ++i) m_playerVisited[i] = 0;
  for (int& z : m_zoneMessage) z = -1;
  m_finishCrashRequest = -1;
  m_crashBelowSpeed = -1;
  m_aiPhase = -1;
  m_playerLastRank = -1;
  // Must come before the countdown is computed below, which reads this rate.
  if (game) game->m_stepsPerSecond = kLogicRate;
  // 7.
  if (m_camera) {
    m_camera->ResetMovement();
    m_camera->RestoreBaseView();
    m_camera->m_fixedPosWaypoint = nullptr;
    m_camera->m_fixedTargetWaypoint = nullptr;
  }
  ResetCameraDriver();
  if (game) game->EndSlowMotion();
  // 8.
  m_raceOver = 0;
  m_fadeSteps = 0;
  m_fadeAlpha = 0.0f;
  m_fadeStep = 0.0f;
  // A rate left over from a slower race would shorten the countdown: 10 steps a second would give
  // 20 + 6 + 2 = 28 steps instead of 68.
  m_startCountdown = StartCountdownSteps(game ? game->m_stepsPerSecond : kLogicRate);
  m_startPhase = 0;
  m_startPhasePlayed = false;
  if (m_camera) m_camera->SetView(0);
  // 9.
  for (int i = m_spawnedObjects.Count() - 1; i >= 0; --i) delete m_spawnedObjects[i];
  m_spawnedObjects.Clear();
  // 10.
  for (int i = 0; i < m_staticObjectCount && m_staticObjects; ++i) {
    StaticSceneObject* o = m_staticObjects[i];
    if (o && o->HasAnimatedModel()) o->SetAnim(0, true, 100);
  }
  // 11.
  ResetDelayedScripts();
  m_raceOver = 0;
  // 12.
  if (m_map) {
    // Only race type 2 gets its car count set here; for other types the map's count is left as it
    // is.
    if (game && game->m_raceType == 2) m_map->m_raceCarCount = 4;
    ResetKnockAwayBodies();
  }
  // 13.
  if (m_particleManager) m_particleManager->RemoveAllEmitters();
  // The groups belonged to the emitters just removed, so the wheels must not keep pointers to
  // them.
  for (ParticleEmitterGroup*& dust : m_wheelDust) dust = nullptr;
  for (CarSceneObject* o : m_racerObjects) ClearCarEffects(o);
  for (CarSceneObject* o : m_policeObjects) ClearCarEffects(o);
  if (CTrailManager* trails = g_pTrailManager ? libTrails(0) : nullptr) trails->Reset();
  // 14.
  InitCarPhysiscs();
  // 15.
  if (game && !game->m_noTraffic && m_staticObjectCount > 0) {
    // Skipped during construction, since no static objects are loaded then. The old traffic is
    // released before the new set-up, which is told that this is not the first time.
    TraficDeinit();
    TraficInit(false);
  }
  // 16.
  for (int i = 0; i < m_powerupCount && m_powerups; ++i)
    if (m_powerups[i]) m_powerups[i]->Respawn(true);
  for (CarSceneObject* o : m_racerObjects)
    if (o) o->ClearDamage();
  for (CarSceneObject* o : m_policeObjects)
    if (o) o->ClearDamage();
  m_texAnim.Clean();
  // 17.
  for (int i = 0; i < m_missionResource.GetWpCount(); ++i) {
    WAYPOINT* w = m_missionResource.GetWp(i);
    // Takes back changes made to the waypoint during the race. This relies on initialFlags keeping
    // its starting value throughout.
    w->flags = w->initialFlags;
    w->state = 0;
  }
  // 18.
  if (game && game->m_pointSystem) game->m_pointSystem->ClearEvents();
}

// Each slot is nulled after its delete, so a second call, such as the destructor's after a reset,
// does no harm. Copies of these pointers held elsewhere are not cleared; ResetScene does that
// itself for m_slowMoCar.
void Scene::DeleteCars() {
  for (int s = kRacerSlots; s < kCarSlots; ++s) {
    delete m_cars[s];
    m_cars[s] = nullptr;
  }
  for (int s = 0; s < kRacerSlots; ++s) {
    delete m_cars[s];
    m_cars[s] = nullptr;
  }
}

void Scene::ResetDelayedScripts() {
  // Scripts still waiting are dropped without being run.
  for (DelayedScript& d : m_delayedScripts) d = {0, 0};
}

// Accepts null because racer and police slots can be empty.
void Scene::ClearCarEffects(CarSceneObject* o) {
  if (!o) return;
  o->ClearSmoke();
  o->ClearTrails();
  // Clears bit 3 alone and keeps the others: 0x0F becomes 0x07.
  o->m_flags &= static_cast<uint8_t>(~8u);
}

// Every knock-away body back at rest in play, its object where the level put it.
void Scene::ResetKnockAwayBodies() {
  // m_map is used without a test here, so the caller must have checked it, as ResetScene does.
  for (int b = 0; b < m_map->m_collidableCount && m_map->m_collidableBodies; ++b) {
    CCollidableBody* body = m_map->m_collidableBodies[b];
    if (!body) continue;
    body->m_active = 1;
    body->m_notHit = 1;
    body->m_flightStep = 0;
    body->m_flightOffset = Vector4s();
    const int i = body->m_objectIndex;
    // A body without a valid object is still put back in play; only the placing of the object is
    // skipped.
    if (i < 0 || i >= m_staticObjectCount || !m_staticObjects[i]) continue;
    StaticSceneObject* o = m_staticObjects[i];
    // m_rotation and m_position serve as the rest pose, so code that moves a knocked object must
    // leave these two fields alone.
    o->SetQuat(o->m_rotation.x, o->m_rotation.y, o->m_rotation.z, o->m_rotation.w);
    o->SetTranslation(o->m_position.x, o->m_position.y, o->m_position.z);
    // Returns to the level's own setting instead of plain visible, so an object placed as
    // invisible stays hidden.
    o->m_hidden = o->m_attributes.m_invisible;
  }
}

Scene::~Scene() {
  delete[] m_objectSoundPlaying;
  delete[] m_objectSoundDistance;
  for (int i = 0; i < m_staticObjectCount && m_staticObjects; ++i) delete m_staticObjects[i];
  delete[] m_staticObjects;
  // Only forgotten, not deleted: the texture library owns it.
  m_rankTexture = nullptr;
  for (int i = m_spawnedObjects.Count() - 1; i >= 0; --i) delete m_spawnedObjects[i];
  m_spawnedObjects.Free();
  ResetVisibilitySections();
  delete m_skyBox;
  delete m_roadReflection;
  delete m_weather;
  delete m_particlePool;
  FreeLightmap();
  for (CarSceneObject*& o : m_racerObjects) {
    delete o;
    o = nullptr;
  }
  for (CarSceneObject*& o : m_policeObjects) {
    delete o;
    o = nullptr;
  }
  FreeLights();
  FreeRoadMap();
  delete m_miniMap;
  DeleteCars();
  for (int s = 0; s < kCarSlots; ++s) {
    delete m_displayMatricesA[s];
    delete m_displayMatricesB[s];
  }
  // Frees the array alone, not the objects its entries point to.
  delete[] m_sceneAnimatedObjects;
  FreePowerups();
  delete m_camera;
  delete m_navLine;
  delete m_ghostCar;
  DestroyBlockingCars();
  // Reads the Game, so the Game must still exist when the scene is deleted.
  if (m_game && !m_game->m_noTraffic) TraficDeinit();
  FreeTraffic();
  delete m_moneyQueue;
  delete m_cutsceneLib;
  for (CGameObjectAnim*& a : m_camAnims) {
    delete a;
    a = nullptr;
  }
  delete m_particleManager;
  // The race lent its emitters from the pool; the next race makes it anew.
  CParticleEmitterPool::Destroy();
  delete[] m_postProcessRecord;
}

// Returns GL to plain client-side drawing state. Without the Lib3D object nothing is done, and the
// buffers stay bound too.
void Scene::ResetGPUBuffers() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->EnableClientStateVertexArray(false);
  lib->EnableClientStateNormalArray(false);
  lib->EnableClientStateColorArray(false);
  // Counts down so that unit 0 is the active client texture unit when the loop ends.
  for (int unit = 2; unit >= 0; --unit) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0 + unit);
    lib->EnableClientStateTextureCoordArray(false);
  }
  // While a buffer is bound, GL takes vertex and index pointers as offsets into it; unbinding
  // makes them memory addresses again.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
