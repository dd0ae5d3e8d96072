// The single application object: start-up and teardown of what the engine owns, the frame
// loop over the state stack (fixed 40 ms logic steps in a race), pause and resume, keys
// from the host, delayed actions, slow motion, screen orientation and the hidden menu taps.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "CGameSettings.h"
#include "GameStates/StatesStack.h"
#include "Lib3D/BigBuffer.h"
#include "Lib3D/MathUtil.h"
#include "Replay/RaceRecorder.h"

class CarSceneObject;
class CCar;
class IFileReadI;
class CMatrix;
class GamePadManager;
class gxGameState;
class PointSystem;
class RectEntry;
class SaveReader;
class SaveWriter;
class Scene;
class SoundManager;
class Sprite;
class StaticSceneObject;
class StringManager;

// Layout size in 2D pixels: the width given at start-up (854 until then) by 480.
extern int OS_SCREEN_W;
extern int OS_SCREEN_H;
extern int res_x;

// Built-in tap sequence of the hidden menu (areas 1 to 3) and the next position to match.
extern const int g_pActivateCheats[6];
extern int g_nCrtCheatIndex;

struct DelayedAction {
  int action;
  int value;
};

// Career unlock tree node: entries of {kind, a, b}; kinds 1 car, 2 tuning kit, 3 decal,
// 4 rims, 5 city event.
struct UnlockEntry {
  int kind;
  int a;
  int b;
};
struct UnlockNode {
  int level;
  int count;
  UnlockEntry entries[32];
};

// One tuning kit: category, type, five summed effects, one largest-counts effect, price,
// unlock level, one more value.
struct TUNING_KIT {
  int words[11];
};

struct PointOverride {
  int raceType;
  int event;
  int points;
};

// One scene of a package (a city with its four career events).
struct SceneInfo {
  int package;
  int pictureSprite;
  int locationMenuIndex;
  int regionStringId;
  int nameStringId;
  int minimapSprite;
  int bestTime;
  int bestScore;
  int unused[4];
  int musicTrack;
  int sceneNumber;
  int numberInPackage;
  int objectives[6];
  unsigned char shortcutFlags[10];
  int extra[3];
  int eventSlots[4][3];
};

struct TMapOffsets {
  float extentX, extentY, offsetX, offsetY;
};

struct CarInfo_Player {
  int package;
  int model;
  int animatedObject;
  int nameStringId;
  int carClass;
  int values[10];
  int engineSound;
  int buyPrice;
  int sellValue;
  int carType;
};

struct CarInfo_Generic {
  int package;
  int a;
  int b;
};

struct AchievementRecord {
  int flags;
  int current;
  int target;
  int blink;
};

class Game {
 public:
  static constexpr int kMaxStates = STATES_STACK_SIZE;
  static constexpr int kMaxDelayedActions = 50;
  static constexpr int kStepMs = 40;
  static constexpr int kMaxOwedGapMs = 800;
  static constexpr int kCheatSequenceLength = 6;

  Game(char* deviceName, int width, int height, int hasKeyboard, int language);
  virtual ~Game();

  virtual void RefreshLoadedCar(int car);
  virtual void CleanLoadedCar();

  // 0, or -1 (drawing device), -2 (texture library), -3 (objects library), -7 (trail manager).
  int InitAppData(char* unused);
  int StartGame();
  void FreeAppData();

  // --- frame and time ---
  void TimerCallback();
  void InitFrame();
  void StartRender() { m_renderActive = 1; }
  void EndRender() { m_renderActive = 0; }
  bool IsRenderActive() const { return m_renderActive != 0; }
  bool IsRenderBuffer1Locked() const { return m_renderActive != 0; }
  bool IsRenderBuffer2Locked() const { return m_renderActive != 0; }

  void UpdateSlowMotion();
  bool SlowMotionSkipUpdate() const { return m_slowMotionDivisor > 0 && m_slowMotionCounter > 0; }
  float GetSlowMotionFramePerc() const;
  void StartSlowMotion() { m_slowMotionStarted = 1; }
  void EndSlowMotion();

  void Resume();
  void quitToMainMenu(bool restartRace, bool startReplay, bool stopSounds);

