// The drawable car of a racer, a police or road-block car, a traffic car or the garage: the
// animated model with its paint, colour mask, decal, driver or rider and siren light; its
// level of detail, wheel pivots and drawing; its damage parts, rider animation, tyre marks
// and smoke. It reads the physics car of its slot and never owns it.
#pragma once

#include <cstdint>

#include "Assert.h"
#include "CGameSettings.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Vector.h"
#include "Scene/StaticSceneObject.h"

class AniMgr_v4;
class CCar;
class CTrail;
class ParticleEmitterGroup;

// The render switches of the car drawing: each gates the part named after it. Nothing
// writes them.
extern int _SHOW_CARS_DETAILS;
extern int _SHOW_CARS_CHASSIS;
extern int _SHOW_CARS_LIGHTS;
extern int _SHOW_CARS_DAMAGE;
extern int _SHOW_CARS_WHEELS;
extern int _SHOW_CARS_SHADOWS_NEON;

// The rider's animation states of a motorbike.
enum EBikerStates {
  BIKER_STAND = 0,
  BIKER_RIDE = 1,
  BIKER_PITCH_DOWN = 2,
  BIKER_PITCH_UP = 3,
  BIKER_LEAN_RIGHT = 4,
  BIKER_LEAN_LEFT = 5,
  BIKER_SCRIPTED = 6,
};

class CarSceneObject : public StaticSceneObject {
 public:
  static constexpr int kPaintTextures = 3;
  static constexpr int kMaxPivots = 35;
  static constexpr int kWheels = 4;
  static constexpr int kDamageZones = 4;
  static constexpr int kMaxDamage = 300;
  static constexpr int kLevels = 5;

  // Texture ids.
  static constexpr int kFirstBaseTexture = 20000;  // + 10 x model + i
  static constexpr int kFirstMenuTexture = 50000;  // + 10 x model: the menus' base texture 0
  static constexpr int kFirstPaintTexture = 40000;  // + 3 x slot + i
  static constexpr int kFirstDecalTexture = 24000;  // the placeholder the models use; + decal
  static constexpr int kLoadStartTexture = 21000;
  static constexpr int kFirstStrobeTexture = 22019;  // + strobe
  static constexpr int kSirenFlashTexture = 22020;
  static constexpr int kSirenTexture = 22200;
  static constexpr int kFirstLoadedTexture = 20000, kLastLoadedTexture = 22999;
  // Models.
  static constexpr int kDriverModel = 79;
  static constexpr int kRiderModel = 70, kRiderModel800 = 71;
  static constexpr int kSirenModel = 290;
  // The colour-mask lib of the car's package, and the shared buffer it is read into (the
  // mip chain of a 256 x 256 mask fits).
  static constexpr int kMaskLib = 14;
  static constexpr int kMaskBufferSize = 87384;
  static constexpr int kMaxMaskSide = 256;
  // Render flag bit 0: full detail (level 0 and reflections).
  static constexpr unsigned kRenderFullDetail = 1;
  // Flag word bits the drawing reads.
  static constexpr int kFlagBrake = 0x1, kFlagBrake2 = 0x8000000, kFlagHeadLights = 0x8000, kFlagBike = 0x4000000;
  static constexpr int kFlagCrashed = 0x40, kFlagAirborne = 0x8, kFlagDrift = static_cast<int>(0x80000400u);
  // Smoke of a marking rear wheel, the nitro speed effect.
  static constexpr int kTyreSmoke = 30808, kNitroSpeedEffect = 30807;

  // Level-of-detail distances and their hysteresis.
  static const float s_distance_LOD[kLevels];
  static constexpr float kLODHysteresis = 150.0f;
  // The wheel pivots: a leading entry, then the steering row and the wheel row (the
  // first two of each row steered), or one wheel row.
  static const int car_render_pivot_idx[9];
  static const int cop_render_pivot_idx[5];
  static const int traffic_render_pivot_idx[5];

  CarSceneObject(int modelId, int sceneId);
  ~CarSceneObject() override;

  // ---- loading and paint ----
  // A racer or the garage car: the model's result (0 or negative), or 1 when the package
  // has no colour-mask lib (the car then goes on without a mask).
  // (The loads and the per-frame calls the race makes are virtual for the scene's tests.)
  virtual int LoadCar(int model, int slot, int carRow, CCarAspect* aspect, int package, bool reload);
  int ReLoadCarTexture();
  // Police and road-block cars: package 0, no paint, aspect, driver or siren.
  virtual int LoadCopCar(int model, int slot, bool reload);
  int LoadDriver(bool reload);
  void LoadNinoNino(bool reload);
  // Copies the aspect, then applies and clears in the caller's aspect each pending part:
  // the decal first, then colours 0 to 3.
  void SetAspect(CCarAspect* aspect, bool);
  void CleanTextures();
  // Paint texture 0 loaded again from base texture 0's data.
  void RefreshBaseTexture();
  bool IsBike() const;
  void SetDirtFrames(int wheel, int value) {
    GAME_ASSERT(wheel >= 0 && wheel < kWheels);
    if (wheel >= 0 && wheel < kWheels) m_dirtFrames[wheel] = value;
  }
  int GetDirtFrames(int wheel) const {
    GAME_ASSERT(wheel >= 0 && wheel < kWheels);
    return wheel >= 0 && wheel < kWheels ? m_dirtFrames[wheel] : 0;
  }

