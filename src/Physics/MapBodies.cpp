// The level's boxes on the map, and the road's debug drawing.
#include <GLES/gl.h>

#include <cmath>
#include <new>

#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Vector.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CarQueries.h"
#include "Physics/CollideCar.h"
#include "Physics/CollisionBody.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

using namespace Lib3D_NameSpace;

namespace {

// Out-of-range casts from float to int are undefined, so NaN gives 0 and large values clamp to the
// int limits. 2147483520 is the largest float below 2^31.
int Truncate(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(v);
}

// The model's box corner k in the world, as physics integers (-x, z, y).
Vector4s BoxCorner(int k, const Vector3d& min, const Vector3d& max, const CMatrix& rotation, const CMatrix& world) {
  // Corners 0 to 3 are (max x, max y), (min x, max y), (max x, min y) and (min x, min y), all on
  // the box's top face, max.z. The box's own rotation has to come before the object's world
  // matrix.
  float p[3] = {k % 2 == 0 ? max.x : min.x, k < 2 ? max.y : min.y, max.z};
  rotation.TransformVector(p);
  world.TransformVector(p);
  return Vector4s(Truncate(-p[0]), Truncate(p[2]), Truncate(p[1]));
}

}  // namespace

// Appends one body per ramp or solid object behind the boxes already on the map. m_trackBodyCount
// records where they begin and is set before the early returns, so it also holds when nothing is
// added. CollideCarsWithBGObjects relies on it to tell which boxes can be cast to
// CStaticCollisionBody, so track boxes must be in place before this call.
void CMap::AddStaticCollisionBodies(CollisionBodyOwner** objects, int n) {
  m_trackBodyCount = m_bgBodyCount;
  if (!objects || n <= 0) return;
  int added = 0;
  for (int i = 0; i < n; ++i)
    if (objects[i] && (objects[i]->IsCollisionSolid() || objects[i]->IsCollisionRamp())) ++added;
  if (added == 0) return;

  // An upper bound: a body that fails to allocate below is skipped, m_bgBodyCount does not
  // advance, and the spare slots stay null at the end.
  const int total = m_bgBodyCount + added;
  CCollisionBody** bodies = new (std::nothrow) CCollisionBody*[total]();
  uint8_t* kinds = new (std::nothrow) uint8_t[total]();
  if (!bodies || !kinds) {
    delete[] bodies;
    delete[] kinds;
    return;
  }
  // Only the pointers move to the larger arrays; the bodies themselves live on, so just the old
  // arrays are deleted.
  for (int i = 0; i < m_bgBodyCount; ++i) {
    bodies[i] = m_bgBodies[i];
    kinds[i] = m_bgBodyKinds[i];
  }
  delete[] m_bgBodies;
  delete[] m_bgBodyKinds;
  m_bgBodies = bodies;
  m_bgBodyKinds = kinds;

  for (int i = 0; i < n; ++i) {
    CollisionBodyOwner* object = objects[i];
    if (!object) continue;
    // An object that reports both ramp and solid becomes a ramp, as that branch is tested first.
    const bool ramp = object->IsCollisionRamp();
    const bool solid = object->IsCollisionSolid();
    if (!ramp && !solid) continue;
    Vector3d min, max;
    Quat q(0.0f, 0.0f, 0.0f, 1.0f);
    object->GetCollisionBox(min, max, q);
    CMatrix rotation;
    rotation.SetQuaternion(q.x, q.y, q.z, q.w);
    const CMatrix& world = object->GetCollisionMatrix();
    Vector4s c[4];
    for (int k = 0; k < 4; ++k) c[k] = BoxCorner(k, min, max, rotation, world);

    CStaticCollisionBody* body = nullptr;
    if (ramp) {
      CRampCollisionBody* r = new (std::nothrow) CRampCollisionBody;
      if (!r) continue;
      // All four corners lie on the top face and cannot give a height, so it comes from the box's
      // z size.
      r->m_height = Truncate(fabsf(max.z - min.z));
      r->SetBoxFromVertices(c[0], c[1], c[2], c[3]);
      // Lowering the two max-x corners tilts the top face into the ramp's surface. With the top at
      // 500 and a height of 300, corners 0 and 2 drop to 200 while 1 and 3 stay at 500. The box
      // was built first, from the level corners.
      c[0].y -= r->m_height;
      c[2].y -= r->m_height;
      r->m_angle = Atan2i(2 * r->m_extent1, r->m_height);
      r->m_baseY = c[1].y;
      // Two edges from corner 1, one down the slope and one across it, span the surface; their
      // cross product is its normal.
      Vector4s a = c[0] - c[1];
      Vector4s b = c[3] - c[1];
      a.Normalize();
      b.Normalize();
      Vector4s normal = a.CrossShift(b);
      // A zero y component would leave a plane that cannot be solved for height, since that
      // divides by B.
      if (normal.y == 0) {
        AssertFailed(kMapSourceFile, "AddStaticCollisionBodies", 771);
        normal.y = 1;
      }
      r->m_planeA = normal.x;
      r->m_planeB = normal.y;
      r->m_planeC = normal.z;
      // D is chosen so that Ax + By + Cz + D is 0 at corner 1. It must follow the correction of
      // normal.y, which changes B.
      r->m_planeD = -(c[1].y * r->m_planeB + c[1].z * r->m_planeC + c[1].x * r->m_planeA);
      r->m_kind = CCollisionBody::KIND_RAMP;
      body = r;
    } else if (solid) {
      body = new (std::nothrow) CStaticCollisionBody;
      if (!body) continue;
      body->SetBoxFromVertices(c[0], c[1], c[2], c[3]);
      body->m_halfHeight = Truncate((max.z - min.z) * 0.5f);
      body->m_centre.y = Truncate(world.m[11]);
      body->m_kind = CCollisionBody::KIND_SOLID;
    } else {
      AssertFailed(kMapSourceFile, "AddStaticCollisionBodies", 785);
      continue;
    }
    // The index counts the null and skipped entries of the caller's array too.
    body->m_objectIndex = i;
    body->m_owner = object;
    object->SetCollisionBody(body);
    m_bgBodies[m_bgBodyCount] = body;
    m_bgBodyKinds[m_bgBodyCount] = 0;
    ++m_bgBodyCount;
  }
}

