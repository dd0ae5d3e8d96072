// The vehicle body shared by racing and traffic cars: position, velocity and orientation in
// fixed point, the road sections around it, wheels and ground, jumps, the collision state of
// the step, crash and push state, the body animations shown on screen and the collision
// mesh. Racing cars are CCar, traffic cars CTrafficCar; code holding a CCarBase tells them
// apart only through CastToCCar and CastToCTrafficCar.
#pragma once

#include <climits>
#include <cstdint>

#include "Physics/CCarAnim.h"
#include "Physics/CMatrix44.h"
#include "Physics/CollisionBody.h"
#include "Lib3D/Vector.h"
#include "Physics/Vector4s.h"

class CCar;
class CMesh;
class CTrafficCar;
class LZMAFile;
class RoadStruct;
struct RoadSection;
struct Vector2d;

// Contact bits of a vehicle's step (m_collisionFlags; ClearCollision clears them).
namespace CarContact {
constexpr uint32_t kFront = 0x1;
constexpr uint32_t kRear = 0x2;
constexpr uint32_t kFlankLeft = 0x4;
constexpr uint32_t kFlankRight = 0x8;
constexpr uint32_t kOwnSides = 0xF;
constexpr int kOtherShift = 4;  // the other vehicle's touched sides
constexpr uint32_t kNoLaneLine = 0x200;
constexpr uint32_t kBeyondLine35 = 0x400;
constexpr uint32_t kBeyondLine26 = 0x800;
constexpr uint32_t kWall = 0x1000;
constexpr uint32_t kWallFront = 0x1001;
constexpr uint32_t kWallRear = 0x1002;
constexpr uint32_t kStaticBox = 0x2000;
constexpr uint32_t kImpassable = 0x4000;
constexpr uint32_t kHardWall = 0x8000;
constexpr uint32_t kHighFall = 0x10000;
constexpr uint32_t kBoxFaceLow = 0x20000;
constexpr uint32_t kBoxFaceHigh = 0x40000;
}  // namespace CarContact

// Bits of the driving input handed to the driving step once per step.
namespace CarInput {
constexpr int kSteerPositive = 0x1;
constexpr int kSteerNegative = 0x2;
constexpr int kAccelerate = 0x4;
constexpr int kBrake = 0x8;
constexpr int kSlowDown = 0x10;
constexpr int kNitro = 0x20;
constexpr int kReverse = 0x40;
constexpr int kAINitro = 0x80;
}  // namespace CarInput

// One gear of the gearbox (speeds in units per step, durations 4096 = 1 s, angles 2048ths).
struct CarGear {
  int speed = 0;
  int duration = 0;
  int rpmLow = 0;
  int rpmHigh = 0;
  int turnAngle = 0;
};

class CCarBase {
 public:
  // A section whose climb lies strictly between this and 2048 minus it is a wall.
  static constexpr int kIMPASSABLE_ROAD_PITCH = 284;
  static constexpr int kIMPASSABLE_ROAD_CRASH_SPEED = 60;
  static constexpr int kMaxGears = 8;
  static constexpr int kVelocityLimit = 44999;
  static constexpr int kCarKindRacing = 0;
  static constexpr int kCarKindTraffic = 1;
  static constexpr int kCarKindNone = 255;

  CCarBase();
  virtual ~CCarBase();
  CCarBase(const CCarBase&) = delete;
  CCarBase& operator=(const CCarBase&) = delete;

  // ---- the 22 virtual slots, in order (the destructor holds two) ----
  virtual int GetCarMass(bool checkNitro) const = 0;
  virtual int GetCarBounceFactor() const = 0;
  virtual Vector4s GetCarRotation3d() const = 0;
  virtual int GetCarRotation2d() const = 0;
  virtual Vector4s GetCarForwardShifted12() const = 0;
  virtual Vector4s GetCarRightShifted12() const = 0;
  virtual void GetCarForwardAndRight3dShifted12(Vector4s& forward, Vector4s& right) const = 0;
  virtual bool IsCarCollidable() const = 0;
  virtual int ImpactNeededToTakeDown(const CCarBase& other, int flags) const = 0;
  virtual void AddRotation(const Vector4s& delta) = 0;
  virtual void SetRotation(const Vector4s& rotation);
  virtual int GetBorderCrashThreshold(bool hard);
  virtual int GetCarClass(bool checkNitro) const;
  virtual CCar* CastToCCar();
  virtual const CCar* CastToCCar() const;
  virtual CTrafficCar* CastToCTrafficCar();
  virtual const CTrafficCar* CastToCTrafficCar() const;
  virtual int GetSpeed();
  virtual int GetMaxSpeed();
  virtual void ComputeGroundRotMtx(int& pitch, int& roll, int& third);

