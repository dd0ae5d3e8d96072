// The race in progress. (First form: what Game reads and calls; the race grows here.)
#pragma once

class CarSceneObject;
class CGameCamera;
class CGameObjectAnim;

class Scene {
 public:
  Scene();
  ~Scene();

  void UpdateLogicalFPS();
  void UpdateCamera(bool afterSteps);
  void MuteEngineSound(int flag);
  int Update();
  int Render();

  int LoadSceneScripts(int scene);
  int LoadScene(int scene);
  int LoadVisibility(int scene);
  int LoadCars(int slot);
  void InitCarModels();
  void InitCarColors();
  int RunStartupSceneScript();
  int InitSkyboxAndRoadReflection();
  void ResetScene();

  void PrepareInterrupt();
  int ReloadSteps();
  void ReloadNextStep();

  void isGameFinished(bool& finished, bool& won, int& value);
  void RespawnPowerups();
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

  // The racers the career and the replay read and write: racers first, then police cars,
  // in slot order; the first eight slots' drawable cars (null while empty) and ranks.
  static constexpr int kRacerSlots = 8;
  int m_racerCount = 0;
  int m_policeCount = 0;
  CarSceneObject* m_racerObjects[kRacerSlots] = {};
  int m_racerRanks[kRacerSlots] = {};
  // The player car's rank at the finish.
  int m_playerFinalRank = 0;
};