  // --- state stack ---
  gxGameState* CurrentState() const { return m_stateTop >= 0 ? m_states[m_stateTop] : nullptr; }
  gxGameState* ParentState() const { return m_stateTop >= 1 ? m_states[m_stateTop - 1] : nullptr; }
  int IsStateActive(int id);
  void PushState(gxGameState* s);
  void PopState(bool resume);
  void ClearStateStack(bool resume);
  void ChangeState(gxGameState* s);
  void SetExitErrorMode();
  // The id the top state answers (the first of 0-127; 0 for none), -1 for an empty stack.
  int TopStateId();
  // At a frame's end: one information line "state N" (tag "States") when the stack changed
  // since the last one.
  void LogStateChange();

  // --- input and actions ---
  void InputKeyBoard(int keyCode, bool released);
  static unsigned GetKeyMask(int keyCode);
  void PushDelayedAction(int action, int value);
  void UpdateCheatKeys();
  // The hidden menu's tap sequence: six areas of 1 to 3, or none (count 0) to switch the
  // menu off. Anything else is refused and the sequence stays as it was.
  bool SetCheatSequence(const int* areas, int count);

  // --- orientation ---
  int GetOrientation() const { return m_orientation; }
  bool IsPortrait() const { return m_orientation == 0 || m_orientation == 2; }
  void SetOrientation(int code);
  void ApplyOrientationRot(CMatrix& m, bool translate);

  // --- small operations ---
  void InitCareerProps();
  static int GetModelForCopType(int type);
  int GetOwnerLanguage();
  void Exit();
  void Suspend() {}
  void MultiplayerSuspend() {}
  void RenderProgressBar(int, int, int) {}
  int ResetPackages() { return 0; }
  int IsIphone3GS() { return 0; }
  int ActivateBloomEffect() { return 0; }
  void SetDeviceTypeString(char* name);

  static float CurveAccel(float x);
  static unsigned FakeTime(unsigned t);
  // Eased counter: from toward to over frames calls; (-1, -1, any) resets it.
  int increaseNr(int from, int to, int frames);

  // --- race loading, recording and replay front (Game_RaceLoading.cpp, Game_Replay.cpp) ---
  // One loading step of a race (argument 0 only): 0 when done or at the last step, -1 for a
  // step outside 0 to last, else the step's own code (-201 to -215).
  int LoadGame(int& step, int last, int& count, int total, unsigned char argument);
  // The race scene race loading creates (a test makes its own).
  virtual Scene* NewScene();
  // Textures of the scene's package when it is not the general package, else 0.
  int GetSceneTextureCount(int sceneNumber);
  // Between two scene records of different packages: the new one's picture sprite wanted,
  // the old one's released.
  void Refresh_ScenesSprites(int oldScene, int newScene);
  // Restarts the race in place: 0, or -213 when its start-up script fails.
  int ReloadGame();
  // Nothing during a playback (its file stays as it is).
  void StartRecordRace();
  void EndRecordRace();
  // Ends a recording still running, then plays the last race back with its in-race seed.
  void StartReplay();
  // Nothing without a playback.
  void EndReplay();
  bool IsRecordingRace() const { return m_isRecording && !m_replayLocked; }
  bool IsReplay() const { return m_isReplay != 0; }
  // The traffic flag picks the recorder's traffic-car variant.
  void RecordPosition(int car, bool traffic);
  void RecordRotation(int car, int a, int b, int c, int set, bool traffic);
  void RecordParameter(int car, int type, int value, bool traffic);
  Vector4s GetReplayPosition(int car, bool traffic);
  Vector4s GetReplayRotation(int car, int set, bool traffic);
  int GetReplayParameter(int car, int type, bool traffic);
  bool IsReplayCrashing(int car, bool traffic);
  void SaveCrashQuat(int car, bool traffic);
  Quat4s GetCrashQuat(int car, bool traffic);
  void RecordInput(int input);
  int GetReplayInput();
  void RecordCamera(int index, float x, float y, float z);
  Vector3d GetCamera(int index);
  void AddEventToFrame(int type, int value);
  void IncrementFrame();
  bool IsReplayEnded();
  void RecordSettings();
  unsigned GetReplaySettings();
  // The recorder every front operation reaches (m_recorder; a test puts its own in).
  virtual RaceRecorder& Recorder() { return m_recorder; }

