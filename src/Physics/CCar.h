// A racing car: the player's car, the AI opponents, the police and the road-block cars, on
// the vehicle body of CCarBase. Each group of operations has its own source file:
// CCar_Object.cpp the car object, record and tuning; CCar.cpp the engine-sound callbacks;
// CCar_Drive.cpp the driving step; CCar_Drift.cpp drift and nitro; CCar_Collide.cpp the
// collision response; CCarAnim.cpp crashes, pushes and respawns; CCar_Events.cpp race
// events, laps and skill points; CCar_After.cpp the after-collision step, display angles
// and replay; CCar_Police.cpp the police pursuit and crime level; CCar_AI.cpp the AI
// driver; CCar_EngineSound.cpp the engine-sound profiles and sound glue.
#pragma once

#include <cstdint>

#include "Physics/CCarBase.h"
#include "Physics/CMultiArray.h"

struct CarSoundParameters;
class CarSounds;
class CConvexHull;
class CTrafficCar;
class Game;
class ParticleEmitterGroup;
struct TUNING_KIT;
struct WAYPOINT;

// Bits of a racing car's m_flags.
namespace CarFlag {
constexpr uint32_t kBrakeLights = 0x1;
constexpr uint32_t kLeanBound = 0x2;
constexpr uint32_t kAirborne = 0x8;
constexpr uint32_t kReversing = 0x10;
constexpr uint32_t kWrongWay = 0x20;
constexpr uint32_t kCrashed = 0x40;
constexpr uint32_t kHitCar = 0x80;
constexpr uint32_t kSlideSteer = 0x100;
constexpr uint32_t kEnginePulling = 0x200;
constexpr uint32_t kDrifting = 0x400;
constexpr uint32_t kAgainstRoad = 0x2000;
constexpr uint32_t kHuman = 0x4000;
constexpr uint32_t kNearTraffic = 0x10000;
constexpr uint32_t kDisabled = 0x100000;
constexpr uint32_t kFlankScrape4 = 0x800000;
constexpr uint32_t kFlankScrape8 = 0x1000000;
constexpr uint32_t kJustLanded = 0x2000000;
constexpr uint32_t kBike = 0x4000000;
constexpr uint32_t kBusted = 0x20000000;
constexpr uint32_t kTookDown = 0x40000000;
constexpr uint32_t kDrifting2 = 0x80000000;
constexpr uint32_t kDriftingBoth = kDrifting | kDrifting2;
}  // namespace CarFlag

// Steps of 40 ms.
class CCarTiming {
 public:
  int GetTimeInMilliSeconds() const;
  void SetFramesFromMilliSeconds(int ms);
  int frames = 0;
};

// The start-up record that the race grid, the road blocks, the garage and the menu car fill
// before InitCar.
struct CCarSettings {
  uint8_t unused0 = 0;
  int recordIndex = 0;
  int packageId = 0;
  int startSection = -1;
  Vector4s* position = nullptr;
  Vector4s* rotation = nullptr;
  uint8_t isAI = 0;
  int grid = -1;
  int unused1 = 0;
  uint8_t active = 1;
  int unused2 = 0;
  const unsigned short* name = nullptr;  // UTF-16, kept by the car: it must outlive it
  uint8_t human = 0;
  uint8_t unused3 = 0;
  int personality = -1;
  int group = -1;
};

// Police lights: bursts of toggles with a pause between bursts.
class CStrobe {
 public:
  void Start(int toggles, int interval, int pause, int delay);
  void UpdateStrobe();
  bool m_on = false;
  bool m_burstFlag = false;
  unsigned m_lastToggle = 0;
  int m_state = 0;  // 0 idle, 1 waiting for the start delay, 2 flashing, 3 pausing
  uint8_t m_toggles = 0;
  int m_interval = 0;
  int m_pause = 0;
  int m_delay = 0;
  int m_toggleCount = 0;
};

