// The script commands on things in the world: the level's scene objects and the animated
// objects scripts spawn, the racers' and police cars, the race camera and the cut-scenes.
// A waypoint the level names outside its waypoints is logged ("GetWp") and the command
// does nothing.
#include <cmath>

#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "Scripting/ScriptAssert.h"
#include "Scripting/ScriptValues.h"

namespace {

using ScriptValues::DegreesToRadians;
using ScriptValues::DegreesToUnits;
using ScriptValues::Position;

constexpr float kQuarterTurn = 1.5707964f;
constexpr int kFixedPointView = 3;

// The motion commands shared by animated objects (376-381), car objects (465-470) and the
// camera (431-436): `kind` 0 jump, 1 head for, 2 move speed, 3 look at, 4 turn toward,
// 5 look speed.
void Move(CGameObject& o, int kind, WAYPOINT* target, int value) {
  // Kinds 0, 1, 3 and 4 dereference the target, so callers first ask TakesWaypoint and make sure
  // it is not null.
  switch (kind) {
    case 0: o.SetPosition(Position(*target)); break;
    case 1:
      o.SetNextWaypoint(target);
      o.SetTargetPosition(Position(*target));
      o.ComputeTargetPosSpeed();
      break;
    case 2: o.SetMoveSpeed(static_cast<float>(value)); break;
    case 3: o.SetLookAt(Position(*target)); break;
    case 4:
      o.SetTargetLookAt(Position(*target));
      o.ComputeTargetLookAtSpeed();
      break;
    // A look speed of 0 is raised to 1; a move speed of 0 goes through as it is.
    case 5: o.SetLookAtSpeed(static_cast<float>(value != 0 ? value : 1)); break;
    default: break;
  }
}

// Whether a motion kind names a target waypoint.
bool TakesWaypoint(int kind) { return kind == 0 || kind == 1 || kind == 3 || kind == 4; }

}  // namespace