  // --- music and sound front (Game_Sound.cpp) ---
  static constexpr int kMusicTracks = 18;
  static constexpr int kFirstRaceTrack = 4;
  static constexpr int kRaceTracks = 14;
  int GetNextMusicToPlay();
  void CreateMusic(int track);
  int PlayMusic(bool loop, bool next);
  void ResumeMusic();
  void DoPlayMusic();
  void StopMusic(bool);
  void SuspendMusic() { StopMusic(true); }
  void FreeMusic(bool) {}
  bool IsMusicPlaying() { return false; }
  void ResumeAudio(bool, int frames);
  static void SetMusicVolume(int percent);
  static void SetSfxVolume(int percent);
  void SetMasterVolume(int percent);
  void SetSoundStatus(bool on);
  void CleanGameSounds();
  void RefreshGameSounds();
  // The scene's own sound id for this race, or -1 when it falls outside the scene sounds.
  int SceneSoundId();
  // The player's physics car (null until the race scene holds cars).
  CCar* PlayerCar();
  void ChangeVolume(int delta);
  void StopAllAudio();
  void PlayNativeMusic();
  void SampleSetVolume(int sound, int instance, int percent);
  void PlaySound(int sound, int percent, bool loop);

  // --- profile, best results, career unlocks and achievements (Game_Profile, Game_Career, Game_Achievements) ---
  static constexpr const char* kProfileFile = "data.sav";
  static constexpr int kShortcutCount = 10;
  // "data.sav" (and, unless profileOnly, every package's results): 0, or -1 when nothing
  // could be written (the old files stay whole).
  int SaveData(bool profileOnly);
  // 0, or -1 for a missing, refused or unreadable profile (the first flag has no effect).
  int LoadData(bool unused, bool languageOnly);
  int RefuseProfile(const char* refusal);
  int ResetData();
  int SavePackage(int package);
  int LoadPackage(int package);
  int SavePackages();
  int LoadPackages();
  void SetCrtScene_BestTime(int ms);
  void SetCrtScene_BestScore(int score);
  int GetCrtScene_ShortcutUnlocked(int i);
  void SetCrtScene_ShortcutUnlocked(int i, bool found);
  int GetCompletionPercent() const;
  bool IsCityLocked(int city) const;
  void UnlockItemsForCompletionLevel(int level, bool unused);
  void UnlockItemsForEventsWon();
  static int ResetAchievements();
  static void SaveAchievements(SaveWriter* file);
  static void LoadAchievements(SaveReader* file);
  // The first car index whose car is not locked; 0 when every car is locked.
  int GetFirstUnlockedCarId();

  // ------------------------------------------------------------------ data
  int m_language;

  // State stack (bottom at 0), the fallback state and the queue for the top state.
  int m_stateTop = -1;
  gxGameState* m_states[kMaxStates] = {};
  gxGameState* m_errorState = nullptr;
  // Pushes, pops and changes so far, and the count the last "state" line was logged at.
  int m_stackChanges = 0;
  int m_stackChangesLogged = -1;
  DelayedAction m_delayedActions[kMaxDelayedActions] = {};
  int m_delayedActionCount = 0;

  // Owned objects.
  SoundManager* m_soundManager = nullptr;
  // The samples last started for a traffic car passing the player's car and for its horn
  // (-1 none): a new one waits while that one plays.
  int m_trafficPassSound = -1;
  int m_trafficHornSound = -1;
  StringManager* m_stringManager = nullptr;
  Scene* m_scene = nullptr;
  GamePadManager* m_padManager = nullptr;
  PointSystem* m_pointSystem = nullptr;
  CBigBuffer m_bigBuffer;
  RaceRecorder m_recorder;
  unsigned char m_isRecording = 0;
  unsigned char m_isReplay = 0;
  unsigned char m_replayLocked = 0;
  CMath m_math;

  // Garage.
  CarSceneObject* m_loadedCar = nullptr;
  CCar* m_garageCar = nullptr;
  StaticSceneObject* m_garageRoom = nullptr;
  StaticSceneObject* m_tuningButtons = nullptr;
  CCarAspect m_editedAspect;
  CCarAspect m_raceAspects[8];
  unsigned char m_garageChangePending = 0;
  int m_garageCarIndex = 0;
  unsigned char m_currentCar = 0;
  unsigned char m_resetAspects = 0;
  unsigned char m_carLoading = 0;
  unsigned char m_carPainted = 0;

  // Drawing statistics and the sizes of the display-list meshes (src/Game_RenderStats.cpp).
  static constexpr int kNumStatShaders = 30;
  static int s_used_shaders[kNumStatShaders];
  static int s_draw_elemenst_call[kNumStatShaders];
  static int s_bufferGLSize;
  static int s_bufferGLVertsNb;
  static int s_bufferGLIndexSize;
  int m_selectedCar = 0;