// The part of a vector not along another (a minus its projection onto b).
Vector2s VectorPartNotInSameDirection(const Vector2s& a, const Vector2s& b);

class CCar : public CCarBase {
 public:
  // Flag word bit of a motorbike (set from the car record's class byte 0).
  static constexpr unsigned kMotorbike = CarFlag::kBike;
  // The airborne bit as the tyre marks read it.
  enum { FLAG_AIRBORNE = CarFlag::kAirborne };
  static constexpr int kMenuSlot = -123;
  static constexpr int kMaxPresets = 16;
  static constexpr int kDriftRing = 1024;
  static constexpr int kEventCount = 31;

  // The garage's car: the record keys InitCar was given and the paint of a car nobody has
  // painted (four groups of hue, saturation and value: no shift of the model's colours).
  static constexpr float kDefaultColors[12] = {};
  float m_defaultColors[12] = {};
  int m_model = 0;
  int m_package = 0;

  // AI states.
  enum { AI_WAIT_FOR_START = -1, AI_STATE_WAIT_FOR_PLAYER = 0, AI_STATE_CATCHUP_WITH_PLAYER = 1,
         AI_STATE_NEUTRAL = 2, AI_STATE_FOLLOW = 3, AI_STATE_ESCORT = 4, AI_STATE_RACE_BEGINING = 5,
         AI_STATE_NEUTRAL2 = 6, AI_STATE_COP_CHASE = 7 };
  // Police chase states.
  enum { COP_CHASE_BEFORESTART, COP_CHASE_START, COP_CHASE_ALIGN, COP_CHASE_CUTOFF, COP_CHASE_WINDUP,
         COP_CHASE_SMASH, COP_CHASE_BUSTED, COP_CHASE_GOTAWAY, COP_CHASE_OVER_TUNNEL };
  enum CopType { POLICE_NORMAL = 1, POLICE_SUV = 2, POLICE_HATCH = 3 };

  CCar() : CCar(0) {}
  explicit CCar(int slot);
  ~CCar() override;

  // ---- the car object, record and tuning (CCar.cpp) ----
  int GetCarMass(bool checkNitro) const override;
  int GetCarBounceFactor() const override;
  Vector4s GetCarRotation3d() const override;
  int GetCarRotation2d() const override;
  Vector4s GetCarForwardShifted12() const override;
  Vector4s GetCarRightShifted12() const override;
  void GetCarForwardAndRight3dShifted12(Vector4s& forward, Vector4s& right) const override;
  bool IsCarCollidable() const override;
  int ImpactNeededToTakeDown(const CCarBase& other, int flags) const override;
  void AddRotation(const Vector4s& delta) override;
  int GetBorderCrashThreshold(bool hard) override;
  int GetCarClass(bool checkNitro) const override;
  CCar* CastToCCar() override { return this; }
  const CCar* CastToCCar() const override { return this; }
  int GetMaxSpeed() override;

  // 0, or a negative value when the record cannot be read.
  int InitCar(const CCarSettings& s, int carIndex, bool applyTuning, bool dataOnly);
  void AddPlayerCarFeatures();
  void ComputeExtend();
  void ComputeEnveloppe();
  void computeMaxSpeed();
  int GetTopSpeedIncludingNitros() const;
  int GetGearChangeTime() const;
  int GetCurrentAcceleration12() const;
  void ResetNitro();
  void AddNitro(float x);
  int GetNitroTimeTotal() const;
  void SetCarBrakeDistancePerc(float p) { m_brakeDistancePct = p; }
  static int Limit(int x, int lo, int hi);
  static int Blend(int a, int b, int pct);
  bool IsShortcutEdgeAround() const;
  bool IgnoreCrossing() const;
  bool CheckForTunnelAround(const RoadStruct* road, int, int) const;
  bool ShouldUpdateAndRender() const;
  static bool GetCumulatedTuningEffect(int model, TUNING_KIT& out);
  // What the garage shows of the record: display stat k (0-3) of the sixteen kept bytes
  // (four little-endian floats; 0 outside 0-3), and the two words beside the preset count:
  // the car's parts can be painted one by one, and the car takes decals.
  float GetDisplayStat(int k) const;
  bool HasPaintParts() const { return m_presetExtra[0] != 0; }
  bool HasDecals() const { return m_presetExtra[1] != 0; }
  // Centre point of the current section minus that of the previous one.
  Vector4s GetRoadVectorUnderCar() const;