// The pointer array is allocated at full size on first use, so it never has to grow. False means
// the limit is reached or memory ran out, and the count is then unchanged.
bool CMap::AddCollidableBody(int objectIndex, int type) {
  if (m_collidableCount >= kMaxCollidableBodies) return false;
  if (!m_collidableBodies) {
    m_collidableBodies = new (std::nothrow) CCollidableBody*[kMaxCollidableBodies]();
    if (!m_collidableBodies) return false;
  }
  CCollidableBody* body = new (std::nothrow) CCollidableBody;
  if (!body) return false;
  body->m_objectIndex = objectIndex;
  body->m_type = static_cast<uint8_t>(type);
  body->m_notHit = 1;
  body->m_active = 1;
  m_collidableBodies[m_collidableCount++] = body;
  return true;
}

void CMap::DrawDebug() {
  Lib3D* lib = g_pLib3D;
  const RoadStruct& road = m_roadData;
  if (!lib || road.m_sectionCount < 1) return;
  float vertices[18 * 3];
  GLubyte colours[18 * 4];
  for (int j = 0; j < 18; ++j) {
    // Shades run from 0 at point 0 to 212 at the last vertex (17 * 25 / 2), so the side of the
    // road can be told from the brightness.
    const GLubyte grey = static_cast<GLubyte>(j * 25 / 2);
    colours[4 * j] = colours[4 * j + 1] = colours[4 * j + 2] = grey;
    colours[4 * j + 3] = 255;
  }
  lib->SetCulling(0);
  lib->DisableUnusedTexMap(0);
  lib->EnableClientStateNormalArray(false);
  lib->EnableClientStateTextureCoordArray(false);
  lib->EnableClientStateVertexArray(true);
  lib->EnableClientStateColorArray(true);
  // GL keeps the addresses of these local arrays and reads them at each glDrawArrays, so strip can
  // refill vertices in place, but nothing may draw from them after this function returns.
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
  // Joins section i to the next one: the vertices alternate between the two sections for each of
  // the nine points, giving 18.
  auto strip = [&](int i) {
    const RoadSection& s = road.m_sections[i];
    const RoadSection& next = road.GetNextSection(i, 1);
    for (int k = 0; k < 9; ++k) {
      const Vector4s* pts[2] = {&s.m_points[k], &next.m_points[k]};
      for (int h = 0; h < 2; ++h) {
        float* v = vertices + 3 * (2 * k + h);
        v[0] = static_cast<float>(-pts[h]->x);
        v[1] = static_cast<float>(pts[h]->z);
        v[2] = static_cast<float>(pts[h]->y);
      }
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 18);
  };
  // The step from the last main section wraps to section 0, which closes the loop.
  for (int i = 0; i < road.m_mainSectionCount; ++i) strip(i);
  for (int s = 0; s < road.m_shortcutCount; ++s) {
    const int first = road.m_shortcutFirstSections[s];
    // Stops one short, so a shortcut of 5 sections draws 4 strips and none leaves its last
    // section.
    for (int i = first; i < first + road.m_shortcutSectionCounts[s] - 1; ++i) strip(i);
  }
}

// ------------------------------------------------------------------ cars against the boxes

namespace {

Scene* BodiesScene() { return CarQueries::CurrentScene(); }

// Rising off a ramp: the boxes below are not hit.
bool RisingOffRamp(const CCar& car) { return car.m_rampFlight && car.m_rampVerticalSpeed > 0.0f; }

using CarQueries::InCrash;

constexpr int kPlainHitSound = 133;

}  // namespace