  // Clocks.
  int m_gameTime = 0;
  int m_frameStartTime = 0;
  int m_frameStartGameTime = 0;
  int m_frameCount = 0;
  int m_stepCount = 0;
  int m_lastFrameEnd = 0;
  int m_fps = 0;
  int m_stepsPerSecond = 25;

  int m_orientation = 1;
  int m_startOrientation = 0;
  int m_startTime = 0;

  // The race being set up.
  int m_raceType = 1;
  int m_opponentCount = 5;
  int m_lapCount = 3;
  int m_city = 0;
  int m_eventSlot = 0;
  int m_sceneNumber = 1;
  // The car id of each racer slot (the grid's choice; a replay keeps the recorded ones).
  unsigned char m_racerCarIds[8] = {};
  // The preset cars of the grid: the first m_paintKeepingRacers racer slots take them and
  // keep their paint. Preset 0 is the player's car (m_currentCar), presets 1-7 these.
  unsigned char m_presetCarIds[7] = {};
  int GetPresetCarId(int k) const { return k <= 0 ? m_currentCar : (k < 8 ? m_presetCarIds[k - 1] : 0); }
  // The scene number whose scene file was last read.
  int m_loadedScene = 0;
  int m_careerRace = 0;
  unsigned char m_noLapCounting = 0;
  unsigned char m_noTraffic = 0;
  unsigned char m_noPolice = 0;
  int m_paintKeepingRacers = 0;
  unsigned char m_muteEngineFlag = 0;
  // Read by the scene's finish test and the race summary; cleared when a race is left.
  unsigned char m_raceFinishFlags[3] = {};

  unsigned char m_pauseRequest = 0;
  unsigned char m_resumed = 0;

  // Music front.
  int m_musicResumeCountdown = 0;
  unsigned char m_musicHold = 0;
  int m_crtMusic = 0;
  int m_musicRecreate = 0;
  unsigned char m_musicVolumePending = 0;
  unsigned char m_musicVolumeApplied = 0;
  unsigned char m_musicLoop = 0;
  unsigned char m_masterVolume = 0;
  unsigned char m_sfxVolume = 0;
  int m_playedMusicMask = 0;

  // Profile blocks kept here: the visual option leads a 4-byte block.
  unsigned char m_visualOption = 0;
  unsigned char m_visualBlock[3] = {};
  int m_profileWords[2] = {};
  unsigned char m_profileLoaded = 0;
  // The last refusal of the profile file logged: the start-up's language read and its full
  // read of the same file say it once (forgotten by a load that succeeds and by a save).
  char m_profileRefusal[96] = {};
  unsigned char m_optionsFromPause = 0;
  unsigned char m_returnToCareer = 0;
  int m_menuMusicMarker = 0;
  unsigned char m_firstTimeFlag = 0;
  int m_deviceType = 0;

  // Last touch release, seen by screens for two frames.
  int m_tapX = 0;
  int m_tapY = 0;
  unsigned char m_renderActive = 0;
  int m_tapFrames = 0;

  // Slow motion.
  int m_slowMotionDivisor = 0;
  int m_slowMotionCounter = 0;
  unsigned char m_slowMotionStarted = 0;

  // Race timer (real time owed to the fixed-step simulation).
  int m_raceTimerLast = -1;
  int m_raceTimerBase = 0;
  int m_raceTargetTime = 0;
  int m_raceSimTime = 0;
  int m_raceOwedTime = 0;

  // Hidden menu taps.
  RectEntry* m_cheatAreas[3] = {};
  int m_cheatHoldFrames = 0;
  int m_cheatSequence[kCheatSequenceLength] = {};
  int m_cheatSequenceLength = kCheatSequenceLength;

  // Career.
  int m_cityCount = 0;
  int m_completionThresholds[49] = {};
  // The last completion level worked out, with the points and thresholds it came from (the
  // race asks it for every AI car each step).
  struct CompletionLookup {
    bool valid = false;
    int points = 0;
    int thresholds[49] = {};
    int level = -1;
  };
  mutable CompletionLookup m_lastCompletion;
  UnlockNode* m_unlockTreeA = nullptr;
  int m_unlockTreeACount = 0;
  UnlockNode* m_unlockTreeB = nullptr;
  int m_unlockTreeBCount = 0;
  unsigned char m_cityEventLocks[48] = {};
  unsigned char m_newCityMarks[12] = {};
  unsigned char m_unlockAll = 0;
  static AchievementRecord m_achievements[16];