  // ---- driving step (CCar_Drive.cpp) ----
  void UpdateBeforeCollisions(int input, const RoadStruct* road, CMultiArray<CCar*>& cars);
  void UpdateAcceleration(int input);
  void UpdateDriveSpeed();
  void UpdateBraking(int input);
  int GetMaxBrakeIntensity();
  void UpdateEngineBraking(int input);
  void UpdateRoadSlowdown(const RoadStruct* road);
  void UpdateTurning(int input);
  void UpdateTurningInFlight(int input);
  int GetMaxTurning();
  int GetMaxSliding();
  void SetTimeCursorByDriveSpeed(int speed);

  // ---- drift and nitro (CCar_Drift.cpp) ----
  void UpdateDrift(int& input);
  void NotifyDriftEnd();
  void ExitDrift();
  void CheckForGripLost();
  int UpdateNitro(int input);

  // ---- collision response (CCar_Collide.cpp) ----
  void CollideWithCar(CCar* other, bool allowCrash);
  void CollideWithTrafic(CTrafficCar* traffic, const RoadStruct* road, bool allowCrash);
  void DoCollisionEffects();
  void PenalizeError(int kind);
  void UpdateFrontalCollisionVelocity(const RoadStruct* road, CMultiArray<CCar*>& cars);
  bool IsCarNitroGod() const;
  int ImpactNeededToTakeDownTraffic(const CTrafficCar& traffic, int flags) const;

  // ---- crash, push and respawn (CCarAnim.cpp) ----
  void GetCrashQuat(Quat4s& q);
  void GetPushQuat(Quat4s& q);
  void ActivateCrash(const RoadStruct* road);
  void FinishCrashAnimation();
  void SafeRespawn(int lateral, const RoadStruct* road, CMultiArray<CCar*>& cars);
  void RespawnBehindCar(CCar* target, int sections, int lateral, const RoadStruct* road, CMultiArray<CCar*>& cars);

  // ---- race events, laps and skill points (CCar_Events.cpp) ----
  void NotifyEvent(int event, int count);
  void UpdateSkillPoints();
  void ApplySkillPoints();
  void NotifyTakeDown(CCar& victim);
  void UpdateNearCollisionEvent(CCar* other);
  void UpdateCaromEvent(CCar* other);
  void UpdateNewSectionEvent(int section);
  void UpdateLap();
  int GetAbsoluteRacePosition() const;
  int GetDistanceAheadOfCar(const CCar* other) const;
  bool IsPlayerCar() const;
  void UpdateNitroEmitters();
  void CleanEmitters();

  // ---- after-collision step, display angles and replay (CCar_After.cpp) ----
  void UpdateAfterCollisions(const RoadStruct* road, CMultiArray<CCar*>& cars);
  void UpdateRotationByCollisions();
  int ComputeDisplayCarAngle(int& pitch, int& yaw, int& roll, Vector4s& offset, int& extra, bool unused);
  void UpdateReplayCarParameters(int input, const RoadStruct* road, CMultiArray<CCar*>& cars);

  // ---- police pursuit and crime level (CCar_Police.cpp) ----
  void UpdateCrimeLevel();
  void OnCrimeLevelReached(int level);
  void ResetCrimeLevel();
  int UpdateAICop(Vector2s& aim, const RoadStruct* road);
  void CopBust();
  void DEBUG_OUT_COP_STATE_NAME(wchar_t* out);
  void UpdateCopPositionConstraints(const RoadStruct* road, CMultiArray<CCar*>& cars);