  // ---- construction and the collision mesh (CCarBase.cpp) ----
  void DeleteMesh();
  // The collision mesh that follows the car record: false (no mesh) when it cannot be read.
  // itemEnd: the file position where the mesh's item ends (-1: the file's end).
  bool LoadMesh(LZMAFile* file, int64_t itemEnd = -1);
  int GetLengthFront() const { return m_lengthFront; }
  int GetLengthRear() const { return m_lengthRear; }
  int GetHalfWidth() const { return m_halfWidth; }
  int GetHeight() const { return m_height; }
  CMesh* GetMesh() const;

  // ---- sections ----
  const RoadSection& GetSection() const;
  int GetPrevSectionIndexCar(int n) const;
  const RoadSection& GetPrevSectionCar(int n) const;
  int GetNextSectionIndexCar(int n) const;
  const RoadSection& GetNextSectionCar(int n) const;
  static bool IsSectionImpassable(int section);
  int GetSegmentIdx() const;
  int ComputePlayerPositionFrontBehind() const;

  // ---- step operations ----
  void ClearCollision();
  void ComputeCollisionBody();
  void ComputeWheelPositionAndLanes(const RoadStruct* road);
  void UpdateRotation() {}
  void UpdateDirectionVector();
  void SetInitialVelocity(const Vector4s& v);
  void SetVelocity(float v);
  void UpdateVelocity();
  void UpdatePushVelocity();
  void NoteCarImpact(const Vector4s& movement, const Vector4s& normal);
  void NoteWallImpact(const Vector4s& movement, const Vector4s& normal);
  void InitFrontalCollision(int minSpeed, int unused);
  void ForcePosition(const Vector4s& position, const Vector4s& rotation);
  static float GetImpactForceBetweenVectors(Vector2d a, Vector2d b);
  bool AreCarsAlignedAlmostParalel(const CCarBase* other) const;
  bool AreCarsAlignedForSideImpact(const CCarBase* other) const;
  bool AreCarsAlignedForFrontalImpact(const CCarBase* other) const;
  bool AreCarsAlignedForFrontBackImpact(const CCarBase* other) const;
  bool AreCarsAlignedForParalelSideImpact(const CCarBase* other) const;

  // ---- section update, ground and jumps (CCarBase_Ground.cpp) ----
  void UpdateSectionAndGroundY(const RoadStruct* road, bool applyShortcuts);
  void UpdateGroundY(const RoadStruct* road);
  void UpdateJumpY(const RoadStruct* road);
  void InitJump(const RoadStruct* road, float angle);
  int GetGroundUnderWheel(const RoadStruct* road, int wheel, int x, int z) const;
  int ComputeForwardGroundY(const RoadStruct* road, int n);
  int ComputeRoadFactor();

  // ---- body display animations (CCarBase_Body.cpp) ----
  void UpdateSuspensions();
  void ComputeCarRotation(int& pitch, int& roll, int& yaw, int& targetPitch, int& targetRoll, int& targetYaw);
  void ComputeCarBalance(int& pitch, int& roll, int& yaw);
  void UpdateBounceAnim(int& pitch, int& roll, int& yaw);
  void UpdateForcedBrakeAnim(int pitch, int roll, int yaw);
  void UpdateLandAnim(int pitch, int roll, int yaw);
  void InitBounce(CCarBase* other);
  void UpdateBalanceAnim(int& pitch, int& roll, int& yaw);

  // ---- collision response (CCar_Collide.cpp) ----
  void DoCrashEffects(CCarBase* other);
  void InitPushRotation(CCarBase* other);