  // Configuration tables.
  int m_configSlots[8] = {};
  int m_girlUnlockLevel[5] = {};
  int m_girlBonus[5][4] = {};
  TUNING_KIT m_tuningKits[30] = {};
  int m_tuningKitCount = 0;
  short m_aiTiming[47];
  PointOverride m_pointOverrides[64] = {};
  int m_pointOverrideCount = 0;
  short m_aiProfiles[10][22] = {};
  short* m_activeAiProfile = nullptr;
  short m_aiPerks[3][3] = {};
  short m_steerCurve[4097] = {};
  short m_squareCurve[4097] = {};
  int m_steerValues[5] = {};

  // Package configuration: tables over all registered packages.
  SceneInfo* m_scenes = nullptr;
  int m_sceneCount = 0;
  TMapOffsets* m_mapOffsets = nullptr;
  int m_mapOffsetCount = 0;
  CarInfo_Player* m_cars = nullptr;
  int m_carCount = 0;
  CarInfo_Generic* m_policeCars = nullptr;
  int m_policeCarCount = 0;
  CarInfo_Generic* m_trafficCars = nullptr;
  int m_trafficCarCount = 0;
  int m_genericCarCount = 0;
  int m_regionCountEU = 0;
  int m_regionCountUS = 0;

  // Field-of-view widening the projection eases toward (0 here).
  float m_extra_speed = 0.0f;
  int m_increaseNrFrom = -1;
  int m_increaseNrTo = -1;
  int m_increaseNrLeft = -1;
  // Bytes of texture bound since start-up; 64-bit because every bind adds to it.
  static int64_t s_texture_size;

  // Interface tutorial.
  int m_tutorialCount = 0;
  int m_tutorialQueue[29] = {};
  int m_tutorialId = 0;
  int m_tutorialPhase = -1;
  int m_tutorialZoom = 0;
  int m_tutorialFrames = 0;

  // --- configuration tables: "gamecfg.bar", "ia.bar" and each package's lib 0 (Game_Config.cpp) ---
  static constexpr int kMaxPointOverrides = 64;
  static constexpr int kMaxCities = 12;
  static constexpr int kNoBestTime = 1073741823;
  // 0, -7 (trail pool) or -33 (shader preparation). A call after a failure runs only the
  // steps not done yet.
  int InitGame();
  void LoadConfigFiles();
  // The package manager's configuration registrar: lib 0 of the package into the tables.
  void Package_LoadConfig(int package);
  static void RegisterPackageConfig(int package);
  // Each reads its section from the reader's position, up to `end` (the reader's size when
  // left out), and appends to the tables.
  void LoadConfig_Scenes(IFileReadI* reader, int package, uint32_t end = UINT32_MAX);
  void LoadConfig_MapOffsets(IFileReadI* reader, uint32_t end = UINT32_MAX);
  void LoadConfig_Cars(IFileReadI* reader, int package, uint32_t end = UINT32_MAX);
  int GetCarCount() const { return m_carCount; }
  int GetCar_GenericCount() const { return m_genericCarCount; }
  int GetSceneCount() const { return m_sceneCount; }
  static int GetSceneIndex(int number) { return number - 1; }
  // By scene number (from 1); null outside the table, or for a scene without a record.
  SceneInfo* GetScene(int number);
  // City c's record (the scene table's row c); null outside the table.
  SceneInfo* GetCityRecord(int city);
  TMapOffsets* GetSceneMapOffsets(int number);
  // Rows of the police and traffic tables; null outside them (both may be empty).
  CarInfo_Generic* GetPoliceCarInfo(int row);
  CarInfo_Generic* GetTrafficCarInfo(int row);
  int GetPoliceCarCount() const { return m_policeCarCount; }
  int GetTrafficCarCount() const { return m_trafficCarCount; }
  // InitGame's steps done so far (0 to 9).
  int m_initGameSteps = 0;
  // Host threads (src/Game_Threads.cpp): the action queue's lock, and the music-end reports
  // of the media player's thread, stored and carried out by the next frame.
  static constexpr int kMaxMusicEnds = 16;
  // Any thread: records that the player reached the end of the sound's track.
  void ReportMusicEnd(int soundId);
  // Renderer thread, at the start of a frame: carries out every report in arrival order.
  void RunMusicEnds();
  std::mutex m_actionLock;
  std::mutex m_musicEndLock;
  int m_musicEnds[kMaxMusicEnds] = {};
  int m_musicEndCount = 0;
  int m_musicEndsRun = 0;  // reports carried out so far