// Returns true whenever the opcode belongs here, even when its waypoint, object or car is missing,
// and false only for an opcode none of the groups knows. The parameters are read without a look at
// their count, because RunScript compares it with the ParamsRead table before it calls.
bool Scene::RunObjectCommand(const CMD& cmd) {
  const int16_t* p = cmd.params;
  const int op = cmd.opcode;
  Game* game = m_game;
  const bool replay = game && game->IsReplay();
  CGameResource& res = m_missionResource;

  // Scene objects and animated objects.
  if (op == 310) {
    StaticSceneObject* o = GetObjectById(p[0]);
    SCRIPT_ASSERT_AT(o, "RunScript", 420);
    if (o) o->SetAnim(p[1], p[3] != 0, p[2]);
    return true;
  }
  if (op == 315 || (op >= 376 && op <= 383)) {
    static constexpr int kMissingLines[] = {538, 556, 578, 594, 612, 633, 523, 651};
    WAYPOINT* w = res.GetWp(p[0]);
    if (!w) return true;
    StaticSceneObject* o = GetObjectBySpawnWaypoint(w);
    // The table is indexed by opcode from 376, so 382 reads 523. Opcode 315 would give index -61
    // and has its own number.
    SCRIPT_ASSERT_AT(o, "RunScript", op == 315 ? 443 : kMissingLines[op - 376]);
    if (!o) return true;
    if (op == 315) {
      o->SetAnim(p[1], p[3] != 0, p[2]);
    } else if (op == 382) {
      o->m_pendingRemoval = true;
    } else if (op == 383) {
      o->m_collisionScript = p[1];
    } else {
      const int kind = op - 376;
      // The second parameter is a waypoint index or a plain number, depending on the kind: for 376
      // it is looked up, for 378 it goes to Move as a speed.
      WAYPOINT* target = TakesWaypoint(kind) ? res.GetWp(p[1]) : nullptr;
      if (!TakesWaypoint(kind) || target) Move(*o, kind, target, p[1]);
    }
    return true;
  }
  if (op == 375) {
    WAYPOINT* w = res.GetWp(p[0]);
    if (!w) return true;
    StaticSceneObject* o = SpawnAnimatedObject(p[1]);
    SCRIPT_ASSERT_AT(o, "RunScript", 509);
    if (o) {
      o->SetPosition(Position(*w));
      // Commands 315 and 376 to 383 find an object by its spawn waypoint, so without this link
      // none of them could reach the new object.
      o->SetSpawnWaypoint(w);
    }
    return true;
  }

  // Cars.
  if (op == 367) {
    if (replay) return true;
    CCar* car = GetPlayerCar();
    WAYPOINT* at = res.GetWp(p[0]);
    WAYPOINT* facing = res.GetWp(p[1]);
    if (car && at && facing) car->ForcePosition(ScriptValues::PhysicsPosition(*at), ScriptValues::PhysicsPosition(*facing));
    m_slowMoCar = nullptr;
    ChangeLogicalFPS(0, 1);
    m_finishCrashRequest = 1;
    return true;
  }
  if (op == 368 || op == 369) {
    // Read as unsigned, -1 becomes 65535, so the one comparison with kRacerSlots also keeps
    // negative slots out.
    const int slot = static_cast<uint16_t>(p[0]);
    SCRIPT_ASSERT_AT(slot < kRacerSlots, "RunScript", op == 368 ? 269 : 278);
    CCar* car = slot < kRacerSlots ? m_cars[slot] : nullptr;
    // The division is done in whole numbers before the cast: 855 becomes 85, not 85.5.
    if (car && op == 368) car->SetCarBrakeDistancePerc(static_cast<float>(p[1] / 10));
    if (car && op == 369) car->m_scriptValue = p[1];
    return true;
  }
  if (op == 455) {
    WAYPOINT* w = res.GetWp(p[0]);
    if (!w) return true;
    const RoadStruct* road = m_map ? &m_map->m_roadData : nullptr;
    // Only the racer slots are searched; the police cars sit in m_cars from kRacerSlots on and are
    // left alone.
    for (int s = 0; s < kRacerSlots; ++s) {
      CCar* car = m_cars[s];
      if (car && IsInsideWaypointArea(-car->m_pos.x, car->m_pos.z, w)) car->ActivateCrash(road);
    }
    return true;
  }
  if (op == 460 || (op >= 465 && op <= 471)) {
    static constexpr int kMissingLines[] = {1006, 1025, 1042, 1054, 1069, 1085, 1100};
    WAYPOINT* w = res.GetWp(p[0]);
    if (!w) return true;
    CarSceneObject* o = GetCarSceneObjectBySpawnWaypoint(w);
    SCRIPT_ASSERT_AT(o, "RunScript", op == 460 ? 985 : kMissingLines[op - 465]);
    if (!o) return true;
    // The car under the object: racers' objects, then the police cars'.
    CCar* car = nullptr;
    // Police car s is entry kRacerSlots + s of m_cars. The search may end with null, so the
    // commands that touch the car test it, while the object is moved either way.
    for (int s = 0; s < kRacerSlots && !car; ++s)
      if (m_racerObjects[s] == o) car = m_cars[s];
    for (int s = 0; s < kPoliceSlots && !car; ++s)
      if (m_policeObjects[s] == o) car = m_cars[kRacerSlots + s];
    if (op == 460) {
      if (car) car->m_scriptDriven = p[1] != 0;
    } else if (op == 465) {
      WAYPOINT* to = res.GetWp(p[1]);
      if (!to) return true;
      // The car and its object are placed separately, each in its own coordinates. The target is
      // set to the same spot so that an earlier one does not stay behind.
      if (car) car->m_pos = ScriptValues::PhysicsPosition(*to);
      o->SetPosition(Position(*to));
      o->SetTargetPosition(Position(*to));
    } else if (op == 471) {
      o->SetFollowGroundRotation(p[1] != 0);
    } else {
      const int kind = op - 465;
      WAYPOINT* target = TakesWaypoint(kind) ? res.GetWp(p[1]) : nullptr;
      if (!TakesWaypoint(kind) || target) Move(*o, kind, target, p[1]);
    }
    return true;
  }
  switch (op) {
    case 490: EnableCarLights(p[0] != 0); return true;
    // Colours come as 0 to 255 and are passed on as 0 to 1, so 51 becomes 0.2; command 493 passes
    // its values unscaled.
    case 491: SetCarMaterial(p[0], p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f); return true;
    case 492: SetCarLight(p[0], p[1], p[2] / 255.0f, p[3] / 255.0f, p[4] / 255.0f); return true;
    case 493:
      SetShadowColor(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), static_cast<float>(p[3]));
      return true;
    case 510:
      if (CarSceneObject* o = GetPlayerCarObject()) o->ForceDriverState(BIKER_SCRIPTED);
      return true;
    default: break;
  }

  // The race camera.
  CGameCamera* cam = m_camera;
  switch (op) {
    case 330:
      SCRIPT_ASSERT_AT(p[2] != 0, "RunScript", 467);
      if (cam) {
        cam->SetCameraMovementPY(DegreesToUnits(p[0]), DegreesToUnits(p[1]), p[2], p[3]);
        cam->RestoreBaseView();
        cam->m_fixedPosWaypoint = cam->m_fixedTargetWaypoint = nullptr;
      }
      m_cameraFollowsPlayerView = 1;
      return true;
    case 340:
      m_cameraFollowsPlayerView = 0;
      if (cam) {
        cam->SetView(kFixedPointView);
        // -1 is tested first because it means no waypoint here; GetWp would log it as an
        // assertion.
        cam->m_fixedPosWaypoint = p[0] == -1 ? nullptr : res.GetWp(p[0]);
        cam->m_fixedTargetWaypoint = p[1] == -1 ? nullptr : res.GetWp(p[1]);
      }
      m_fixedViewZoom = p[2] != 0;
      return true;
    case 355: {
      // The step is taken from the value alone, also when it adds to the normal view.
      const int steps = p[2] != 0 ? p[2] : 1;
      const float current = g_pLib3D ? g_pLib3D->m_fov : 0.0f;
      m_fovOverride = static_cast<float>(p[0]);
      m_fovOverrideAdds = p[1] != 0;
      m_fovOverrideSteps = steps;
      // The step is a size without a sign: from 60 to 90 in 30 steps it is 1, and from 90 to 60 as
      // well. Taking 0 steps as 1 above keeps this from dividing by 0.
      m_fovOverrideStep = std::fabs(static_cast<float>(p[0]) - current) / static_cast<float>(steps);
      return true;
    }
    case 372: m_cameraFollowsRoadBank = p[0] != 0; return true;
    case 431:
    case 432:
    case 433:
    case 434:
    case 435:
    case 436: {
      if (!cam) return true;
      const int kind = op - 431;
      WAYPOINT* target = TakesWaypoint(kind) ? res.GetWp(p[0]) : nullptr;
      if (TakesWaypoint(kind) && !target) return true;
      // Camera move speeds are given in hundreds, so 12 becomes 1200, as in command 438; the
      // object commands pass theirs unscaled.
      Move(*cam, kind, target, kind == 2 ? p[0] * 100 : p[0]);
      return true;
    }
    case 437:
      if (!cam) return true;
      // A negative index leaves that part of the camera as it is. The angle in p[2] counts only
      // when p[1] is negative; a p[1] past the waypoints does not fall back to it.
      if (p[0] >= 0) {
        if (WAYPOINT* w = res.GetWp(p[0])) {
          cam->SetPosition(Position(*w));
          cam->ExecWaypointScript(w);
        }
      }
      if (p[1] >= 0) {
        if (WAYPOINT* w = res.GetWp(p[1])) cam->SetLookAt(Position(*w));
      } else if (p[2] >= 0) {
        // With p[3] at 0 the angle is turned back by a quarter, so 90 degrees gives 0. Command 438
        // adds the quarter instead, so there 90 gives 180.
        if (p[3] == 0)
          cam->SetYaw(DegreesToRadians(p[2]) - kQuarterTurn, true);
        else
          cam->SetYaw(DegreesToRadians(p[2]), false);
      }
      return true;
    case 438:
      if (!cam) return true;
      if (p[0] >= 0) {
        if (WAYPOINT* w = res.GetWp(p[0])) Move(*cam, 1, w, 0);
      }
      if (p[1] >= 0) {
        if (WAYPOINT* w = res.GetWp(p[1])) Move(*cam, 4, w, 0);
      } else if (p[2] >= 0) {
        if (p[5] == 0)
          cam->SetTargetYaw(DegreesToRadians(p[2]) + kQuarterTurn, true);
        else
          cam->SetTargetYaw(DegreesToRadians(p[2]), false);
        cam->ComputeTargetLookAtSpeed();
      }
      if (p[3] > 0) {
        // Below 2 the speed is set directly; from 2 on, p[6] itself goes to SetAcceleration with
        // the same hundredfold value.
        if (p[6] < 2) {
          cam->SetMoveSpeed(static_cast<float>(p[3] * 100));
          cam->ComputeTargetPosSpeed();
        } else {
          cam->SetAcceleration(p[6], static_cast<float>(p[3] * 100));
        }
      }
      if (p[4] > 0) {
        cam->SetLookAtSpeed(static_cast<float>(p[4]));
        cam->ComputeTargetLookAtSpeed();
      }
      return true;
    case 439:
      if (cam) cam->SetShake(static_cast<float>(p[0]), p[1]);
      return true;
    default: break;
  }

  // Cut-scenes.
  switch (op) {
    case 501: LoadCamAnim(p[0]); return true;
    case 502: {
      const CCar* car = GetPlayerCar();
      const bool bike = car && (car->m_flags & CarFlag::kBike);
      // 1 plays only without a bike, 2 only with one, anything else in both cases. Without a
      // player car bike is false, so 1 plays and 2 does not.
      if (p[3] == 1 ? !bike : p[3] == 2 ? bike : true) PlayCamAnim(p[0], p[2] != 0);
      return true;
    }
    case 503: StopCamAnim(); return true;
    case 515:
      // The next crash plays a cut-scene instead, once; not while one is still playing.
      if (m_cutscene && m_cutscene->IsPlaying()) return true;
      // One request is held at a time; a second command before the crash replaces all of the
      // first.
      m_pendingFallCutscene = p[0];
      m_pendingFallValues[0] = p[1];
      m_pendingFallValues[1] = p[2];
      m_pendingFallFlag = p[3] != 0;
      m_pendingFallScript = p[4];
      return true;
    default: break;
  }
  return false;
}