  // ---- AI driver (CCar_AI.cpp) ----
  void UpdateAIBeforeCollisions(const RoadStruct* road, CMultiArray<CCar*>& cars);
  void SwitchAIState(int state);
  void EnterAIState();
  void ExitAIState();
  int ComputeAITargetSpeed();
  int ComputePlayerPosition();
  // The lane to drive in: -1, 0, +1 (or the kept lane target).
  int GetAiOptimalLane(int& input);
  void GetAiOpponentsLane(int& obstacles, int& opponents, int& traffic, int& playerSide);
  void UpdateAIPerks();
  void UpdateAIDesiredVelocity(const RoadStruct* road, CMultiArray<CCar*>& cars);
  void UpdateAIPositionConstraints(const RoadStruct* road, CMultiArray<CCar*>& cars);

  // ---- engine-sound profiles and sound glue (CCar_EngineSound.cpp) ----
  void StartEngineSounds();
  void StopEngineSounds();
  int GetEngineSoundsState() const { return m_engineSoundState; }
  void UpdateCarSounds();
  int GetCarHighRPMSoundId();
  void UpdateCarPositionSounds();
  void UpdateCarDestroyedSounds();
  bool IsNitroSoundPlaying();
  void StopNitroAudio();
  void AddTurboSounds() {}
  void Init4CylNaSounds();
  void Init4CylTurboSounds();
  void InitSuperbikeSounds();
  void InitV6naSounds();
  void InitV6TurboSounds();
  void InitV8Sounds();
  void InitV12Sounds();
  // Deletes the engine-sound model and, when it existed, its parameters.
  void DeleteSounds();

  // Hands CarSounds a new table of the five callbacks below; called once by Game::InitGame.
  static void RegisterCarSoundsCallbacks();
  static void UnRegisterCarSoundsCallbacks();

  static bool isSoundPlayingCallback(int soundId, int instance);
  static int playSoundCallback(int soundId, bool loop, float volume, float pitch);
  static void stopSoundCallback(int soundId, int instance);
  static void setPitchCallback(int soundId, int instance, float pitch);
  static void setVolumeCallback(int soundId, int instance, float volume);