  // --- what the cars read of the race set-up and the interface ---
  // While 0 the cars keep their drive speed, do not steer and show no brake or skid lights.
  unsigned char m_drivingSwitch = 1;
  // Race types 8, 9 and 12 have no opponents (no lap-led event either).
  unsigned char m_noOpponents = 0;
  // The drift message slot (the skill message): its phase (-1 hidden, 0 appearing, 1 holding,
  // 2 leaving) and frame counter.
  int m_skillMessagePhase = 0;
  int m_skillMessageCounter = 0;
  // The event message slot: phase and frame counter as above, the money it shows and its
  // event (-1 none).
  int m_eventMessagePhase = -1;
  int m_eventMessageFrame = 0;
  int m_eventMessageValue = 0;
  int m_eventMessageType = -1;
  // Set while the pause menu or its screens are open during a race.
  unsigned char m_inRaceMenu = 0;
  // The race frame's note that the pause menu is on the stack: no animation under it.
  unsigned char m_gamePaused = 0;
  // Asks the in-race state to lay its touch controls out again (the control options set it).
  unsigned char m_layOutControls = 0;
  // Set: the police strobes do not advance.
  unsigned char m_strobeFreeze = 0;
  // The end-of-race screen's next career race is to start; the race start clears it
  // (outside replays).
  unsigned char m_nextCareerRace = 0;

  // --- the drawable cars' colour mask (Scene/CarSceneObject.cpp) ---
  // The mask of the car being loaded, valid until the next car loads; made on first use.
  std::unique_ptr<unsigned char[]> m_carMaskBuffer;

  // --- formatting and text utilities (Game_Format.cpp) ---
  // Output forms take their buffer's capacity in units (zero unit included) and truncate to
  // it; the array forms take it from the array.
  static constexpr int kMaxGroupedChars = 16;  // "2,147,483,648" and its zero
  static constexpr int kMaxMoneyChars = 20;
  static constexpr int kMaxTimeChars = 16;  // "71582:47.299" at most
  static constexpr int kMaxDateChars = 48;
  // "MM:SS.mmm"; with fake the thousandths take the digit sum below the leading digit.
  void FormatPrecisionTime(unsigned ms, unsigned short* out, int capacity, unsigned char fake);
  void FormatPrecisionTimeNotFake(unsigned ms, unsigned short* out, int capacity, unsigned char flag);
  // "MM:SS.CC" and "HH:MM:SS".
  void FormatPrecisionTime(unsigned ms, char* out, int capacity);
  void FormatTime(unsigned ms, char* out, int capacity);
  void FormatMoney(int amount, unsigned short* out, int capacity, bool flag);
  // One static buffer, overwritten by every call.
  char* FormatNumber(int value);
  static int GetSpeedValue(int kmh);
  int GetSpeedMetricsIndex();
  const unsigned short* GetSpeedMetricsString();
  int FormatDate(int a, int b, int c, unsigned short* out, int capacity);
  void FormatDate(int a, int b, int c, int d, unsigned short* out, int capacity);
  unsigned short* ConvertToShortString(const char* text, unsigned short* out, int capacity);
  // The longest prefix of name followed by "..." whose width in font fits maxWidth.
  void ShrinkName(const unsigned short* name, unsigned short* out, int capacity, Sprite* font, int maxWidth);
  template <int N>
  void FormatPrecisionTime(unsigned ms, unsigned short (&out)[N], unsigned char fake) { FormatPrecisionTime(ms, out, N, fake); }
  template <int N>
  void FormatPrecisionTimeNotFake(unsigned ms, unsigned short (&out)[N], unsigned char flag) {
    FormatPrecisionTimeNotFake(ms, out, N, flag);
  }
  template <int N>
  void FormatPrecisionTime(unsigned ms, char (&out)[N]) { FormatPrecisionTime(ms, out, N); }
  template <int N>
  void FormatTime(unsigned ms, char (&out)[N]) { FormatTime(ms, out, N); }
  template <int N>
  void FormatMoney(int amount, unsigned short (&out)[N], bool flag) { FormatMoney(amount, out, N, flag); }
  template <int N>
  int FormatDate(int a, int b, int c, unsigned short (&out)[N]) { return FormatDate(a, b, c, out, N); }
  template <int N>
  void FormatDate(int a, int b, int c, int d, unsigned short (&out)[N]) { FormatDate(a, b, c, d, out, N); }
  template <int N>
  unsigned short* ConvertToShortString(const char* text, unsigned short (&out)[N]) { return ConvertToShortString(text, out, N); }
  template <int N>
  void ShrinkName(const unsigned short* name, unsigned short (&out)[N], Sprite* font, int maxWidth) {
    ShrinkName(name, out, N, font, maxWidth);
  }
  // The font sprite for the current language (language 5 has its own set).
  int GetLanguageFontIndex(int sprite);
  // The phone language the host reported; -1 for one the game does not support.
  int GetPhoneLanguage();