  // ---- detail levels, pivots and drawing ----
  Vector3d GetUPVector() override;
  void UpdateLOD();
  void ComputePivotsCar(float speed, float steer, float steerScale, bool apply);
  void ComputePivotsCop(int speed);
  void ComputePivotsTraffic(int speed);
  // A racer or the garage car; speed in km/h (negative reversing), steer in radians. (The
  // drawing entry points the menus call are virtual for their tests.)
  virtual void RenderCar(Vector3d, unsigned int, float speed, float steer, float steerScale, int flags);
  // A traffic car, in one pass. (The scene's traffic and road-block drawing calls these and
  // the traffic shadow; virtual for their tests.)
  virtual void RenderCar(int flags, float);
  virtual void RenderCop(int flags, CCar* car);
  void RenderGhostCar(Vector3d, unsigned int, float speed, float steer, float steerScale, int);
  virtual void RenderCarTransparentObjects(Vector3d, unsigned int, float, float, float, int flags);
  virtual void RenderCarShadow(Vector3d, int);
  // The drawing and shadow matrices taken again from the object's matrix under the render
  // camera, culled, at the highest detail: the menus' car, which no scene places.
  virtual void UpdateDisplayMatrices();
  virtual void RenderCopShadow(Vector3d, int);
  virtual void RenderTrafficShadow(Vector3d, int);
  void UpdateReflectionCoordinates();
  void RenderDriver();
  void RenderNinoNino();
  void SetShadowMatrix(CMatrix&, float, float, float, float, Vector3d) {}
  void UpdateRotationAngles(float speed, float steer, float steerScale);
  void ComputeDOT3Light(int pivot, Vector3d light);
  void RenderCarShadowProjected(int mesh, Vector3d direction, int flags, bool useTransform);

  // ---- damage, rider, tyre marks and effects ----
  void UpdateDamage(CCar* car);
  void RenderDamage();
  void RenderDamageElement(int mesh, bool decalPart, bool reached);
  // Every damage counter less `amount`, none below 0.
  void ReduceDamage(int amount);
  void ClearDamage();
  void UpdateDriverState(float);
  void ForceDriverState(EBikerStates state) { m_forcedDriverState = state; }
  virtual void UpdateCarTireTrails(int flags, float, int rearMarks, int alpha);
  void ClearTrails();
  void RemoveSmokeEmitters();
  void RemoveSparksEmitters();
  void ClearSmoke();
  void UpdateCarStopTrails(int, float, float) {}
  virtual void UpdateEffects() {}
  void AddCrashEffects() {}
  void SetTargetFakeWheelSuspension(int wheel, int target);
  void UpdateFakeWheelsSuspensions();
  void UpdateNitroSpeedEffect();
  void UpdateSparksEffects();

  // The model's player when the model is an animated one, else null.
  AniMgr_v4* Player() const;
  int MeshCount() const;
  // The object's own physics car in the current scene (a racer's, police or road-block
  // car), null when none.
  CCar* SlotCar() const;

  // ---- members ----
  CCarAspect m_aspect;
  Vector3d m_previousPosition;
  int m_dirtFrames[kWheels] = {};
  bool m_pivotsCaptured = false;
  CMatrix m_localPivots[kMaxPivots];
  CTrail* m_trails[kWheels] = {};
  uint32_t m_trailGenerations[kWheels] = {};
  int m_modelId = -1;
  unsigned m_renderFlags = 0;
  int m_lod = 0;
  int m_reflectiveMeshes[kMaxPivots] = {};
  int m_reflectiveMeshCount = -1;
  int m_driverState = 0;
  int m_forcedDriverState = -1;
  ParticleEmitterGroup* m_sparkEmitters[kWheels] = {};
  ParticleEmitterGroup* m_smokeEmitters[kWheels] = {};
  ParticleEmitterGroup* m_speedEffect = nullptr;
  int m_suspensionOffsets[kWheels] = {};
  int m_suspensionTargets[kWheels] = {};
  float m_spinAngles[kWheels] = {};
  CMatrix m_shadowMatrix;
  CMatrix m_projectedShadowMatrix;
  Vector3d m_scriptedPosition;
  int m_slot = 0;
  int m_carIndex = -1;  // the car row
  int m_packageIndex = 0;
  int m_damage[kDamageZones] = {};
  bool m_traffic = false;
  float m_cutsceneSteer = 0;
  bool m_cutsceneHeadLights = false, m_cutsceneBrakeLights = false, m_cutsceneTyreMarks = false;
  StaticSceneObject* m_driver = nullptr;
  StaticSceneObject* m_siren = nullptr;
  CMatrix m_shadowScratch[3];
  // The steering angle the last UpdateRotationAngles stored.
  float m_steerAngle = 0;
  // The decal texture the model shows, -1 for none.
  int m_decalTexture = -1;
  // The car's paint shows the environment reflection (the menus' shadow draw clears it).
  unsigned char m_reflectionMapping = 1;

 private:
  void LoadPaintTexture(int i, bool reload);
  void LoadColourMask();
  void CapturePivots(int count);
  void ComputeWheelRow(const int* pivots, bool steer, float steerAngle, float sign, float d, bool suspension);
  // d: how far the car moved since the last call; the previous position follows.
  float TakeDistance();
  // The mesh range with the shader forced for the draw.
  void DrawForced(int shader, int first, int end, bool pivots);
  // A camera-facing quad of the texture (package 0) at a world point, 1.5 times its size.
  void DrawFlare(int textureId, const Vector3d& at);
  // The placeholder's position in the car, and in the world.
  Vector3d PlaceholderOffset(int placeholder);
  Vector3d PlaceholderPosition(int placeholder);
  // The model's pose before the pivot work, then its buffers (with its morphs when asked).
  void BeginModel();
  void SendModel(bool morphs);
};

// The traffic variant: the wheels' placeholders differ.
class TrafficSceneObject : public CarSceneObject {
 public:
  TrafficSceneObject(int modelId, int sceneId) : CarSceneObject(modelId, sceneId) { m_traffic = true; }
};
