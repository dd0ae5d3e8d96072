// The drawable car of a racer or of the garage. (First form: its look, and the loading
// and drawing the garage calls; the model and its paint textures come with car drawing.)
#pragma once

#include "CGameSettings.h"
#include "Scene/StaticSceneObject.h"

class Texture;

class CarSceneObject : public StaticSceneObject {
 public:
  static constexpr int kPaintTextures = 3;
  static constexpr int kFirstDecalTexture = 24000;

  CarSceneObject(int modelId, int sceneId);

  // Shows car index carIndex of the package with the aspect: 0. Nothing loads yet; the
  // object keeps the keys and starts from the aspect as given.
  int LoadCar(int animatedObject, int, int carIndex, CCarAspect* aspect, int package, int);
  // Lets the paint textures go (they belong to the texture library).
  void CleanTextures();
  void RenderCar(int flags, float);
  // Copies the aspect and applies each of its pending parts, clearing their bits in the
  // copy: colour groups recolour their paint texture, the decal picks its texture.
  void SetAspect(CCarAspect* aspect, bool);

  int m_modelId = 0;
  int m_packageIndex = 0;
  int m_carIndex = -1;
  CCarAspect m_aspect;
  // Paint textures of the car's slot; null until the model brings them.
  Texture* m_paintTextures[kPaintTextures] = {};
  // Texture id of the decal shown, -1 for none.
  int m_decalTexture = -1;

  // --- what the menu car view calls (seams until car drawing is built) ---
  // The car with its light at `light`, the speed (km/h), the steering angle, the wheel turn
  // and the render flags.
  virtual void RenderCar(Vector3d light, unsigned flags, float speed, float steer, float wheel, int renderFlags);
  virtual void RenderCarTransparentObjects(Vector3d light, unsigned flags, float speed, float steer, float wheel,
                                           int renderFlags);
  virtual void RenderCarShadow(Vector3d light, int flags);
  // The display matrices taken again from the object's matrix.
  virtual void UpdateDisplayMatrices() {}
  // A motorbike: the car table's type 0 for the car's row.
  bool IsBike() const;
  // The car's paint shows the environment reflection (the menus' shadow draw clears it).
  unsigned char m_reflectionMapping = 1;

  // --- what the physics car calls (seams until the drawable car is built) ---
  void RemoveSparksEmitters() {}
  void ClearDamage() {
    for (int& d : m_damage) d = 0;
  }
  // --- what the scene's reset calls (seams until the drawable car is built) ---
  void ClearSmoke() {}
  void ClearTrails() {}

  // --- what the power-ups call ---
  static constexpr int kDamageZones = 4;
  static constexpr int kMaxDamage = 300;
  // A repair: every damage counter less `amount`, none below 0.
  void ReduceDamage(int amount);
  // Damage of the front, rear and the two flanks, 0 to kMaxDamage.
  int m_damage[kDamageZones] = {};
};