  // --- start-up states and the loading screen (GameStates/StartUp_States.cpp) ---
  // The string manager's own language with its four packs wanted, reloaded: 0, or -1.
  int InitStrings();
  // The general package's sprite of font n in the current language, or null.
  Sprite* getFontSpr(int n);
  // Textures of package 0 still waiting for their load.
  int GetTexturesCountToLoad();

  // --- career, garage and achievements (Game_Career.cpp, Game_Garage.cpp, Game_Achievements.cpp) ---
  static constexpr int kAchievementCount = 16;
  static constexpr int kRimsCount = 25;
  static constexpr int kDecalCount = 50;
  static constexpr int kGirlCount = 5;
  // The car the last of achievements 0-14 gives.
  static constexpr int kAchievementCarIndex = 28;
  // Career: completion level, events and locks. Every query answers for any argument:
  // outside its range it logs an assertion (where it names one) and gives its empty answer.
  bool UpdateCompletionLevel();
  int GetSlotIdxForCityEventTypePair(int city, int raceType);
  int GetTypeForCityEventSlotPair(int city, int slot);
  bool isCityEventLocked(int city, int slot) const;
  int GetUnlockedCityEventsCount(int city) const;
  int GetUnlockedCitiesCount() const;
  int GetFirstUnlockedCityId() const;
  int GetLastUnlockedCityId() const;
  int GetNextEventSlotToPlay(int city) const;
  int DoUnlockCity(int city);
  int GetUnlockedBy(int city);
  bool GameWonByType();
  int GameRankByType();
  bool UpdateEventsWon();
  int getEventUnlockLevel(int city, int slot, int tree) const;
  int UpdateTracksUnlocking(int unusedA, int unusedB);
  static int GetCityIdFromString(int stringId);
  static int GetCarIdFromString(int stringId);
  static int getRaceTypeStringID(int raceType, bool unused);
  static int getEventTipShort(int raceType);
  void ActivateFrameEvents(int kind, int value);
  void CheckGeneralTrophiesStatus() {}
  void SceneInfo_DBGTraceEvents() {}
  int GetRandomSceneIdx_US();
  int GetRandomSceneIdx_EU();
  void AutoloadNextTrack();
  int TraverseUnlockTree(int city, int& outCity, int& outSlot, bool& found);
  // The level of the first node of the tree (0 A, 1 B) that the profile has reached (or
  // any node when !reachedOnly) holding {kind, a} (and b when matchB); `missing` when none.
  int FindUnlockLevel(int tree, int kind, int a, int b, bool matchB, bool reachedOnly, int missing) const;

