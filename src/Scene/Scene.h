// The race world: one object per loaded race, owned by the Game. It holds the level (road
// map, scene objects, render groups, sky box, lightmap, visibility, particle emitters,
// mission resource), every car of the race, the race camera, the weather, the minimap, the
// money ticker, the cut-scenes and the per-race values the step and the frame read and write.
// Members are grouped as the scene keeps them; each later part of the race adds its
// operations and its own members in its marked block below, never elsewhere.
#pragma once

#include <cstdint>

#include "Lib3D/Matrix.h"
#include "Lib3D/TexAnim.h"
#include "Lib3D/Vector.h"
#include "Lib3D/gxRenderGroup.h"
#include "Physics/CCar.h"
#include "Physics/CMultiArray.h"
#include "Physics/Map.h"
#include "Physics/Vector4s.h"
#include "Physics/staticarray.h"
#include "GameStates/tarray.h"
#include "Scene/ObjectList.h"
#include "Scene/TrafficDistrib.h"
#include "Scripting/CGameResource.h"

class CarSceneObject;
class CTrafficCar;
class CCarBase;
class RoadStruct;
class TrafficSceneObject;
class CGameCamera;
class CGameObjectAnim;
class CGameObjectAnimLib;
class CMap;
class CMiniMap;
class CMoneyQueue;
class CParticlePool;
class CPowerup;
class CWeatherManager;
class Game;
struct GXColor;
class ItemReader;
class LZMAFile;
class Light;
class NavLine;
class ParticleEmitterGroup;
class ParticleManager;
class StaticSceneObject;
class Texture;
struct TMapOffsets;

class Scene {
 public:
  static constexpr int kRacerSlots = 8;
  static constexpr int kPoliceSlots = 7;
  static constexpr int kCarSlots = kRacerSlots + kPoliceSlots;  // racers, then police cars
  static constexpr int kMaxAnimatedObjects = 256;
  static constexpr int kMaxCamAnims = 10;
  static constexpr int kMaxDelayedScripts = 100;
  static constexpr int kObjectSounds = 187;  // one per sound id 0-186
  static constexpr int kGhostSamples = 4800;
  static constexpr int kSpeedStripes = 80;
  static constexpr int kStripeRings = 32;
  static constexpr int kDefaultSkyBox = 999;
  static constexpr int kRoadReflectionModel = 900;
  // Sub-files of a level's package.
  enum { LIB_LIGHTMAP = 4, LIB_SCENE = 9, LIB_EMITTERS = 10, LIB_VISIBILITY = 11, LIB_CUTSCENES = 13 };

  Scene();
  virtual ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void UpdateLogicalFPS();
  virtual void UpdateCamera(bool afterSteps);
  void MuteEngineSound(int flag);
  int Update();
  int Render();

  // Back to the state before the start, in place: the level stays, the cars are rebuilt.
  virtual void ResetScene();
  // Steps of the start countdown at fps logic steps a second (68 at 25).
  static int StartCountdownSteps(int fps);
  // Empties the 100 delayed-script entries.
  void ResetDelayedScripts();

  // --- level loading (Scene_Loading.cpp) ---
  // The race loading's steps 33-56: 0 or the step's own negative answer.
  virtual int LoadSceneScripts(int scene);
  virtual int LoadScene(int scene);
  virtual int LoadVisibility(int scene);
  virtual int LoadCars(int slot);
  virtual void InitCarModels();
  virtual void InitCarColors();
  virtual int RunStartupSceneScript();
  virtual int InitSkyboxAndRoadReflection();
  // The road map, the display-matrix lists, the cars, the traffic and the minimap: 0, or
  // the road map's own negative answer.
  int LoadPhysicsMap(int scene);
  // The start position handed to the road map: from the map-offset record, if any.
  Vector4s m_mapStart;
  bool m_hasMapStart = false;

  // --- the level's files (Scene_LevelFiles.cpp) ---
  // The scene file item at the reader's position: 0, or -1 (no objects), -2 (no object
  // array), -3 (an object not made), -5 (lights, a model that does not load, or attribute
  // text past the item), -6 (an object's Load failed), -9 (the guide line).
  int LoadSceneFromFile(int scene, LZMAFile*& file);
  // The light block: 0, or -1 / -2 when an array cannot be had, -5 for an unknown type or a
  // record past the item.
  int loadLights(ItemReader& in);
  // A missing or refused lightmap is an empty one: 0 always, logged.
  int LoadLightmap(int scene);
  // Palette index at (column, row); 0 outside the grid or past the row's runs.
  int GetLightmapColor(int column, int row) const;
  // A missing sub-file is an empty emitter list: 0 always, logged.
  int LoadParticleEmitters(int scene);
  // Frees the visibility lists.
  void ResetVisibilitySections();
  // Bytes of the scene-file item LoadSceneFromFile reads (set by LoadScene).
  int64_t m_sceneItemBytes = 0;
  // Emitters the level's emitter list started.
  int m_levelEmitterCount = 0;

  // --- culling and lookups (Scene_Visibility.cpp) ---
  void SortObjectsDrawOrder();
  // The road section holding the race camera; 0 without a map.
  int GetCurrentVisibilitySection();
  StaticSceneObject* GetObjectById(int id);
  StaticSceneObject* GetObjectByType(int model);
  int RayIntersect(Vector3d* from, Vector3d* to, Vector3d* hit, StaticSceneObject** object, Texture** texture,
                   float* u, float* v);

  // --- race loading's other steps, reloads ---
  // After a lost graphics context: what the scene reloads, one step a frame.
  virtual void PrepareInterrupt();
  virtual int ReloadSteps();
  virtual void ReloadNextStep();
  virtual void isGameFinished(bool& finished, bool& won, int& value);
  virtual void RespawnPowerups();
  static void ResetGPUBuffers();

