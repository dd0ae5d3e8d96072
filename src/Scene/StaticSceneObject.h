// A scene object with a model of the objects library and its player: culling, drawing,
// ray tests, animation, and the link of the draw list that holds it. The level's placed
// objects, spawned objects, the sky box, power-ups, the drawable cars, mesh particles and
// the menus' models are all of this kind.
#pragma once
#include <cstdint>

#include "Lib3D/Vector.h"
#include "Physics/CollisionBody.h"
#include "Scene/SceneObject.h"

class CAniMgr;
class CStaticCollisionBody;

class StaticSceneObject : public SceneObject, public CollisionBodyOwner {
 public:
  // Object types (the low nibble of the level file's flags byte) the render groups tell
  // apart; type 4 objects are animated.
  enum { KIND_ROAD = 1, KIND_REFLECTION_ADD = 2, KIND_REFLECTION_BLEND = 3, KIND_ANIM_MTX = 4 };
  enum { FLAG_STATIC_COLLISION = 0x10 };
  // Load's failures.
  enum { ERR_NO_MODEL = -101, ERR_NO_PLAYER = -105 };
  // Squared camera distance below which IsVisible advances the animation (15000 units).
  static constexpr float kAnimateDist2 = 225000000.0f;
  // Half side of the square around the camera outside which IsVisible culls.
  static constexpr float kVisibleRange = 20000.0f;

  StaticSceneObject(int modelId, int index);
  ~StaticSceneObject() override;

  // Takes model `id` (16 bits) of the package, loading it first when needed, makes its
  // player, starts animation 0 looping at 100 % and applies its textures: 0, -101 when the
  // model cannot be loaded, -105 when no player can be made (no player is kept then).
  int Load(int id, int package) override;
  // Draws the whole model under the camera-space matrix of this frame's culling, whatever
  // the visible flag says.
  void Render(unsigned int flags) override;
  // Plays `anim` (ignored past the model's animations) and updates the pose at once:
  // 0, or -1 without a model player.
  int SetAnim(int anim, bool loop, int speed) override;
  int GetNumAnims() override;
  int GetCrtAnim() override;
  virtual void SetFrame(float frame);
  virtual float GetCrtFrame();
  virtual void SetTexMap(int stage, Texture** slot);

  // The culling of objects drawn one by one; sets the visible flag, and when in view the
  // camera-space matrix and the squared distance.
  bool IsVisible();
  // The culling of the level's objects in the draw-order sort.
  bool IsVisible2();
  // The nearest hit of a ray (start, start + direction in world space) on the model's
  // meshes: the hit point in world space, and the distance, texture and surface values of
  // the mesh test (any of those three may be null).
  bool RayIntersect(Vector3d* start, Vector3d* direction, Vector3d* hit, float* distance, Texture** texture,
                    float* u, float* v);
  void CheckTransparency();
  // A car touched the object's static box; nothing to do.
  void OnBodyCollided(int carIndex, float distance) override;
  // Whether the model is an animated one (types 98 and 101).
  bool HasAnimatedModel();

  // What the road map reads to give the object a box.
  bool IsCollisionSolid() const override { return (m_flags & FLAG_STATIC_COLLISION) != 0; }
  bool IsCollisionRamp() const override { return m_attributes.m_ramp != 0; }
  bool IsPassableFromAir() const override { return m_attributes.m_ignoreInFlight != 0; }
  // The model's box in its own space: the animated model's bounding box, a mesh's corners,
  // or the cube around its bounding sphere; no rotation beyond the object's own.
  bool GetCollisionBox(Vector3d& min, Vector3d& max, Quat& rotation) const override;
  const CMatrix& GetCollisionMatrix() const override { return m_transform; }
  void SetCollisionBody(CStaticCollisionBody* body) override { m_collisionBody = body; }
  // Stores a texture shift (each held to -1..1); nothing reads it.
  void ShiftUV(float u, float v);

  uint8_t m_visible = 0;  // the last culling's answer
  uint8_t m_hidden = 0;
  CAniMgr* m_aniMgr = nullptr;  // owned
  // The next object of the draw list that holds this one.
  StaticSceneObject* m_next = nullptr;
  uint8_t m_hasAlpha = 0;
  // High nibble from the level file; FLAG_STATIC_COLLISION.
  uint8_t m_flags = 0;
  uint8_t m_renderKind = 0;  // the object type
  float m_camDist2 = 0;
  float m_boundingRadius = 0;  // set by the render groups
  int m_collisionScript = -1;
  // Potentially visible from the camera's section (the level's visibility lists).
  uint8_t m_candidate = 0;
  CStaticCollisionBody* m_collisionBody = nullptr;  // the road map's
  uint8_t m_shown = 1;  // read by the drawable cars
  float m_shiftU = 0, m_shiftV = 0;
  uint8_t m_shiftUV = 0;
  // The level's rotation of the object (its position is m_position); a reset puts knocked
  // objects back with both.
  Quat m_rotation;
  // Knock-away and collision-only objects: 1 (kind 6), 2 (kind 5), 3 (kind 4).
  uint8_t m_collisionType = 0;
};