  // Garage: the car table, ownership and locks (model = model id, addOn = package index).
  int GetCarModel(int car) const;
  int GetCarSettings(int car) const;
  int GetCarAnmObject(int car) const;
  int GetCarBuyPrice(int car) const;
  int GetCarBuySell(int car) const;
  int GetCarType(int car) const;
  int GetCarIndex(int model) const;
  int getCarModelPrice(int model, int addOn) const;
  bool IsCarModelOwned(int model, int addOn) const;
  int getCarUnlockLevel(int model, int tree) const;
  bool IsCarLocked(int model, int addOn) const;
  bool CanBuyCarModel(int model, int addOn) const;
  void BuyCarModel(int model, int addOn);
  int GetOwnedCarsCount() const;
  int GetUnlockedCarsCount() const;
  // Tuning kits by (category, type, level).
  int GetTuningKitIndex(int category, int type, int level) const;
  TUNING_KIT* GetTuningKit(int category, int type, int level);
  int GetTuningKitUnlockLevel(int kit) const;
  int GetTuningCategoryKitsCount(int category) const;
  int GetTuningCategoryTypesCount(int category) const;
  bool IsTuningKitLocked(int category, int type, int level) const;
  int getTuningUnlockValue(int type, int level, int tree) const;
  int BuyTuningKit(int model, int category, int type, int level);
  int EquipTuningKit(int model, int category, int type, int level);
  static int GetIconForTuningKit(int category, int type, int level);
  static int GetTuningTypeNameStringIdx(int category, int type);
  // Rims, decals and girls.
  int getRimsUnlockLevel(int rims) const;
  bool IsRimsLocked(int rims) const;
  int getDecalUnlockLevel(int decal, int tree) const;
  bool IsDecalLocked(int decal) const;
  int GetUnlockedDecals() const;
  int getGirlUnlockLevel(int girl) const;
  bool IsGirlUnlocked(int girl) const;
  int GetUnlockedGirlsCount() const;
  float GetGirlBonus(int index) const;
  int GetPlayerMoney() const;
  void LimitArcadeMoney();
  // The garage's scene objects.
  void LoadGarage();
  void Load3DTuningBtns();
  void Clean3DTuningBtns();
  bool IsGarageCarModelUsedIngame() const;
  // After a race's garage show: frees the garage set (model 300) and textures 22034-22036
  // and 22039; 22037 and 22038 stay loaded.
  void ReleaseGarageSetAfterRace();
  // Frees the garage car object and its model, unless one of the race's cars uses that model.
  void ReleaseGarageCarUnlessRaced();

  // Achievements (all static: the table is).
  static bool CanAchievementBeUnlocked(int index);
  static void SetAchievementCrtStatus(int index, int value);
  static void IncAchievementCrtStatus(int index);
  static int GetAchievementCrtStatus(int index);
  static int GetAchievementTargetStatus(int index);
  static bool CheckUnlockCondition(int index);
  static bool IsAchievementLocked(int index);
  static bool IsAchievementNewUnlocked(int index);
  static void UpdateAchievements();
  static int GetSpeedDemonCrtValue();
  static void ResetAchievementsNewFlags();
  static void ResetAchievementsNewMenuFlags();

  // Frame seams (src/Game_Frame.cpp): whether the music countdown's end restarts the music.
  bool MusicMayResume();

  // --- interface tutorial, debug displays and bloom (Game_Tutorial.cpp, Game_Debug.cpp) ---
  static constexpr int kTutorialQueueSize = 29;
  static constexpr int kFpsRing = 25;
  // Queues a tutorial not seen before (refused, logged, on a full queue).
  void StartInterfaceTutorial(int id);
  // Draws and advances the panel: 1 on the frame the last queued tutorial closes, else 0.
  int PaintAndUpdateInterfaceTutorial();
  unsigned char m_tutorialClosed = 0;
  void DbgPrintInfo();
  void DrawDebugSuspensions();
  void CreateBloomTexture();
  void ApplyBloomEffect();
  unsigned m_bloomTexture = 0;
  static int s_fps[kFpsRing];
  static int s_fps_index;
  // Last values the debug display read: the scene's section and the player's distance to _vPos.
  int m_dbgSection = 0;
  float m_dbgDistance = 0.0f;

 private:
  // Race loading's texture steps and its final step (Game_RaceLoading.cpp).
  int LoadRaceTextures(int& step, int start, int n, int package, int& count);
  int FinishRaceLoading(int step);
  void RunRaceSteps(gxGameState* state, bool& endFrame);
  bool LogicStep(gxGameState* state);
  void FrameEnd();
  bool RaceEnded() const;
  bool IntroPlaying() const;
  void PadBackKey();
  void DeleteState(gxGameState* s);
  // The state the frame is working on, and whether the stack has deleted it since.
  void Watch(gxGameState* s) {
    m_watched = s;
    m_watchedGone = false;
  }
  bool WatchedAlive() const { return !m_watchedGone; }
  bool WatchedOnTop() const { return !m_watchedGone && CurrentState() == m_watched; }

  gxGameState* m_watched = nullptr;
  bool m_watchedGone = false;
  // The storage-error screen while it is on the stack.
  gxGameState* m_storageErrorState = nullptr;
};

// The 2D layout size: the start-up width by 480.
extern int OS_SCREEN_W;
extern int OS_SCREEN_H;

extern Game* g_pMainGameClass;

void GamePause();
void GameResume();
