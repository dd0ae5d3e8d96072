// The race in progress. (First form: what Game reads and calls; the race grows here.)
#pragma once

#include <cstdint>

#include "Lib3D/gxRenderGroup.h"
#include "Physics/CMultiArray.h"
#include "Physics/staticarray.h"
#include "Scripting/CGameResource.h"

class CarSceneObject;
class CCar;
class CTrafficCar;
class CGameCamera;
class CGameObjectAnim;
class CMap;
class CParticlePool;
class StaticSceneObject;

class Scene {
 public:
  Scene();
  virtual ~Scene();

  void UpdateLogicalFPS();
  virtual void UpdateCamera(bool afterSteps);
  void MuteEngineSound(int flag);
  int Update();
  int Render();

  // Race loading's steps, one per frame: 0 or the step's own negative answer.
  virtual int LoadSceneScripts(int scene);
  virtual int LoadScene(int scene);
  virtual int LoadVisibility(int scene);
  virtual int LoadCars(int slot);
  virtual void InitCarModels();
  virtual void InitCarColors();
  virtual int RunStartupSceneScript();
  virtual int InitSkyboxAndRoadReflection();
  virtual void ResetScene();

  // After a lost graphics context: what the scene reloads, one step a frame.
  virtual void PrepareInterrupt();
  virtual int ReloadSteps();
  virtual void ReloadNextStep();

  void isGameFinished(bool& finished, bool& won, int& value);
  virtual void RespawnPowerups();
  static void ResetGPUBuffers();
  int GetCurrentVisibilitySection();

  // 0 while the race runs; non-zero once it has ended.
  int m_raceOver = 0;
  // Above 0 before the start (the intro and the countdown).
  int m_startCountdown = 0;
  // The intro cut-scene, null when there is none.
  CGameObjectAnim* m_cutscene = nullptr;
  CGameCamera* m_camera = nullptr;
  bool m_showInterface = true;

  // --- road map and section tracking (Scene_Road.cpp) ---
  static constexpr int kCarSlots = 15;  // 8 racers, then 7 police cars
  // Takes the race's map (deleting one held before) and sizes the visited bytes to its road.
  void SetRoadMap(CMap* map);
  void FreeRoadMap();
  // The car at the map's player index, null when there is none.
  CCar* GetPlayerCar() const;
  bool IsSectionVisitedByPlayer(int section) const;
  void MarkSectionVisitedByPlayer(int section);
  CMap* m_map = nullptr;
  CCar* m_cars[kCarSlots] = {};
  // AI shortcut policy: 0 and 3 refuse, 1 only into sections the player visited, 2 racing
  // cars from m_aiShortcutLaps completed laps on, other values always.
  int m_aiShortcutMode = 0;
  int m_aiShortcutLaps = 0;
  uint8_t* m_playerVisited = nullptr;  // one byte per road section
  int m_playerVisitedCount = 0;

  // The racers the career and the replay read and write: racers first, then police cars,
  // in slot order; the first eight slots' drawable cars (null while empty) and ranks.
  static constexpr int kRacerSlots = 8;
  int m_racerCount = 0;
  int m_policeCount = 0;
  CarSceneObject* m_racerObjects[kRacerSlots] = {};
  int m_racerRanks[kRacerSlots] = {};
  // The player car's rank at the finish.
  int m_playerFinalRank = 0;

  // --- what the cars read and call (Scene_Cars.cpp) ---
  // The car list over the slots: the racers, then the police cars.
  void SetCarList(int racerCount, int policeCount);
  virtual void ChangeLogicalFPS(int divisor, int steps);
  virtual void StopCamAnim();
  virtual void PlayCamAnim(int id, int flag);
  virtual void RunScript(int id);
  virtual void ResetCamera();
  virtual void SpawnCopBehind(CCar* target, int count, int lateral, int type);
  virtual int GetActiveCopsByType(int type);
  virtual bool IsRaceOver();
  virtual bool IsRainActiveOnLevel();
  virtual void UpdateEngineSound2(int a, int b);
  CMultiArray<CCar*> m_carList;
  StaticArray<CTrafficCar> m_traffic;
  bool m_trafficActive = false;
  // 0 before the start, 6 while racing; the pedals act from 2 on.
  int m_startPhase = 0;
  bool m_startPhasePlayed = false;
  // 1 or more during the pre-start phase.
  int m_preStartCounter = 0;
  int m_crashCameraCountdown = -1;
  bool m_crashEnd = false;
  CCar* m_slowMoCar = nullptr;
  bool m_slowMoCarFlag = false;
  int m_slowMoCarCounter = 0;
  int m_crashCount = 0;
  int m_playerErrors = 0;
  int m_minTakedownImpact = 0;
  int m_pendingFallCutscene = -1;
  bool m_pendingFallFlag = false;
  int m_pendingFallScript = -1;
  bool m_ghostRun = false;
  int m_aiAvoidPlayer = 0;
  int m_aiLaneChange = 0;
  int m_knockedObjects = 0;

  // --- the level's static scenery, handed to the track's render groups at the end of loading ---
  StaticSceneObject** m_staticObjects = nullptr;
  int m_staticObjectCount = 0;
  gxRenderGroup m_renderGroup;

  // --- display matrices the in-race menus bring up to date before drawing the race behind
  // them (seams until the cars' display matrices are built) ---
  virtual void UpdateCarsMatrices() {}
  virtual void UpdateTrafficCarsMatrices() {}
  virtual void UpdateBlockingCarsMatrices() {}

  // --- particles ---
  // The mesh-particle pool of the race; null until the race makes it.
  CParticlePool* m_particlePool = nullptr;

  // --- scene objects and power-ups (Scene_Objects.cpp) ---
  // The level's waypoints and scripts; moving objects follow its waypoint links.
  CGameResource m_missionResource;
  // The drawable car of the map's player slot, null when none.
  CarSceneObject* GetPlayerCarObject() const;
  // Removes a scripted object from the spawned objects and deletes it; nothing while the
  // spawned objects are not kept.
  virtual int DestroyAnimatedObject(StaticSceneObject* object);
  // Raised when an object asks for a texture shift (nothing reads it).
  bool m_objectsShiftUV = false;
};
