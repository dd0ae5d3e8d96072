// Drawing the race's cars with the level's lighting: the sun lights them directionally, the
// lightmap under each car tints it, shadows under the near ones, the ghost of the best lap;
// the scripts' car lights, paint material and shadow colour; rain switches the lights on;
// cut-scenes place cars directly.
#include <GLES/gl.h>

#include <cmath>

#include "Assert.h"
#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Light.h"
#include "Lib3D/Shader/Shader.h"
#include "Physics/CCar.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "Scene/CWeatherManager.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"

int _SHOW_CARS_SHADOWS = 1;
int _SHOW_CARS_TRAFFIC = 1;
int _SHOW_LIGHTS = 1;
int _SHOW_TRANSPARENT_OBJECTS = 0;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi / 2;
// Cars farther than this from the player's cast no shadow.
constexpr int kShadowReach = 2000;
// A cut-scene move farther than 5,000 units finds the car's road section again.
constexpr int64_t kResectionDist2 = 25000000;
// Without a sun the cars are lit from straight above the player's car.
constexpr float kSunAbove = 20000.0f;

// These are static members shared by the shaders, so RenderCars puts them back to white after each
// car; otherwise one car's tint would carry over to whatever is drawn next.
void SetForcedColour(float r, float g, float b, float a) {
  Shader::staticForcedR = r;
  Shader::staticForcedG = g;
  Shader::staticForcedB = b;
  Shader::staticForcedA = a;
}

// The car paint shaders' lighting switch.
void SetPaintUnlit(bool unlit) {
  ShaderMgr* sm = g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr;
  if (!sm) return;
  for (int id : {Scene::kPaintShader, Scene::kPaintShader2})
    if (Shader* s = sm->GetShader(id)) s->m_unlit = unlit ? 1 : 0;
}

}  // namespace

// Type 0 is the omni light, and just the first light is looked at. With neither that light nor a
// player the answer is a point straight above the origin.
Vector3d Scene::SunPosition() {
  const bool omni = m_lightCount > 0 && m_lights && m_lights[0] && m_lights[0]->getType() == 0;
  if (omni) {
    const float* p = static_cast<LightOmni*>(m_lights[0])->getPos();
    return Vector3d(p[0], p[1], p[2]);
  }
  const CCar* player = GetPlayerCar();
  Vector3d at = player ? DrawingPosition(player->m_pos) : Vector3d();
  at.z += kSunAbove;
  return at;
}

// Tripling the height makes the paint lighting steeper than the sun's own position would: (1000,
// 500, 2000) becomes (1000, 500, 6000). Shadows use SunPosition unchanged.
Vector3d Scene::CarLightPosition() {
  const Vector3d s = SunPosition();
  return Vector3d(s.x, s.y, 3 * s.z);
}