// Runs once per body: clearing m_notHit sends later steps to Update instead. Any car launches the
// body, but the sound and the knocked count are kept for a player car that has not finished.
void CCollidableBody::Collide(CCar& car) {
  const Scene* hitScene = BodiesScene();
  const int sound = hitScene && hitScene->m_map ? hitScene->m_map->m_hitSoundId : kPlainHitSound;
  m_notHit = 0;
  Game::IncAchievementCrtStatus(5);
  Launch(car.m_pos, car.GetSpeed(), car.m_topSpeed);
  if (!car.IsPlayerCar() || car.m_raceFinished) return;
  Game* game = g_pMainGameClass;
  if (SoundManager* sounds = game ? game->m_soundManager : nullptr) {
    // The plain sound starts afresh on each hit; the other sounds are left alone while they still
    // play.
    if (sound == kPlainHitSound)
      sounds->SampleStart(sound, false, 0, 0);
    else
      sounds->SampleStartIfNotPlaying(sound, false, 0, 0);
  }
  if (m_type != 3)
    if (Scene* scene = BodiesScene()) ++scene->m_knockedObjects;
}

void CMap::CollideCarsWithBGObjects(CMultiArray<CCar*>& cars) {
  Scene* scene = BodiesScene();
  if (scene && scene->m_startCountdown >= 1) return;
  m_hitSoundId = kPlainHitSound;
  if (m_bgBodyCount > 0 && !m_bgBodies) {
    AssertFailed(kMapSourceFile, "CollideCarsWithBGObjects", 1147);
    return;
  }
  for (int i = 0; i < m_bgBodyCount; ++i) {
    CCollisionBody* box = m_bgBodies[i];
    if (!box) continue;
    const bool sceneBox = i >= m_trackBodyCount;
    // Track boxes leave this null and so skip the enabled, passable and owner steps below.
    CStaticCollisionBody* owned = sceneBox ? static_cast<CStaticCollisionBody*>(box) : nullptr;
    // Every box meets every car: the list is walked without its per-index checks.
    int c = -1;
    cars.ForEachFrom(0, [&](CCar* car) {
      // Counted before the null check, so that c stays the car's slot in the array when it is
      // passed to OnBodyCollided.
      ++c;
      if (!car) return;
      const bool airborne = (car->m_flags & CarFlag::kAirborne) != 0;
      if (owned && !owned->m_enabled) return;
      if (owned && owned->m_owner && owned->m_owner->IsPassableFromAir() && airborne) return;
      if (RisingOffRamp(*car)) return;
      const int heightBefore = car->m_prevPos.y;
      if (!CCollideCar::CollideCarWithStaticCollider(*car, *box, true, true)) return;
      m_hitSoundId = kPlainHitSound;
      if (owned && owned->m_owner) {
        const float dx = static_cast<float>(box->m_centre.x - car->m_collisionBody.m_centre.x);
        const float dz = static_cast<float>(box->m_centre.z - car->m_collisionBody.m_centre.z);
        owned->m_owner->OnBodyCollided(c, sqrtf(dx * dx + dz * dz));
      }
      if (InCrash(*car)) car->m_pos.y += car->m_crashLift;
      // Compared after the crash lift is added, so a lift that brings the car back to its previous
      // height prevents the flag.
      if (airborne && car->m_pos.y < heightBefore) car->m_collisionFlags |= CarContact::kHighFall;
    });
  }
  if (!m_collidableBodies) return;
  for (int i = 0; i < m_collidableCount; ++i) {
    CCollidableBody* body = m_collidableBodies[i];
    if (!body || !body->m_active) continue;
    // A body knocked away earlier is only moved on and no longer meets cars. One hit in this step
    // gets its first Update in the next.
    if (!body->m_notHit) {
      body->Update();
      continue;
    }
    for (int c = 0; c < cars.Count(); ++c) {
      CCar* car = cars[c];
      if (!car || RisingOffRamp(*car)) continue;
      if (!CCollideCar::CollideCarWithStaticCollider(*car, *body, false, false)) continue;
      // The point system counts event 1 per car; nothing sends it, so this fires on 0.
      if (car->m_eventCounts[1] % 10 == 0) car->NotifyEvent(22, 1);
      // A body without a known model gets -1 here rather than reading outside the model table.
      const int model = body->m_objectIndex >= 0 && body->m_objectIndex < m_objectModelIdCount && m_objectModelIds
                            ? m_objectModelIds[body->m_objectIndex]
                            : -1;
      if (model == 2680 || model == 2689)
        m_hitSoundId = 135;
      else if (IsWoodenObject(model))
        m_hitSoundId = 136;
      else
        m_hitSoundId = kPlainHitSound;
      // Collide reads m_hitSoundId through the scene's map, so the sound has to be chosen first.
      // The break then lets the first car in array order take the hit.
      body->Collide(*car);
      break;
    }
  }
}
