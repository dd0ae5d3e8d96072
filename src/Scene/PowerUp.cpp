/*
 * Runs a pick-up on the track: its model, the test against the player's car, the reward and the
 * drawing. Spawn sets the type and loads the model, after which Update watches the distance and
 * calls Pick when the car is close enough. The m_available flag links them: while it is false the
 * object is neither updated nor drawn, until Respawn or another Spawn sets it.
 */
#include "Scene/PowerUp.h"

#include <android/log.h>

#include "Assert.h"
#include "CFG.h"
#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

namespace {

// CFG rows.
constexpr int kCfgNitro1 = 60;   // POWERUP_NITRO_1
constexpr int kCfgNitro2 = 61;   // POWERUP_NITRO_2
constexpr int kCfgDamage1 = 62;  // POWERUP_DAMAGE_1
constexpr int kCfgDamage2 = 63;  // POWERUP_DAMAGE_2
// The drawable car's damage counters run to 300; the rows are percentages of that.
constexpr float kDamageScale = 300.0f;
constexpr int kAchievementPowerups = 6;
// Textures of package 0 every power-up model may use.
constexpr int kFirstTexture = 20000, kLastTexture = 22999;

struct Kind {
  int type;
  int model;
  int sound;  // -1 for none
};
// One row per type, giving the model to load and the sound to play. A type without a row falls
// back to model 500 and gets no reward or sound.
constexpr Kind kKinds[] = {
    {CPowerup::TYPE_NITRO_SMALL, 500, 114}, {CPowerup::TYPE_BONUS_A, 502, 116},
    {CPowerup::TYPE_REPAIR_SMALL, 504, 118}, {CPowerup::TYPE_EMPTY, 506, -1},
    {CPowerup::TYPE_NITRO_BIG, 501, 115},   {CPowerup::TYPE_BONUS_B, 503, 117},
    {CPowerup::TYPE_REPAIR_BIG, 505, 118},
};

const Kind* KindOf(int type) {
  for (const Kind& k : kKinds)
    if (k.type == type) return &k;
  return nullptr;
}

// Turns a percentage row into damage counter units: a row of 25 gives 25 * 300 / 100 = 75.
int Repair(int row) { return static_cast<int>(CFG::Get(row) * kDamageScale / 100.0f); }

}  // namespace

CPowerup::CPowerup() : StaticSceneObject(0, -1) {}

int CPowerup::GetAnmByType() {
  const Kind* kind = KindOf(m_type);
  return kind ? kind->model : 500;
}

// Returns the first negative code from loading, otherwise the result of starting animation 0. The
// second argument is ignored.
int CPowerup::Spawn(int type, int, Vector3d* position) {
  m_type = type;
  m_available = true;
  const int model = GetAnmByType();
  if (!g_pObjLib) return ObjectsLibrary::ERR_SLOT;
  const int slot = g_pObjLib->GetObjIndex(model, 0);
  GAME_ASSERT(slot >= 0);
  // The library slot is loaded before Load asks for the same model, and a failure in either ends
  // the spawn before the object is placed.
  int rc = g_pObjLib->LoadObjectIndex(slot, 0);
  if (rc < 0) return rc;
  rc = Load(model, 0);
  if (rc < 0) return rc;
  if (g_pTexLib) g_pTexLib->RefreshIdRange(kFirstTexture, kLastTexture, 0, false);
  m_transform.LoadIdentity();
  if (position) SetPosition(*position);
  __android_log_print(ANDROID_LOG_INFO, "PowerUp", "type %d (model %d) at %.0f, %.0f, %.0f", type, model,
                      static_cast<double>(m_position.x), static_cast<double>(m_position.y),
                      static_cast<double>(m_position.z));
  return SetAnim(0, true, 100);
}

void CPowerup::Update() {
  if (!IsVisible() || !m_available) return;
  StaticSceneObject::Update();
  Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  CCar* car = scene ? scene->GetPlayerCar() : nullptr;
  // No pick-up without a player car, while its crash frame is set (anything but -1), or before the
  // start countdown has run out.
  if (!car || car->m_crashFrame != -1 || scene->m_startCountdown > 0) return;
  // The car's physics position (x, y, z) stands at (-x, z, y) in drawing coordinates.
  const float dx = -static_cast<float>(car->m_pos.x) - m_position.x;
  const float dy = static_cast<float>(car->m_pos.z) - m_position.y;
  const float dz = static_cast<float>(car->m_pos.y) - m_position.z;
  // Compares squared distances, which avoids a square root; kPickRadius2 is therefore a squared
  // radius.
  if (dx * dx + dy * dy + dz * dz < kPickRadius2) {
    // Cleared before the reward, so a car staying inside the radius collects it once.
    m_available = false;
    Pick(car, scene->GetPlayerCarObject());
  }
}

// The achievement counter goes up first, even for a type without a row. A null car or car object
// skips just the reward that needs it, and the sound still plays.
void CPowerup::Pick(CCar* car, CarSceneObject* carObject) {
  Game::IncAchievementCrtStatus(kAchievementPowerups);
  const Kind* kind = KindOf(m_type);
  if (!kind) return;
  switch (m_type) {
    case TYPE_NITRO_SMALL:
      if (car) car->AddNitro(CFG::Get(kCfgNitro1));
      break;
    case TYPE_NITRO_BIG:
      if (car) car->AddNitro(CFG::Get(kCfgNitro2));
      break;
    case TYPE_BONUS_A:
      if (car) car->NotifyEvent(29, 1);
      break;
    case TYPE_BONUS_B:
      if (car) car->NotifyEvent(30, 1);
      break;
    case TYPE_REPAIR_SMALL:
      if (carObject) carObject->ReduceDamage(Repair(kCfgDamage1));
      break;
    case TYPE_REPAIR_BIG:
      if (carObject) carObject->ReduceDamage(Repair(kCfgDamage2));
      break;
    // TYPE_EMPTY ends here: it counts as collected but gives nothing, and its sound of -1 keeps it
    // silent.
    default:
      break;
  }
  SoundManager* sounds = g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr;
  if (kind->sound >= 0 && sounds) sounds->SampleStart(kind->sound, false, 0, 0);
}

// Bonus types stay collected unless force is set; nitro and repair come back on every call.
void CPowerup::Respawn(bool force) {
  if (!force && (m_type == TYPE_BONUS_A || m_type == TYPE_BONUS_B)) return;
  m_available = true;
}

void CPowerup::Render(unsigned int) {
  if (!IsVisible() || !m_available) return;
  // The look-at target mirrors the camera through the power-up: camera x 4 and power-up x 10 give
  // a target x of 16.
  const Vector3d c = g_pLib3D->m_camera->GetPosition();
  const Vector3d& p = m_position;
  // The point beyond the power-up from the camera, at its own height: it turns only about
  // the vertical and shows the camera one side.
  SetLookAt(Vector3d(2.0f * p.x - c.x, 2.0f * p.y - c.y, p.z));
  StaticSceneObject::Render(0);
}