  // ---- crash, push and respawn (CCarAnim.cpp) ----
  void CrashBegin(CCarBase* other);
  void UpdateCrash();
  void CarCrashAdjustPosition(int frame, int yaw, Vector4s& out);
  bool PushBegin(CCarBase* other);
  Vector4s UpdatePush();
  void CarPushAdjustPosition(int frame, int yaw, Vector4s& out);
  bool SearchSafeSectionToRespawn(const RoadStruct* road, int fromSection, bool backward, int out[3]);

  // ------------------------------------------------------------------ data
  bool m_hitByFullNitro = false;
  uint8_t m_carKind = kCarKindNone;
  float m_stablePitch = 0.0f;
  float m_animPitch = 0.0f, m_animPitchTarget = 0.0f, m_animPitchRate = -1.0f;
  float m_landStrength = 0.0f;
  float m_bodyAnimValue = 0.0f, m_bodyAnimTarget = 0.0f, m_bodyAnimStep = -1.0f, m_bodyAnimStrength = 0.0f;
  Vector4s m_jumpStart;
  int m_flightPitch = 0, m_flightRoll = 0;
  float m_flightYaw = 0.0f;
  float m_launchSpeed = 0.0f;
  float m_flightPitchF = 0.0f;
  float m_launchAngle = 0.0f;
  float m_launchAngleAtStart = 0.0f;
  float m_landingPitch = 0.0f;
  float m_lastLaunchSection = -1.0f;
  int m_flightHeight = 0;
  int m_launchStep = 0;
  int m_jumpScale = 0;
  bool m_launchPending = false;
  bool m_wrongWayAtLaunch = false;
  bool m_isBlockingCar = false;
  int m_pitch = 0, m_yaw = 0, m_roll = 0;
  int m_smoothedRoll = 0;
  int m_swayAccum[3] = {};
  float m_displayAngles[3] = {-1.0f, -1.0f, -1.0f};
  float m_targetAngles[3] = {-1.0f, -1.0f, -1.0f};
  float m_suspPos[4] = {}, m_suspImpulse[4] = {}, m_suspSmoothed[4] = {}, m_suspPeak[4] = {};
  Vector4s m_prevWheelPos[4] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  int m_prevWheelLane[4] = {-1, -1, -1, -1};
  int m_prevAngles[3] = {};
  CMatrix44 m_matrix;
  Vector4s m_forward, m_right;
  int m_impactSpeed = 0;
  int m_frontalStart = -1, m_frontalRemaining = -1, m_frontalMin = -1, m_frontalStep = -1;
  float m_gravity = 9.81f;
  const RoadStruct* m_road = nullptr;
  int m_section = 0, m_prevSection = 0, m_nextSection = 0;
  int m_crashLift = 0;
  int m_lane = 0;
  int m_borderDepth = 0;
  int m_roadSide = 0;
  int m_roadSideAny = 0;
  int m_roadFactor = 0;
  int m_crashFrame = -1;
  bool m_crashing = false;
  int m_crashSections[3] = {};
  int m_crashSpeed = 0;
  int m_crashSteps = 0;
  int m_pushFrame = -1;
  bool m_pushFromLeft = false;
  int m_pushSteps = 0;
  CCollisionBody m_collisionBody;
  bool m_bodyValid = false;
  int m_wallScrape = 0;
  int m_landedCounter = 0;

  // Driving values of the gearbox and the steering: only the racing car sets and reads them.
  CarGear m_gears[kMaxGears];
  int m_topGear = 0;
  int m_gear = 0;
  int m_prevGear = 0;
  int m_gearChangeTimer = 0;
  int m_gearChangeTime = 0;
  float m_driveSpeed = 0.0f;
  int m_gearCursor = 0;
  int m_firstGearDuration = 0;
  int m_brakePower = 0;
  int m_slideSlowdown = 0;
  int m_engineBrakePower = 0;
  int m_speed120Kmh = 0, m_speed60Kmh = 0;
  int m_turnLimit = 0;
  int m_steer = 0;
  int m_steerRate = 0, m_steerRateBase = 0;
  int m_steerSmoothed = 0, m_wheelAngle = 0, m_wheelWallAngle = 0;
  int m_contactSlowMoSteps = 0;
  int m_brakeHeldSteps = 0;
  // Values of the after-collision step.
  int m_wallSteps = 0;
  int m_hitSteps = 0;
  Vector4s m_lastMoveVelocity;
  int m_driveSpeedInt = 0;
  int m_wheelieValue = 0, m_wheelieRate = 0;
  int m_bikeLean = 0;