// The fourth component 0 makes OpenGL treat the vector as a direction, here from the player's car
// to the sun. OpenGL transforms it by the modelview matrix current at the call, so the view has to
// be loaded first.
void Scene::SetLights() {
  const GLfloat ambient[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  const CCar* player = GetPlayerCar();
  Vector3d d = SunPosition() - (player ? DrawingPosition(player->m_pos) : Vector3d());
  d.Normalize();
  const GLfloat direction[4] = {d.x, d.y, d.z, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glEnable(GL_LIGHT0);
}

void Scene::ResetLights() {
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glDisable(GL_LIGHT0);
}

void Scene::SetCarLight(int light, int type, float r, float g, float b) {
  const GLenum parameters[3] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
  const GLfloat colour[4] = {r, g, b, 1};
  // OpenGL ES lights have no emission: type 3 only keeps nothing.
  if (type >= 0 && type <= 2) glLightfv(static_cast<GLenum>(light), parameters[type], colour);
  // Only light 0's ambient colour is remembered, because UpdateCarColor adds it into the player's
  // car colour.
  if (light == GL_LIGHT0 && type == 0) {
    m_carLightColors[0][0] = r;
    m_carLightColors[0][1] = g;
    m_carLightColors[0][2] = b;
  }
}

void Scene::SetCarMaterial(int index, float r, float g, float b) {
  if (index < 0 || index > 3) return;
  ShaderMgr* sm = g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr;
  for (int id : {kPaintShader, kPaintShader2}) {
    Shader* s = sm ? sm->GetShader(id) : nullptr;
    if (!s || !s->m_material) continue;
    Material* m = s->m_material;
    float* colours[4] = {m->m_ambient, m->m_diffuse, m->m_specular, m->m_emission};
    colours[index][0] = r;
    colours[index][1] = g;
    colours[index][2] = b;
  }
  // Emission is kept even when no paint shader is loaded; UpdateCarColor reads it from here, not
  // from the material.
  if (index == 3) {
    m_carMaterialColors[3][0] = r;
    m_carMaterialColors[3][1] = g;
    m_carMaterialColors[3][2] = b;
  }
}

// Changes how UpdateCarColor lights the player's car. The rain headlights go through
// m_carLightFlags instead.
void Scene::EnableCarLights(bool on) { m_carLightsOn = on ? 1 : 0; }

void Scene::SetShadowColor(float r, float g, float b, float a) {
  m_shadowColor[0] = r;
  m_shadowColor[1] = g;
  m_shadowColor[2] = b;
  m_shadowColor[3] = a;
}

// The limit is strict and the percentage is truncated: at 25 steps a second, intensity 85 gives 30
// and no rain, 86 gives 31 and rain.
bool Scene::IsRainActiveOnLevel() {
  if (!m_weather) return false;
  return m_weather->m_intensity * 100 / (11 * LogicRate()) > 30;
}

// Overwrites the whole flag word, which RenderCars then ORs into the flags of the cars it draws; a
// bit set elsewhere would not survive this call.
int Scene::ShouldCarLightsBeOn() {
  const bool rain = IsRainActiveOnLevel();
  m_carLightFlags = rain ? CarSceneObject::kFlagHeadLights : 0;
  return rain;
}

// No input of the game sends the key that asks for it.
void Scene::Debug_ToggleRain() {
  if (!m_weather) return;
  if (m_weather->IsActive()) {
    m_weather->Disable(11 * LogicRate());
  } else {
    m_weather->SetWeatherType(1);
    m_weather->Enable(9999999, 0);
  }
}

// Sets the forced colour for the car drawn next, so RenderCars calls it right before the body. The
// early return leaves both the colour and the paint switch untouched.
void Scene::UpdateCarColor(int i) {
  CCar* car = i >= 0 && i < m_carList.Count() ? m_carList[i] : nullptr;
  const TMapOffsets* area = m_mapOffsets;
  const int w = m_lightmapHeader.width, h = m_lightmapHeader.height;
  // Without a lightmap over a known area the cars stay in the forced white.
  if (!car || !area || !m_lightmapData || w <= 0 || h <= 0 || area->extentX == 0 || area->extentY == 0) return;
  // 1.
  const float x = static_cast<float>(car->m_pos.x), z = static_cast<float>(car->m_pos.z);
  // Drawing x is the negated physics x, hence the minus. With x = -100, offset 0, extent 400 and
  // width 64 the column is 64 * (0.25 + 0.5) = 48.
  const float fc = static_cast<float>(w) * ((-x - area->offsetX) / area->extentX + 0.5f);
  const float fr = static_cast<float>(h) * ((z - area->offsetY) / area->extentY + 0.5f);
  // Limited before the cast, because converting a float beyond the int range is undefined in C++;
  // NaN and infinity fall to cell 0.
  int column = std::isfinite(fc) ? static_cast<int>(fc > 65535.0f ? 65535.0f : (fc < -65535.0f ? -65535.0f : fc)) : 0;
  int row = std::isfinite(fr) ? static_cast<int>(fr > 65535.0f ? 65535.0f : (fr < -65535.0f ? -65535.0f : fr)) : 0;
  const bool inside = column >= 0 && column < w && row >= 0 && row < h;
  GAME_ASSERT_AT(inside, "UpdateCarColor", 9863);
  // A car beyond the lightmap takes its nearest cell.
  column = column < 0 ? 0 : (column >= w ? w - 1 : column);
  row = row < 0 ? 0 : (row >= h ? h - 1 : row);
  // 2. Palette entries are B, G, R, x.
  const int e = GetLightmapColor(column, row) & 255;
  const float red = m_lightmapPalette[4 * e + 2], green = m_lightmapPalette[4 * e + 1], blue = m_lightmapPalette[4 * e];
  const int scene = m_game ? m_game->m_sceneNumber : 0;
  const float brighten = scene == 3 || scene == 12 ? 0.0f : kCarBrighten;
  // 3.
  if (m_map && i == m_map->m_playerCarIndex) {
    // Unless _SHOW_LIGHTS is 0, dark needs all three channels below 200: (210, 90, 90) still
    // counts as bright and keeps the paint lit.
    const bool dark = (red < 200 && green < 200 && blue < 200) || !_SHOW_LIGHTS;
    if (m_carLightsOn) {
      SetPaintUnlit(dark);
      const float* amb = m_carLightColors[0];
      const float* emi = m_carMaterialColors[3];
      // With the car lights on, the lightmap decides only between lit and unlit; the colour itself
      // is the stored ambient plus emission.
      SetForcedColour(amb[0] + emi[0], amb[1] + emi[1], amb[2] + emi[2], 1);
      return;
    }
    SetPaintUnlit(true);
  }
  // 4.
  SetForcedColour(red / 255 + brighten, green / 255 + brighten, blue / 255 + brighten, 1);
}

float Scene::SteeringDisplayAngle(int i, const CCar& car, const CarSceneObject& object) {
  float angle = 0;
  const bool player = m_map && i == m_map->m_playerCarIndex;
  if (player && !(car.m_flags & CarFlag::kBike)) {
    // A drift shows a fixed 60 degrees to either side. Otherwise the steering is scaled: 4096
    // gives 60 degrees, 2048 gives 30.
    if (car.m_flags & CarFlag::kDriftingBoth) angle = car.m_driftDir == 1 ? kPi / 3 : -kPi / 3;
    else angle = static_cast<float>(car.m_steer) * (kPi / 3) / 4096.0f;
  }
  // While the camera is animated, the cut-scene's angle replaces the computed one for every car,
  // bikes included.
  if (m_camera && m_camera->m_animating) angle = object.m_cutsceneSteer;
  return angle;
}

// The shadows go down before the bodies, so that a car is drawn over its neighbour's shadow as
// well as its own. The argument is ignored.
void Scene::RenderCars(unsigned char) {
  Lib3D* lib = g_pLib3D;
  if (!lib || !lib->m_crtStack) return;
  GenericMtxStack* stack = lib->m_crtStack;
  const bool haveSun = m_lightCount > 0 && m_lights && m_lights[0];
  GAME_ASSERT_AT(haveSun, "RenderCars", 9949);
  GAME_ASSERT_AT(!haveSun || m_lights[0]->getType() == 0, "RenderCars", 9950);
  // 1.
  SetLights();
  const Vector3d light = CarLightPosition();
  const Vector3d sun = SunPosition();
  CCar* player = GetPlayerCar();
  // Factor from drive speed to the speed passed to the car models: 25 * 9 / 160 = 1.40625, so 64
  // becomes 90.
  const float kmh = static_cast<float>(LogicRate()) * 9.0f / 160.0f;
  // 2.
  if (_SHOW_CARS_SHADOWS) {
    GAME_ASSERT_AT(haveSun, "RenderCars", 9965);
    for (int i = 0; i < m_carList.Count(); ++i) {
      CCar* C = m_carList[i];
      CarSceneObject* O = GetCarObject(i);
      if (!C || !O || !O->m_visible) continue;
      const bool human = (C->m_flags & CarFlag::kHuman) != 0;
      if (!human) {
        GAME_ASSERT_AT(player != nullptr, "RenderCars", 10008);
        if (!player || (C->m_pos - player->m_pos).Length() > kShadowReach) continue;
      }
      const bool crashing = C->m_crashFrame != -1 || C->m_crashHold != 0;
      if (crashing) continue;
      // The sun seen from the car, turned into the car's heading.
      const Vector3d p = DrawingPosition(C->m_pos);
      // 1024 units are half a turn, and the minus takes the sun into the car's own axes: at 512 an
      // offset of (100, 0) becomes (0, -100).
      const float a = -(static_cast<float>(C->GetCarRotation2d()) * 3.14159f / 1024.0f);
      const float dx = sun.x - p.x, dy = sun.y - p.y, dz = sun.z - p.z;
      const Vector3d s(static_cast<float>(static_cast<int>(dx * std::cos(a) - dy * std::sin(a))),
                       static_cast<float>(static_cast<int>(dx * std::sin(a) + dy * std::cos(a))),
                       static_cast<float>(static_cast<int>(dz)));
      // Police cars not flagged as human use their own shadow, also in the air; the other cars
      // lose theirs while airborne.
      if (C->m_isPolice && !human) {
        stack->PushMatrix();
        O->RenderCopShadow(s, static_cast<int>(C->m_flags));
        stack->PopMatrix();
      } else if (!(C->m_flags & CarFlag::kAirborne)) {
        stack->PushMatrix();
        O->RenderCarShadow(s, static_cast<int>(C->m_flags));
        stack->PopMatrix();
      }
    }
  }
  // 3.
  RenderTrafficShadows();
  // 4.
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* C = m_carList[i];
    CarSceneObject* O = GetCarObject(i);
    if (!C || !O || (C->m_flags & CarFlag::kDisabled) || !O->m_visible) continue;
    stack->PushMatrix();
    // The brake bit from physics is dropped and set again from the timer, so the lamps follow the
    // timer alone. Rain headlights are added on top.
    unsigned flags = C->m_flags & ~(0x8000000u | CarFlag::kBrakeLights);
    if (C->m_brakeLightTimer != 0) flags |= CarFlag::kBrakeLights;
    flags |= static_cast<unsigned>(m_carLightFlags);
    const float steer = SteeringDisplayAngle(i, *C, *O);
    UpdateCarColor(i);
    const bool human = (C->m_flags & CarFlag::kHuman) != 0;
    if (!C->m_isPolice || human) {
      O->UpdateDamage(C);
      O->RenderCar(light, 4, kmh * C->m_driveSpeed, steer, kHalfPi, static_cast<int>(flags));
    } else {
      O->RenderCop(0, C);
    }
    SetForcedColour(1, 1, 1, 1);
    stack->PopMatrix();
  }
  // 5.
  if (IsGhostRace() && m_ghostCar && m_carList.Count() > 0 && m_carList[0] && m_carList[0]->m_lapsDone > 0) {
    // The ghost appears only after the first car has finished a lap. It gets zeros where the real
    // cars get their speed, steering and flags.
    stack->PushMatrix();
    m_ghostCar->RenderGhostCar(light, 4, 0, 0, kHalfPi, 0);
    stack->PopMatrix();
  }
  // 6.
  if (_SHOW_CARS_TRAFFIC) RenderTrafficCars();
  RenderBlockingCars();
}

void Scene::RenderCarsTransparentObjects(unsigned char) {
  Lib3D* lib = g_pLib3D;
  if (!_SHOW_TRANSPARENT_OBJECTS || !lib || !lib->m_crtStack) return;
  const Vector3d light = CarLightPosition();
  const float kmh = static_cast<float>(LogicRate()) * 9.0f / 160.0f;
  for (int i = 0; i < m_carList.Count(); ++i) {
    CCar* C = m_carList[i];
    CarSceneObject* O = GetCarObject(i);
    if (!C || !O || !O->m_visible) continue;
    if (C->m_isPolice && !(C->m_flags & CarFlag::kHuman)) continue;
    unsigned flags = C->m_flags & ~(0x8000000u | CarFlag::kBrakeLights);
    if (C->m_brakeLightTimer != 0) flags |= CarFlag::kBrakeLights;
    flags |= static_cast<unsigned>(m_carLightFlags);
    if (O->m_cutsceneHeadLights) flags |= CarSceneObject::kFlagHeadLights;
    if (O->m_cutsceneBrakeLights) flags |= CarFlag::kBrakeLights;
    lib->m_crtStack->PushMatrix();
    O->RenderCarTransparentObjects(light, 4, kmh * C->m_driveSpeed, SteeringDisplayAngle(i, *C, *O) - kHalfPi, kHalfPi,
                                   static_cast<int>(flags));
    lib->m_crtStack->PopMatrix();
  }
}

// Racers take the first slots and police follow, so police object k has slot kRacerSlots + k. The
// same number indexes m_cars and the display matrices; -1 means neither array holds the object.
int Scene::CarSlotOf(const CarSceneObject* object) const {
  if (!object) return -1;
  for (int i = 0; i < kRacerSlots; ++i)
    if (m_racerObjects[i] == object) return i;
  for (int k = 0; k < kPoliceSlots; ++k)
    if (m_policeObjects[k] == object) return kRacerSlots + k;
  return -1;
}

// The held output separates two null results: true means the object is known but its entry holds
// no car, false means the object is unknown or null.
CCar* Scene::CarOfObject(const CarSceneObject* object, bool* held) const {
  if (held) *held = true;
  const int slot = CarSlotOf(object);
  if (slot >= 0) return m_cars[slot];
  for (int i = 0; object && m_blockingObjects && i < kBlockingCars; ++i)
    if (m_blockingObjects[i] == object) return m_blockingCars[i];
  if (held) *held = false;
  return nullptr;
}

// Works only for an object with a racer or police slot and a car in it; a blocking car's object is
// left as it is.
void Scene::UpdateCarMatrices_Forced(CarSceneObject* object, Vector3d p, Quat q) {
  const int slot = CarSlotOf(object);
  CCar* C = slot >= 0 ? m_cars[slot] : nullptr;
  if (!object || !C) return;
  // 1.
  object->m_position = p;
  object->ComputeTargetPosSpeed();
  object->m_scriptedPosition = p;
  object->Update();
  // 2.
  const Vector4s old = C->m_pos;
  // Drawing to physics axes: x is negated, y and z change places, fractions are cut off. (10, 20,
  // 30) becomes (-10, 30, 20).
  const Vector4s at(static_cast<int>(-p.x), static_cast<int>(p.z), static_cast<int>(p.y));
  // Previous and current positions are set alike, so the jump does not look like movement from the
  // old place.
  C->m_pos = C->m_prevPos = at;
  C->m_displayPosInt = at;
  C->m_displayPos = C->m_prevDisplayPos = C->m_displayStart =
      Vector3d(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z));
  // The squares need 64 bits: a move of 50,000 units gives 2,500,000,000, past the range of a
  // 32-bit int.
  const int64_t dx = at.x - old.x, dy = at.y - old.y, dz = at.z - old.z;
  if (dx * dx + dy * dy + dz * dz > kResectionDist2 && m_map)
    CCollideCar::RecomputeSection(*C, m_map->m_roadData, at, C->m_section, true);
  // 3.
  const float yaw = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.y * q.y + q.z * q.z));
  // A full turn is 2048 units, so a quarter turn of pi / 2 becomes 512. The range of atan2 keeps
  // the result within -1024..1024.
  C->m_yaw = static_cast<int>(yaw * 2048.0f / (2 * kPi));
  // 4.
  if (!object->GetFollowGroundRotation()) {
    object->SetQuat(q.x, q.y, q.z, q.w);
    object->SetPosition(p);
  } else {
    int gx = 0, gy = 0, third = 0;
    C->ComputeGroundRotMtx(gx, gy, third);
    C->m_pitch = 0;
    CMatrix& m = m_scratchMatrices[kScratchBody];
    m.LoadIdentity();
    m.RotateX(static_cast<float>(gx) * 2 * kPi / 2048.0f);
    m.RotateY(static_cast<float>(gy) * 2 * kPi / 2048.0f);
    m.RotateZ(yaw);
    // The section is updated before m_groundY is read below: the body takes its height from the
    // ground, not from p.z.
    if (m_map) C->UpdateSectionAndGroundY(&m_map->m_roadData, true);
    Vector3d t;
    object->GetTranslation(t);
    m.SetTranslation(t.x, t.y, static_cast<float>(C->m_groundY));
    object->m_transform.Load(m);
  }
  // 5.
  if (m_displayMatricesA[slot]) m_displayMatricesA[slot]->Load(object->m_transform);
  if (m_displayMatricesB[slot]) m_displayMatricesB[slot]->Load(object->m_transform);
}