  // ===== 1. AI engine sounds, per racer slot =====
  int m_aiSoundAudible[kRacerSlots] = {};
  Vector3d m_aiSoundPos[kRacerSlots];
  int m_aiSoundSample[kRacerSlots] = {};
  int m_aiSoundInstance[kRacerSlots] = {};
  float m_aiSoundGain = 0;
  float m_aiSoundMix[3] = {};  // after the gain: 0, 1.0, 0
  float m_aiSoundDistance = 0;
  Vector3d m_aiSoundVelocity;
  Vector3d m_listenerForward;
  // ===== 2. the frame draws the 2D interface =====
  bool m_showInterface = true;
  // ===== 3. high-speed effect: 80 speed stripes between 32 rings =====
  int m_stripeRingHalfW[kStripeRings] = {};
  int m_stripeRingHalfH[kStripeRings] = {};
  int m_activeStripes = 0;
  int m_stripeProgress[kSpeedStripes] = {};
  int16_t m_stripeQuads[kSpeedStripes][kStripeRings - 1][8] = {};
  float m_highSpeedFov = 0;
  // ===== 4. camera support: scripted field-of-view change, phone rotation =====
  float m_fovOverride = -1.0f;
  bool m_fovOverrideAdds = false;
  float m_fovOverrideStep = 0;
  int m_fovOverrideSteps = 0;
  int m_tiltHistory[16] = {};
  int m_tiltRoll = 0;
  // ===== 5. rank-trophy animation =====
  bool m_rankTrophyShown = false;
  int m_rankTrophyStep = 0;
  // ===== 6, 7. texture animations, the track's render groups =====
  CTexAnim m_texAnim;
  gxRenderGroup m_renderGroup;
  // ===== 8. step of the reload after a lost context =====
  int m_reloadStep = -1;
  // ===== 9. delayed scripts =====
  struct DelayedScript {
    int steps;
    int script;
  };
  DelayedScript m_delayedScripts[kMaxDelayedScripts] = {};
  // ===== 10. the scene's map-offset record (four floats), set while the scripts load =====
  TMapOffsets* m_mapOffsets = nullptr;
  // ===== 11. HUD counters (the rank list is m_racerRanks) =====
  int m_nitroBarState = 0;
  int m_playerQuit = 0;
  int m_racerRanks[kRacerSlots] = {};
  int m_musicBoxState = 0;
  int m_skillPointsShown = 0;
  // ===== 12. the guide line =====
  NavLine* m_navLine = nullptr;
  // ===== 13. mesh particles: made at the first reset =====
  CParticlePool* m_particlePool = nullptr;
  // ===== 14. steering wheel and phone tilt (radians) =====
  float m_wheelAngle = 0;
  float m_tiltAngle = 0;
  // ===== 15. the level's placed objects, in file order =====
  StaticSceneObject** m_staticObjects = nullptr;
  int m_staticObjectCount = 0;
  // ===== 16. objects spawned by scripts (room for 256 made at construction) =====
  TIArray<StaticSceneObject*> m_spawnedObjects;
  // ===== 17. draw-order state: the two draw lists =====
  ObjectList m_drawLists[2];
  // ===== 18. the Game =====
  Game* m_game = nullptr;
  // ===== 19. sky box and road reflection =====
  int m_skyBoxModel = kDefaultSkyBox;
  StaticSceneObject* m_skyBox = nullptr;
  StaticSceneObject* m_roadReflection = nullptr;
  // ===== 20. touch buttons hidden while a cut-scene caption shows =====
  uint8_t m_cutsceneCaption = 0;
  // ===== 21. drawable cars of the racer and police slots =====
  CarSceneObject* m_racerObjects[kRacerSlots] = {};
  CarSceneObject* m_policeObjects[kPoliceSlots] = {};
  CMultiArray<CarSceneObject*> m_carObjectList;
  // ===== 22. police siren =====
  uint8_t m_sirenPlaying = 0;
  int m_sirenSample = 0;
  // ===== 23. ghost car =====
  CarSceneObject* m_ghostCar = nullptr;
  int m_ghostCarState = 0;
  // ===== 24. steering ranges, percent of 4096 =====
  float m_steerPercentAtRest = 0;
  float m_steerPercentAtSpeed = 0;
  // ===== 25. cut-scenes: the library, the loaded camera animations and the playing one =====
  CGameObjectAnimLib* m_cutsceneLib = nullptr;
  CGameObjectAnim* m_camAnims[kMaxCamAnims] = {};
  int m_camAnimCount = 0;
  CGameObjectAnim* m_cutscene = nullptr;
  // ===== 26. crash-replacement cut-scene: animation, two values, flag, script =====
  int m_pendingFallCutscene = -1;
  int m_pendingFallValues[2] = {-1, -1};
  bool m_pendingFallFlag = false;
  int m_pendingFallScript = -1;
  // ===== 27. fade =====
  int m_fadeSteps = 0;
  float m_fadeAlpha = 0;
  float m_fadeStep = 0;
  // ===== 28. police road blocks: three groups of ten cars =====
  int m_blockingCount[3] = {};
  CCar* m_blockingCars[30] = {};
  CarSceneObject** m_blockingObjects = nullptr;
  CMatrix* m_blockingMatrices = nullptr;
  int m_blockageCount = 0;
  WAYPOINT* m_blockages[10] = {};
  // ===== 29. traffic: n cars, one distribution per direction (0 forward, 1 backward) =====
  int m_trafficCount = 0;
  int m_trafficEnabled = 0;
  StaticArray<CTrafficCar> m_trafficCars;
  StaticArray<TRAFFIC_DISTRIB> m_trafficDistrib[2];
  TrafficSceneObject** m_trafficObjects = nullptr;
  CMatrix* m_trafficMatrices = nullptr;
  int m_trafficSpacing = 0;
  int m_trafficSeed = 0;
  int m_trafficMode = 0;
  bool m_trafficAdvanceAll = false;
  // ===== 30. spawn table =====
  WAYPOINT* m_spawnWaypoints[6] = {};
  int m_spawnWaypointCount = 0;
  // ===== 31. checkpoints: the player car's passing times (entry 0 the start line) =====
  struct Checkpoint {
    int section;
    int lastTime;  // ms of the lap time
    int bestTime;
  };
  static constexpr int kMaxCheckpoints = 8;
  Checkpoint m_checkpoints[kMaxCheckpoints] = {};
  int m_checkpointCount = 0;
  int m_lastCheckpoint = 0;
  int m_checkpointReferenceTime = 0;
  int m_checkpointCounter = 0;
  // ===== 32. tunnel and zone-message waypoints =====
  WAYPOINT* m_tunnelWaypoints[20] = {};
  int m_tunnelCount = 0;
  bool m_playerInTunnel = false;
  WAYPOINT* m_zoneMessageWaypoints[4] = {};
  int m_zoneMessageCount = 0;
  // ===== 33. lights of the scene file; light 0 is the sun =====
  Light** m_lights = nullptr;
  int m_lightCount = 0;
  int m_nearestSunLight = 0;
  // ===== 34. rank badge texture (the texture library's) =====
  Texture* m_rankTexture = nullptr;
  // ===== 35. the mission resource: waypoints, categories, scripts, cut-scene tables =====
  CGameResource m_missionResource;
  // ===== 36. race camera and two camera values =====
  CGameCamera* m_camera = nullptr;
  int m_cameraValues[2] = {};
  // ===== 37. lightmap: header, palette (B, G, R, x per entry), run-length rows =====
  struct LightmapHeader {
    char magic[4];
    uint16_t width;
    uint16_t height;
    uint32_t dataSize;
  };
  LightmapHeader m_lightmapHeader = {};
  uint8_t m_lightmapPalette[1024] = {};
  uint8_t* m_lightmapData = nullptr;
  uint32_t* m_lightmapRows = nullptr;
  // ===== 38. visibility: one list of object indices per road section =====
  int m_visSectionCount = 0;
  int16_t* m_visCounts = nullptr;
  int16_t** m_visLists = nullptr;
  bool m_precomputedVisibility = false;
  // ===== 39. particles =====
  ParticleManager* m_particleManager = nullptr;
  // ===== 40. road map and section tracking (Scene_Road.cpp) =====
  // Takes the race's map (deleting one held before) and sizes the visited bytes to its road.
  void SetRoadMap(CMap* map);
  void FreeRoadMap();
  // The car at the map's player index, null when there is none. Inline (below the class):
  // the cars' step asks for it some three hundred times a step.
  CCar* GetPlayerCar() const;
  bool IsSectionVisitedByPlayer(int section) const;
  void MarkSectionVisitedByPlayer(int section);
  CMap* m_map = nullptr;
  // ===== 41. minimap =====
  CMiniMap* m_miniMap = nullptr;
  // ===== 43. object sounds: playing byte and nearest distance per sound id =====
  uint8_t* m_objectSoundPlaying = nullptr;
  float* m_objectSoundDistance = nullptr;
  // ===== 44. racers in this race (opponents + 1) =====
  int m_racerCount = 0;
  int m_policeCount = 0;
  // ===== 45. physics cars of the slots, as one list: racers, then police =====
  CCar* m_cars[kCarSlots] = {};
  CMultiArray<CCar*> m_carList;
  // ===== 46. police strategy, per police slot: the chasing car (rebuilt every step), how far
  // its target is ahead of it, and the target's position minus its own (x, y, z) =====
  CCar* m_copChasers[kPoliceSlots] = {};
  int m_copGaps[kPoliceSlots] = {};
  int m_copOffsets[kPoliceSlots][3] = {};
  // ===== 47. the car the camera and the HUD follow; the reverse delay =====
  int m_viewedCar = 0;
  int m_reverseDelay = 0;
  // ===== 48. takedown threshold (MINIM_IMPACT_TO_TAKEDOWN) =====
  int m_minTakedownImpact = 0;
  // ===== 49. update counters =====
  int m_numUpdates[4] = {};
  // ===== 50. the step updates the camera =====
  uint8_t m_cameraInStep = 0;
  // ===== 51. display matrices: sets A and B per car slot, as two lists =====
  CMatrix* m_displayMatricesA[kCarSlots] = {};
  CMatrix* m_displayMatricesB[kCarSlots] = {};
  CMatrix m_scratchRotation;
  CMultiArray<CMatrix*> m_displayListA;
  CMultiArray<CMatrix*> m_displayListB;
  // ===== 52. ghost tracks (best lap and current lap) =====
  int m_ghostRecTimes[kGhostSamples] = {};
  int m_ghostShownTimes[kGhostSamples] = {};
  Vector3d m_ghostShownPositions[kGhostSamples];
  Quat m_ghostShownRotations[kGhostSamples];
  Vector3d m_ghostRecPositions[kGhostSamples];
  Quat m_ghostRecRotations[kGhostSamples];
  // ===== 53. ghost state (m_ghostRun: the ghost lap started) =====
  int m_ghostBestTime = 0x7FFFFFFF;
  int m_ghostRecCount = 0;
  int m_ghostIndex = 0;
  bool m_ghostRun = false;
  // ===== 54. scripts may move the race camera =====
  uint8_t m_cameraFollowsPlayerView = 1;
  // ===== 55. AI shortcut rule: 0 and 3 refuse, 1 only into sections the player visited,
  // 2 racing cars from m_aiShortcutLaps completed laps on, other values always =====
  int m_aiShortcutMode = 3;
  int m_aiShortcutLaps = 0;
  uint8_t* m_playerVisited = nullptr;  // one byte per road section
  int m_playerVisitedCount = 0;
  // ===== 56. race values of the cars' step, the player's start time, AI phase, last rank =====
  int m_raceValues[4] = {-1, 30000, 0, 0};
  int m_playerStartTime = 0;
  int m_aiPhase = -1;
  int m_playerLastRank = -1;
  // ===== 57. scratch display matrices =====
  CMatrix m_scratchMatrices[5];
  // ===== 58. zone message =====
  int m_zoneMessage[5] = {-1, -1, -1, -1, -1};
  // ===== 59, 60. scripted crash speed (km/h, -1 off) and crash-end request (-1 none) =====
  int m_crashBelowSpeed = -1;
  int m_finishCrashRequest = -1;
  // ===== 61. camera motion: road-bank follow flag and two values =====
  uint8_t m_cameraFollowsRoadBank = 0;
  int m_cameraMotion[2] = {};
  // ===== 62. the scene file's animated objects (models of types 98 and 101) =====
  StaticSceneObject** m_sceneAnimatedObjects = nullptr;
  int m_sceneAnimatedObjectCount = 0;
  // ===== 63. power-ups =====
  int m_powerupCount = 0;
  CPowerup** m_powerups = nullptr;
  // ===== 64. HUD message slot =====
  int m_messageFrame = -1;
  int m_messageSteps = 0;
  bool m_messageShown = false;
  // ===== 65-67. fog density, fog transition, thunder =====
  float m_fogDensity = 1.0f;
  float m_fogTransition[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  int m_thunderStep = -1;
  int m_thunderValue = -1;
  // ===== 68. weather =====
  CWeatherManager* m_weather = nullptr;
  // ===== 69. fog colours without and with full fog =====
  uint8_t m_fogColor[3] = {200, 200, 200};
  uint8_t m_fogColorFull[3] = {80, 80, 80};
  // ===== 70. logical-FPS change: two targets, the slow-motion amount, a counter =====
  float m_logicalFpsTargets[2] = {-1.0f, -1.0f};
  float m_slowMotionAmount = 0;
  int m_logicalFpsCounter = 0;
  // ===== 71. engine-sound mix =====
  int m_engineSoundMix[3] = {};
  // ===== 72. race state (m_startPhasePlayed: the tick of the phase was played) =====
  int m_endTimer = 0;
  // 0 racing, 1 finished and waiting, 3 leaving, 4 done.
  int m_raceOver = 0;
  // Above 0 before the start (the intro and the countdown).
  int m_startCountdown = 0;
  int m_lastTickTime = 0;
  // 0 before the start, 6 while racing; the pedals act from 2 on.
  int m_startPhase = 0;
  bool m_startPhasePlayed = false;
  // ===== 73. crash slow motion: the car in the takedown view =====
  CCar* m_slowMoCar = nullptr;
  bool m_slowMoCarFlag = false;
  int m_slowMoCarCounter = 0;
  // ===== 74, 75. the frame's automatic fade (2 none); the race-start sample still to play =====
  int m_fadeRequest = 2;
  uint8_t m_startSamplePending = 1;
  // ===== 76. nearest sun =====
  float m_nearestSun[3] = {};
  // ===== 77. car material and light colours =====
  float m_carMaterialColors[4][3] = {};
  float m_carLightColors[4][3] = {};
  // ===== 78, 79. car shadow colour, car lights on =====
  float m_shadowColor[4] = {128.0f, 128.0f, 128.0f, 170.0f};
  uint8_t m_carLightsOn = 0;
  // ===== 80. money ticker =====
  CMoneyQueue* m_moneyQueue = nullptr;
  // ===== 81. the HUD's count-up =====
  int m_counterAnim[3] = {-1, -1, -1};
  // ===== 82. finish values (finish test, start-up script) =====
  int m_finishValues[4] = {};
  // ===== 83. post-process record of script 520 (owned) =====
  uint8_t* m_postProcessRecord = nullptr;

  // --- what the cars read and call (Scene_Cars.cpp) ---
  // The car list over the slots: the racers, then the police cars.
  void SetCarList(int racerCount, int policeCount);
  virtual void ChangeLogicalFPS(int divisor, int steps);
  virtual void StopCamAnim();
  virtual void PlayCamAnim(int id, int flag);
  virtual void RunScript(int id);
  virtual void ResetCamera();
  // (Scene_Grid.cpp) A free police car of the type into the chase behind the car: 1 when
  // one was placed. The count and lateral offset go to CCar::RespawnBehindCar.
  virtual int SpawnCopBehind(CCar* target, int count, int lateral, CCar::CopType type);
  // Police slots holding a car of the type that is not disabled.
  virtual int GetActiveCopsByType(int type);
  // (Scene_Standings.cpp) The player car's race-finished flag: the cars' events stop then.
  virtual bool IsRaceOver();
  virtual bool IsRainActiveOnLevel();
  virtual void UpdateEngineSound2(int a, int b);
  // The racers' and police cars' step values the physics keeps in the scene.
  int m_crashCameraCountdown = -1;
  bool m_crashEnd = false;
  int m_crashCount = 0;
  int m_playerErrors = 0;
  int m_aiAvoidPlayer = 0;
  int m_aiLaneChange = 0;
  int m_knockedObjects = 0;
  // The player car's rank at the finish.
  int m_playerFinalRank = 0;

  // --- display matrices the in-race menus bring up to date before drawing the race behind
  // them (the racers' are declared with the racers below; the traffic's and the road
  // blocks' with the traffic) ---

  // --- scene objects and power-ups (Scene_Objects.cpp) ---
  // The drawable car of the map's player slot, null when none.
  CarSceneObject* GetPlayerCarObject() const;
  // Removes a spawned object from the spawned objects and deletes it: 1, or 0 when the
  // object is not one of them (nothing changes then).
  virtual int DestroyAnimatedObject(StaticSceneObject* object);
  // Farthest from the race camera first: each visible power-up drawn, or its transparency
  // item queued for the transparent group (race render, Scene_RenderWorld.cpp).
  virtual void RenderPowerups();
  // Raised when an object asks for a texture shift (nothing reads it).
  bool m_objectsShiftUV = false;

  // --- pieces of construction, reset, loading and teardown ---
  void MakeDisplayMatrices(int slot);
  void DeleteCars();
  void ClearCarEffects(CarSceneObject* o);
  void ResetKnockAwayBodies();
  void FreePowerups();
  void SpawnPowerups();
  void PlaceKnockAwayBoxes();
  void FreeLights();
  void FreeLightmap();

  // --- the reset's calls into later parts (each a seam in its part's own file) ---
  // Racers and police cars on the grid (grid and standings).
  virtual int InitCarPhysiscs();
  // Traffic set-up and tear-down (traffic).
  virtual void TraficInit(bool firstTime);
  virtual void TraficDeinit();
  // Road-block cars (road blocks): set up before the grid's cars, destroyed at a reset.
  virtual void InitBlockingCars();
  virtual void DestroyBlockingCars();
  // The opponents' starting AI state, after the grid (race AI phases, Scene_RaceAI.cpp).
  virtual void InitRaceAI();
  // Clears the ghost tracks (replay glue).
  virtual void InitGhost();
  // Speed stripes for the screen size (scene periphery).
  virtual void InitSpeedEffectStrips();
  // The Game's point-message state (points and HUD).
  virtual void ClearPointMessages();
  // Checkpoint entries from the waypoints (mission scripts): 0.
  virtual int InitCheckPoints();

  // ----- mission scripts: waypoints, triggers, checkpoints and the script interpreter -----
  // Loading, waypoints, triggers, checkpoints and delayed scripts (Scripting/Scene_Script.cpp).
  static constexpr int kSpawnSlots = 6;
  static constexpr int kMaxTunnels = 20;
  static constexpr int kMaxZoneMessages = 4;
  // Sections ahead of the player's car within which a checkpoint is approached.
  static constexpr int kCheckpointReach = 14;
  // The script number of the first type-4 waypoint with a script, -1 when none.
  int FindStartUpScript();
  void InitSpawnPositions();
  void InitTunnelWaypoints();
  void InitZoneMessageWaypoints();
  // 1 when (x, y) in drawing coordinates lies inside the waypoint's area (virtual: the
  // periphery's tunnel test is checked on a double).
  virtual int IsInsideWaypointArea(int x, int y, WAYPOINT* wp);
  // 1 when waypoint `index` fires this step (its state byte follows the rule).
  int CheckTrigger(int index);
  // Once per step: the script of every waypoint that fires, in waypoint order. 0.
  int UpdateTriggers();
  // Whether the player's car is inside waypoint `index`'s area. Nothing calls it.
  int CheckMissionTrigger(int index);
  // Once per step: the player car's passing of the checkpoints.
  int UpdateCheckPoints();
  // Script `script` after `steps` steps, in the first free of the 100 entries; dropped when
  // all are busy.
  void AddDelayedScript(int steps, int script);
  // Once per step: counts down and runs the scripts whose count goes from 1 to 0. 0.
  int UpdateDelayedScripts();
  // The waypoint at the start-up script's number, null until the scripts load.
  WAYPOINT* m_startupWaypoint = nullptr;
  // The interpreter (Scripting/Scene_ScriptRun.cpp, the race's rules and surroundings;
  // Scripting/Scene_ScriptObjects.cpp, objects, cars, camera and cut-scenes). Scripts run
  // inside scripts (a camera placed on a waypoint) at most this deep.
  static constexpr int kMaxScriptDepth = 8;
  // Size of a post-processing record of command 520, and its name.
  static constexpr int kPostProcessBytes = 36;
  static constexpr const char* kPostProcessName = "noname";
  // The rules' and surroundings' commands: false for an opcode they do not know.
  bool RunRaceCommand(const CMD& cmd);
  // The commands on objects, cars, camera and cut-scenes: false for one they do not know.
  bool RunObjectCommand(const CMD& cmd);
  // The script running now (-1 between scripts) and how deep scripts are nested.
  int m_runningScript = -1;
  int m_scriptDepth = 0;

  // What the scripts call of later parts of the race (each a seam in its own file):
  // the script message (points and HUD, Scene_HUD.cpp),
  virtual void Message_Set(int unused, int frame, int steps);
  virtual void Message_Disable();
  // the interface's and the finish test's per-race display state after the start-up script
  // (points and HUD, Scene_HUD.cpp),
  virtual void ResetRaceDisplayState();
  // the scripted fog (race render, Scene_RenderWorld.cpp),
  virtual void StartFOG(int percent);
  virtual void StopFOG(int steps);
  // the car lights and colours (race render, Scene_RenderCars.cpp),
  virtual void EnableCarLights(bool on);
  virtual void SetCarMaterial(int index, float r, float g, float b);
  virtual void SetCarLight(int light, int type, float r, float g, float b);
  virtual void SetShadowColor(float r, float g, float b, float a);
  // and spawned objects and the objects of the spawn waypoints (grid and standings,
  // Scene_Collisions.cpp).
  virtual StaticSceneObject* SpawnAnimatedObject(int model);
  virtual StaticSceneObject* GetObjectBySpawnWaypoint(WAYPOINT* w);
  virtual CarSceneObject* GetCarSceneObjectBySpawnWaypoint(WAYPOINT* w);

  // ----- replay glue: fixed step, slow motion and the recorder -----
  // Around each logic step (after false before it, true after it): records the cars' replay
  // values, or plays them back, and closes the recorded frame after the start.
  int updateReplay(bool after);
  // Each car's and traffic car's display position becomes its step position.
  int SaveCarPositionsConstFPS();
  // The bases of the slow-motion advance after a step.
  int ResetCarsInSlowMotion();
  void ResetLogicalFPS();
  // Each step of a crash's slow motion: holds it, ramps it back, ends it.
  void UpdateCrashSlowMotion();
  // (ResetCarsQuadrant, declared with the camera driver that calls it, is built here: cars
  // beyond section 100 start their lap in its last quarter.)
  // The next enabled car of the car list after the followed one (the debug view's switch).
  CCar* GetNextCar();
  // Logic steps owed since the last call, 1 or 2 (nothing calls it).
  int GetNumUpdates();
  // The slow-motion ramp's advance per displayed frame (start, target and current divisor
  // are m_logicalFpsTargets[0], [1] and m_slowMotionAmount).
  float m_logicalFpsStep = 0;

  // ----- points and HUD: point system, money ticker, interface, messages -----
  // The in-race interface over one frame (Scene_HUD.cpp).
  virtual void RenderInterface();
  // The flag is not read.
  void DrawNitroBar(bool unused);
  void RenderRaceTypeInterface();
  void RenderMusicBoxElements();
  virtual void RenderThunderEffect();
  virtual void RenderHighSpeedEffect();
  // Fetches font 10; draws nothing.
  void RenderAchievementsInterface();
  // Nothing calls these two.
  void DrawIngameRankList();
  void DrawIngamePlayerQuit();
  // Messages and overlays (Scene_Messages.cpp).
  void RenderMessageInterface(bool drift, int& phase, int& frame, int value);
  void Zone_Message_Update();
  virtual void Message_Render();
  virtual void RenderTakedownMessage();
  virtual void RenderSkillPointsMessages();
  // Only the text is used.
  virtual void DrawGame_HUD_CutScene(int, int, const unsigned short* text, bool);
  virtual void RenderRaceStart();
  virtual void RenderRaceEnd();
  void RenderRankTrofee();
  void RenderEndRaceLooseReasonTextLOL();
  // The string of an event message (1620 for the drift message).
  static int GetEventMessageString(int eventType);

  // HUD state, reset by ResetRaceDisplayState (after the start-up script of a start or
  // restart: the rank flash, the nitro bar, the loss text and the trophy). The script
  // message's Message_Set (the first argument is not read; steps 0 shows the frame until
  // Message_Disable) and Message_Disable are declared with the scripts' calls.
  static constexpr int kRankFlashFrames = 30;
  static constexpr int kRankGainColor = 0x22ff22;
  static constexpr int kRankLossColor = 0xff0000;
  int m_hudRankShown = -1;
  int m_rankFlashTimer = kRankFlashFrames;
  int m_rankFlashColor = -1;
  bool m_rankFlashSkip = true;
  // Zone message: m_zoneMessage[] holds value (string id), animation, frame, phase, start time.
  enum { ZONE_VALUE = 0, ZONE_ANIM = 1, ZONE_FRAME = 2, ZONE_PHASE = 3, ZONE_START = 4 };
  // Script message: m_messageFrame, m_messageSteps (lifetime), m_messageShown (the active
  // flag, which Message_Update clears); whether it has a frame to show and the frame's place
  // here.
  bool m_messageHasFrame = false;
  int m_messagePos[2] = {};
  // Texts the standings write: the skill-point text with its timer (frames) and the reason
  // of a lost race.
  static constexpr int kTextUnits = 128;
  unsigned short m_skillMessageText[kTextUnits] = {};
  int m_skillMessageTimer = 0;
  unsigned short m_resultText[kTextUnits] = {};
  // The name the player-quit line shows before its text (m_playerQuit counts it down).
  unsigned short m_playerQuitName[kTextUnits] = {};
  // The end-of-race trophy: armed at each start, its animation chosen once.
  bool m_trophyArmed = true;
  int m_trophyAnim = -1;

  // ----- grid and standings: grid, finish rules, collisions, spawned objects -----
  // The grid (Scene_Grid.cpp). InitCarModels, InitCarColors and InitCarPhysiscs are
  // declared with the loading steps and the reset's calls above.
  // Spawn waypoints used by the grid: exactly this many, or none.
  static constexpr int kGridSpawnWaypoints = 6;
  // A colour preset differs enough from an earlier racer's look from this |dR| + |dG| + |dB| on.
  static constexpr int kMinColourDistance = 50;
  // For racer slot `slot`, the index of a colour preset of its car that differs enough from
  // the looks of the racers before it (any preset when none does).
  int GetAvailableUnusedColor(int slot);
  // AI racers of each personality 0-2 drawn so far (zeroed before every grid).
  int m_personalityCounts[3] = {};
  // The police cars' driver names ("POLICE_NORMAL" ...), one buffer a police slot: the car
  // keeps a pointer to its name.
  static constexpr int kDriverNameSize = 100;
  unsigned short m_policeNames[kPoliceSlots][kDriverNameSize] = {};

  // Standings and finish rules (Scene_Standings.cpp).
  // Ranks the racers: each car's rank, and m_racerRanks[k - 1] = the slot of the car ranked k.
  int ComputeRanks();
  // Between the centre of section s and that of its next section.
  int ComputeSectionLength(int section);
  // From p to the centre of the section (toNext false) or of its next section (true).
  int ComputeSectionLengthFromCar(int section, Vector4s p, bool toNext);
  // The road distance from car a forward to car b.
  int ComputeDistanceOnRoadBetween(CCar* a, CCar* b);
  // Measures the player's road distance to every other racer; keeps nothing (nothing calls it).
  void ComputeDistanceToCars();
  // 1 when every car of the list but the player's (AI police left out) has finished.
  int AllOpponentsHaveFinishedRace();
  // The race type's finish rule for the player's car (finished, won and the result: the
  // rank) is the virtual three-output isGameFinished above; this one returns finished alone.
  int isGameFinished();
  // One pending skill-point award of the followed car into points and the skill message.
  void UpdatePlayerSkillPoints();
  // The count of cars still racing: the map's, held to the racers of the car list. The one
  // reader of that count (the finish rules and the elimination of race type 2).
  int GetCarsStillRacing() const;
  // Places in m_finishValues beyond the start-up script's two.
  enum { kFinishTargetReached = 2 };
  // The race's skill points (the skill message and the result text are the interface's
  // m_skillMessageText, m_skillMessageTimer and m_resultText above).
  int m_totalSkillPoints = 0;

  // Collisions, spawned objects and power-up upkeep (Scene_Collisions.cpp).
  // Racers farther than this from the player's car (horizontally) are not collided.
  static constexpr int kCollisionReach = 32000;
  // The collision pass of a logic step. 0.
  int UpdateCarCollisions();
  // Jump triggers and the smashing of animated objects. 0.
  int CollideCarsWithDynamicObjects();
  // Model 201's sample 131, when it is not playing: 1 when started.
  int TriggerSoundForObjectCollision(int model);
  // Each frame before the visibility pass: the knock-away objects hidden, tumbling or placed.
  void PreRenderCollidable();
  // Update of every spawned object whose model is animated; an object may remove itself.
  void UpdateSpawnedObjects();
  // Update of every power-up, once a logic step.
  void UpdatePowerups();
  // RespawnPowerups (every power-up back, recorded as replay event 4 while recording) is
  // declared with the reset's calls above.

  // ----- traffic, road blocks and race AI phases -----
  // Traffic set-up, generation and display (Scene_Traffic.cpp, Scene_TrafficDisplay.cpp).
  // The set-up (TraficInit, TraficDeinit) is declared with the reset's calls above.
  static constexpr int kTrafficSpacing = 60;
  // An entry within this many sections of the reference section is placed.
  static constexpr int kTrafficWindow = 30;
  // No entry starts within this circular distance of the player's section.
  static constexpr int kTrafficClearance = 21;
  // Sections between two entries of one car.
  static constexpr int kTrafficCarSpacing = 30;
  // The horizontal distance one forward gap spans, in units.
  static constexpr int kTrafficGapLength = 15000;
  // Each step an entry advances 196000 / L of a section of horizontal length L.
  static constexpr int kTrafficAdvance = 196000;
  // Traffic flags of a car (CTrafficCar::m_trafficFlags): out of play, and the second half's.
  static constexpr uint32_t kTrafficOutOfPlay = 0x01;
  static constexpr uint32_t kTrafficBackward = 0x06;
  static constexpr uint32_t kTrafficSecondLane = 0x04;
  static constexpr uint32_t kTrafficHidden = 0x40;
  // Sounds of a traffic car passing the player's car, and its three horns.
  enum { kTrafficPassSample = 145, kTrafficPassWrongWaySample = 141, kTrafficHornFirst = 142, kTrafficHornLast = 144 };
  // The replay event that plays a sample.
  static constexpr int kReplaySoundEvent = 8;
  // The number of traffic cars a race sets up (CFG's TRAFFIC_CAR_MAX; a test's scene may
  // give another).
  virtual int TrafficCarMax() const;
  // Fills both distributions: one entry per main-route section and direction.
  void InitializeTrafficState();
  // One step: places the entries near `section` (the reference section) and moves the others.
  virtual void TraficGenerate(int section, const RoadStruct& road);
  // The car's place on its lane between the two ends (a, b) and (c, d) at `fraction` of 4096,
  // moved by its crash or push animation at `frame` for those states.
  Vector4s CalculateTrafficPosition(CTrafficCar* car, bool immediate, int fraction, int state, int frame, const int* a,
                                    const int* b, const int* c, const int* d, int lane);
  // The section of a position into `section`, and the position's offset along it (4096ths).
  int GetSectionOffsetByPosition(CCarBase* car, Vector4s position, int& section, bool forward);
  // The car's yaw from the road at `fraction` of section s.
  void SetTrafficRotation(CTrafficCar* car, int section, int fraction);
  // Clears traffic flag 0x40 of every car. Nothing calls it.
  void TraficReInitForReplay();
  // The display matrices of every traffic car (the argument is not used).
  virtual void UpdateTrafficCarsMatrices(unsigned char unused);
  void RenderTrafficShadows();
  void RenderTrafficCars();
  // The scene's release of the traffic: cars, objects, matrices, distributions.
  void FreeTraffic();
  // The generation's pieces: an entry's advance along sections s0 -> s1, the placement of a
  // near entry of direction `dir` at its section S, and the sounds of a placed car passing
  // the player's.
  void AdvanceTrafficEntry(TRAFFIC_DISTRIB& e, const RoadStruct& road, int s0, int s1);
  void PlaceTrafficEntry(TRAFFIC_DISTRIB& e, int dir, int s, int S, int S1, bool forward, const RoadStruct& road,
                         CCar& player, bool& crashedPlaced);
  void PlayTrafficPassSounds(const CTrafficCar& car, int dir, const CCar& player);
  // Traffic cars the object and matrix arrays have room for.
  int m_trafficArrayCount = 0;
  // Each main-route section's advance a step (196000 / L), measured once for the road the
  // step runs on: the step would otherwise take two integer roots an entry.
  StaticArray<int> m_trafficAdvances;
  const RoadStruct* m_trafficAdvancesRoad = nullptr;

  // Police road blocks (Scene_RoadBlocks.cpp): three groups of ten cars, ten blocks at most.
  static constexpr int kBlockingGroups = 3;
  static constexpr int kBlockingCarsPerGroup = 10;
  static constexpr int kBlockingCars = kBlockingGroups * kBlockingCarsPerGroup;
  static constexpr int kMaxBlockages = 10;
  // Waypoint types of the three groups, and how near the player a block stands.
  static constexpr int kFirstBlockType = 18;
  static constexpr int kBlockRange = 9999;
  static constexpr int kRaceTypeRoadBlocks = 8;
  // (InitBlockingCars and DestroyBlockingCars are declared with the reset's calls above.)
  // 0, or -7 when the drawable object cannot load its model (nothing more is read then).
  int LoadBlockingCarMesh(int index, int group);
  virtual void UpdateBlockages();
  // Releases the block at list place `index` of m_blockages; with keepSlot the place stays.
  void RemoveBlockingCarByWaypointIndex(int index, bool keepSlot);
  virtual void UpdateBlockingCarsMatrices(unsigned char unused);
  void RenderBlockingCars();
  // Puts waypoint w (`distance` from the player's car) in the list and its car on it, when
  // its group has a loaded car to give it and the list has a place.
  void ActivateBlockage(WAYPOINT* w, int distance, const CCar& player, const RoadStruct& road);
  // Moves the cars of slots first..last (pointer, object and matrix) one place down (the
  // first to the last) or up (the last to the first).
  void RotateBlockingCars(int first, int last, bool down);

  // Race AI phases and the police strategy (Scene_RaceAI.cpp).
  // Per crime level 0-5: the quotas of ram, alongside and cut-off roles.
  static const int cop_behaviors[6][3];
  enum { kCopRoleRam = 0, kCopRoleAlongside = 1, kCopRoleCutOff = 2 };
  // Tuning values of the AI distances: catch-up, wait, neutral.
  enum { kAiCatchUpDistance = 36, kAiWaitDistance = 37, kAiNeutralDistance = 38 };
  static constexpr int kCopRoleGap = 1000;
  static constexpr int kCopCrowdGap = 200;
  // (InitRaceAI is declared with the reset's calls above.)
  virtual void UpdateAIStrategy();
  void InitAIPhase();
  void UpdateAIPhaseBegin();
  void UpdateAIPhaseMidway();
  void UpdateAIPhaseEnd();
  void UpdateAIGeneral();
  virtual void UpdateAICopsStrategy();

  // ----- racers: car objects, display matrices, car pre-render -----
  // Car objects and the ghost (Scene_CarObjects.cpp).
  // Loading step n (0-19): 0, or -7 when a racer, police or traffic object fails to load.
  // (LoadCars is declared with the loading steps above.)
  static constexpr int kCarLoadSteps = 20;
  // The cars' objects are made here (virtual: the tests hand in objects that record).
  virtual CarSceneObject* NewCarObject(int model, int slot);
  virtual TrafficSceneObject* NewTrafficObject(int model);
  // Racer slots from first racer to last racer, then the police slots: entry i of the
  // car-object list, null past it.
  CarSceneObject* GetCarObject(int i) const;
  // The ghost race: the map's race type (the Game's without a map) is 4.
  bool IsGhostRace() const;
  // At the player car's lap line, in a ghost race: the recording restarts, and a best lap
  // (the first one too) becomes the shown track with its time. Nothing in other races.
  virtual void GhostLapCompleted(int lapMs, bool best);
  // Each frame once a lap is done: the shown sample at the first car's race time, and the
  // ghost placed there.
  void UpdateGhostCar();
  // The shown sample at race time t (ms) and the fraction x toward the next one; kept in
  // m_ghostIndex.
  int GhostSampleAt(int t, float& x);
  // Between shown samples k and k + 1 at the fraction x.
  void InterpolateGhostCar(int k, float x);
  // The shown lap's samples (copied with the tracks); the lookup searches no further.
  int m_ghostShownCount = 0;
  // Textures the cars' loading wants and frees.
  enum { kSirenTexture0 = 22019, kSirenTexture1 = 22020 };
  enum { kFirstPaintTexture = 40000, kPaintSlots = 24, kFirstMenuOnlyTexture = 41000 };

  // Display matrices (Scene_CarMatrices.cpp): the body (m_displayListA) and the shadow
  // (m_displayListB) of every car slot.
  // Every car of the car list; the argument is not read. 0.
  virtual int UpdateCarsMatrices(unsigned char unused = 1);
  void UpdateCarMatrices_Auto(int slot, unsigned char unused);
  void UpdateCarMatrices_Script(int slot, unsigned char unused);
  // The four fake wheel-suspension targets of the slot's object from its display angles.
  void UpdateFakeWheelsSuspensions(int slot, int& pitch, int& roll);
  // Once a frame after the steps: the cars between their last two step positions.
  virtual void UpdateCarsConstFPS();
  // Once a frame of slow motion between steps: the cars on by their increment.
  virtual void UpdateCarsInSlowMotion();
  // A car crashes for the display: its crash animation runs or its crash marker is set.
  static bool IsDisplayCrashing(const CCarBase& car);
  // The display position back to the physics position (outside slow motion).
  static void ResetDisplayPosition(CCarBase& car);
  // Scratch matrices: R1, R2, body, shadow and the road blocks'.
  enum { kScratchR1 = 0, kScratchR2 = 1, kScratchBody = 2, kScratchShadow = 3, kScratchBlocking = 4 };
  // Crash and push rotations turn the body about this point above the car's origin.
  static constexpr float kCrashPivotHeight = 50.0f;

  // Pre-render and rank badges (Scene_CarPreRender.cpp).
  void PreRenderCars();
  virtual void RenderCarRanks();
  // Whether list slot i's car shows a badge: an opponent (not AI police, not the player's
  // car) whose object is in view.
  bool ShowsRankBadge(int i);
  // Where the badge of a car object of the rank stands, its size and its texture's
  // horizontal range: false beyond the badge range.
  static bool RankBadgeFor(const CarSceneObject& o, int rank, Vector3d& at, float& size, float& s0, float& s1);
  // The trail fade of a car from its revolutions in the first gear's band.
  static int TrailAlpha(const CCar& car);
  // The rank-badge texture, fetched once it is loaded (race render, Scene_RenderWorld.cpp).
  virtual Texture* GetRankTexture();
  // The car-light flags handed to every car's drawing: 0x8000 while it rains; the rain test
  // (race render, Scene_RenderCars.cpp).
  int ShouldCarLightsBeOn();
  int m_carLightFlags = 0;
  enum { kRankTexture = 20806, kRankShader = 29 };
  static constexpr float kRankBadgeLift = 150.0f, kRankBadgeFar = 8000.0f;

  // ----- camera driver -----
  // (Scene_Camera.cpp; UpdateCamera above is its one update.) The driver's values back to
  // their start at every reset: no road-bank roll, no roadside zoom, the fields of view
  // taken afresh from their targets.
  void ResetCameraDriver();
  // View 3 narrows the field of view with the car's distance (script).
  bool m_fixedViewZoom = false;
  // The tilt roll smoothed, and in radians; while the angle is exactly 0 the filter restarts.
  int m_cameraRoll = 0;
  float m_cameraRollAngle = 0;
  // The roll of the up vector: this call's target and the smoothed roll (radians).
  float m_cameraBank = 0;
  float m_cameraBankSmoothed = 0;
  // Fields of view in degrees: the base one and its target, nitro's extra and its target,
  // and the base's rate per call.
  float m_fov = 0;
  float m_fovTarget = 0;
  float m_nitroFov = 0;
  float m_nitroFovTarget = 0;
  float m_fovRate = 0;
  // What the camera calls of later parts, each a seam in its part's own file: the screen
  // fade (scene periphery, Scene_Fade.cpp) and the lap quarters of the cars after a skipped
  // intro (replay glue, Scene_Replay.cpp).
  virtual void SetFade(float from, float to, int frames);
  virtual void ResetCarsQuadrant();

  // ----- race step: countdown, end of race, cars' step, in-race state -----
  // The race step (Scene_Step.cpp). Update (above) is one 40 ms step of the whole race.
  // The AI and police strategy, then the cars (or their replay step).
  void UpdatePhysics();
  // One countdown step, with the physics, the camera and the matrices.
  void UpdateRaceStart();
  // The finish's waiting, leaving and done states (m_raceOver 1, 3, 4).
  void UpdateEndOfRace();
  // The looping sounds of animated objects near the render camera (ids 146-186).
  void UpdateAnimatedObjectsSounds();
  // Race type 4: the player's lap into the ghost's recording track.
  void UpdateGhostRecording();
  enum { kFirstObjectSound = 146, kLastObjectSound = 186 };
  static constexpr float kObjectSoundRange = 10000.0f;
  // Steps the end sequence waits at most, in seconds.
  static constexpr int kEndWaitSeconds = 10;
  // Over 980 ms between the countdown's ticks from phase 2 on.
  static constexpr unsigned kTickMs = 980;
  enum { kLaunchSample = 125, kRaceStartSampleBase = 153, kFinishSample = 137, kWonSample = 186,
         kLostSample = 185, kBrakeSample = 119, kReplayHitSample = 132 };
  // Launch revs above which the go plays the launch sample.
  static constexpr int kLaunchRevs = 2500;

  // The cars' step (Scene_CarStep.cpp).
  int UpdateCars();
  int UpdateCarsReplay();
  // Tilt to the player car's steering (control mode 1).
  int ProcessPhoneRotationAngle();
  // The on-screen wheel's drag (pixels) to the player car's steering; y is not read.
  void UpdateWheelPosition(int dx, int dy, bool dragging);
  // The opponents' engine sounds.
  int UpdateAISound();
  // One engine sample instance to the engine volume x min(percent, 100) / 100 (nothing
  // calls it).
  void SetEngineSoundVolume(int sample, int instance, int percent);
  // The player's input bitmask of this step from pad 0's held (H) and pressed (P) keys.
  int BuildPlayerInput(CCar* player, unsigned held, unsigned pressed);
  // Brake, reverse and the brake sound on a bitmask (the live and the replay step).
  int ApplyBrakeRules(CCar* player, int mask);
  // Race type 2: the last car still racing, a lap down, leaves the race (one per step).
  void UpdateElimination();
  // The finish's sounds, music and police (the step in which the race ends).
  void EndRace(CCar* player);
  // Steps of braking at rest before reverse.
  static constexpr int kReverseDelaySteps = 18;
  static constexpr float kWheelCentre = 1.5707964f;
  static constexpr float kWheelMin = 0.2617994f;
  static constexpr float kWheelMax = 2.8797932f;
  static constexpr float kWheelRange = 1.3089969f;
  static constexpr float kTiltFullAngle = 0.41887903f;  // 24 degrees
  // The count of cars still racing of the elimination (kept for the HUD's reading).
  int m_carsStillRacing = 0;

  // What the step calls of later parts, each a seam in its part's own file: the fog
  // (Scene_RenderWorld.cpp); and the weather's rain switch (Scene_RenderCars.cpp). The traffic, strategy
  // and road-block steps it calls are virtual in their own blocks (a test logs their order).
  virtual void UpdateFOG();
  virtual void Debug_ToggleRain();
  // What the step opens: the end-of-race screen or the race summary (virtual: a test sees
  // which).
  virtual void PushEndRaceScreen();
  virtual void PushRaceSummary(int timing, int rank);

  // ----- scene periphery: sounds, delayed scripts, fades, cut-scenes, minimap, stripes -----
  // Sounds of the race that are not one car's engine, the wheel dust of the player's car
  // and the tilt steering's two curves (Scene_Sounds.cpp). Sample ids of pack 0.
  enum { kSirenStartSample = 138, kSirenLoopSample = 139, kSirenLoopSample2 = 140 };
  enum { kCountdownSample3 = 180, kCountdownSample2 = 179, kCountdownSample1 = 178, kStartSample = 181 };
  // Road material 3 raises dust (particle 30800).
  enum { kDustMaterial = 3, kDustEffect = 30800 };
  static constexpr int kWheelDustSlots = 4;
  // Each countdown phase's sample, once.
  void UpdateStartRaceSounds();
  // The siren of the nearest police car near the player's car.
  void UpdateCopsSound(int unused);
  // Chooses the (at most two) AI racers whose engines are heard: play flags 1 or 0.
  int UpdateAIPlaybackState();
  // Drops a wheel's dust group that no longer matches the road under the wheel.
  int UpdatePlayerCarParticles();
  // The particle effect a road material raises, -1 for none.
  static int GetParticlesEffectByMaterial(int material);
  // b x sin(a / b x 3.1415 x 0.5): the tilt's turning curve.
  static float GetTurningCorrection(float a, float b);
  static float GetAssistedTurning(float a) { return a; }
  ParticleEmitterGroup* m_wheelDust[kWheelDustSlots] = {};
  // Per racer slot: the distance the heard-cars choice compares (doubled behind the player).
  float m_aiSoundDistances[kRacerSlots] = {};

  // Messages, the tunnel, thunder and the reload after a lost context (Scene_Control.cpp;
  // the screen fade, SetFade, is declared with the camera driver and built in
  // Scene_Fade.cpp: from `from`, the current level when from is 0 or less, to `to` over
  // `frames` frames, at once for frames of 0 or less).
  // A timed message goes away when its steps run out.
  void Message_Update();
  // A number climbing from a to b over n calls; (-1, -1, n) resets it and gives 0.
  int increaseNr(int a, int b, int n);
  // Whether the player's car is in one of the tunnel areas: the last area test.
  int CheckPlayerCarInTunnel();
  void StartThunderEffect(int n);
  // Debug and editor facilities of the scene that do nothing.
  void UpdateIdealTrajectory() {}
  void AddIdealTrajectoryPointsToTrail() {}
  void RenderDebugMenu() {}
  void RenderValueBar() {}
  void RenderRaceStatistics() {}
  void DbgRenderTests() {}
  void InitRTT() {}
  void RenderToTexture() {}
  void DbgAchievementsInterface() {}
  // The debug quad under the player's car (nothing calls it).
  void DrawCollisionsDebug();
  // The last car-loading step run, -1 before any (written by the cars' loading).
  int m_carLoadSteps = -1;

  // Cut-scene control (Scene_Cutscenes.cpp): at most ten loaded, one playing.
  // Loads cut-scene `id` once, binding the race camera and the racers by their spawn
  // waypoints' numbers: 1.
  int LoadCamAnim(int id);
  // The loaded cut-scene, null when none has the id.
  CGameObjectAnim* FindCamAnim(int id) const;
  // The race render's placement of a car for a cut-scene key (Scene_RenderCars.cpp): a move
  // of more than 5,000 units finds the car's road section again.
  virtual void UpdateCarMatrices_Forced(CarSceneObject* object, Vector3d position, Quat rotation);

  // Speed stripes, lens flare and camera bobbing (Scene_SpeedEffects.cpp).
  static const float s_boostCirclesRadiusPercent[kStripeRings];
  // Stripe a's quad between inner ring r and ring r + n (at most 31), kept in the quad
  // table: four (x, y) corners.
  int16_t* GetBoostStripeCoords(int stripe, int ring, int length, bool unused = false);
  // Where a ray from the screen centre at angle phi meets ring k.
  void GetIntersectionWithRectangle(int ring, float phi, short& x, short& y);
  // One step of the nitro stripes and the high-speed field-of-view add.
  void UpdateHighSpeedEffect();
  void RenderLensFlare();
  void UpdateCameraBobbing();

  // ----- race render: pass order, fog, cars, sky, reflections, weather -----
  // The frame (Scene_Render.cpp): Render (above) draws it in its fixed pass order; the fog
  // of the frame's start; the passes of other owners, each behind one call (virtual: a test
  // logs the frame's pass order), and the 2D interface over the world.
  void SetUpFog();
  virtual void RenderWorldGroup(int group, bool sort);
  virtual void RenderTrails();
  virtual void RenderParticles();
  virtual void RenderWeather(bool animate);
  virtual void RenderMeshParticles();
  virtual void Render2DInterface();
  // Sprite 3's replay mark and wrong-way blink; the cut-scene caption.
  enum { kInterfaceSprite = 3, kReplayMarkFrame = 65, kWrongWayFrame = 71, kCutsceneCaptionString = 76 };
  // Car flags the interface reads: in a cut-scene (or busted), the blinking mark.
  static constexpr uint32_t kFlagInCutscene = 0x20000000, kFlagWrongWayMark = 0x20;

  // The cars (Scene_RenderCars.cpp). The argument is not read.
  virtual void RenderCars(unsigned char unused);
  // The forced colour (and for the player's car the paint shaders' lighting) from the
  // lightmap under car-list entry i; a car beyond the lightmap takes the nearest cell.
  void UpdateCarColor(int i);
  // Global ambient black, OpenGL light 0 along the player car's direction to the sun.
  void SetLights();
  // OpenGL's lighting as the menus start with it (global ambient 0.2, light 0 off): a race
  // leaves SetLights' state behind, under which the menu car's lit wheels came out black.
  static void ResetLights();
  void RenderCarsTransparentObjects(unsigned char unused);
  // Light 0's position, or one straight above the player's car when the level has no omni
  // light 0; the position handed to the car drawing has 3 x its height.
  Vector3d SunPosition();
  Vector3d CarLightPosition();
  float SteeringDisplayAngle(int i, const CCar& car, const CarSceneObject& object);
  // The racer or police slot of a drawable car, -1 when it is none of them; the physics car
  // of a racer, police or road-block object (held: whether the scene holds the object).
  int CarSlotOf(const CarSceneObject* object) const;
  CCar* CarOfObject(const CarSceneObject* object, bool* held = nullptr) const;
  // The paint shaders, the lightmap's brightening of the cars.
  enum { kPaintShader = 6, kPaintShader2 = 7 };
  static constexpr float kCarBrighten = 0.2f;

  // The world around the cars (Scene_RenderWorld.cpp).
  void UpdateReflectionAlpha();
  // The sky box and the road reflection at the camera; in the reflection pass only a sky box
  // with reflective materials is drawn.
  virtual void RenderSkyBox(bool reflection);
  static bool HasReflectiveMaterial(StaticSceneObject* object);
  // The scripted fog ramp's percentage (0 when the ramp has nothing to divide by).
  int GetFOGPercentage();
  // Each byte channel from a toward b by percent, held to 0..255.
  static int InterpolateColor(unsigned int a, unsigned int b, int percent);
  void UpdateNearestSun();
  void EnableLights();
  void DisableLights();
  // The level's animated models (billboards facing the player's car) and spawned objects.
  virtual void RenderAnimatedObjects();
  // The places of the fog ramp in m_fogTransition.
  enum { kFogStart = 0, kFogTarget = 1, kFogCurrent = 2, kFogStep = 3 };
  enum { kReflectionShaderBlend = 26, kReflectionShaderAdd = 32, kSkyBoxShader = 14 };
  static constexpr float kReflectionAlpha = 0.8f;
  // The sky box and the road reflection stand this far below the camera.
  static constexpr float kSkyBoxDrop = 500.0f;
  // The Game's logic steps per second (25 without a Game).
  int LogicRate() const;
  // A physics position (x, y, z) is drawn at (-x, z, y).
  static Vector3d DrawingPosition(const Vector4s& p) {
    return Vector3d(static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y));
  }
};