  int m_landAnimState = -1, m_brakeAnimState = -1, m_balanceAnimState = -1, m_bounceAnimState = -1;
  Vector4s m_prePushVelocity;
  Vector4s m_pushVelocity;
  int m_pushRotation = 0;
  Vector4s m_prevPos;
  Vector4s m_pos;
  // Where the car is drawn between steps: the display position (floats), the one before it
  // and the integer position (the cars' display step keeps it; the car's set-up starts it at
  // the position); for slow motion the last step position, the start (floats and integers)
  // and the advance per displayed frame.
  Vector3d m_displayPos, m_prevDisplayPos;
  Vector4s m_displayPosInt;
  Vector3d m_slowMoLastPos, m_displayStart, m_slowMoStep;
  Vector4s m_displayStartInt;
  Vector4s m_animOrigin;
  Vector4s m_animDrift;
  Vector4s m_launchPoint;
  Vector4s m_velocity;
  Vector4s m_accel, m_smoothedAccel;
  int m_speed = 0;
  int m_topSpeed = 0;
  int m_maxSpeed = 0;
  int m_groundY = 0;
  uint32_t m_collisionFlags = 0;
  CCarBase* m_carHit = nullptr;
  CCarBase* m_lastCarHit = nullptr;
  CCarBase* m_contactCar = nullptr;
  int m_crashHold = 0;
  CRampCollisionBody* m_ramp = nullptr;
  int m_stepsSinceCarHit = 0;
  int m_wallNormal[2] = {};
  Vector4s m_wallImpact, m_carImpact;
  bool m_impassableFromSection = false, m_impassableForward = false;
  ECarAnim m_crashAnim = ECarAnim(0), m_pushAnim = ECarAnim(0);
  bool m_nearMissOncoming = false, m_nearMissOvertake = false;
  Vector4s m_wheelPos[4];
  int m_lowestWheel = 0, m_highestWheel = 0;
  uint8_t m_wheelLane[4] = {};
  int m_wheelSection[4] = {};
  uint8_t m_wheelTriangle[4] = {};
  // The last wheel placement on a road, with all it was worked out from: asked again with
  // the same position, axes, size, sections and road, the car gets the same wheels back
  // without the section walks (a car is placed twice a step, often unmoved in between).
  struct WheelPlacement {
    const RoadStruct* road = nullptr;
    const void* sections = nullptr;
    int sectionCount = 0;
    Vector4s pos, forward, right;
    int lengthFront = 0, lengthRear = 0, halfWidth = 0;
    int section = 0, prevSection = 0, nextSection = 0;
    Vector4s wheelPos[4];
    int wheelSection[4] = {};
    uint8_t wheelLane[4] = {};
    uint8_t wheelTriangle[4] = {};
  };
  WheelPlacement m_lastWheels;
  int m_class = 0;
  int m_mass = 0;
  int m_lastHumanHitTime = 0;
  CMesh* m_mesh = nullptr;
  // Collisions, crashes and respawns: the sections the safe-section search found (the car's
  // own triple when none).
  int m_respawnSections[3] = {-1, -1, -1};

 protected:
  // The flag word of a racing car (null for traffic): the jump and the body read it.
  uint32_t* RacingFlags();
  bool IsRacingCar() const { return CastToCCar() != nullptr; }
  bool IsPlayerCarBase() const;

  // Extents computed by LoadMesh.
  int m_lengthFront = 0, m_lengthRear = 0, m_halfWidth = 0, m_height = 0;
};

// The player car's last launch and section heights, for debugging; nothing reads them.
extern float _jumpAngle;
extern float _velocity;
extern Vector4s _initialJumpPosition;
extern int _crt_section_y;
extern int _prev_section_y;
extern int _next_section_y;