  // ------------------------------------------------------------------ data
  int m_aiRandomFlag = 0;
  int m_nitroRequest = 0;
  struct NitroEffect {
    int level = 0;
    ParticleEmitterGroup* group = nullptr;
  } m_nitroEffects[2];
  int m_brakeStrength = 0;
  bool m_brakePressed = false;
  int m_brakeFadePct = 0;
  int m_brakeFadeSteps = 0;
  int m_analogSteer = 0;
  int m_slot = 0;
  int m_aiLane = 0, m_aiLaneTimer = 0;
  bool m_startBoost = false;
  WAYPOINT* m_startWaypoint = nullptr;
  bool m_frozen = false;
  CConvexHull* m_hulls[4] = {};
  Vector4s m_extentMin, m_extentMax;
  Game* m_game = nullptr;
  const unsigned short* m_driverName = nullptr;
  int m_cameraValues[4] = {};
  float m_brakeDistancePct = 0.0f;
  Vector4s m_desiredVelocity;
  int m_slideAngle = 0, m_slideOffset = 0, m_slideGrowth = 0, m_slideDecay = 0, m_maxSlideBase = 0;
  int m_driftShiftMax = 0;
  // Drift state.
  int m_driftDir = 0;
  int m_driftAngle = 0;
  int m_driftShift = 0;
  int m_driftExitShift = 0;
  int m_driftSteps = 0;
  int m_driftStartTime = 0;
  float m_driftStartPhoneAngle = 0.0f;
  int m_driftSteerTime = 0;
  int m_driftSegments[kDriftRing] = {};
  int m_driftSegmentCount = 0;
  int m_driftLastSection = 0;
  int m_driftEdgeMin = 0, m_driftEdgeMax = 0;
  int m_driftIntoSteps = 0;
  int m_driftCounterSteps = 0;
  int m_driftStepCount = 0;
  int m_driftStartSpeed = 0;
  int m_gripLossTurn = 0;
  bool m_gripLossPending = false;
  int m_grip = 0;
  int m_rpm = 0;
  int m_brakeIntensity = 0;
  int m_accelState = 0;
  int m_steerVelocity = 0;
  int m_yawDelta = 0;
  int m_shiftLean = 0;
  CCarTiming m_lastLapTime, m_lapTime, m_bestLapTime, m_raceTime;
  int m_lapsDone = 0, m_lapQuarter = 0, m_prevLapQuarter = 0;
  // Ramp flight of a car launched by a car transporter's ramp.
  bool m_rampFlight = false;
  int m_rampHeightOffset = 0;
  float m_rampVerticalSpeed = 0.0f;
  float m_rampGravity = 0.0f;
  int m_rampLaunchSection = 0;
  int m_startSection = 0;
  int m_impactCountdown = 0;
  int m_impactHold = 0, m_impactStrength = 0;
  float m_rampGravityReset = 0.0f;
  int m_roadSlowdown = 0;
  int m_wallBounceTimer = 0;
  int m_slope = 0;
  // Record blocks B6 (values 0 to 8), B5 and B9 kept for the race camera.
  int m_camera[13] = {};
  // All four B5 values as tuned: the camera keeps the first two, the display angles read 2 and 3.
  int m_cameraB5[4] = {};
  int m_errorPenalty = 0;
  int m_rank = 0;
  bool m_raceFinished = false;
  uint32_t m_flags = 0;
  uint32_t m_flags2 = 0;
  int m_maxRpm = 0;
  int m_airborneSteps = 0;
  int m_respawnTimer = 0;
  int m_noCollisionSteps = 0;
  int m_sideKick = 0;
  int m_collisionEffectTimer = 0;
  int m_hitCount = 0;
  int m_hitSoundId = -1;
  int m_lastTrafficReport[3] = {};
  // AI driver.
  int m_aiState = 0;
  int m_aiStateTime = 0;
  int m_aiGrid = 0;
  int m_playerPlace = 4;  // a car the AI never drives keeps 4
  int m_playerGap = 0;
  int m_playerDistance = 0;
  int m_aiTargetSpeed = 0;
  int m_aiSpeedBonus = 0;
  int m_aiLaneChosen = 0;
  int m_aiLaneTarget = 999;  // until the first after-collision step
  int m_aiLapTarget = 0;
  int m_aiBlend = 0;
  Vector4s m_stuckCheckPos;
  int m_personality = 0, m_personalityKept = 0, m_perkGroup = 0;
  uint8_t m_perkDone[5] = {};
  int m_perkTimes[3] = {};
  int m_lastInput = 0;
  int m_lapCentreSteps = 0, m_lapAiSteps = 0;
  int m_disabledSection = 0;
  // The race strategy lets an opponent take up following the player while this is set: set
  // when the car is built; the strategy sets it again once the car has been far enough.
  uint8_t m_followAllowed = 1;
  // Police.
  bool m_isPolice = false;
  int m_copType = 0;
  CCar* m_copTarget = nullptr;
  int m_copChaseState = 0;
  int m_copChaseTime = 0;
  int m_copStateTime = 0;
  bool m_copInRange = false;
  unsigned m_copInRangeTime = 0;
  bool m_copRoles[3] = {};
  int m_bustSteps = 0;
  CStrobe m_strobes[2];
  // Nitro.
  float m_nitro = 0.0f;
  int m_nitroLevel = 0;
  // The nitro level a cut-scene shows in the flames while the race camera plays its intro.
  int m_cutsceneNitroLevel = 0;
  int m_nitroTime = 0;
  int m_nitroSteps = 0;
  int m_nitroCapacity = 0;
  int m_nitroMaxLevel = 0;
  float m_nitroBonus = 0.0f;
  bool m_nitroSoundOn = false;
  int m_nitroDenyTimer = 0;
  int m_lastNitroPress = 0;
  int m_finishSteps = 0;
  uint8_t m_brakeLightTimer = 0;
  int m_engineRevs = 0;
  int m_presetCount = 0;
  int m_presetExtra[2] = {};
  float m_presets[kMaxPresets][12] = {};
  uint8_t m_recordBytes[16] = {};
  int m_rampValue0 = 0;
  // Race events, laps and skill points.
  int m_bestRank = 0;
  int m_lapsLed = 0;
  int m_skillTotal = 0;
  // Pending skill points by kind: drift, top speed, position, lap (the best-lap bonus),
  // then the three further kinds: one more message kind, the silent kind and the lock that
  // holds the player's awards back.
  enum { SKILL_DRIFT, SKILL_TOP_SPEED, SKILL_POSITION, SKILL_LAP, SKILL_MESSAGE, SKILL_SILENT, SKILL_LOCK };
  int m_skillPending[7] = {};
  bool m_topSpeedRewardArmed = false;
  int m_positionsGained = 0;
  int m_contactSteps = 0;
  int m_skillPairs[30][2] = {};
  int m_takedownChain = 0;
  int m_lastTakedownTime = 0;
  int m_nearMissCooldown = 0, m_nearMissLast = -1;
  int m_nearMissTrafficCooldown = 0, m_nearMissTrafficLast = -1;
  int m_eventCounts[kEventCount] = {};
  // The drift points that the point system adds while the car drifts are the pending drift
  // kind above: the drift message shows them, and once the drift is over the player's skill
  // points (and the race's total, paid by the summary) take them.
  int& DriftPoints() { return m_skillPending[SKILL_DRIFT]; }
  int DriftPoints() const { return m_skillPending[SKILL_DRIFT]; }
  // What the point system writes: the money won in this race (never below 0), the sum of its
  // negative amounts, takedowns and busts of the player's car.
  int m_raceMoney = 0;
  int m_penalties = 0;
  int m_takedowns = 0;
  int m_busts = 0;
  // The speedometer's smoothed digits and needle (kept per car, drawn for the player's).
  int m_hudSpeed = 0;
  int m_hudNeedle = 0;
  int m_fullLockSteps = 0;
  bool m_slipstream = false;
  // Crime.
  int m_crimeLevel = 0;
  int m_crimePoints = 0;
  // Engine sound.
  CarSounds* m_sounds = nullptr;
  CarSoundParameters* m_soundParams = nullptr;
  float m_rpmMin = 0.0f, m_rpmRange = 0.0f;
  int m_engineSoundState = 0;
  int m_idleRevs = 0;
  int m_revSpan = 0;
  int m_maxRevs = 0;
  int m_prevSoundRevs = 0, m_prevThrottle = 0;
  int m_throttleHold = 0, m_throttleHoldSteps = 0;
  uint8_t m_startupSoundRequest = 0;
  int m_lastWreckSound = -1;
  // AI lane choice and the escort of state 4.
  bool m_aiLaneSet = false;
  int m_escortSteps = 0, m_escortPhase = 0, m_escortPhaseSteps = 0;
  // Collisions, crashes and respawns: the driving factor a crash resets to 1.0, and the
  // absolute race position of the last call (kept while the car crashes).
  int m_crashDrivingFactor = 4096;
  mutable int m_lastRacePosition = 0;
  // Level scripts: while set the car is shown where its car object is and its AI and
  // velocity updates are skipped; and a value a script stores that nothing reads.
  uint8_t m_scriptDriven = 0;
  int m_scriptValue = 0;
  // The race scene's display step: the ground rotation and the display angles of the last
  // step (2048ths), which a crashing car keeps showing and slow motion blends from.
  int m_storedGroundAngles[3] = {};
  int m_storedDisplayAngles[3] = {};
};