// Switches of the car drawing (on) and of the cars' light halos (off); nothing changes them.
extern int _SHOW_CARS_SHADOWS;
extern int _SHOW_CARS_TRAFFIC;
extern int _SHOW_LIGHTS;
extern int _SHOW_TRANSPARENT_OBJECTS;

// a moved toward b by rate of the difference; b once within 0.0002 of it.
float InterpolateTo(float a, float b, float rate);

// The switches of the cars' display matrices, one per part of the build (all on; nothing
// changes them).
extern int _UPDATE_CARS_MATRICES_ROTATION;
extern int _UPDATE_CARS_MATRICES_BALANCE;
extern int _UPDATE_CARS_MATRICES_ROTATION2;
extern int _UPDATE_CARS_MATRICES_DISPLAY;
extern int _UPDATE_CARS_MATRICES_FAKE_SUSPENSIONS;
extern int _UPDATE_CARS_MATRICES_RENDER_ANGLE;
extern int _UPDATE_CARS_MATRICES_ANIMS;
extern int _UPDATE_CARS_MATRICES_UPDATE;

inline CCar* Scene::GetPlayerCar() const {
  if (!m_map) return nullptr;
  const int i = m_map->m_playerCarIndex;
  return i >= 0 && i < kCarSlots ? m_cars[i] : nullptr;
}

// The lens flare's element i in its colour, its alpha scaled by percent / 200.
GXColor GetLensFlareColor(int i, int percent);
// The scene's debug quad: grey, 400 units wide at height 100 (the arguments are not read).
void DebugDrawLine(int, int, int, int, int, int, int);
